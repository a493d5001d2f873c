// The QR-code component on its own: the symbol it draws decodes to the text byte for byte,
// at the smallest version that holds it, in 4-pixel modules with a white quiet zone, and
// the hidden preparation form offers its component to the payment code while it lives.
#include <gtest/gtest.h>

#include <qrencode.h>

#include <memory>
#include <random>
#include <string>

#include "engine/girocode/QrPruefung.h"
#include "forms/vorbereit.h"
#include "platform/Barcode2D.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

std::string AlleHohenBytes() {
  std::string s;
  for (int c = 0xA0; c <= 0xFF; ++c) s.push_back(static_cast<char>(c));
  return s;
}

class QrSymbol : public ::testing::Test {
 protected:
  QrSymbol() {
    image.SetBounds(212, 9, 60, 60);
    qr.Image = &image;
  }
  TempDir dir;
  TImage image{nullptr};
  TBarcode2D_QRCode qr;
};

TEST_F(QrSymbol, DecodesToTheTextAtTheSmallestVersion) {
  const struct {
    const char* was;
    std::string text;
    int version;
    int pixel;
  } cases[] = {
      {"one byte", "A", 1, 116},
      {"lines with CR LF", "BCD\r\n002\r\n2\r\nSCT\r\n\r\nEUR0\r\n", 2, 132},
      {"version 7 full", std::string(122, 'x'), 7, 212},
      {"version 8", std::string(123, 'x'), 8, 228},
      {"bytes 0xA0 to 0xFF", AlleHohenBytes(), 6, 196},
      {"digits stay bytes", std::string(40, '7'), 3, 148},
      {"the payment code's limit", std::string(331, 'z'), 13, 308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    ASSERT_EQ(qrpruefung::VersionFuer(c.text.size()), c.version) << "the table of the case is wrong";
    qr.SetBarcode(c.text);
    EXPECT_EQ(qr.Barcode(), c.text);
    EXPECT_EQ(image.Picture.Bitmap.Width(), c.pixel);
    EXPECT_EQ(image.Picture.Bitmap.Height(), c.pixel);
    // The control keeps its bounds; only its picture grows.
    EXPECT_EQ(image.Width, 60);
    EXPECT_EQ(image.Height, 60);
    const AnsiString pfad = dir.file("qr.bmp");
    image.Picture.SaveToFile(pfad);
    EXPECT_EQ(qrpruefung::SymbolVersion(pfad), c.version);
    qrpruefung::ExpectPayload(pfad, c.text);
  }
}

// Every pixel of the picture against the symbol libqrencode encodes for the text: its
// module's colour inside the symbol, white in the quiet zone; over texts of every length
// up to the limit, of random bytes and of the payment code's lines.
TEST_F(QrSymbol, EveryPixelIsItsModulesColour) {
  std::mt19937 zufall(34);
  for (std::size_t laenge = 1; laenge <= 331; laenge += 1 + laenge / 8) {
    std::string text;
    for (std::size_t i = 0; i < laenge; ++i)
      text.push_back(laenge % 2 == 0 ? static_cast<char>(zufall() % 256) : "BCD\r\n0123 Musterbank"[zufall() % 20]);
    SCOPED_TRACE(laenge);
    qr.SetBarcode(text);
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    ASSERT_NE(code, nullptr);
    const TBitmap& b = image.Picture.Bitmap;
    const int rand = TBarcode2D_QRCode::QuietZone;
    const int seite = code->width + 2 * rand;
    ASSERT_EQ(b.Width(), seite * TBarcode2D_QRCode::ModulePixel);
    ASSERT_EQ(b.Height(), b.Width());
    int falsch = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const int mx = x / TBarcode2D_QRCode::ModulePixel - rand;
        const int my = y / TBarcode2D_QRCode::ModulePixel - rand;
        const bool dunkel = mx >= 0 && my >= 0 && mx < code->width && my < code->width &&
                            (code->data[my * code->width + mx] & 1) != 0;
        if (b.Pixel(x, y) != (dunkel ? clBlack : clWhite)) ++falsch;
      }
    EXPECT_EQ(falsch, 0);
  }
}

TEST_F(QrSymbol, ATextTooLongOrEmptyLeavesThePictureAsItWas) {
  qr.SetBarcode("A");
  for (const std::string& text : {std::string(332, 'z'), std::string(), std::string(5000, 'z')}) {
    SCOPED_TRACE(text.size());
    EXPECT_THROW(qr.SetBarcode(text), EInvalidGraphic);
    EXPECT_EQ(image.Picture.Bitmap.Width(), 116);
  }
  EXPECT_EQ(MessageOf([&] { qr.SetBarcode(std::string(332, 'z')); }),
            "QR code: the text of 332 bytes needs a version above 13");
}

TEST_F(QrSymbol, OtherBitmapsKeepTheirResolution) {
  TBitmap b(2, 2);
  const AnsiString pfad = dir.file("b.bmp");
  b.SaveToFile(pfad);
  const std::string bytes = qrpruefung::Bytes(pfad);
  EXPECT_EQ(qrpruefung::Le32(bytes, 38), 2835u);
  EXPECT_EQ(qrpruefung::Le32(bytes, 42), 2835u);
}

class PreparationFormComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    SetExeFolder(exeDir.path());
    exeDir.write("qxlocal.ini", "[DB_PATH]\r\nSyst_INI=x\r\n");
  }
  void TearDown() override { SetExeFolder(""); }
  TempDir exeDir;
  MessageRecorder messages;
};

TEST_F(PreparationFormComponent, IsOfferedWhileTheFormLives) {
  ASSERT_EQ(GiroCodeKomponente(), nullptr);
  auto erste = std::make_unique<TFormVorbereit>(nullptr);
  EXPECT_EQ(GiroCodeKomponente(), &erste->Barcode2D_QRCode1);
  EXPECT_EQ(erste->Barcode2D_QRCode1.Image, &erste->Image1);
  // A new engine object's form takes over before the old one is deleted.
  auto zweite = std::make_unique<TFormVorbereit>(nullptr);
  erste.reset();
  EXPECT_EQ(GiroCodeKomponente(), &zweite->Barcode2D_QRCode1);
  zweite->Barcode2D_QRCode1.SetBarcode("A");
  EXPECT_EQ(zweite->Image1.Picture.Bitmap.Width(), 116);
  zweite.reset();
  EXPECT_EQ(GiroCodeKomponente(), nullptr);
  EXPECT_EQ(messages.size(), 0u);
}

}  // namespace
