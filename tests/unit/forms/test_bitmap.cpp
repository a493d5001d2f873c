// BMP files and the canvas: the file layout with its row padding, round trips, files the
// reader refuses, and what the pen and the brush cover.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Bitmap.h"
#include "support/TestSupport.h"

namespace {

// Assembles four bytes, lowest first, so the result does not depend on the host's byte order. The
// cast to unsigned char comes first because a plain char such as 0xF0 may be negative and would
// smear its sign over the upper bits. The caller checks the size beforehand; the index is not
// tested here.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// Overwrites `bytes` bytes in place, lowest first, the inverse of U32 and U16. The string must
// already reach up to at + bytes, since nothing is appended. A negative number cast to unsigned
// keeps its bit pattern: -2 becomes FE FF FF FF.
void Put(std::string& b, std::size_t at, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A colour that differs from pixel to pixel and in each of its three bytes.
TColor Colour(int x, int y) {
  // Red lies in the low byte, green in the second and blue in the third. Colour(0, 0) has red 11,
  // green 7 and blue 101, that is 0x65070B, so exchanged channels or axes show up in a comparison.
  return static_cast<TColor>((x * 37 + 11) & 0xFF) | static_cast<TColor>((y * 53 + 7) & 0xFF) << 8 |
         static_cast<TColor>((x * 5 + y * 3 + 101) & 0xFF) << 16;
}

// The bytes of a BMP file made by hand: headers, then `rows` as they lie in the file.
std::string HandMadeBmp(int width, int height, int bits, const std::string& rows) {
  // The zero fill settles every field not set below, among them the compression at 30. `rows` is
  // appended unchecked: padding and row count are the caller's business, which lets a test build
  // files that contradict their headers.
  std::string b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  Put(b, 2, static_cast<std::uint32_t>(54 + rows.size()), 4);
  // The pixels start right after the 14 bytes of the file header and the 40 bytes of the info
  // header.
  Put(b, 10, 54, 4);
  Put(b, 14, 40, 4);
  Put(b, 18, static_cast<std::uint32_t>(width), 4);
  Put(b, 22, static_cast<std::uint32_t>(height), 4);
  Put(b, 26, 1, 2);
  Put(b, 28, static_cast<std::uint32_t>(bits), 2);
  return b + rows;
}

}  // namespace

TEST(BmpFile, WritesTheHeadersAndBottomUpRowsPaddedToFourBytes) {
  const struct {
    // rowBytes is width * 3 rounded up to a multiple of four: 5 pixels take 15 bytes and become
    // 16, 313 take 939 and become 940, while 4 pixels fill 12 exactly and need no padding.
    int width, height;
    std::uint32_t rowBytes;
  } cases[] = {{1, 1, 4}, {2, 3, 8}, {3, 2, 12}, {4, 2, 12}, {5, 4, 16}, {313, 105, 940}};
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    TBitmap bmp(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) bmp.SetPixel(x, y, Colour(x, y));
    // The name is the same for every case, so from the second case on the save also has to replace
    // an existing file.
    const AnsiString path = dir.file("t.bmp");
    bmp.SaveToFile(path);

    const std::string b = ReadFileBytes(path);
    const std::uint32_t image = c.rowBytes * static_cast<std::uint32_t>(c.height);
    // Fatal on purpose: the reads below index up to the expected size and would run past the end
    // of a shorter file.
    ASSERT_EQ(b.size(), 54 + image);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 54 + image);  // bfSize
    EXPECT_EQ(U32(b, 6), 0u);          // reserved
    EXPECT_EQ(U32(b, 10), 54u);        // bfOffBits
    EXPECT_EQ(U32(b, 14), 40u);        // biSize
    EXPECT_EQ(U32(b, 18), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(U32(b, 22), static_cast<std::uint32_t>(c.height));  // positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1u);   // planes
    EXPECT_EQ(U16(b, 28), 24u);  // bits per pixel
    EXPECT_EQ(U32(b, 30), 0u);   // BI_RGB
    EXPECT_EQ(U32(b, 34), image);
    EXPECT_EQ(U32(b, 38), 2835u);
    EXPECT_EQ(U32(b, 42), 2835u);
    EXPECT_EQ(U32(b, 46), 0u);
    EXPECT_EQ(U32(b, 50), 0u);
    for (int row = 0; row < c.height; ++row) {
      const std::size_t start = 54 + static_cast<std::size_t>(row) * c.rowBytes;
      // With a height of 3, row 0 of the file holds y = 2 and row 2 holds y = 0.
      const int y = c.height - 1 - row;
      for (int x = 0; x < c.width; ++x) {
        const std::size_t at = start + static_cast<std::size_t>(x) * 3;
        const TColor want = Colour(x, y);
        ASSERT_EQ(static_cast<unsigned char>(b[at]), (want >> 16) & 0xFF) << x << "," << y;  // blue
        ASSERT_EQ(static_cast<unsigned char>(b[at + 1]), (want >> 8) & 0xFF) << x << "," << y;
        ASSERT_EQ(static_cast<unsigned char>(b[at + 2]), want & 0xFF) << x << "," << y;  // red
      }
      // Runs from the end of the pixels to the end of the row: bytes 6 and 7 of each row at width
      // 2, none at width 4.
      for (std::size_t p = start + static_cast<std::size_t>(c.width) * 3; p < start + c.rowBytes; ++p)
        ASSERT_EQ(b[p], '\0') << "padding of row " << row;
    }

    // The round trip alone would not notice a mistake that writer and reader share; the byte
    // checks above pin the layout independently.
    TBitmap back;
    back.LoadFromFile(path);
    ASSERT_EQ(back.Width(), c.width);
    ASSERT_EQ(back.Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) ASSERT_EQ(back.Pixel(x, y), Colour(x, y)) << x << "," << y;
  }
}

