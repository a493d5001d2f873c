// Bitmaps in memory, the canvas that draws on them, and Windows BMP files (24 bits per
// pixel, BITMAPFILEHEADER + BITMAPINFOHEADER) to save and load them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AnsiString.h"
#include "Exceptions.h"

// A colour as Windows writes it: 0x00BBGGRR.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clWhite = 0xFFFFFF;

// A file that holds no bitmap this reader understands, or a bitmap that cannot be saved.
class EInvalidGraphic : public Exception {
 public:
  EInvalidGraphic() : Exception("Bitmap image is not valid") {}
  using Exception::Exception;
};

struct TPoint {
  int x = 0;
  int y = 0;
};

// Left and top inside, right and bottom outside, as GDI's rectangles.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

enum class TPenStyle { psSolid, psClear };

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TBrush {
  TColor Color = clWhite;
};

class TBitmap;

// Draws on one bitmap; everything outside the bitmap is clipped.
class TCanvas {
 public:
  explicit TCanvas(TBitmap& target) : target_(target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TPen Pen;
  TBrush Brush;

  TPoint PenPos() const { return penPos_; }
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  // A line from the pen's position to (x, y) in the pen's colour and width; the pen
  // follows. As GDI: a 1-pixel pen leaves out the end point, a wider pen covers it.
  void LineTo(int x, int y);
  // The rectangle in the brush's colour.
  void FillRect(const TRect& r);
  // The colour of a pixel; white outside the bitmap. Writes outside are dropped.
  TColor Pixels(int x, int y) const;
  void SetPixels(int x, int y, TColor c);

 private:
  void Dot(long long x, long long y);

  TBitmap& target_;
  TPoint penPos_;
};

class TBitmap {
 public:
  TBitmap() = default;
  TBitmap(int width, int height) { SetSize(width, height); }
  TBitmap(const TBitmap&) = delete;  // its canvas refers to it
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }
  // Pixels that stay inside keep their colour, new ones are white; negative sizes count as 0.
  void SetSize(int width, int height);

  TColor Pixel(int x, int y) const;  // white outside
  void SetPixel(int x, int y, TColor c);  // dropped outside
  // The rectangle in one colour; what lies outside is dropped.
  void Fill(const TRect& r, TColor c);
  // The pixels of row y (0 the top), Width() of them; EInvalidGraphic outside the bitmap.
  // A colour written there must have its top byte clear, as SetPixel leaves it.
  TColor* ScanLine(int y);

  TCanvas& Canvas() { return canvas_; }

  // The resolution SaveToFile writes for both axes; 72 dpi unless set.
  int PixelsPerMetre = 2835;

  // A 24-bit BMP file; EInvalidGraphic for an empty bitmap, EInOutError when the file
  // cannot be written.
  void SaveToFile(const AnsiString& path) const;
  // The bytes of that file, for a caller that writes them its own way.
  std::string FileBytes() const;
  // Uncompressed BMP files of 24 or 32 bits per pixel, rows bottom-up or top-down.
  // EInOutError when the file cannot be read, EInvalidGraphic for anything else.
  void LoadFromFile(const AnsiString& path);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TColor> pixels_;  // row by row from the top
  TCanvas canvas_{*this};
};
