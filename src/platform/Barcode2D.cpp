// The QR-code component: libqrencode's symbol drawn module by module into a bitmap.
#include "platform/Barcode2D.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

// The byte capacity of version 40 at error correction L; anything longer is refused
// before libqrencode sees its length as an int.
constexpr std::size_t kMaxBytes = 2953;

TBarcode2D_QRCode* g_giroCodeKomponente = nullptr;

}  // namespace

void TBarcode2D_QRCode::SetBarcode(const AnsiString& text) {
  barcode_ = text;
  if (Image == nullptr) return;
  if (text.empty()) throw EInvalidGraphic("QR code: no text to encode");
  const AnsiString zuLang = "QR code: the text of " + IntToStr(static_cast<long long>(text.size())) +
                            " bytes needs a version above " + IntToStr(MaxVersion);
  if (text.size() > kMaxBytes) throw EInvalidGraphic(zuLang);

  errno = 0;
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                        QR_ECLEVEL_M),
      &QRcode_free);
  if (code == nullptr) {
    if (errno == ERANGE) throw EInvalidGraphic(zuLang);
    throw EInvalidGraphic("QR code: the text cannot be encoded");
  }
  if (code->version > MaxVersion) throw EInvalidGraphic(zuLang);

  const int module = code->width;
  const int seite = (module + 2 * QuietZone) * ModulePixel;
  TBitmap& bild = Image->Picture.Bitmap;
  bild.SetSize(0, 0);
  bild.SetSize(seite, seite);  // all white
  bild.PixelsPerMetre = PixelsPerMetre;
  // Each row of modules is drawn into its first row of pixels, the dark modules that touch
  // as one run (bit 0 of a module's byte is its colour), and that row is copied into the others.
  const unsigned char* zeile = code->data;
  for (int y = 0; y < module; ++y, zeile += module) {
    const int top = (y + QuietZone) * ModulePixel;
    TColor* const pixel = bild.ScanLine(top);
    for (int x = 0; x < module;) {
      if ((zeile[x] & 1) == 0) {
        ++x;
        continue;
      }
      const int von = x;
      while (x < module && (zeile[x] & 1) != 0) ++x;
      std::fill(pixel + (von + QuietZone) * ModulePixel, pixel + (x + QuietZone) * ModulePixel, clBlack);
    }
    for (int k = 1; k < ModulePixel; ++k) std::copy_n(pixel, seite, bild.ScanLine(top + k));
  }
}

TBarcode2D_QRCode* GiroCodeKomponente() { return g_giroCodeKomponente; }

void SetGiroCodeKomponente(TBarcode2D_QRCode* komponente) { g_giroCodeKomponente = komponente; }
