// The Win32 windows of the forms: one top-level window per form, one system control per
// control model. Every input of the user becomes the event of the model it belongs to;
// after each event the windows are brought up to the models' state again (Sync).
#include "platform/FormWindow_win32.h"

#include <algorithm>
#include <exception>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Application.h"

// After the library's own headers: windows.h defines macros of their names.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <windowsx.h>
#undef MessageBox

namespace {

// Well above IDOK (1) and IDCANCEL (2), which the dialog manager sends as ids of its own:
// FormMessage looks an id up among the controls first and must not hit one of them by chance.
constexpr int kFirstId = 100;       // control ids: kFirstId + place in the control list
constexpr int kGridLine = 1;        // the lines between the cells of a string grid
// Make registers these names and Create uses them for the windows, so both have to go through the
// same constants.
constexpr const char* kPanelClass = "TPanel";
constexpr const char* kImageClass = "TImage";
constexpr const char* kGridClass = "TStringGrid";
constexpr const char* kRadioGroupClass = "TRadioGroup";

// The innermost dialog the calling thread shows modally; each ShowModal keeps the one it
// covers and puts it back. A plain pointer: a thread-local object with a destructor would
// pin the library in memory for good (the runtime keeps the destructor's code loaded).
thread_local HWND innermostModal = nullptr;

// Finds the module by the address of this very function, so it is right in a library as well as in
// an executable. The reference count is left unchanged, so nothing has to be released.
HINSTANCE Module() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&Module), &module);
  return module;
}

COLORREF ColorRef(TColor c) { return static_cast<COLORREF>(c & 0xFFFFFF); }  // the same layout

// Set once by KindOf and trusted from then on: the static_casts to the model classes all over this
// file rest on it. A new control class needs a value here, a test in KindOf and a case in Create.
enum class Kind { Panel, Image, Button, BitBtn, Label, Grid, RadioGroup, Memo };

class Win32FormWindow;

// Ties a model to its window. The model is not owned. `hwnd` is null when the window could not be
// made or has been destroyed from outside, so code that walks the list has to allow for that.
struct Child {
  TControl* model = nullptr;
  Kind kind = Kind::Label;
  HWND hwnd = nullptr;
  int id = 0;
  // String grid: the first row shown.
  int topRow = 0;
  // Radio group: the windows of its items.
  std::vector<HWND> items;
  // The font of a control of this module's own classes (the system's keep theirs).
  HFONT font = nullptr;
};

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The classes this module registered. The system unregisters no class of a library that
// is unloaded: they go with the module's static objects, after its forms (whose windows
// would keep a class in use).
class Registered {
 public:
  Registered() = default;
  ~Registered() {
    for (const std::string& name : names_) ::UnregisterClassA(name.c_str(), Module());
  }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;
  // Compares the text, not the pointer. Forms made repeatedly with the same class name leave one
  // entry, and so one unregister call.
  void Add(const char* name) {
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.emplace_back(name);
  }

 private:
  // Copies, because the names are needed when the module goes, long after the caller's pointer may
  // have ended.
  std::vector<std::string> names_;
};
Registered registeredClasses;

// Registers a class of this module; a class left by an earlier load of the library (whose
// procedure is gone) is replaced.
void RegisterWindowClass(const char* name, WNDPROC proc, UINT style, HBRUSH background) {
  // Noted before the early return, so a class found in place is removed at the end too.
  registeredClasses.Add(name);
  WNDCLASSA probe;
  // The same name with the same procedure is a class this load registered, and it may have windows
  // in use. Any other procedure under the name makes the class go and be registered anew below.
  if (::GetClassInfoA(Module(), name, &probe) && probe.lpfnWndProc == proc) return;
  ::UnregisterClassA(name, Module());
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = Module();
  wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  ::RegisterClassA(&wc);
}

// The windows hold this object's address in GWLP_USERDATA, so it must not move. Input comes in
// through FormProc or ChildProc, goes on to FormMessage or ChildMessage, and is run by Event,
// which calls the model and then Sync. Painting reads the models directly. All of it runs on the
// thread that made the windows.
class Win32FormWindow : public TFormWindow {
 public:
  explicit Win32FormWindow(TForm& form) : form_(form) {}

