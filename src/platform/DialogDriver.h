// Forms and their controls as models, and the dialog driver that runs a modal form.
// ShowModal hands the form to the installed driver, which plays the user's part by sending
// events to the controls (mouse on an image, clicks, double-clicks on a grid row, a change
// of radio button, typing into a memo, the close button). Without a driver the form's
// window shows it, where the form's class has one (Windows: the window files beside the
// forms register them); without either the dialog is closed at once, as by its close
// button. Only the properties the library's forms use are here.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "AnsiString.h"
#include "Bitmap.h"
#include "StringList.h"

class TObject {
 public:
  TObject() = default;
  virtual ~TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

struct TFont {
  AnsiString Name = "MS Sans Serif";
  int Height = -11;
  bool Bold = false;
  TColor Color = clBlack;
};

enum class TAlign { alNone, alTop };

class TForm;

// A control on a form: its place and size relative to its parent, and its font.
class TControl : public TObject {
 public:
  explicit TControl(TControl* parent) : Parent(parent) {}

  TControl* Parent;
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  TAlign Align = TAlign::alNone;
  TFont Font;
  int TabOrder = 0;

  virtual void SetBounds(int left, int top, int width, int height);
  // The form the control lives on (the form itself for a form).
  TForm* Form();

 protected:
  // Runs an event handler as the class library's message loop does: only while the form
  // is shown modally and still open, and an exception of the class library is shown to
  // the user instead of leaving the loop.
  void Dispatch(const std::function<void()>& handler);
};

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poScreenCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };

// The system's window of one form: it draws the form's controls from their models and
// turns the user's input into the controls' events. Made by the window registered for the
// form's class; destroying it destroys the window and calls nothing of the form.
class TFormWindow {
 public:
  TFormWindow() = default;
  virtual ~TFormWindow() = default;
  TFormWindow(const TFormWindow&) = delete;
  TFormWindow& operator=(const TFormWindow&) = delete;

  // The window's handle (an HWND on Windows).
  virtual void* Handle() const = 0;
  // Shows the window modally on the calling thread until the form's ModalResult is set,
  // then hides it.
  virtual void ShowModal() = 0;
};

// Makes the window of a form; null when the system makes none (Wine without a display).
using TFormWindowMaker = std::unique_ptr<TFormWindow> (*)(TForm& form);
// Registers the window of the forms of one class (exactly that class, not derived ones);
// the window files register theirs when the program starts.
void RegisterFormWindow(const std::type_info& formClass, TFormWindowMaker maker);

class TForm : public TControl {
 public:
  // The class library's owner frees what it owns; the library's forms are freed by their
  // creators, so the owner is not kept.
  explicit TForm(void* owner);
  ~TForm() override;

  AnsiString Caption;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  TPosition Position = TPosition::poDesigned;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TModalResult ModalResult = mrNone;
  TNotifyEvent OnShow;

  // As the close button: a modal form ends with mrCancel.
  void Close();
  // True while ShowModal runs.
  bool Modal() const { return modal_; }

  // The form's window, made on first need by the window registered for the form's class:
  // null where none is registered (Linux) or the system made none.
  void* Handle();
  bool HandleAllocated() const { return window_ != nullptr; }

 private:
  friend TModalResult ShowModal(TForm& form);
  bool modal_ = false;
  std::unique_ptr<TFormWindow> window_;
};

// Shows the form modally: OnShow, then the driver's events until the form closes, or
// without a driver the form's window until the user closes it; a form still open when the
// driver or the window is done is closed as by its close button. Answers the form's
// ModalResult. An exception of OnShow, or one that left the window's handling of the
// user's input, leaves ShowModal.
TModalResult ShowModal(TForm& form);

// The user's side of one modal dialog; it sends events to the form's controls.
using TDialogDriver = std::function<void(TForm& form)>;
// Installs a driver and answers the one it replaced; an empty driver closes every dialog
// at once.
TDialogDriver SetDialogDriver(TDialogDriver driver);

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  using TControl::TControl;
  TColor Color = clWhite;
  TBevelCut BevelInner = TBevelCut::bvNone;
  TBevelCut BevelOuter = TBevelCut::bvRaised;
};

// The picture of an image: a bitmap, saved as a BMP file.
class TPicture {
 public:
  TBitmap Bitmap;
  void SaveToFile(const AnsiString& path) const { Bitmap.SaveToFile(path); }
};

class TImage : public TControl {
 public:
  using TControl::TControl;
  TPicture Picture;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;

  // The canvas of the picture's bitmap; as the class library, the first use gives an
  // empty picture a white bitmap of the image's size.
  TCanvas& Canvas();

  // Events of the user; the position is relative to the image and may lie outside it
  // while a button is held.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
};

class TButton : public TControl {
 public:
  using TControl::TControl;
  AnsiString Caption;
  bool Default = false;  // the Enter key clicks it
  bool Cancel = false;   // the Escape key clicks it
  TModalResult ModalResult = mrNone;  // given to the form by a click
  TNotifyEvent OnClick;

  // The user's click.
  void Click();
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel };

// A button with the glyph of its kind.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;
  TBitBtnKind Kind = TBitBtnKind::bkCustom;
};

class TLabel : public TControl {
 public:
  using TControl::TControl;
  AnsiString Caption;
};

class TStringGrid : public TControl {
 public:
  using TControl::TControl;
  int DefaultRowHeight = 24;
  int FixedRows = 1;
  int FixedCols = 1;
  bool RowSelect = false;  // a click selects the whole row
  std::vector<int> ColWidths = std::vector<int>(5, 64);
  TNotifyEvent OnDblClick;

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  // Rows and columns given up lose their cells; new columns get the default width 64.
  void SetColCount(int n);
  void SetRowCount(int n);
  // Empty outside the grid; writes outside it are dropped.
  AnsiString Cells(int col, int row) const;
  void SetCells(int col, int row, const AnsiString& text);
  // The selected row, kept inside the grid.
  int Row() const { return row_; }
  void SetRow(int row);

  // The user's double-click on a row: the row is selected (outside the grid the
  // selection stays) and OnDblClick runs.
  void DblClickRow(int row);

 private:
  int colCount_ = 5;
  int rowCount_ = 5;
  int row_ = 0;
  std::map<std::pair<int, int>, AnsiString> cells_;  // (row, column)
};

class TRadioGroup : public TControl {
 public:
  using TControl::TControl;
  AnsiString Caption;
  TStringList Items;
  int Columns = 1;
  TNotifyEvent OnClick;

  int ItemIndex() const { return itemIndex_; }
  // Choosing another item runs OnClick, as in the class library; the index is kept
  // between -1 (none) and the last item.
  void SetItemIndex(int index);

  // The user's click on an item's button; an index outside the items changes nothing.
  void ClickItem(int index);

 private:
  int itemIndex_ = -1;
};

enum class TScrollStyle { ssNone, ssVertical };

class TMemo : public TControl {
 public:
  using TControl::TControl;
  TScrollStyle ScrollBars = TScrollStyle::ssNone;
  bool WantReturns = true;  // false: the Enter key does not break the line

  // The whole text, its lines joined with CR LF.
  const AnsiString& Text() const { return text_; }
  void SetText(const AnsiString& text) { text_ = text; }
  void Clear() { text_.clear(); }
  TStringList Lines() const;

  // The user's typing at the end of the text (a line break typed as CR LF).
  void Type(const AnsiString& keys);

 private:
  AnsiString text_;
};
