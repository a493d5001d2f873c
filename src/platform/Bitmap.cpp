// Bitmaps, their canvas and the BMP file format.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/Wide.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::uint32_t kBiRgb = 0;

std::size_t RowBytes(long long width, int bitsPerPixel) {
  return static_cast<std::size_t>((width * bitsPerPixel + 31) / 32 * 4);
}

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

std::uint32_t Get16(const std::string& in, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + 1])) << 8;
}

std::uint32_t Get32(const std::string& in, std::size_t at) { return Get16(in, at) | Get16(in, at + 2) << 16; }

}  // namespace

// --- TBitmap ---------------------------------------------------------------------------

void TBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  const int keepW = std::min(width, width_);
  const int keepH = std::min(height, height_);
  if (keepW == 0 || keepH == 0) {
    // Nothing stays: all white in the room the pixels had (a picture drawn anew for every
    // request takes no new memory).
    pixels_.assign(n, clWhite);
    width_ = width;
    height_ = height;
    return;
  }
  std::vector<TColor> next(n, clWhite);
  for (int y = 0; y < keepH; ++y)
    std::copy_n(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_, keepW,
                next.begin() + static_cast<std::ptrdiff_t>(y) * width);
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
}

TColor TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clWhite;
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void TBitmap::SetPixel(int x, int y, TColor c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] =
      c & 0xFFFFFF;
}

void TBitmap::Fill(const TRect& r, TColor c) {
  const int left = std::max(r.Left, 0);
  const int top = std::max(r.Top, 0);
  const int right = std::min(r.Right, width_);
  const int bottom = std::min(r.Bottom, height_);
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) {
    const auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
    std::fill(row + left, row + right, c & 0xFFFFFF);
  }
}

TColor* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= height_) throw EInvalidGraphic("Scan line index out of range");
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

std::string TBitmap::FileBytes() const {
  if (Empty()) throw EInvalidGraphic("Cannot save an empty bitmap");
  const std::size_t rowBytes = RowBytes(width_, 24);
  const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(height_);
  const std::size_t offBits = kFileHeaderSize + kInfoHeaderSize;
  if (offBits + imageBytes > 0xFFFFFFFFu) throw EInvalidGraphic("Bitmap too large for a BMP file");

  std::string out;
  out.reserve(offBits + imageBytes + 1);
  out += "BM";
  Put32(out, static_cast<std::uint32_t>(offBits + imageBytes));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(offBits));
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width_));
  Put32(out, static_cast<std::uint32_t>(height_));  // positive: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, kBiRgb);
  Put32(out, static_cast<std::uint32_t>(imageBytes));
  Put32(out, static_cast<std::uint32_t>(PixelsPerMetre));
  Put32(out, static_cast<std::uint32_t>(PixelsPerMetre));
  Put32(out, 0);
  Put32(out, 0);

  // The rows bottom-up, each padded with zeros to a multiple of four bytes. A row whose
  // pixels are those of the row written before it (drawings repeat their rows) takes that
  // row's bytes. Otherwise a pixel goes in as one four-byte store of which the next pixel
  // (or the padding) overwrites the last byte; the row is made one byte longer for that
  // of its last pixel, and the byte is dropped again.
  const auto width = static_cast<std::size_t>(width_);
  const TColor* vorige = nullptr;
  for (int y = height_ - 1; y >= 0; --y) {
    const TColor* pixel = pixels_.data() + static_cast<std::size_t>(y) * width;
    const std::size_t start = out.size();
    if (vorige != nullptr && std::equal(pixel, pixel + width, vorige)) {
      out.append(out, start - rowBytes, rowBytes);
      continue;
    }
    out.resize(start + rowBytes + 1);
    unsigned char* ziel = reinterpret_cast<unsigned char*>(out.data()) + start;
    // Blue, green, red; a pixel of the colour before it takes that pixel's bytes. Four
    // pixels of that colour in a row (drawings are mostly runs) go in as the twelve bytes
    // of four, read as two pairs and written as one eight-byte and one four-byte store.
    TColor farbe = pixel[0];
    std::uint32_t bgr = 0;
    std::uint64_t paar = 0, muster8 = 0;
    std::uint32_t muster4 = 0;
    const auto setzeFarbe = [&](TColor c) {
      farbe = c;
      bgr = ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
      paar = (static_cast<std::uint64_t>(c) << 32) | c;
      // b g r b g r b g | r b g r
      muster8 = bgr | (static_cast<std::uint64_t>(bgr) << 24) | (static_cast<std::uint64_t>(bgr) << 48);
      muster4 = (bgr >> 16) | (bgr << 8);
    };
    setzeFarbe(farbe);
    std::size_t x = 0;
    while (x < width) {
      const TColor c = pixel[x];
      if (c != farbe) setzeFarbe(c);
      if (width - x >= 4) {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, pixel + x, sizeof a);
        std::memcpy(&b, pixel + x + 2, sizeof b);
        if (a == paar && b == paar) {
          std::memcpy(ziel, &muster8, sizeof muster8);
          std::memcpy(ziel + 8, &muster4, sizeof muster4);
          ziel += 12;
          x += 4;
          continue;
        }
      }
      std::memcpy(ziel, &bgr, sizeof bgr);
      ziel += 3;
      ++x;
    }
    std::memset(ziel, 0, rowBytes - width * 3);
    out.resize(start + rowBytes);
    vorige = pixel;
  }
  return out;
}

