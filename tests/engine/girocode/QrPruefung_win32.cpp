// The symbol of a QR-code picture against the one libqrencode makes of the payload.
#include <qrencode.h>

#include <memory>

#include "engine/girocode/QrPruefung.h"

// Encodes the payload anew with libqrencode and compares one pixel per module of the 24-bit bitmap
// with that symbol. The size checks come first, as a failed ASSERT returns before the pixel reads.
void qrpruefung::ExpectPayload(const std::string& path, const std::string& payload) {
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(payload.size()), reinterpret_cast<const unsigned char*>(payload.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  ASSERT_NE(code, nullptr) << "libqrencode makes no symbol of the payload";
  const std::string b = Bytes(path);
  ASSERT_GE(b.size(), 54u) << path;
  const auto w = static_cast<int>(Le32(b, 18));
  const auto h = static_cast<int>(Le32(b, 22));
  const int module = code->width;
  // Four quiet modules on each side at 4 pixels per module: version 1 has 21 modules, so (21 + 8)
  // * 4 = 116.
  ASSERT_EQ(w, (module + 8) * 4) << "the picture's width for version " << code->version;
  ASSERT_EQ(h, w);
  const std::size_t off = Le32(b, 10);
  const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  ASSERT_GE(b.size(), off + row * static_cast<std::size_t>(h));
  int fehler = 0;
  for (int my = 0; my < module; ++my)
    for (int mx = 0; mx < module; ++mx) {
      const bool schwarz = (code->data[my * module + mx] & 1) != 0;
      // The top left pixel of the module, counted from the top; rows are stored bottom-up.
      const int x = (mx + 4) * 4, y = (my + 4) * 4;
      // Module (0, 0) of a 116-pixel picture has x = y = 16, which gives off + 348 * 99 + 48.
      const std::size_t at = off + row * static_cast<std::size_t>(h - 1 - y) + static_cast<std::size_t>(x) * 3;
      const std::string px = b.substr(at, 3);
      // The counter rises only on a mismatch, so at most five are reported.
      if (px != std::string(3, schwarz ? '\0' : '\xFF') && fehler++ < 5)
        ADD_FAILURE() << "module (" << mx << ", " << my << ") is not " << (schwarz ? "black" : "white");
    }
}