  // Makes the windows; what a failure on the way leaves goes with this object.
  void Make(const char* className, std::initializer_list<TControl*> controls, bool owned) {
    TForm& form = form_;
    // COLOR_BTNFACE + 1 is how a window class names a system colour as its background. CS_DBLCLKS
    // is what makes the system send double clicks at all; the grid's class needs it for
    // DblClickRow.
    RegisterWindowClass(className, FormProc, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    RegisterWindowClass(kPanelClass, ChildProc, 0, nullptr);
    RegisterWindowClass(kImageClass, ChildProc, 0, nullptr);
    RegisterWindowClass(kGridClass, ChildProc, CS_DBLCLKS, nullptr);
    RegisterWindowClass(kRadioGroupClass, ChildProc, 0, nullptr);

    // WS_VISIBLE is left out: the window stays hidden until ShowModal. WS_CLIPCHILDREN keeps the
    // form's background from being erased over its controls.
    DWORD style = WS_POPUP | WS_CLIPCHILDREN;
    // Lets the dialog manager look for tab stops inside the window's children; panels and radio
    // groups carry it for the same reason.
    DWORD exStyle = WS_EX_CONTROLPARENT;
    switch (form.BorderStyle) {
      case TFormBorderStyle::bsDialog:
        style |= WS_CAPTION | WS_SYSMENU;
        exStyle |= WS_EX_DLGMODALFRAME;
        break;
      case TFormBorderStyle::bsSingle:
        style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        break;
      case TFormBorderStyle::bsSizeable:
        style |= WS_OVERLAPPEDWINDOW;
        break;
      case TFormBorderStyle::bsNone:
        break;
    }
    if (form.FormStyle == TFormStyle::fsStayOnTop) exStyle |= WS_EX_TOPMOST;
    // The form gives the size of its client area. The call below widens the rectangle by border
    // and caption, which makes left and top negative, so the window's size is the difference of
    // the edges: -3 to 403 is 406 for a client width of 400.
    RECT r{0, 0, form.ClientWidth, form.ClientHeight};
    ::AdjustWindowRectEx(&r, style, FALSE, exStyle);
    const int width = r.right - r.left, height = r.bottom - r.top;
    int left = form.Left, top = form.Top;
    if (form.Position == TPosition::poScreenCenter) {
      // Centred on the primary screen by the outer size: 1920 wide with a window of 406 gives 757.
      left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
      top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    HWND owner = nullptr;
    if (owned) {
      // The dialog on top comes first as owner, so that a dialog opened from a dialog stays above
      // it and ShowModal disables the right window. A handle that is no window any more is
      // dropped, as the creation would fail with it.
      owner = static_cast<HWND>(ModalFormWindow());
      if (owner == nullptr) owner = static_cast<HWND>(Application().Handle);
      if (owner != nullptr && !::IsWindow(owner)) owner = nullptr;
    }
    // `this` travels as the creation parameter, and FormProc stores it at WM_NCCREATE. `hwnd_` is
    // set when the call returns; until then FormProc leaves the messages to the system.
    hwnd_ = ::CreateWindowExA(exStyle, className, form.Caption.c_str(), style, left, top, width, height, owner,
                              nullptr, Module(), this);
    if (hwnd_ == nullptr) return;
    formFont_ = Font(form.Font);

    int id = kFirstId;
    // The list is filled before any window is made: Create holds references into it and
    // ParentWindow searches it, so it must not grow afterwards. A container has to stand before
    // the controls on it, as its window must exist when theirs are made.
    for (TControl* model : controls) {
      Child c;
      c.model = model;
      c.id = id++;
      c.kind = KindOf(*model);
      children_.push_back(c);
    }
    for (Child& c : children_) Create(c);
    // Labels and memos are created without text and get it here, as do the check marks and the
    // grid's scroll range.
    Sync();
  }

  ~Win32FormWindow() override {
    // Set before the windows go: DestroyWindow sends messages at once, and both procedures then
    // pass them to the system instead of reaching a model. Gone is therefore not run from here.
    dying_ = true;
    if (hwnd_ != nullptr) {
      if (::GetWindowThreadProcessId(hwnd_, nullptr) == ::GetCurrentThreadId()) {
        ::DestroyWindow(hwnd_);
      } else {
        // Another thread cannot destroy the windows (the library going at the end of the
        // process): they no longer reach this object nor this module's code.
        auto detach = [](HWND w) {
          ::SetWindowLongPtrA(w, GWLP_USERDATA, 0);
          ::SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&::DefWindowProcA));
        };
        for (const Child& c : children_)
          if (c.hwnd != nullptr) detach(c.hwnd);
        detach(hwnd_);
      }
    }
    // After the windows, which were given these fonts by WM_SETFONT.
    for (const auto& [key, font] : fonts_) ::DeleteObject(font);
  }

  // Also false again after Gone.
  bool Made() const { return hwnd_ != nullptr; }
  void* Handle() const override { return hwnd_; }

