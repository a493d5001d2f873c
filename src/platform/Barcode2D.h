// The QR-code component of the 2D barcode pack over libqrencode, and the place where the
// hidden preparation form offers its component to the payment code of the engine.
#pragma once

#include "AnsiString.h"
#include "DialogDriver.h"

// Draws the QR symbol (ISO/IEC 18004) of its barcode text into the picture of its image:
// the whole text in byte mode without an ECI header, error correction M, the smallest
// version that holds it and never above MaxVersion (the limit of a SEPA payment code),
// modules of ModulePixel x ModulePixel black pixels on white with a white quiet zone of
// QuietZone modules on every side. The picture then measures
// (4 * version + 17 + 2 * QuietZone) * ModulePixel pixels square, whatever the size of
// the image control, and carries the resolution at which a module prints 0.5 mm wide.
class TBarcode2D_QRCode : public TObject {
 public:
  static constexpr int MaxVersion = 13;
  static constexpr int ModulePixel = 4;
  static constexpr int QuietZone = 4;
  static constexpr int PixelsPerMetre = 8000;  // 4 pixels in 0.5 mm

  // The image it draws into; without one the text is only kept.
  TImage* Image = nullptr;

  const AnsiString& Barcode() const { return barcode_; }
  // Keeps the text and draws its symbol. EInvalidGraphic, with the picture left as it
  // was, for an empty text or one that needs a version above MaxVersion.
  void SetBarcode(const AnsiString& text);

 private:
  AnsiString barcode_;
};

// The QR-code component the payment code of an invoice is drawn with: the hidden
// preparation form's while that form exists, else none. The form registers its own
// component when it is created and withdraws it when it is deleted.
TBarcode2D_QRCode* GiroCodeKomponente();
void SetGiroCodeKomponente(TBarcode2D_QRCode* komponente);
