// The rows of a bitmap as its scan lines, and the BMP file of a bitmap byte for byte: the
// two headers and the rows bottom-up in blue, green, red, each padded with zeros to four
// bytes, for bitmaps of every row padding, with rows that repeat the one below them and
// rows that differ from it in a single pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "platform/Bitmap.h"
#include "support/TestSupport.h"

namespace {

void Le(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The file as the format lays it out, one byte after the other.
std::string BmpDatei(const TBitmap& b) {
  const int w = b.Width();
  const int h = b.Height();
  const int zeile = (w * 3 + 3) / 4 * 4;
  const auto bild = static_cast<std::uint32_t>(zeile * h);
  std::string out = "BM";
  Le(out, 54 + bild, 4);
  Le(out, 0, 4);
  Le(out, 54, 4);
  Le(out, 40, 4);
  Le(out, static_cast<std::uint32_t>(w), 4);
  Le(out, static_cast<std::uint32_t>(h), 4);
  Le(out, 1, 2);
  Le(out, 24, 2);
  Le(out, 0, 4);
  Le(out, bild, 4);
  Le(out, static_cast<std::uint32_t>(b.PixelsPerMetre), 4);
  Le(out, static_cast<std::uint32_t>(b.PixelsPerMetre), 4);
  Le(out, 0, 4);
  Le(out, 0, 4);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor c = b.Pixel(x, y);
      out.push_back(static_cast<char>((c >> 16) & 0xFF));
      out.push_back(static_cast<char>((c >> 8) & 0xFF));
      out.push_back(static_cast<char>(c & 0xFF));
    }
    out.append(static_cast<std::size_t>(zeile - w * 3), '\0');
  }
  return out;
}

TEST(BitmapFile, BytesOfEveryRowPaddingAndRepeatedRows) {
  std::mt19937 zufall(34);
  const TColor farben[] = {clBlack, clWhite, clGreen, 0x123456, 0xFFFFFE};
  for (int w = 1; w <= 9; ++w)
    for (int h = 1; h <= 7; ++h)
      for (int runde = 0; runde < 6; ++runde) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", round " + std::to_string(runde));
        TBitmap b(w, h);
        b.PixelsPerMetre = 1000 + runde;
        for (int y = 0; y < h; ++y) {
          const auto art = zufall() % 3;
          for (int x = 0; x < w; ++x) {
            // A copy of the row above, that copy with one pixel changed, or a new row.
            TColor c = farben[zufall() % 5];
            if (y > 0 && art != 2) c = b.Pixel(x, y - 1);
            b.SetPixel(x, y, c);
          }
          if (y > 0 && art == 1) b.SetPixel(static_cast<int>(zufall() % static_cast<unsigned>(w)), y, 0x0000FF);
        }
        EXPECT_EQ(b.FileBytes(), BmpDatei(b));
      }
}

// Drawings are runs of one colour: runs of every length from every position, in rows
// of every width up to a few dozen pixels.
TEST(BitmapFile, BytesOfRowsOfRuns) {
  std::mt19937 zufall(35);
  const TColor farben[] = {clBlack, clWhite, 0x123456, 0xFFFFFE, 0x00FF00};
  for (int w = 1; w <= 40; ++w)
    for (int runde = 0; runde < 8; ++runde) {
      SCOPED_TRACE(std::to_string(w) + " wide, round " + std::to_string(runde));
      const int h = 1 + static_cast<int>(zufall() % 5);
      TBitmap b(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w;) {
          const TColor c = farben[zufall() % (runde < 4 ? 2 : 5)];
          const int lauf = 1 + static_cast<int>(zufall() % 9);
          for (int k = 0; k < lauf && x < w; ++k, ++x) b.SetPixel(x, y, c);
        }
      EXPECT_EQ(b.FileBytes(), BmpDatei(b));
    }
}

TEST(BitmapFile, SavedFileLoadsBackAndAnEmptyBitmapIsRefused) {
  TempDir dir;
  TBitmap b(5, 3);
  b.Fill({1, 0, 4, 2}, clGreen);
  b.SetPixel(4, 2, 0xABCDEF);
  const AnsiString pfad = dir.file("b.bmp");
  b.SaveToFile(pfad);
  TBitmap gelesen;
  gelesen.LoadFromFile(pfad);
  ASSERT_EQ(gelesen.Width(), 5);
  ASSERT_EQ(gelesen.Height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(gelesen.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
  EXPECT_THROW(TBitmap().FileBytes(), EInvalidGraphic);
}

TEST(BitmapScanLine, IsTheRowsPixels) {
  TBitmap b(4, 3);
  b.ScanLine(1)[2] = clGreen;
  EXPECT_EQ(b.Pixel(2, 1), clGreen);
  EXPECT_EQ(b.ScanLine(2)[3], clWhite);
  EXPECT_EQ(b.ScanLine(1) + 4, b.ScanLine(2));
  for (const int y : {-1, 3}) EXPECT_THROW(b.ScanLine(y), EInvalidGraphic) << y;
}

}  // namespace