void TBitmap::SaveToFile(const AnsiString& path) const {
  const std::string out = FileBytes();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw EInOutError("Cannot create file \"" + path + "\"");
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  if (!file) throw EInOutError("Cannot write file \"" + path + "\"");
}

void TBitmap::LoadFromFile(const AnsiString& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw EInOutError("Cannot open file \"" + path + "\"");
  const std::streamoff size = file.tellg();
  if (size < 0) throw EInOutError("Cannot read file \"" + path + "\"");
  std::string in(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(in.data(), size)) throw EInOutError("Cannot read file \"" + path + "\"");

  if (in.size() < kFileHeaderSize + kInfoHeaderSize || in[0] != 'B' || in[1] != 'M') throw EInvalidGraphic();
  const std::uint32_t offBits = Get32(in, 10);
  const std::uint32_t infoSize = Get32(in, 14);
  if (infoSize < kInfoHeaderSize || kFileHeaderSize + infoSize > in.size()) throw EInvalidGraphic();
  const auto width = static_cast<std::int32_t>(Get32(in, 18));
  const auto rawHeight = static_cast<std::int32_t>(Get32(in, 22));
  const std::uint32_t planes = Get16(in, 26);
  const std::uint32_t bits = Get16(in, 28);
  const std::uint32_t compression = Get32(in, 30);
  if (planes != 1 || (bits != 24 && bits != 32) || compression != kBiRgb) throw EInvalidGraphic();
  // INT32_MIN has no positive twin; no file of a real bitmap holds it.
  if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) throw EInvalidGraphic();
  const bool topDown = rawHeight < 0;
  const long long height = topDown ? -static_cast<long long>(rawHeight) : rawHeight;

  const std::size_t bytesPerPixel = bits / 8;
  const std::size_t rowBytes = RowBytes(width, static_cast<int>(bits));
  if (offBits < kFileHeaderSize + infoSize || offBits > in.size() ||
      static_cast<unsigned long long>(height) > (in.size() - offBits) / rowBytes)
    throw EInvalidGraphic();

  SetSize(0, 0);
  SetSize(width, static_cast<int>(height));
  for (long long row = 0; row < height; ++row) {
    const long long y = topDown ? row : height - 1 - row;
    const std::size_t start = offBits + static_cast<std::size_t>(row) * rowBytes;
    for (int x = 0; x < width; ++x) {
      const std::size_t at = start + static_cast<std::size_t>(x) * bytesPerPixel;
      const auto b = static_cast<unsigned char>(in[at]);
      const auto g = static_cast<unsigned char>(in[at + 1]);
      const auto r = static_cast<unsigned char>(in[at + 2]);
      SetPixel(x, static_cast<int>(y), static_cast<TColor>(r) | static_cast<TColor>(g) << 8 |
                                           static_cast<TColor>(b) << 16);
    }
  }
}

// --- TCanvas ---------------------------------------------------------------------------

TColor TCanvas::Pixels(int x, int y) const { return target_.Pixel(x, y); }

void TCanvas::SetPixels(int x, int y, TColor c) { target_.SetPixel(x, y, c); }

void TCanvas::FillRect(const TRect& r) { target_.Fill(r, Brush.Color); }

// A wide pen covers a square of its width around each point, reaching one pixel further
// to the left and top than to the right and bottom for even widths.
void TCanvas::Dot(long long x, long long y) {
  const long long w = std::max(Pen.Width, 1);
  const long long x0 = x - w / 2;
  const long long y0 = y - w / 2;
  for (long long yy = std::max(y0, 0LL); yy < std::min(y0 + w, static_cast<long long>(target_.Height())); ++yy)
    for (long long xx = std::max(x0, 0LL); xx < std::min(x0 + w, static_cast<long long>(target_.Width())); ++xx)
      target_.SetPixel(static_cast<int>(xx), static_cast<int>(yy), Pen.Color);
}

// Bresenham's points, computed in closed form so that only the steps near the bitmap are
// visited however far outside the line starts or ends.
void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (Pen.Style == TPenStyle::psClear) return;

  const long long dx = static_cast<long long>(x) - from.x;
  const long long dy = static_cast<long long>(y) - from.y;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long major = xMajor ? std::llabs(dx) : std::llabs(dy);
  const long long minor = xMajor ? std::llabs(dy) : std::llabs(dx);
  if (major == 0) return;
  const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const long long minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const long long majorStart = xMajor ? from.x : from.y;
  const long long minorStart = xMajor ? from.y : from.x;
  const long long majorExtent = xMajor ? target_.Width() : target_.Height();
  const long long last = Pen.Width > 1 ? major : major - 1;

  // Steps whose major coordinate lies within the bitmap, widened by the pen.
  const long long pad = std::max(Pen.Width, 1);
  long long lo = majorStep > 0 ? -pad - majorStart : majorStart - (majorExtent + pad);
  long long hi = majorStep > 0 ? majorExtent + pad - majorStart : majorStart + pad;
  lo = std::max(lo, 0LL);
  hi = std::min(hi, last);
  for (long long i = lo; i <= hi; ++i) {
    // The product of two coordinate distances needs more than 64 bits; the step does not.
    const auto off = static_cast<long long>(wide::MulAddDiv(2 * static_cast<std::uint64_t>(i),
                                                            static_cast<std::uint64_t>(minor),
                                                            static_cast<std::uint64_t>(major),
                                                            2 * static_cast<std::uint64_t>(major)));
    const long long a = majorStart + majorStep * i;
    const long long b = minorStart + minorStep * off;
    if (xMajor) Dot(a, b);
    else Dot(b, a);
  }
}