TEST(BmpFile, ReadsTopDownRowsAndThirtyTwoBitPixels) {
  // 2 x 2, 32 bits (no padding), height -2: the first row in the file is the top one.
  using namespace std::string_literals;
  // The `s` suffix keeps the full length. As plain literals the rows would end at the first zero
  // byte, after three bytes. The fourth byte of each pixel has no part in the colour that is read.
  const std::string rows = "\x01\x02\x03\x00\x04\x05\x06\x00"s "\x07\x08\x09\x00\x0A\x0B\x0C\x00"s;
  TempDir dir;
  const AnsiString path = dir.write("td.bmp", HandMadeBmp(2, -2, 32, rows));
  TBitmap bmp;
  bmp.LoadFromFile(path);
  ASSERT_EQ(bmp.Width(), 2);
  ASSERT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.Pixel(0, 0), 0x010203u);  // bytes B, G, R
  EXPECT_EQ(bmp.Pixel(1, 0), 0x040506u);
  EXPECT_EQ(bmp.Pixel(0, 1), 0x070809u);
  EXPECT_EQ(bmp.Pixel(1, 1), 0x0A0B0Cu);
}

TEST(BmpFile, RefusesWhatIsNoReadableBitmap) {
  // Three pixels take 9 bytes, padded to 12, so two rows need exactly these 24 bytes and the base
  // file is consistent. Each patched case changes a single field of a copy, so its refusal comes
  // from that field.
  const std::string good = HandMadeBmp(3, 2, 24, std::string(24, '\x7F'));
  auto with = [&](std::size_t at, std::uint32_t v, int bytes) {
    std::string b = good;
    Put(b, at, v, bytes);
    return b;
  };
  // Several values aim at 32-bit arithmetic. The smallest height has no positive counterpart to
  // negate to. A pixel offset of 0xFFFFFFF0 plus 24 bytes of rows wraps round to 8, which would
  // look like a place inside the file. The huge height times 12 bytes per row does not fit 32 bits
  // either.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"shorter than the headers", good.substr(0, 53)},
      {"no BM mark", with(0, 'X', 1)},
      {"8 bits per pixel", with(28, 8, 2)},
      {"compressed", with(30, 1, 4)},
      {"two planes", with(26, 2, 2)},
      {"width 0", with(18, 0, 4)},
      {"negative width", with(18, 0xFFFFFFFFu, 4)},
      {"height 0", with(22, 0, 4)},
      {"smallest height", with(22, 0x80000000u, 4)},
      {"rows cut short", good.substr(0, good.size() - 1)},
      {"huge height", with(22, 0x7FFFFFFFu, 4)},
      {"pixels past the end", with(10, 0xFFFFFFF0u, 4)},
      {"pixels inside the header", with(10, 20, 4)},
      {"header size past the end", with(14, 0xFFFFFFF0u, 4)},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiString path = dir.write("bad.bmp", c.bytes);
    TBitmap bmp(4, 4);
    EXPECT_THROW(bmp.LoadFromFile(path), EInvalidGraphic);
  }
  // The exception type tells the cause: EInOutError when the file or folder cannot be reached,
  // EInvalidGraphic when the bitmap is at fault, here one that was never given a size.
  TBitmap bmp;
  EXPECT_THROW(bmp.LoadFromFile(dir.file("missing.bmp")), EInOutError);
  EXPECT_THROW(bmp.SaveToFile(dir.file("empty.bmp")), EInvalidGraphic);
  EXPECT_THROW(TBitmap(2, 2).SaveToFile(dir.file("no/such/folder/x.bmp")), EInOutError);
}

