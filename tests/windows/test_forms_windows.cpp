// The forms as Win32 windows under Wine with a display, driven by real input: a thread of
// the test moves the mouse and types through SendInput while the dialog runs its message
// loop on the main thread. No dialog driver is installed: the window is the user's side.
// Read back from the windows: client sizes, places of the controls, captions, fonts,
// styles, owner; one screenshot of each dialog goes to the folder TPLMERGE_SCREENSHOTS.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "data/DatModRohT.h"
#include "forms/form_textwahl.h"
#include "forms/form_unterschr.h"
#include "forms/vorbereit.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Files.h"
#include "support/DataFixture.h"
#include "support/SignatureBitmap.h"
#include "support/TestSupport.h"
#include "support/Wait.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#undef MessageBox
#undef DeleteFile

#include "real_input.h"

namespace {

constexpr DWORD kWindowLimit = 15000;  // ms for a dialog to come or go

std::string ScreenshotPath(const std::string& name) {
  const char* dir = std::getenv("TPLMERGE_SCREENSHOTS");
  std::string path = dir != nullptr && *dir != '\0' ? std::string(dir) : std::string(".");
  if (path.back() != '\\' && path.back() != '/') path += '\\';
  return path + name + ".bmp";
}

// A window of the host, handed to the library as the application's window.
class HostWindow {
 public:
  HostWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TplmergeTestHost";
    RegisterClassA(&wc);
    hwnd = CreateWindowExA(0, wc.lpszClassName, "Praxis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                           nullptr, nullptr, wc.hInstance, nullptr);
    // A field of the host with the focus, as the host's user left it.
    field = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, hwnd, nullptr,
                            wc.hInstance, nullptr);
    SetFocus(field);
    saved_ = Application().Handle;
    Application().Handle = hwnd;
  }
  ~HostWindow() {
    Application().Handle = saved_;
    DestroyWindow(hwnd);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  HWND hwnd;
  HWND field;

 private:
  void* saved_;
};

// The user's part of one dialog on a thread of its own: waits for the dialog's window of
// class `cls`, runs `user` with it, and makes sure the dialog is gone afterwards (closing
// it when the script did not), so that a failing script never leaves the test hanging: a
// dialog whose window is gone but whose call does not return is ended by a quit message.
class User {
 public:
  User(const char* cls, std::function<void(HWND)> user)
      : thread_([this, cls, user = std::move(user), dialogThread = GetCurrentThreadId()] {
          HWND w = ri_wait_window(cls, kWindowLimit);
          if (w == nullptr) {
            ADD_FAILURE() << "no window of class " << cls << " came";
            return;
          }
          user(w);
          if (!ri_wait_gone(w, kWindowLimit)) {
            ADD_FAILURE() << "the dialog is still open after the script";
            PostMessageA(w, WM_CLOSE, 0, 0);
          } else if (!WaitUntil([this] { return returned_.load(); }, std::chrono::milliseconds(kWindowLimit))) {
            ADD_FAILURE() << "the dialog's window is gone, but its call did not return";
            PostThreadMessageA(dialogThread, WM_QUIT, 0, 0);
          }
        }) {}
  ~User() {
    returned_ = true;
    thread_.join();
  }
  User(const User&) = delete;
  User& operator=(const User&) = delete;

 private:
  std::atomic<bool> returned_{false};
  std::thread thread_;
};

RECT Rect(int left, int top, int right, int bottom) { return RECT{left, top, right, bottom}; }

void ExpectPlace(HWND child, RECT want, const char* what) {
  ASSERT_NE(child, nullptr) << what;
  const RECT r = ri_place(child);
  EXPECT_EQ(r.left, want.left) << what;
  EXPECT_EQ(r.top, want.top) << what;
  EXPECT_EQ(r.right, want.right) << what;
  EXPECT_EQ(r.bottom, want.bottom) << what;
}

void ExpectClient(HWND w, int width, int height) {
  RECT r;
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, width);
  EXPECT_EQ(r.bottom, height);
}

LOGFONTA FontOf(HWND w) {
  LOGFONTA lf{};
  auto font = reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0));
  if (font != nullptr) GetObjectA(font, sizeof lf, &lf);
  return lf;
}

