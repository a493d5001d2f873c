// The signature pad driven by scripted mouse and button events: what OK saves in b_u.bmp,
// what the other ways out leave, and the dialog driver's part in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/DatModRohT.h"
#include "forms/form_unterschr.h"
#include "platform/Bitmap.h"
#include "platform/DialogDriver.h"
#include "platform/Files.h"
#include "support/SignatureBitmap.h"
#include "support/TestSupport.h"

namespace {

using Script = std::function<void(TFormUnterschrift&)>;

// Gives each test its own folder as the executable's folder, which is where the pad saves. The
// setting is global and outlives the fixture, so TearDown has to reset it.
class SignaturePad : public ::testing::Test {
 protected:
  void SetUp() override { SetExeFolder(dir.path()); }
  void TearDown() override { SetExeFolder(""); }

  // Runs the data module's GetUnterschrift with `script` as the user; checks that the
  // global pointer holds the dialog while it is shown and nothing afterwards. Answers the
  // path the pad reports as saved.
  AnsiString Sign(const Script& script) {
    // The checks inside the script prove nothing if the dialog never appears, so the calls are
    // counted. Captured by reference, it has to outlive the driver, which holds the lambda.
    int shown = 0;
    ScopedDriver driver([&](TForm& form) {
      ++shown;
      auto* pad = dynamic_cast<TFormUnterschrift*>(&form);
      // A fatal failure leaves only the lambda, not Sign; it keeps the script from running on a
      // null pointer.
      ASSERT_NE(pad, nullptr);
      EXPECT_EQ(FormUnterschrift, pad);
      script(*pad);
    });
    const AnsiString saved = dm.GetUnterschrift();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FormUnterschrift, nullptr);
    return saved;
  }

  AnsiString bmpPath() const { return dir.file("b_u.bmp"); }

  TempDir dir;
  TDatModRText dm;
};

// Plays one stroke: press at the first point, moves with the button held, release at the last.
// `points` must not be empty, since front() and back() are used unchecked. A single point gives a
// press and a release without a move.
void Stroke(TFormUnterschrift& pad, const std::vector<TPoint>& points) {
  pad.Image1.MouseDown(TMouseButton::mbLeft, ssLeft, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) pad.Image1.MouseMove(ssLeft, points[i].x, points[i].y);
  pad.Image1.MouseUp(TMouseButton::mbLeft, 0, points.back().x, points.back().y);
}

}  // namespace

TEST_F(SignaturePad, ShowsItsTextsAndStartsWithABlackTwoPixelPen) {
  Sign([](TFormUnterschrift& pad) {
    EXPECT_EQ(pad.Caption, "Unterschrift");
    EXPECT_EQ(pad.ButOK.Caption, "OK");
    EXPECT_TRUE(pad.ButOK.Font.Bold);
    // F6 is the o umlaut in the single-byte code page. The escape ends there because the following
    // s is no hex digit.
    EXPECT_EQ(pad.ButClear.Caption, "Feld l\xF6schen");
    EXPECT_LT(pad.ButOK.TabOrder, pad.ButClear.TabOrder);
    TCanvas& canvas = pad.Image1.Canvas();
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Pen.Width, 2);
    EXPECT_EQ(canvas.Pen.Style, TPenStyle::psSolid);
  });
}

TEST_F(SignaturePad, OkSavesTheStrokeBlackAlongItsPath) {
  const std::vector<TPoint> path = {{20, 30}, {120, 30}, {120, 90}, {180, 30}};
  const AnsiString saved = Sign([&](TFormUnterschrift& pad) {
    Stroke(pad, path);
    pad.Image1.MouseMove(0, 300, 100);  // the button is up: no line
    pad.ButOK.Click();
    // Close() leaves the same value, as the test of the other ways out shows. The result therefore
    // does not tell OK from closing; the path that Sign answers does.
    EXPECT_EQ(pad.ModalResult, mrCancel);  // closed
  });
  EXPECT_EQ(saved, bmpPath());

  TBitmap bmp;
  bmp.LoadFromFile(bmpPath());
  ASSERT_EQ(bmp.Width(), 313);
  ASSERT_EQ(bmp.Height(), 105);
  for (std::size_t s = 1; s < path.size(); ++s) {
    const TPoint a = path[s - 1], b = path[s];
    // The longer of the two distances gives one step per pixel. The last segment has 60 steps;
    // step 30 lies at (150, 60).
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
    for (int i = 0; i <= steps; ++i) {
      // These segments are horizontal, vertical or at 45 degrees: every step is a pixel.
      const int x = a.x + (b.x - a.x) * i / steps, y = a.y + (b.y - a.y) * i / steps;
      ASSERT_EQ(bmp.Pixel(x, y), clBlack) << x << "," << y;
    }
  }
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < 313; ++x) {
      // Near the path either colour is accepted, because a two-pixel pen also covers neighbours,
      // but no shade between. Farther than 2 pixels away everything must be white, which would
      // also expose a line to (300, 100) from the move after the release.
      const double d = DistanceToPath(x, y, path);
      if (d > 2.0) ASSERT_EQ(bmp.Pixel(x, y), clWhite) << x << "," << y;
      else ASSERT_TRUE(bmp.Pixel(x, y) == clWhite || bmp.Pixel(x, y) == clBlack) << x << "," << y;
    }
}

