// The BMP reader on any file: what it accepts is saved again and reads back pixel for
// pixel; everything else is refused as an invalid graphic. Input: the file's bytes.
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Bitmap.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const AnsiString path = fuzz::PutFile("probe.bmp", bytes);
  TBitmap bild(3, 2);
  try {
    bild.LoadFromFile(path);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  FUZZ_CHECK(!bild.Empty());
  // Three bytes per pixel at least, and the headers.
  FUZZ_CHECK(static_cast<std::size_t>(bild.Width()) * static_cast<std::size_t>(bild.Height()) * 3 + 54 <= size);

  const AnsiString kopie = fuzz::Folder() + "copy.bmp";
  bild.SaveToFile(kopie);
  TBitmap wieder;
  wieder.LoadFromFile(kopie);
  FUZZ_CHECK(wieder.Width() == bild.Width() && wieder.Height() == bild.Height());
  for (int y = 0; y < bild.Height(); ++y)
    for (int x = 0; x < bild.Width(); ++x) FUZZ_CHECK(wieder.Pixel(x, y) == bild.Pixel(x, y));
  return 0;
}