TEST(Bitmap, NewPixelsAreWhiteAndResizingKeepsWhatStaysInside) {
  TBitmap bmp(3, 2);
  EXPECT_EQ(bmp.Pixel(2, 1), clWhite);
  bmp.SetPixel(1, 1, clBlack);
  bmp.SetPixel(3, 0, clBlack);  // outside: dropped
  bmp.SetSize(5, 4);
  EXPECT_EQ(bmp.Pixel(1, 1), clBlack);
  // The column exists only since the resize; white shows that the earlier write to x = 3 was not
  // kept anywhere for later.
  EXPECT_EQ(bmp.Pixel(3, 0), clWhite);
  EXPECT_EQ(bmp.Pixel(-1, 0), clWhite);
  // Shrinking has to forget the black pixel at (1, 1). Growing again brings that position back as
  // a new pixel, hence white.
  bmp.SetSize(1, 1);
  bmp.SetSize(2, 2);
  EXPECT_EQ(bmp.Pixel(1, 1), clWhite);
}

namespace {

// The black pixels of a bitmap as text rows, '#' black and '.' anything else.
std::string Picture(const TBitmap& bmp) {
  // Each row ends with a line break, the last one too, so a wrong width or height also makes the
  // strings differ.
  std::string s;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) s += bmp.Pixel(x, y) == clBlack ? '#' : '.';
    s += '\n';
  }
  return s;
}

}  // namespace

TEST(Canvas, PenCoversItsWidthAndLeavesOutTheEndOnlyWhenThin) {
  // The thin pen covers the start but not the end: from x = 1 to 5 it paints 1 to 4. The two-pixel
  // pen covers, for each point, also the neighbours to the left and above: from (1, 2) to (4, 2)
  // it paints x 0 to 4 in rows 1 and 2. The shallow line takes the nearest row per column: at x =
  // 2 the height is 0.8, so row 1.
  const struct {
    const char* what;
    int width;
    TPoint from, to;
    const char* picture;
  } cases[] = {
      {"thin, to the right: end left out", 1, {1, 1}, {5, 1},
       "......\n"
       ".####.\n"
       "......\n"
       "......\n"},
      {"thin, upwards", 1, {2, 3}, {2, 0},
       "......\n"
       "..#...\n"
       "..#...\n"
       "..#...\n"},
      {"thin diagonal", 1, {0, 0}, {3, 3},
       "#.....\n"
       ".#....\n"
       "..#...\n"
       "......\n"},
      {"thin, shallow: one pixel per column", 1, {0, 0}, {5, 2},
       "##....\n"
       "..##..\n"
       "....#.\n"
       "......\n"},
      {"two pixels wide, end included", 2, {1, 2}, {4, 2},
       "......\n"
       "#####.\n"
       "#####.\n"
       "......\n"},
      {"two pixels wide, down", 2, {3, 1}, {3, 3},
       "..##..\n"
       "..##..\n"
       "..##..\n"
       "..##..\n"},
      {"no length: nothing", 2, {2, 2}, {2, 2},
       "......\n"
       "......\n"
       "......\n"
       "......\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap bmp(6, 4);
    TCanvas& canvas = bmp.Canvas();
    canvas.Pen.Width = c.width;
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(Picture(bmp), c.picture);
    // The position moves to the requested end even when that pixel was left out, so a following
    // LineTo starts there and closes the gap.
    EXPECT_EQ(canvas.PenPos().x, c.to.x);
    EXPECT_EQ(canvas.PenPos().y, c.to.y);
  }
}

TEST(Canvas, LinesFarOutsideAreClippedAndFillStaysInside) {
  TBitmap bmp(6, 4);
  TCanvas& canvas = bmp.Canvas();
  // Ends two thousand million pixels away: only the part across the bitmap is drawn.
  canvas.MoveTo(-2000000000, 1);
  // The distance of 4000000000 exceeds a 32-bit int, so the difference of the ends has to be
  // formed in a wider type.
  canvas.LineTo(2000000000, 1);
  // On this line x + y is -1 throughout, and no pixel of the bitmap has such a sum. The smallest
  // int is written as a subtraction because 2147483648 is no int literal.
  canvas.MoveTo(2147483647, -2147483647 - 1);
  canvas.LineTo(-2147483647 - 1, 2147483647);  // crosses near (0, 0), outside the rows
  EXPECT_EQ(Picture(bmp),
            "......\n"
            "######\n"
            "......\n"
            "......\n");

  canvas.Brush.Color = clBlack;
  // Clipped to the bitmap this leaves x 0 and 1 in rows 2 and 3. The white rectangle after it
  // clears only x 1 and 2 of row 1.
  canvas.FillRect({-5, 2, 2, 100});
  canvas.Brush.Color = clWhite;
  canvas.FillRect({1, 1, 3, 2});  // right and bottom edges stay outside
  EXPECT_EQ(Picture(bmp),
            "......\n"
            "#..###\n"
            "##....\n"
            "##....\n");
  EXPECT_EQ(canvas.Pixels(1, 1), clWhite);
  canvas.SetPixels(5, 3, clBlack);
  EXPECT_EQ(canvas.Pixels(5, 3), clBlack);
  // x = 6 is the first column outside; reading there answers white instead of failing.
  EXPECT_EQ(canvas.Pixels(6, 3), clWhite);
}
