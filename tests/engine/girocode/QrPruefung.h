// Checks of a written QR-code picture for the tests: that it holds the payload, and the
// geometry of the symbol (square modules of 4 x 4 pixels, a white quiet zone).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace qrpruefung {

// Expects the picture to hold the symbol of exactly `payload`. One file per target: on
// Linux (QrPruefung_posix.cpp) zbarimg decodes the picture, an independent reader; a
// Windows program cannot run it, and there (QrPruefung_win32.cpp) the picture's modules
// are compared with the symbol libqrencode makes of the payload (byte mode, level M). The
// host cases compare the Windows library's picture with the Linux library's byte for byte.
void ExpectPayload(const std::string& path, const std::string& payload);

inline std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

inline std::uint32_t Le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The smallest QR version whose byte mode holds `bytes` at error correction M
// (ISO/IEC 18004, table 7), 0 beyond version 13.
inline int VersionFuer(std::size_t bytes) {
  constexpr std::size_t kapazitaet[] = {14, 26, 42, 62, 84, 106, 122, 152, 180, 213, 251, 287, 331};
  for (int v = 1; v <= 13; ++v)
    if (bytes <= kapazitaet[v - 1]) return v;
  return 0;
}

// The symbol's version read from the BMP file (24 bits per pixel, bottom-up rows, 8000
// pixels per metre): the picture is (4 * version + 25) * 4 pixels square, its border of 16
// pixels is white and every module a uniform black or white block of 4 x 4 pixels.
// Failures are reported; the answer is 0 then.
inline int SymbolVersion(const std::string& path) {
  const std::string b = Bytes(path);
  if (b.size() < 54 || b.compare(0, 2, "BM") != 0) {
    ADD_FAILURE() << path << " is no BMP file";
    return 0;
  }
  const auto w = static_cast<std::int32_t>(Le32(b, 18));
  const auto h = static_cast<std::int32_t>(Le32(b, 22));
  EXPECT_EQ(Le32(b, 28) & 0xFFFF, 24u) << "bits per pixel";
  EXPECT_EQ(Le32(b, 38), 8000u) << "horizontal pixels per metre";
  EXPECT_EQ(Le32(b, 42), 8000u) << "vertical pixels per metre";
  if (w != h || w % 4 != 0 || (w / 4 - 25) % 4 != 0 || w / 4 < 29) {
    ADD_FAILURE() << "a picture of " << w << " x " << h << " pixels holds no symbol of 4-pixel modules";
    return 0;
  }
  const std::size_t off = Le32(b, 10);
  const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
  if (b.size() < off + row * static_cast<std::size_t>(h)) {
    ADD_FAILURE() << "the pixels of " << path << " are cut short";
    return 0;
  }
  // Colour of the pixel (x, y) counted from the top: 0 black, 1 white, -1 anything else.
  auto farbe = [&](int x, int y) {
    const std::size_t at = off + row * static_cast<std::size_t>(h - 1 - y) + static_cast<std::size_t>(x) * 3;
    const std::string px = b.substr(at, 3);
    if (px == std::string(3, '\0')) return 0;
    if (px == std::string(3, '\xFF')) return 1;
    return -1;
  };
  const int module = w / 4;
  int fehler = 0;
  for (int my = 0; my < module; ++my)
    for (int mx = 0; mx < module; ++mx) {
      const int f = farbe(mx * 4, my * 4);
      const bool rand = mx < 4 || my < 4 || mx >= module - 4 || my >= module - 4;
      bool gleich = f >= 0 && (!rand || f == 1);
      for (int y = my * 4; y < my * 4 + 4; ++y)
        for (int x = mx * 4; x < mx * 4 + 4; ++x) gleich = gleich && farbe(x, y) == f;
      if (!gleich && fehler++ < 5) ADD_FAILURE() << "module (" << mx << ", " << my << ") is not a uniform block";
    }
  return fehler == 0 ? (module - 25) / 4 : 0;
}

}  // namespace qrpruefung
