// Forms, controls and the dialog driver.
#include "platform/DialogDriver.h"

#include <algorithm>
#include <typeindex>

#include "platform/Dialogs.h"
#include "platform/Exceptions.h"

namespace {

// Runs modal forms by feeding events to control models. ShowModal marks a form modal, then lets
// the installed driver, or failing that the form's registered window, send events to its controls.
// The user events pass through Dispatch, which drops them unless the enclosing form is modal and
// its ModalResult is still mrNone, so setting a result silences later events. The driver and the
// window registry are process-wide and used without locking.
TDialogDriver& Driver() {
  static TDialogDriver driver;
  return driver;
}

// Being a function-local static, the map is built on first use, so registrations made during
// static initialisation of other files find it ready.
std::map<std::type_index, TFormWindowMaker>& FormWindows() {
  static std::map<std::type_index, TFormWindowMaker> windows;
  return windows;
}

// The class library's report of an exception that reached the message loop: the message,
// with a full stop added unless it ends in punctuation, under the application's title.
void ShowException(const Exception& e) {
  AnsiString text = e.Message;
  // Bytes up to '.' count as an ending, so "!" and ")" stay as they are. The cast keeps bytes
  // above 127 from comparing as negative where char is signed.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  MessageBox(text, AnsiString(), MB_OK | MB_ICONSTOP);
}

}  // namespace

// --- Controls and forms --------------------------------------------------------------------

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

TForm* TControl::Form() {
  for (TControl* c = this; c != nullptr; c = c->Parent)
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  return nullptr;
}

void TControl::Dispatch(const std::function<void()>& handler) {
  TForm* form = Form();
  if (form == nullptr || !form->Modal() || form->ModalResult != mrNone) return;
  // Only Exception and its descendants are caught; anything else thrown by a handler passes on to
  // the sender of the event.
  try {
    handler();
  } catch (const Exception& e) {
    ShowException(e);
  }
}

TForm::TForm(void* /*owner*/) : TControl(nullptr) {}

TForm::~TForm() = default;

void TForm::Close() {
  if (modal_) ModalResult = mrCancel;
}

void* TForm::Handle() {
  if (window_ == nullptr) {
    const auto& windows = FormWindows();
    // typeid of the object gives its dynamic class. If the maker returns null, window_ stays null
    // and the next call tries again.
    if (const auto it = windows.find(typeid(*this)); it != windows.end()) window_ = it->second(*this);
  }
  return window_ != nullptr ? window_->Handle() : nullptr;
}

void RegisterFormWindow(const std::type_info& formClass, TFormWindowMaker maker) {
  FormWindows()[formClass] = maker;
}

TModalResult ShowModal(TForm& form) {
  // The destructor clears modal_ on every way out, including an exception from OnShow or the
  // driver.
  struct EndModal {
    TForm& form;
    ~EndModal() { form.modal_ = false; }
  } endModal{form};
  form.ModalResult = mrNone;
  form.modal_ = true;
  if (form.OnShow) form.OnShow(&form);
  // A copy, so that a driver may install another one while it runs.
  if (const TDialogDriver driver = Driver()) driver(form);
  else if (form.Handle() != nullptr) form.window_->ShowModal();
  if (form.ModalResult == mrNone) form.Close();
  return form.ModalResult;
}

TDialogDriver SetDialogDriver(TDialogDriver driver) {
  TDialogDriver old = std::move(Driver());
  Driver() = std::move(driver);
  return old;
}

// --- Image ---------------------------------------------------------------------------------

TCanvas& TImage::Canvas() {
  if (Picture.Bitmap.Empty()) Picture.Bitmap.SetSize(Width, Height);
  return Picture.Bitmap.Canvas();
}

void TImage::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  Dispatch([&] {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  });
}

void TImage::MouseMove(TShiftState shift, int x, int y) {
  Dispatch([&] {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
  });
}

void TImage::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  Dispatch([&] {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
  });
}

// --- Buttons -------------------------------------------------------------------------------

void TButton::Click() {
  Dispatch([this] {
    // The form's result is set before OnClick runs, so the handler can still replace it, or set
    // mrNone to keep the dialog open.
    if (TForm* form = Form(); form != nullptr && ModalResult != mrNone) form->ModalResult = ModalResult;
    if (OnClick) OnClick(this);
  });
}

// --- String grid ---------------------------------------------------------------------------

void TStringGrid::SetColCount(int n) {
  n = std::max(n, 1);
  std::erase_if(cells_, [n](const auto& cell) { return cell.first.second >= n; });
  ColWidths.resize(static_cast<std::size_t>(n), 64);
  colCount_ = n;
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 1);
  std::erase_if(cells_, [n](const auto& cell) { return cell.first.first >= n; });
  rowCount_ = n;
  // Pulls the selection back inside: with row 4 selected, shrinking to 3 rows selects row 2.
  row_ = std::min(row_, n - 1);
}

AnsiString TStringGrid::Cells(int col, int row) const {
  const auto it = cells_.find({row, col});
  return it == cells_.end() ? AnsiString() : it->second;
}

void TStringGrid::SetCells(int col, int row, const AnsiString& text) {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return;
  cells_[{row, col}] = text;
}

void TStringGrid::SetRow(int row) { row_ = std::clamp(row, 0, rowCount_ - 1); }

void TStringGrid::DblClickRow(int row) {
  Dispatch([&] {
    if (row >= 0 && row < rowCount_) SetRow(row);
    if (OnDblClick) OnDblClick(this);
  });
}

// --- Radio group ---------------------------------------------------------------------------

void TRadioGroup::SetItemIndex(int index) {
  // With no items the range is -1 to -1, so the index becomes -1.
  index = std::clamp(index, -1, Items.Count() - 1);
  if (index == itemIndex_) return;
  itemIndex_ = index;
  // Runs outside Dispatch when code sets the index, so it fires without a modal form and its
  // exceptions reach the caller; ClickItem adds the wrapping.
  if (OnClick) OnClick(this);
}

void TRadioGroup::ClickItem(int index) {
  if (index < 0 || index >= Items.Count()) return;
  Dispatch([&] { SetItemIndex(index); });
}

// --- Memo ----------------------------------------------------------------------------------

TStringList TMemo::Lines() const {
  TStringList lines;
  // Splits a copy, so changes to the returned list do not reach the memo.
  lines.SetText(text_);
  return lines;
}

void TMemo::Type(const AnsiString& keys) {
  Dispatch([&] { text_ += keys; });
}