void ExpectFont(HWND w, int height, bool bold, const char* what) {
  const LOGFONTA lf = FontOf(w);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif") << what;
  EXPECT_EQ(lf.lfHeight, height) << what;
  EXPECT_EQ(lf.lfWeight >= FW_BOLD, bold) << what;
}

// The dialog's frame: a fixed dialog border, centred on the screen, owned by the host.
void ExpectDialogFrame(HWND w, HWND host) {
  const LONG style = GetWindowLongA(w, GWL_STYLE), ex = GetWindowLongA(w, GWL_EXSTYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(ex & WS_EX_DLGMODALFRAME);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_LE(std::abs((r.left + r.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
  EXPECT_LE(std::abs((r.top + r.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);
  EXPECT_EQ(GetWindow(w, GW_OWNER), host);
  // Modal: the host takes no input while the dialog is open.
  EXPECT_FALSE(IsWindowEnabled(host));
}

// After a dialog: the host takes input again, and its field has the focus it had.
void ExpectHostBack(const HostWindow& host) {
  if (!IsWindow(host.hwnd)) return;
  EXPECT_TRUE(IsWindowEnabled(host.hwnd));
  EXPECT_EQ(GetFocus(), host.field);
}

std::string TextOf(HWND w) {
  char text[4096] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// --- the signature pad ---------------------------------------------------------------------

class SignaturePadWindow : public ::testing::Test {
 protected:
  void SetUp() override { SetExeFolder(dir.path()); }
  void TearDown() override { SetExeFolder(""); }

  AnsiString bmpPath() const { return dir.file("b_u.bmp"); }

  // GetUnterschrift with `user` at the pad's window.
  AnsiString Sign(std::function<void(HWND)> user) {
    AnsiString saved;
    {
      User u("TFormUnterschrift", std::move(user));
      saved = dm.GetUnterschrift();
    }
    EXPECT_EQ(FormUnterschrift, nullptr);
    ExpectHostBack(host);
    EXPECT_EQ(ri_any_window("TFormUnterschrift"), nullptr);  // the window went with the form
    return saved;
  }

  TempDir dir;
  MessageRecorder messages;
  HostWindow host;
  TDatModRText dm;
};

HWND Surface(HWND pad) { return ri_child(pad, "TImage", nullptr); }
HWND ButtonOf(HWND w, const char* text) { return ri_child(w, "Button", text); }

// Draws through `points` of the drawing surface with the left button held, in moves of at
// most 8 pixels: each move waits until the pad's pen has followed, so that no position of
// the stroke is left out. The positions the pointer took go to `taken`, when given.
void Stroke(HWND pad, const std::vector<POINT>& points, std::vector<POINT>* taken = nullptr) {
  HWND surface = Surface(pad);
  ASSERT_NE(surface, nullptr);
  auto penAt = [](POINT p) {
    return WaitUntil(
        [p] {
          TFormUnterschrift* f = FormUnterschrift;
          if (f == nullptr) return false;
          const TPoint pen = f->Image1.Canvas().PenPos();
          return pen.x == p.x && pen.y == p.y;
        },
        std::chrono::seconds(5));
  };
  ASSERT_TRUE(ri_move(surface, points.front().x, points.front().y));
  ri_left_down();
  ASSERT_TRUE(penAt(points.front()));
  if (taken != nullptr) taken->push_back(points.front());
  for (std::size_t i = 1; i < points.size(); ++i) {
    const POINT a = points[i - 1], b = points[i];
    const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 8 + 1;
    for (int s = 1; s <= steps; ++s) {
      const POINT p{a.x + (b.x - a.x) * s / steps, a.y + (b.y - a.y) * s / steps};
      ASSERT_TRUE(ri_move(surface, p.x, p.y));
      ASSERT_TRUE(penAt(p)) << p.x << "," << p.y;
      if (taken != nullptr) taken->push_back(p);
    }
  }
  ri_left_up();
}

TEST_F(SignaturePadWindow, ShowsItsControlsInTheirPlaces) {
  const AnsiString saved = Sign([&](HWND pad) {
    char caption[64] = "";
    GetWindowTextA(pad, caption, sizeof caption);
    EXPECT_STREQ(caption, "Unterschrift");
    ExpectClient(pad, 333, 155);
    ExpectDialogFrame(pad, host.hwnd);
    EXPECT_TRUE(GetWindowLongA(pad, GWL_EXSTYLE) & WS_EX_TOPMOST);

    HWND panel = ri_child(pad, "TPanel", nullptr);
    HWND surface = Surface(pad);
    HWND ok = ButtonOf(pad, "OK");
    HWND clear = ButtonOf(pad, "Feld l\xF6schen");
    ExpectPlace(panel, Rect(10, 8, 326, 116), "Panel1");
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(GetParent(surface), panel);
    ExpectPlace(surface, Rect(1, 1, 314, 106), "Image1");
    ExpectPlace(ok, Rect(45, 123, 135, 148), "ButOK");
    ExpectPlace(clear, Rect(191, 123, 281, 148), "ButClear");
    ExpectFont(ok, -13, true, "ButOK");
    ExpectFont(clear, -13, false, "ButClear");
    // OK first in tab order, and it has the focus when the pad opens.
    EXPECT_EQ(GetNextDlgTabItem(pad, nullptr, FALSE), ok);
    GUITHREADINFO gui{};
    gui.cbSize = sizeof gui;
    GetGUIThreadInfo(GetWindowThreadProcessId(pad, nullptr), &gui);
    EXPECT_EQ(gui.hwndFocus, ok);
    EXPECT_TRUE(ri_screenshot(pad, ScreenshotPath("Unterschrift").c_str()));
    ri_alt_f4();
  });
  EXPECT_EQ(saved, "");
}

TEST_F(SignaturePadWindow, OkSavesTheStrokeBlackAlongItsPathWhiteElsewhere) {
  const std::vector<POINT> path = {{20, 30}, {150, 85}, {290, 20}};
  std::vector<POINT> taken;
  const AnsiString saved = Sign([&](HWND pad) {
    Stroke(pad, path, &taken);
    // The button is up: moving on draws nothing.
    ASSERT_TRUE(ri_move(Surface(pad), 300, 100));
    EXPECT_TRUE(ri_screenshot(pad, ScreenshotPath("Unterschrift-Strich").c_str()));
    ASSERT_TRUE(ri_click_control(ButtonOf(pad, "OK")));
  });
  EXPECT_EQ(saved, bmpPath());

  TBitmap bmp;
  bmp.LoadFromFile(bmpPath());
  ASSERT_EQ(bmp.Width(), 313);
  ASSERT_EQ(bmp.Height(), 105);
  int black = 0;
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < 313; ++x) {
      const TColor c = bmp.Pixel(x, y);
      const double d = DistanceToPath(x, y, path);
      // The pen is 2 pixels wide, and the pointer's positions lie within a pixel of the path.
      if (d > 3.0) ASSERT_EQ(c, clWhite) << x << "," << y;
      black += c == clBlack;
    }
  ASSERT_GT(taken.size(), 30u);
  for (const POINT p : taken) EXPECT_EQ(bmp.Pixel(p.x, p.y), clBlack) << p.x << "," << p.y;
  // About two pixels wide along the 143 + 155 pixels of the two legs.
  EXPECT_GT(black, 2 * 280);
}

TEST_F(SignaturePadWindow, OkWithoutAStrokeOrAfterClearingSavesWhite) {
  const struct {
    const char* what;
    std::function<void(HWND)> user;
  } cases[] = {
      {"OK at once", [](HWND pad) { ri_click_control(ButtonOf(pad, "OK")); }},
      {"Feld loeschen after a stroke, then OK",
       [](HWND pad) {
         Stroke(pad, {{5, 5}, {300, 100}, {10, 100}});
         ri_click_control(ButtonOf(pad, "Feld l\xF6schen"));
         ri_click_control(ButtonOf(pad, "OK"));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Sign(c.user), bmpPath());
    ExpectWhiteSignature(bmpPath());
  }
}

TEST_F(SignaturePadWindow, TheCloseButtonKeepsAnEarlierSignature) {
  const struct {
    const char* what;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Alt+F4", [](HWND) { ri_alt_f4(); }},
      {"a click on the caption's close button", [](HWND pad) { ASSERT_TRUE(ri_click_close(pad)); }},
  };
  const std::string earlier = "an earlier signature";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes(bmpPath(), earlier);
    const AnsiString saved = Sign([&](HWND pad) {
      Stroke(pad, {{10, 10}, {200, 90}});
      c.close(pad);
    });
    EXPECT_EQ(saved, "");
    EXPECT_EQ(ReadFileBytes(bmpPath()), earlier);
  }
}

// The dialog also ends when the user's side is not one of its controls: a quit message for
// the thread (left for the host's own loop, with its exit code), a close sent from another
// thread, the host's window going. None saves anything.
TEST_F(SignaturePadWindow, EndsWithoutItsButtonsAndLeavesAQuitMessageToTheHost) {
  const DWORD thread = GetCurrentThreadId();
  const struct {
    const char* what;
    std::function<void(HWND)> end;
    bool quit;
  } cases[] = {
      {"a quit message", [thread](HWND) { PostThreadMessageA(thread, WM_QUIT, 42, 0); }, true},
      {"WM_CLOSE sent from another thread",
       [](HWND pad) {
         DWORD_PTR result;
         EXPECT_TRUE(SendMessageTimeoutA(pad, WM_CLOSE, 0, 0, SMTO_NORMAL, 5000, &result));
       },
       false},
      // The host's window is destroyed by its close; its owned windows go with it.
      {"the host's window destroyed", [this](HWND) { PostMessageA(host.hwnd, WM_CLOSE, 0, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string earlier = "an earlier signature";
    WriteFileBytes(bmpPath(), earlier);
    EXPECT_EQ(Sign([&](HWND pad) { c.end(pad); }), "");
    EXPECT_EQ(ReadFileBytes(bmpPath()), earlier);
    MSG msg;
    const BOOL quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_EQ(quit != FALSE, c.quit);
    if (quit) EXPECT_EQ(msg.wParam, 42u);
  }
}

// An exception that a handler lets out (not one of the class library's, which is shown to
// the user) ends the dialog and leaves ShowModal, never unwinding through the window's
// message handling; the host gets its state back.
TEST_F(SignaturePadWindow, AnExceptionOfAHandlerEndsTheDialogAndLeavesShowModal) {
  TFormUnterschrift form(&Application());
  form.ButClear.OnClick = [](TObject*) { throw std::runtime_error("Fehler im Handler"); };
  {
    User u("TFormUnterschrift", [](HWND pad) { ASSERT_TRUE(ri_click_control(ButtonOf(pad, "Feld l\xF6schen"))); });
    try {
      ShowModal(form);
      ADD_FAILURE() << "ShowModal returned";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Fehler im Handler");
    }
  }
  ExpectHostBack(host);
  EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(form.Handle())));
  EXPECT_FALSE(FileExists(bmpPath()));  // nothing saved
}

// --- the free-text picker --------------------------------------------------------------------

class FreeTextPickerWindow : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO text_kat (text_gruppe, text_abk, text_beschr) VALUES"
        " (1, 'b2', 'Zweiter Text. '), (1, 'c3', 'Dritter'), (1, 'a1', 'Erster Text für Sie'),"
        " (4, 'th', 'Therapie-Text')");
  }

  AnsiString Pick(std::function<void(HWND)> user, const AnsiString& fuer = "") {
    AnsiString answer;
    {
      User u("TFormEingText", std::move(user));
      answer = dm->GetEingText(fuer);
    }
    EXPECT_EQ(FormEingText, nullptr);
    ExpectHostBack(host);
    EXPECT_EQ(ri_any_window("TFormEingText"), nullptr);  // the window went with the form
    return answer;
  }

  HostWindow host;
};

HWND Grid(HWND picker) { return ri_child(picker, "TStringGrid", nullptr); }
HWND Memo(HWND picker) { return ri_child(picker, "Edit", nullptr); }

// The middle of grid row `row`: rows of 20 pixels with a line of 1 pixel below each.
void DoubleClickRow(HWND picker, int row) {
  ASSERT_TRUE(ri_double_click(Grid(picker), 100, row * 21 + 10));
}

// Waits until the memo's window shows `text` (read through the window, by its thread).
::testing::AssertionResult MemoShows(HWND picker, const std::string& text) {
  HWND memo = Memo(picker);
  if (WaitUntil([&] { return TextOf(memo) == text; }, std::chrono::seconds(5))) return ::testing::AssertionSuccess();
  POINT cursor{};
  GetCursorPos(&cursor);
  const RECT grid = ri_place(Grid(picker));
  const POINT gridOnScreen = ri_screen_point(Grid(picker), 0, 0);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  GetGUIThreadInfo(GetWindowThreadProcessId(picker, nullptr), &gui);
  return ::testing::AssertionFailure() << "the memo shows \"" << TextOf(memo) << "\"; the pointer at " << cursor.x
                                       << "," << cursor.y << ", the grid at " << gridOnScreen.x << ","
                                       << gridOnScreen.y << " (" << grid.right - grid.left << " wide, window " << Grid(picker)
                                       << "), the window under the pointer " << WindowFromPoint(cursor) << ", menu mode "
                                       << ((gui.flags & (GUI_INMENUMODE | GUI_SYSTEMMENUMODE)) != 0) << ", capture "
                                       << gui.hwndCapture << ", focus " << gui.hwndFocus << ", active "
                                       << gui.hwndActive;
}

TEST_F(FreeTextPickerWindow, ShowsItsControlsInTheirPlaces) {
  const AnsiString answer = Pick(
      [&](HWND picker) {
        EXPECT_EQ(TextOf(picker), "Rohtextdruck: Textauswahl f\xFCr die freie Texteingabe");
        ExpectClient(picker, 515, 546);
        ExpectDialogFrame(picker, host.hwnd);
        EXPECT_FALSE(GetWindowLongA(picker, GWL_EXSTYLE) & WS_EX_TOPMOST);
        ExpectFont(picker, -11, false, "form");

        HWND grid = Grid(picker);
        ExpectPlace(grid, Rect(0, 0, 515, 235), "StrGrid1");
        ExpectFont(grid, -13, false, "StrGrid1");
        HWND group = ri_child(picker, "TRadioGroup", nullptr);
        ExpectPlace(group, Rect(3, 240, 511, 313), "RadioGroup1");
        EXPECT_EQ(TextOf(group), "Gruppe:");
        const char* items[] = {"Bemerkungen", "Anamnese", "Diagnose", "Therapie", "Epikrise, Prognose",
                               "(MKF) freie Leistung", "Kartei-Notizen"};
        int columnsSeen = 0, lastLeft = -1;
        for (const char* item : items) {
          HWND b = ri_child(group, "Button", item);
          ASSERT_NE(b, nullptr) << item;
          EXPECT_EQ(GetParent(b), group) << item;
          const RECT r = ri_place(b);
          EXPECT_GE(r.left, 0) << item;
          EXPECT_LE(r.right, 508) << item;
          if (r.left != lastLeft) ++columnsSeen, lastLeft = r.left;
        }
        EXPECT_EQ(columnsSeen, 4);  // filled column by column: two items each, one in the last
        EXPECT_EQ(SendMessageA(ri_child(group, "Button", "Bemerkungen"), BM_GETCHECK, 0, 0), BST_CHECKED);

        HWND label = ri_child(picker, "Static", "Ihr Text");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(ri_place(label).left, 5);
        EXPECT_EQ(ri_place(label).top, 328);
        ExpectFont(label, -13, true, "Label1");
        HWND fuer = ri_child(picker, "Static", "f\xFCr Frau Muster");
        ASSERT_NE(fuer, nullptr);
        EXPECT_EQ(ri_place(fuer).left, 67);
        EXPECT_EQ(ri_place(fuer).top, 328);
        ExpectFont(fuer, -13, true, "LabelTextFor");

        HWND memo = Memo(picker);
        ExpectPlace(memo, Rect(3, 350, 511, 504), "Memo1");
        const LONG memoStyle = GetWindowLongA(memo, GWL_STYLE);
        EXPECT_TRUE(memoStyle & ES_MULTILINE);
        EXPECT_TRUE(memoStyle & WS_VSCROLL);
        EXPECT_FALSE(memoStyle & ES_WANTRETURN);
        ExpectPlace(ButtonOf(picker, "OK"), Rect(115, 513, 235, 538), "BitBtn2");
        ExpectPlace(ButtonOf(picker, "Abbrechen"), Rect(285, 513, 405, 538), "BitBtn1");
        ExpectFont(ButtonOf(picker, "OK"), -13, false, "BitBtn2");
        EXPECT_TRUE(ri_screenshot(picker, ScreenshotPath("Textauswahl").c_str()));
        ri_alt_f4();
      },
      "Frau Muster");
  EXPECT_EQ(answer, "");
}

TEST_F(FreeTextPickerWindow, TwoDoubleClicksRunTheTextsTogetherAndOkAnswersThem) {
  const AnsiString answer = Pick([&](HWND picker) {
    // The first group's three modules, one row each.
    EXPECT_EQ(FormEingText->StrGrid1.RowCount(), 3);
    DoubleClickRow(picker, 0);
    ASSERT_TRUE(MemoShows(picker, "Erster Text f\xFCr Sie"));
    DoubleClickRow(picker, 2);
    ASSERT_TRUE(MemoShows(picker, "Erster Text f\xFCr SieDritter"));
    EXPECT_TRUE(ri_screenshot(picker, ScreenshotPath("Textauswahl-Texte").c_str()));
    ri_click_control(ButtonOf(picker, "OK"));
  });
  EXPECT_EQ(answer, "Erster Text f\xFCr SieDritter");
}

TEST_F(FreeTextPickerWindow, AbbrechenAndTheCloseButtonAnswerTheEmptyTextWithTextInTheMemo) {
  const struct {
    const char* what;
    std::function<void(HWND)> close;
  } cases[] = {
      {"Abbrechen", [](HWND picker) { ri_click_control(ButtonOf(picker, "Abbrechen")); }},
      {"the close button by Alt+F4", [](HWND) { ri_alt_f4(); }},
      {"a click on the caption's close button", [](HWND picker) { ASSERT_TRUE(ri_click_close(picker)); }},
      // Abbrechen is the cancel button: Escape, with the focus in the memo.
      {"Escape", [](HWND) { ri_press(VK_ESCAPE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const AnsiString answer = Pick([&](HWND picker) {
      DoubleClickRow(picker, 1);
      ASSERT_TRUE(MemoShows(picker, "Zweiter Text. "));
      ri_click_control(Memo(picker));
      ri_type("und mehr");
      ASSERT_TRUE(MemoShows(picker, "Zweiter Text. und mehr"));
      c.close(picker);
    });
    EXPECT_EQ(answer, "");
  }
}

TEST_F(FreeTextPickerWindow, AGroupChangeReloadsTheGridAndEnterAnswersWithoutALineBreak) {
  const AnsiString answer = Pick([&](HWND picker) {
    HWND therapie = ri_child(ri_child(picker, "TRadioGroup", nullptr), "Button", "Therapie");
    ASSERT_TRUE(ri_click_control(therapie));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(therapie, BM_GETCHECK, 0, 0) == BST_CHECKED; },
                          std::chrono::seconds(5)));
    // Checked once the group's handler has run: the grid holds the one module of group 4.
    EXPECT_EQ(FormEingText->StrGrid1.RowCount(), 1);
    EXPECT_EQ(FormEingText->StrGrid1.Cells(0, 0), "th");
    DoubleClickRow(picker, 0);
    ASSERT_TRUE(MemoShows(picker, "Therapie-Text"));
    ri_click_control(Memo(picker));
    ri_type(" gut");
    ASSERT_TRUE(MemoShows(picker, "Therapie-Text gut"));
    // Enter in the memo breaks no line: it is the default button's key.
    ri_press(VK_RETURN);
  });
  EXPECT_EQ(answer, "Therapie-Text gut");
}

// --- the hidden preparation form --------------------------------------------------------------

TEST(PreparationFormWindow, IsAHiddenWindowWithoutOwnerHoldingTheImage) {
  TempDir dir;
  SetExeFolder(dir.path());
  MessageRecorder messages;
  {
    TFormVorbereit form(nullptr);
    HWND w = static_cast<HWND>(form.Handle());
    ASSERT_NE(w, nullptr);
    char cls[64] = "";
    GetClassNameA(w, cls, sizeof cls);
    EXPECT_STREQ(cls, "TFormVorbereit");
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetWindow(w, GW_OWNER), nullptr);
    HWND image = ri_child(w, "TImage", nullptr);
    ExpectPlace(image, Rect(212, 9, 272, 69), "Image1");
    // The payment code is drawn into the image of the form.
    EXPECT_EQ(form.Barcode2D_QRCode1.Image, &form.Image1);
    EXPECT_EQ(ri_window("TFormVorbereit"), nullptr);  // no visible window of the class
  }
  SetExeFolder("");
}

}  // namespace