TEST_F(SignaturePad, OkWithoutAStrokeSavesAWhiteSurface) {
  const struct {
    const char* what;
    Script script;
  } cases[] = {
      {"OK at once", [](TFormUnterschrift& pad) { pad.ButOK.Click(); }},
      {"Feld loeschen after a stroke, then OK",
       [](TFormUnterschrift& pad) {
         // Runs across the surface and into the corner (0, 0), so that clearing has strokes to
         // remove far apart and at the very edge.
         Stroke(pad, {{5, 5}, {300, 100}, {10, 100}, {0, 0}});
         pad.ButClear.Click();
         pad.ButOK.Click();
       }},
      {"moves without a pressed button",
       [](TFormUnterschrift& pad) {
         pad.Image1.MouseMove(0, 10, 10);
         pad.Image1.MouseMove(0, 200, 80);
         pad.ButOK.Click();
       }},
      {"a stroke after OK does not reach the closed dialog",
       [](TFormUnterschrift& pad) {
         pad.ButOK.Click();
         Stroke(pad, {{5, 5}, {300, 100}});
         pad.ButOK.Click();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This text is no BMP file. If OK failed to save, it would still be there and the check for a
    // white signature would fail.
    WriteFileBytes(bmpPath(), "an earlier signature");
    EXPECT_EQ(Sign(c.script), bmpPath());
    ExpectWhiteSignature(bmpPath());
  }
}

TEST_F(SignaturePad, EveryOtherWayOutSavesNothing) {
  using namespace std::string_literals;
  // The `s` suffix keeps the zero bytes and what follows them, so the comparison at the end covers
  // the whole content.
  const std::string earlier = "BM\0\0 an earlier signature \xFF\x01"s;
  const struct {
    const char* what;
    bool driver;
    bool earlierFile;
  } cases[] = {
      {"close button after a stroke, earlier file", true, true},
      {"close button after a stroke, no file", true, false},
      {"no driver, earlier file", false, true},
      {"no driver, no file", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one folder, so the file of the case before has to go first. In the cases
    // without an earlier file this is what makes the final check for absence meaningful.
    DeleteFile(bmpPath());
    if (c.earlierFile) WriteFileBytes(bmpPath(), earlier);
    if (c.driver) {
      EXPECT_EQ(Sign([](TFormUnterschrift& pad) {
                  Stroke(pad, {{10, 10}, {200, 90}});
                  pad.Close();
                  EXPECT_EQ(pad.ModalResult, mrCancel);
                }),
                "");
    } else {
      // Called without Sign, whose driver would show the dialog to a script. The data module must
      // then answer an empty path and leave the global pointer null.
      EXPECT_EQ(dm.GetUnterschrift(), "");
      EXPECT_EQ(FormUnterschrift, nullptr);
    }
    if (c.earlierFile) EXPECT_EQ(ReadFileBytes(bmpPath()), earlier);
    else EXPECT_FALSE(FileExists(bmpPath()));
  }
}

TEST_F(SignaturePad, ADrawingThatCannotBeSavedIsReportedAndTheDialogStaysOpen) {
  // Nothing creates this folder, so the save fails when the file is opened. The call replaces the
  // folder that SetUp has set, and TearDown resets it as usual.
  const AnsiString folder = dir.path() + NativePath("missing/");
  SetExeFolder(folder);
  MessageRecorder messages;
  const AnsiString saved = Sign([&](TFormUnterschrift& pad) {
    Stroke(pad, {{10, 10}, {200, 90}});
    pad.ButOK.Click();
    // Fatal, because the next lines read the first message. Leaving the lambda early does not skip
    // the checks after Sign.
    ASSERT_EQ(messages.size(), 1u);
    // The class library adds no full stop after a closing quote.
    EXPECT_EQ(messages.messages()[0].text, "Cannot create file \"" + folder + "b_u.bmp\"");
    EXPECT_EQ(messages.messages()[0].caption, "");
    EXPECT_EQ(messages.messages()[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(pad.ModalResult, mrNone);  // still open
    // The failed save has kept the dialog open, so the script must end it by another way; that way
    // reports no path.
    pad.Close();
  });
  EXPECT_EQ(saved, "");
  EXPECT_FALSE(FileExists(folder + "b_u.bmp"));
}