  // Runs a message loop of its own until the form has a ModalResult, an event failed, or the
  // window is gone. A ModalResult other than mrNone on entry ends it before the first message; it
  // is not reset here.
  void ShowModal() override {
    // A copy, since Gone sets `hwnd_` to null while the restoring below still needs the handle.
    HWND self = hwnd_;
    // The host's state while the dialog runs, restored on every way out: its window takes
    // input again before the dialog goes, so that it is the one activated, and the focus
    // goes back to where it was.
    struct Restore {
      HWND self, owner, focus, outer;
      bool enableOwner;
      ~Restore() {
        innermostModal = outer;
        if (enableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
        if (::IsWindow(self)) ::ShowWindow(self, SW_HIDE);
        if (focus != nullptr && ::IsWindow(focus)) ::SetFocus(focus);
      }
    } restore{self, ::GetWindow(self, GW_OWNER), ::GetFocus(), innermostModal, false};
    // An owner that was disabled already is left so: it belongs to someone else's dialog, and
    // enabling it on the way out would open it to input too early.
    if (restore.owner != nullptr && ::IsWindowEnabled(restore.owner)) {
      ::EnableWindow(restore.owner, FALSE);
      restore.enableOwner = true;
    }
    innermostModal = self;
    modal_ = true;
    // Declared after `restore` and so destroyed before it: the modal state is over by the time the
    // owner is enabled and the focus moves.
    struct EndModal {
      bool& modal;
      ~EndModal() { modal = false; }
    } endModal{modal_};
    // The program may have changed the models between Make and this call.
    Sync();
    ::ShowWindow(hwnd_, SW_SHOWNORMAL);
    ::SetForegroundWindow(hwnd_);
    FocusFirst();
    MSG msg;
    // hwnd_ is null once the window is destroyed from outside (its owner going).
    while (form_.ModalResult == mrNone && !failure_ && hwnd_ != nullptr) {
      const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
      // Zero means WM_QUIT, which this loop has now taken from the queue.
      if (got == 0) {
        // The host's own loop must still see that it is to end.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        break;
      }
      // An error of the call itself; going on would use a message that was not filled in.
      if (got == -1) break;
      // The dialog manager handles Tab, the arrows, Enter and Escape; what it took must not be
      // dispatched a second time. Messages for the thread's other windows come through here as
      // well, so the host goes on painting behind the dialog.
      if (hwnd_ == nullptr || !::IsDialogMessageA(hwnd_, &msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    if (failure_) {
      // Moved out of the member first: while `failure_` is set, Event drops all input, and a later
      // ShowModal would end at once. The rethrow passes through the two guards, which restore the
      // host.
      std::exception_ptr failure = failure_;
      failure_ = nullptr;
      std::rethrow_exception(failure);
    }
  }

  // An exception that left the handling of a message: it ends the dialog and leaves
  // ShowModal (the first one counts).
  void Fail(std::exception_ptr e) {
    // Called by the window procedures for what escapes outside of Event, such as an error while
    // painting. Later errors follow from the first more often than not, so they do not replace it.
    if (!failure_) failure_ = std::move(e);
    Wake();
  }

  // The window destroyed from outside (its owner destroyed): nothing of it is reached any
  // more, and a modal dialog ends as by its close button.
  void Gone() {
    // Cleared before Close, so that Sync and Wake find no window and the loop in ShowModal stops.
    // The child handles are cleared as well, since the system may give the same values to new
    // windows.
    hwnd_ = nullptr;
    for (Child& c : children_) {
      c.hwnd = nullptr;
      c.items.clear();
    }
    form_.Close();
  }

  LRESULT FormMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT ChildMessage(Child& c, UINT msg, WPARAM wp, LPARAM lp);
  Child* ChildOf(HWND hwnd) {
    // Finds the controls of the list alone; the item buttons of a radio group give null.
    for (Child& c : children_)
      if (c.hwnd == hwnd) return &c;
    return nullptr;
  }
  bool Dying() const { return dying_; }

  // Runs one event of the user: an exception that the model did not handle ends the
  // dialog and leaves ShowModal.
  template <typename F>
  void Event(F&& f) {
    // After a failure the remaining input is dropped until ShowModal has passed the exception on,
    // so no model runs on in a half-changed state.
    if (dying_ || failure_) return;
    try {
      f();
      // Brings all controls up to date, not just the one that had the event, as a handler may
      // change any model. It stands inside the try because it can throw too.
      Sync();
    } catch (...) {
      failure_ = std::current_exception();
    }
    if (form_.ModalResult != mrNone || failure_) Wake();
  }

  // The modal loop sees at once that the dialog has ended, also when the event came in a
  // message sent from another thread, which the loop's wait handles without returning.
  void Wake() {
    // WM_NULL does nothing in itself; being posted, it makes GetMessage return, and the loop then
    // tests its condition again.
    if (modal_ && hwnd_ != nullptr) ::PostMessageA(hwnd_, WM_NULL, 0, 0);
  }

 private:
  static Kind KindOf(TControl& m) {
    if (dynamic_cast<TPanel*>(&m)) return Kind::Panel;
    if (dynamic_cast<TImage*>(&m)) return Kind::Image;
    // Before TButton, since a bit button is also treated as one (see DefaultButton): the other
    // order would give Kind::Button and lose the glyph. What matches no test counts as a label.
    if (dynamic_cast<TBitBtn*>(&m)) return Kind::BitBtn;
    if (dynamic_cast<TButton*>(&m)) return Kind::Button;
    if (dynamic_cast<TStringGrid*>(&m)) return Kind::Grid;
    if (dynamic_cast<TRadioGroup*>(&m)) return Kind::RadioGroup;
    if (dynamic_cast<TMemo*>(&m)) return Kind::Memo;
    return Kind::Label;
  }

  HFONT Font(const TFont& f) {
    // Name, height and weight make one font; the colour is not part of it and is set when
    // painting. The handles belong to `fonts_`, so callers select them but do not delete them.
    const auto key = std::make_tuple(std::string(f.Name), f.Height, f.Bold);
    if (const auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    HFONT font = ::CreateFontA(f.Height, 0, 0, 0, f.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                               f.Name.c_str());
    fonts_[key] = font;
    return font;
  }

  HWND ParentWindow(const Child& c) {
    // A control whose Parent is not in the list, such as the form itself, sits directly on the
    // form's window.
    for (Child& p : children_)
      if (p.model == c.model->Parent) return p.hwnd;
    return hwnd_;
  }

  void Create(Child& c) {
    TControl& m = *c.model;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    const char* cls = kPanelClass;
    const char* text = "";
    switch (c.kind) {
      case Kind::Panel:
        style |= WS_CLIPCHILDREN;
        exStyle |= WS_EX_CONTROLPARENT;
        break;
      case Kind::Image:
        cls = kImageClass;
        break;
      case Kind::Button: {
        auto& b = static_cast<TButton&>(m);
        cls = "Button";
        text = b.Caption.c_str();
        // This decides the look alone; which button Enter presses is answered at DM_GETDEFID.
        style |= WS_TABSTOP | (b.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        break;
      }
      case Kind::BitBtn:
        cls = "Button";
        text = static_cast<TBitBtn&>(m).Caption.c_str();
        // The form gets WM_DRAWITEM for it and calls DrawBitBtn. Owner drawing is a button type of
        // its own and cannot be joined with BS_DEFPUSHBUTTON, so the frame of a default button is
        // drawn there as well.
        style |= WS_TABSTOP | BS_OWNERDRAW;
        break;
      case Kind::Label:
        cls = "Static";
        // SS_NOPREFIX shows an "&" in the caption as it is instead of underlining the next letter.
        style |= SS_LEFT | SS_NOPREFIX;
        break;
      case Kind::Grid:
        cls = kGridClass;
        style |= WS_TABSTOP | WS_VSCROLL;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
      case Kind::RadioGroup:
        cls = kRadioGroupClass;
        text = static_cast<TRadioGroup&>(m).Caption.c_str();
        style |= WS_CLIPCHILDREN;
        exStyle |= WS_EX_CONTROLPARENT;
        break;
      case Kind::Memo:
        cls = "Edit";
        style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
        // Without this style, Enter in the edit goes to the dialog's default button instead of
        // starting a new line.
        if (static_cast<TMemo&>(m).WantReturns) style |= ES_WANTRETURN;
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    }
    int left = m.Left, top = m.Top, width = m.Width, height = m.Height;
    // Aligned to the top: the model's Left, Top and Width are passed over, its Height still
    // counts.
    if (m.Align == TAlign::alTop) {
      left = 0;
      top = 0;
      width = form_.ClientWidth;
    }
    // For a child window the menu argument carries its id. `hwnd` and the user data are set before
    // WM_SETFONT is sent, because ChildProc needs both to find this Child and keep the font;
    // messages during the creation itself go to the system.
    c.hwnd = ::CreateWindowExA(exStyle, cls, text, style, left, top, width, height, ParentWindow(c),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), Module(), this);
    // The control is then left out: Sync and FocusFirst skip a null handle.
    if (c.hwnd == nullptr) return;
    ::SetWindowLongPtrA(c.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SendMessageA(c.hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font(m.Font)), FALSE);
    if (c.kind == Kind::RadioGroup) {
      auto& g = static_cast<TRadioGroup&>(m);
      const int n = g.Items.Count();
      for (int i = 0; i < n; ++i) {
        // The item's id is its index, which comes back in the click's WM_COMMAND. BS_RADIOBUTTON
        // does not check itself, so the mark follows the model through Sync. Just the first item
        // starts a group and is a tab stop; the arrows move among the rest.
        HWND item = ::CreateWindowExA(0, "Button", g.Items[i].c_str(),
                                      WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
                                      0, 0, 0, 0, c.hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i)), Module(),
                                      nullptr);
        ::SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(Font(m.Font)), FALSE);
        c.items.push_back(item);
      }
      ArrangeItems(c);
    }
  }

  // The items of a radio group in its columns, filled column by column below the caption.
  void ArrangeItems(Child& c) {
    auto& g = static_cast<TRadioGroup&>(*c.model);
    const int n = static_cast<int>(c.items.size());
    // Keeps `perColumn` from being zero in the divisions below.
    if (n == 0) return;
    const int columns = std::max(g.Columns, 1);
    // Rounded up: 5 items in 2 columns give 3 per column, so item 3 opens the second column (3 / 3
    // = 1, 3 % 3 = 0).
    const int perColumn = (n + columns - 1) / columns;
    const int captionHeight = TextHeight(g.Font);
    const int space = g.Height - captionHeight - 5;
    const int itemHeight = space / perColumn;
    const int itemWidth = (g.Width - 10) / columns;
    // Half of what the division leaves over goes above the first item. Height 105 and a caption of
    // 13 leave a space of 87; 4 items get 21 each, 3 remain, and the first one starts at 13 + 1 +
    // 1 = 15.
    const int top = captionHeight + 1 + (space % perColumn) / 2;
    for (int i = 0; i < n; ++i)
      ::MoveWindow(c.items[static_cast<std::size_t>(i)], (i / perColumn) * itemWidth + 8,
                   (i % perColumn) * itemHeight + top, itemWidth, itemHeight, FALSE);
  }

  int TextHeight(const TFont& f) {
    HFONT font = Font(f);
    HDC dc = ::GetDC(hwnd_);
    // The old font is put back before the context is released, so that no cached font stays
    // selected in it.
    HGDIOBJ old = ::SelectObject(dc, font);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd_, dc);
    return tm.tmHeight;
  }

  SIZE TextSize(const TFont& f, const AnsiString& text) {
    HFONT font = Font(f);
    HDC dc = ::GetDC(hwnd_);
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    // The font's height rather than that of the measured text, so an empty caption still has the
    // height of a line.
    size.cy = tm.tmHeight;
    ::SelectObject(dc, old);
    ::ReleaseDC(hwnd_, dc);
    return size;
  }

  void FocusFirst() {
    // List order decides, not the position on the form. Labels, images, panels and radio groups
    // have no WS_TABSTOP and are passed over.
    for (const Child& c : children_) {
      if (c.hwnd != nullptr && (::GetWindowLongA(c.hwnd, GWL_STYLE) & WS_TABSTOP)) {
        ::SetFocus(c.hwnd);
        return;
      }
    }
  }

  // The windows brought up to the models' state.
  void Sync() {
    if (hwnd_ == nullptr || dying_) return;
    // While this is set, FormMessage does not take a memo's EN_CHANGE for typing, so text written
    // here does not return to the model as an event.
    syncing_ = true;
    for (Child& c : children_) {
      if (c.hwnd == nullptr) continue;
      switch (c.kind) {
        case Kind::Label: {
          auto& l = static_cast<TLabel&>(*c.model);
          char current[1024] = "";
          ::GetWindowTextA(c.hwnd, current, sizeof current);
          // An unchanged caption is not set again, which saves a repaint. A caption longer than
          // the buffer compares as different and is simply set each time.
          if (l.Caption != current) ::SetWindowTextA(c.hwnd, l.Caption.c_str());
          // Sized to its text, as a label does by itself.
          const SIZE size = TextSize(l.Font, l.Caption);
          ::SetWindowPos(c.hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          // The measured size goes back to the model, so code that places things next to a label
          // reads its real extent.
          l.Width = size.cx;
          l.Height = size.cy;
          break;
        }
        case Kind::Memo: {
          auto& memo = static_cast<TMemo&>(*c.model);
          const int length = ::GetWindowTextLengthA(c.hwnd);
          // One byte more for the NUL that GetWindowText writes; it is cut off again below.
          std::string current(static_cast<std::size_t>(length) + 1, '\0');
          ::GetWindowTextA(c.hwnd, current.data(), length + 1);
          current.resize(static_cast<std::size_t>(length));
          // After typing, model and window agree and the window is left alone. Setting the text
          // again would move the caret at every keystroke.
          if (memo.Text() != current.c_str()) {
            ::SetWindowTextA(c.hwnd, memo.Text().c_str());
            // Text that came from the model puts the caret behind its last character and scrolls
            // it into view.
            const int end = ::GetWindowTextLengthA(c.hwnd);
            ::SendMessageA(c.hwnd, EM_SETSEL, end, end);
            ::SendMessageA(c.hwnd, EM_SCROLLCARET, 0, 0);
          }
          break;
        }
        case Kind::Grid:
          SyncGrid(c);
          break;
        case Kind::RadioGroup: {
          auto& g = static_cast<TRadioGroup&>(*c.model);
          // Each item is set, so the old mark goes with the same pass. An index that matches no
          // item leaves them all unchecked.
          for (std::size_t i = 0; i < c.items.size(); ++i)
            ::SendMessageA(c.items[i], BM_SETCHECK, static_cast<int>(i) == g.ItemIndex() ? BST_CHECKED : BST_UNCHECKED,
                           0);
          break;
        }
        case Kind::Image:
          ::InvalidateRect(c.hwnd, nullptr, FALSE);
          break;
        // Panels and buttons are not touched: a plain button keeps the caption it was created
        // with.
        default:
          break;
      }
    }
    syncing_ = false;
  }

  // --- string grid ---------------------------------------------------------------------

  static int RowPitch(const TStringGrid& g) { return g.DefaultRowHeight + kGridLine; }

  int VisibleRows(const Child& c) {
    RECT r;
    ::GetClientRect(c.hwnd, &r);
    // Counts whole rows: a client height of 110 with a pitch of 20 gives 5. At least 1, so that
    // paging moves even in a very low grid.
    return std::max(1, static_cast<int>(r.bottom) / RowPitch(static_cast<TStringGrid&>(*c.model)));
  }

  void SyncGrid(Child& c) {
    auto& g = static_cast<TStringGrid&>(*c.model);
    const int visible = VisibleRows(c);
    // The inner max keeps the upper bound at 0 when all rows fit; clamp needs a lower bound that
    // is not above the upper one.
    c.topRow = std::clamp(c.topRow, 0, std::max(0, g.RowCount() - visible));
    // The selected row stays in sight.
    if (g.Row() < c.topRow) c.topRow = g.Row();
    // The selected row becomes the last whole one: row 12 with 5 visible gives top row 8, showing
    // 8 to 12.
    if (g.Row() >= c.topRow + visible) c.topRow = g.Row() - visible + 1;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // With a page size set, the thumb stops at nMax - nPage + 1. For 20 rows and 5 visible that is
    // 19 - 5 + 1 = 15, the same limit the top row has above.
    si.nMax = g.RowCount() - 1;
    si.nPage = static_cast<UINT>(visible);
    si.nPos = c.topRow;
    ::SetScrollInfo(c.hwnd, SB_VERT, &si, TRUE);
    ::InvalidateRect(c.hwnd, nullptr, TRUE);
  }

  void PaintGrid(Child& c, HDC dc) {
    auto& g = static_cast<TStringGrid&>(*c.model);
    RECT client;
    ::GetClientRect(c.hwnd, &client);
    ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = ::SelectObject(dc, Font(g.Font));
    ::SetBkMode(dc, TRANSPARENT);
    // Deselected and deleted on every way out (a cell's text is a copy).
    struct Pen {
      HDC dc;
      HPEN pen;
      // Members are initialised in order, so `dc` and `pen` are in place when this selects the
      // pen.
      HGDIOBJ old = ::SelectObject(dc, pen);
      ~Pen() {
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
      }
    } line{dc, ::CreatePen(PS_SOLID, kGridLine, ::GetSysColor(COLOR_BTNFACE))};
    const int pitch = RowPitch(g);
    // Goes on until the lower edge is reached, so a row that is cut off there is painted too,
    // although VisibleRows does not count it.
    for (int row = c.topRow, y = 0; row < g.RowCount() && y < client.bottom; ++row, y += pitch) {
      const bool selected = row == g.Row();
      int x = 0;
      for (int col = 0; col < g.ColCount(); ++col) {
        // A column without a width of its own gets 64 pixels.
        const int w = col < static_cast<int>(g.ColWidths.size()) ? g.ColWidths[static_cast<std::size_t>(col)] : 64;
        RECT cell{x, y, x + w, y + g.DefaultRowHeight};
        ::FillRect(dc, &cell, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        const AnsiString text = g.Cells(col, row);
        ::ExtTextOutA(dc, x + 2, y + 2, ETO_CLIPPED, &cell, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        // The lines right of and below the cell.
        ::MoveToEx(dc, x + w, y, nullptr);
        ::LineTo(dc, x + w, y + pitch);
        ::MoveToEx(dc, x, y + g.DefaultRowHeight, nullptr);
        ::LineTo(dc, x + w + kGridLine, y + g.DefaultRowHeight);
        x += w + kGridLine;
      }
    }
    ::SelectObject(dc, oldFont);
  }

  // The grid row at a point of the grid's client area; may lie past the last row.
  static int RowAt(const Child& c, int y) {
    // Top row 3, pitch 20 and y = 45 give 3 + 2 = 5. A position above the grid counts as the first
    // row shown.
    return c.topRow + std::max(0, y) / RowPitch(static_cast<TStringGrid&>(*c.model));
  }

  // --- painting of the other controls ----------------------------------------------------

  void PaintImage(Child& c, HDC dc) {
    auto& image = static_cast<TImage&>(*c.model);
    RECT client;
    ::GetClientRect(c.hwnd, &client);
    const TBitmap& bmp = image.Picture.Bitmap;
    if (bmp.Empty()) {
      ::FillRect(dc, &client, ::GetSysColorBrush(COLOR_BTNFACE));
      return;
    }
    const int w = bmp.Width(), h = bmp.Height();
    // One DWORD per pixel, so the rows need no padding to meet the alignment of a DIB.
    std::vector<DWORD> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const TColor p = bmp.Pixel(x, y);  // 0x00BBGGRR; a 32-bit DIB pixel is 0x00RRGGBB
        // Red and blue change places, green stays: 0x00112233 becomes 0x00332211.
        pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
      }
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<UINT>(h),
                        pixels.data(), &bi, DIB_RGB_COLORS);
    // What the bitmap leaves of the control shows the parent's colour.
    HBRUSH rest = ::GetSysColorBrush(COLOR_BTNFACE);
    // The right strip has the full height and the lower one ends where the bitmap does, so they do
    // not overlap. Each is skipped where the bitmap reaches the edge or goes beyond it.
    RECT right{w, 0, client.right, client.bottom}, below{0, h, w, client.bottom};
    if (right.left < right.right) ::FillRect(dc, &right, rest);
    if (below.top < below.bottom) ::FillRect(dc, &below, rest);
  }

  void PaintPanel(Child& c, HDC dc) {
    auto& p = static_cast<TPanel&>(*c.model);
    RECT r;
    ::GetClientRect(c.hwnd, &r);
    HBRUSH fill = ::CreateSolidBrush(ColorRef(p.Color));
    ::FillRect(dc, &r, fill);
    ::DeleteObject(fill);
    // The outer edge is one pixel wide; the rectangle then shrinks by that pixel, so that the
    // inner edge lies inside it. Without an outer edge the inner one takes the border.
    if (p.BevelOuter != TBevelCut::bvNone) {
      ::DrawEdge(dc, &r, p.BevelOuter == TBevelCut::bvRaised ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
      ::InflateRect(&r, -1, -1);
    }
    if (p.BevelInner != TBevelCut::bvNone)
      ::DrawEdge(dc, &r, p.BevelInner == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENINNER, BF_RECT);
  }

  void PaintRadioGroup(Child& c, HDC dc) {
    auto& g = static_cast<TRadioGroup&>(*c.model);
    RECT r;
    ::GetClientRect(c.hwnd, &r);
    ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = ::SelectObject(dc, Font(g.Font));
    const SIZE size = TextSize(g.Font, g.Caption);
    RECT frame = r;
    // The frame's upper line runs through the middle of the caption: at a height of 14 it starts
    // at 7. The caption is drawn opaque after it and so interrupts the line.
    frame.top += size.cy / 2;
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    ::SetBkMode(dc, OPAQUE);
    ::SetTextColor(dc, ColorRef(g.Font.Color));
    RECT text{8, 0, 8 + size.cx + 2, size.cy};
    ::ExtTextOutA(dc, 9, 0, ETO_OPAQUE, &text, g.Caption.c_str(), static_cast<UINT>(g.Caption.size()), nullptr);
    ::SelectObject(dc, old);
  }

  // A button with the glyph of its kind: a green tick for OK, a red cross for Abbrechen.
  void DrawBitBtn(Child& c, const DRAWITEMSTRUCT& di) {
    auto& b = static_cast<TBitBtn&>(*c.model);
    HDC dc = di.hDC;
    RECT r = di.rcItem;
    const bool pushed = (di.itemState & ODS_SELECTED) != 0;
    // The black frame takes the outermost pixel; the button's face is drawn one pixel smaller
    // inside it.
    if (b.Default || (di.itemState & ODS_FOCUS)) {
      ::FrameRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
      ::InflateRect(&r, -1, -1);
    }
    ::DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    HGDIOBJ oldFont = ::SelectObject(dc, Font(b.Font));
    const SIZE text = TextSize(b.Font, b.Caption);
    constexpr int glyph = 14, gap = 4;
    const bool hasGlyph = b.Kind != TBitBtnKind::bkCustom;
    // Glyph, gap and text are centred as one block: a text of 30 makes 14 + 4 + 30 = 48, which
    // starts at (75 - 48) / 2 = 13 in a button 75 wide.
    const int whole = (hasGlyph ? glyph + gap : 0) + text.cx;
    // A pressed button moves its content one pixel right and down.
    const int shift = pushed ? 1 : 0;
    int x = (r.left + r.right - whole) / 2 + shift;
    const int midY = (r.top + r.bottom) / 2 + shift;
    if (hasGlyph) {
      // A kind that is neither bkOK nor bkCustom gets the cross.
      const bool ok = b.Kind == TBitBtnKind::bkOK;
      HPEN pen = ::CreatePen(PS_SOLID, 2, ok ? RGB(0, 128, 0) : RGB(192, 0, 0));
      HGDIOBJ oldPen = ::SelectObject(dc, pen);
      const int top = midY - glyph / 2;
      if (ok) {
        ::MoveToEx(dc, x + 1, top + glyph / 2, nullptr);
        ::LineTo(dc, x + glyph / 3 + 1, top + glyph - 2);
        ::LineTo(dc, x + glyph - 1, top + 1);
      } else {
        ::MoveToEx(dc, x + 2, top + 2, nullptr);
        ::LineTo(dc, x + glyph - 2, top + glyph - 2);
        ::MoveToEx(dc, x + glyph - 2, top + 2, nullptr);
        ::LineTo(dc, x + 2, top + glyph - 2);
      }
      ::SelectObject(dc, oldPen);
      ::DeleteObject(pen);
      x += glyph + gap;
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
    ::TextOutA(dc, x, midY - text.cy / 2, b.Caption.c_str(), static_cast<int>(b.Caption.size()));
    ::SelectObject(dc, oldFont);
    if (di.itemState & ODS_FOCUS) {
      RECT focus = r;
      ::InflateRect(&focus, -4, -4);
      ::DrawFocusRect(dc, &focus);
    }
  }

  TButton* DefaultButton() {
    // The cast is made after the test of the kind, as `Default` exists on buttons alone. With
    // several default buttons the first in the list counts.
    for (Child& c : children_)
      if ((c.kind == Kind::Button || c.kind == Kind::BitBtn) && static_cast<TButton*>(c.model)->Default)
        return static_cast<TButton*>(c.model);
    return nullptr;
  }
  Child* DefaultChild() {
    for (Child& c : children_)
      if ((c.kind == Kind::Button || c.kind == Kind::BitBtn) && static_cast<TButton*>(c.model)->Default) return &c;
    return nullptr;
  }
  TButton* CancelButton() {
    for (Child& c : children_)
      if ((c.kind == Kind::Button || c.kind == Kind::BitBtn) && static_cast<TButton*>(c.model)->Cancel)
        return static_cast<TButton*>(c.model);
    return nullptr;
  }

  static TShiftState Shift(WPARAM wp) {
    TShiftState s = 0;
    if (wp & MK_SHIFT) s |= ssShift;
    if (wp & MK_CONTROL) s |= ssCtrl;
    if (wp & MK_LBUTTON) s |= ssLeft;
    if (wp & MK_RBUTTON) s |= ssRight;
    if (wp & MK_MBUTTON) s |= ssMiddle;
    // The button flags of a mouse message do not include Alt, so it is asked of the keyboard; a
    // negative state means the key is down.
    if (::GetKeyState(VK_MENU) < 0) s |= ssAlt;
    return s;
  }

  friend LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK ChildProc(HWND, UINT, WPARAM, LPARAM);

  // Held by reference: the form must outlive this object.
  TForm& form_;
  HWND hwnd_ = nullptr;
  // Filled in Make and not resized after that; pointers and references to its elements are handed
  // around.
  std::vector<Child> children_;
  std::map<std::tuple<std::string, int, bool>, HFONT> fonts_;
  HFONT formFont_ = nullptr;
  bool syncing_ = false;
  bool dying_ = false;
  bool modal_ = false;  // ShowModal runs
  // The first exception of an event, kept until ShowModal can throw it outside the system's
  // frames.
  std::exception_ptr failure_;
};

// A case that returns has dealt with the message; one that breaks leaves it to the system's
// default handling at the end.
LRESULT Win32FormWindow::FormMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCDESTROY: {
      // Gone clears `hwnd_`, and the default handling still needs the handle. This is reached when
      // the window is destroyed from outside, as the destructor sets `dying_` first.
      HWND self = hwnd_;
      Gone();
      return ::DefWindowProcA(self, msg, wp, lp);
    }
    case WM_CLOSE:
      // The close button: the form decides (a modal form ends with mrCancel).
      Event([this] { form_.Close(); });
      // Not passed on, since the default handling would destroy the window; that is left to the
      // destructor.
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(formFont_);
    case DM_GETDEFID:
      // The dialog manager asks this on Enter and then sends WM_COMMAND with the id it was given.
      // With no default button it sends IDOK instead.
      if (Child* c = DefaultChild()) return MAKELRESULT(c->id, DC_HASDEFID);
      return 0;
    case WM_COMMAND: {
      const int code = HIWORD(wp), id = LOWORD(wp);
      HWND from = reinterpret_cast<HWND>(lp);
      Child* c = from != nullptr ? ChildOf(from) : nullptr;
      if (c == nullptr && code == BN_CLICKED) {
        // Enter and Escape as the dialog manager reports them.
        for (Child& d : children_)
          if (d.id == id) c = &d;
        if (c == nullptr && id == IDOK) {
          if (TButton* b = DefaultButton()) Event([b] { b->Click(); });
          return 0;
        }
        if (c == nullptr && id == IDCANCEL) {
          if (TButton* b = CancelButton()) Event([b] { b->Click(); });
          return 0;
        }
      }
      if (c == nullptr) break;
      if ((c->kind == Kind::Button || c->kind == Kind::BitBtn) && code == BN_CLICKED) {
        auto* b = static_cast<TButton*>(c->model);
        Event([b] { b->Click(); });
        return 0;
      }
      // Typing alone gets here; changes made by Sync are filtered out by the flag.
      if (c->kind == Kind::Memo && code == EN_CHANGE && !syncing_) {
        auto* memo = static_cast<TMemo*>(c->model);
        HWND edit = c->hwnd;
        // The whole text goes to the model. The Sync that follows finds window and model equal and
        // leaves the caret in place, unless the model altered the text.
        Event([memo, edit] {
          const int length = ::GetWindowTextLengthA(edit);
          std::string text(static_cast<std::size_t>(length) + 1, '\0');
          ::GetWindowTextA(edit, text.data(), length + 1);
          text.resize(static_cast<std::size_t>(length));
          memo->SetText(AnsiString(text.c_str()));
        });
        return 0;
      }
      break;
    }
    case WM_DRAWITEM: {
      const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      if (Child* c = ChildOf(di->hwndItem); c != nullptr && c->kind == Kind::BitBtn) {
        DrawBitBtn(*c, *di);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      HWND from = reinterpret_cast<HWND>(lp);
      if (Child* c = ChildOf(from); c != nullptr && c->kind == Kind::Label) {
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetTextColor(dc, ColorRef(c->model->Font.Color));
        ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
        // The returned brush fills the background behind the text. It is a system brush, so nobody
        // has to delete it.
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
      }
      break;
    }
    default:
      break;
  }
  return ::DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT Win32FormWindow::ChildMessage(Child& c, UINT msg, WPARAM wp, LPARAM lp) {
  HWND hwnd = c.hwnd;
  switch (msg) {
    case WM_SETFONT:
      // The system's default handling keeps no font for a class like these, so it is held here to
      // answer WM_GETFONT.
      c.font = reinterpret_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c.font);
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_PAINT: {
      // Ended on every way out.
      struct Paint {
        HWND hwnd;
        PAINTSTRUCT ps{};
        // `hwnd` and `ps` must stand before this member, whose initialiser uses both.
        HDC dc = ::BeginPaint(hwnd, &ps);
        ~Paint() { ::EndPaint(hwnd, &ps); }
      } paint{hwnd};
      HDC dc = paint.dc;
      if (c.kind == Kind::Image) PaintImage(c, dc);
      else if (c.kind == Kind::Panel) PaintPanel(c, dc);
      else if (c.kind == Kind::Grid) PaintGrid(c, dc);
      else if (c.kind == Kind::RadioGroup) PaintRadioGroup(c, dc);
      return 0;
    }
    default:
      break;
  }
  if (c.kind == Kind::Image) {
    auto* image = static_cast<TImage*>(c.model);
    // Signed values: with the mouse captured, positions left of or above the image are negative.
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    TMouseButton button = TMouseButton::mbLeft;
    switch (msg) {
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        button = TMouseButton::mbRight;
        break;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        button = TMouseButton::mbMiddle;
        break;
      default:
        break;
    }
    switch (msg) {
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // Outside positions while a button is held reach the image too.
        ::SetCapture(hwnd);
        Event([=] { image->MouseDown(button, Shift(wp), x, y); });
        return 0;
      case WM_MOUSEMOVE:
        Event([=] { image->MouseMove(Shift(wp), x, y); });
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        // `wp` names the buttons still held: releasing the left one while the right is down keeps
        // the capture. A capture that has gone to another window in the meantime is not touched.
        if ((wp & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && ::GetCapture() == hwnd) ::ReleaseCapture();
        Event([=] { image->MouseUp(button, Shift(wp), x, y); });
        return 0;
      default:
        break;
    }
  }
  if (c.kind == Kind::Grid) {
    auto* grid = static_cast<TStringGrid*>(c.model);
    switch (msg) {
      case WM_GETDLGCODE:
        // Otherwise the dialog manager would use the arrow keys to move the focus to another
        // control.
        return DLGC_WANTARROWS;
      case WM_LBUTTONDOWN: {
        ::SetFocus(hwnd);
        // Worked out before the event, while `topRow` is still the one the user saw. A click below
        // the last row is then ignored.
        const int row = RowAt(c, GET_Y_LPARAM(lp));
        Event([=] {
          if (row < grid->RowCount()) grid->SetRow(row);
        });
        return 0;
      }
      case WM_LBUTTONDBLCLK: {
        const int row = RowAt(c, GET_Y_LPARAM(lp));
        Event([=] { grid->DblClickRow(row); });
        return 0;
      }
      case WM_KEYDOWN: {
        int row = grid->Row();
        // Page Up and Page Down move by the number of whole rows in view.
        const int page = VisibleRows(c);
        switch (wp) {
          case VK_UP: row -= 1; break;
          case VK_DOWN: row += 1; break;
          case VK_PRIOR: row -= page; break;
          case VK_NEXT: row += page; break;
          case VK_HOME: row = 0; break;
          case VK_END: row = grid->RowCount() - 1; break;
          default: return ::DefWindowProcA(hwnd, msg, wp, lp);
        }
        // The value goes on as computed, -1 for Up on row 0; keeping it in range is left to
        // SetRow. Sync then scrolls the selected row into sight.
        Event([=] { grid->SetRow(row); });
        return 0;
      }
      case WM_VSCROLL: {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        // Asks for the tracking position too, which is a full 32-bit value; the message itself
        // carries just 16 bits of it.
        si.fMask = SIF_ALL;
        ::GetScrollInfo(hwnd, SB_VERT, &si);
        int top = c.topRow;
        switch (LOWORD(wp)) {
          case SB_LINEUP: top -= 1; break;
          case SB_LINEDOWN: top += 1; break;
          case SB_PAGEUP: top -= static_cast<int>(si.nPage); break;
          case SB_PAGEDOWN: top += static_cast<int>(si.nPage); break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: top = si.nTrackPos; break;
          case SB_TOP: top = 0; break;
          // Past the end on purpose; the clamp below makes it the last possible top row.
          case SB_BOTTOM: top = grid->RowCount(); break;
          default: break;
        }
        const int visible = VisibleRows(c);
        // Scrolling changes no model and does not go through Event: Sync would pull the selected
        // row back into view at once.
        c.topRow = std::clamp(top, 0, std::max(0, grid->RowCount() - visible));
        ::SetScrollPos(hwnd, SB_VERT, c.topRow, TRUE);
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      case WM_MOUSEWHEEL: {
        const int visible = VisibleRows(c);
        const int steps = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
        // Turning the wheel up gives positive steps and so a smaller top row: a delta of 240 is 2
        // steps, or 6 rows up.
        c.topRow = std::clamp(c.topRow - 3 * steps, 0, std::max(0, grid->RowCount() - visible));
        ::SetScrollPos(hwnd, SB_VERT, c.topRow, TRUE);
        ::InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
      }
      default:
        break;
    }
  }
  // The items are children of the group's window, so their clicks arrive here and not at the form.
  // The id is the index given in Create, and Sync moves the mark if the model accepts the click.
  if (c.kind == Kind::RadioGroup && msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
    auto* group = static_cast<TRadioGroup*>(c.model);
    const int index = LOWORD(wp);
    Event([=] { group->ClickItem(index); });
    return 0;
  }
  if (c.kind == Kind::Panel && (msg == WM_COMMAND || msg == WM_DRAWITEM || msg == WM_CTLCOLORSTATIC))
    return ::SendMessageA(hwnd_, msg, wp, lp);  // the form handles its controls' notices
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}

// The answer to a message whose handling failed: a paint that did not finish leaves
// nothing to paint again, and nothing else is done.
LRESULT Unhandled(HWND hwnd, UINT msg) {
  if (msg == WM_PAINT) ::ValidateRect(hwnd, nullptr);
  return 0;
}

Win32FormWindow* WindowOf(HWND hwnd) {
  // Null until the address is stored and again after the destructor has detached a window; both
  // procedures then fall back to the system's handling.
  return reinterpret_cast<Win32FormWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    return ::DefWindowProcA(hwnd, msg, wp, lp);
  }
  Win32FormWindow* w = WindowOf(hwnd);
  // The last test holds during creation, when the address is stored but `hwnd_` is not yet set: no
  // message reaches the form before its window is complete.
  if (w == nullptr || w->Dying() || w->hwnd_ != hwnd) return ::DefWindowProcA(hwnd, msg, wp, lp);
  // No exception may unwind through the system's frames.
  try {
    return w->FormMessage(msg, wp, lp);
  } catch (...) {
    w->Fail(std::current_exception());
    return Unhandled(hwnd, msg);
  }
}

LRESULT CALLBACK ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Win32FormWindow* w = WindowOf(hwnd);
  if (w == nullptr || w->Dying()) return ::DefWindowProcA(hwnd, msg, wp, lp);
  // Serves this module's own classes; the system's controls keep their own procedures and report
  // through WM_COMMAND to their parent.
  Child* c = w->ChildOf(hwnd);
  if (c == nullptr) return ::DefWindowProcA(hwnd, msg, wp, lp);
  try {
    return w->ChildMessage(*c, msg, wp, lp);
  } catch (...) {
    w->Fail(std::current_exception());
    return Unhandled(hwnd, msg);
  }
}

}  // namespace

// Null when the form's own window could not be made; a control that failed is not reported. The
// object lives on the heap, so the address held by its windows stays valid while the pointer is
// handed on.
std::unique_ptr<TFormWindow> MakeWin32FormWindow(TForm& form, const char* className,
                                                 std::initializer_list<TControl*> controls, bool owned) {
  auto window = std::make_unique<Win32FormWindow>(form);
  window->Make(className, controls, owned);
  if (!window->Made()) return nullptr;
  return window;
}

// Null when the calling thread runs no modal form, even if another thread does.
void* ModalFormWindow() { return innermostModal; }
