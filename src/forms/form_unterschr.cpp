// The signature pad, and how it shows as the data module's dialog.
#include "forms/form_unterschr.h"

#include <memory>

#include "data/DatModRohT.h"
#include "platform/Application.h"
#include "platform/Files.h"

TFormUnterschrift* FormUnterschrift = nullptr;

TFormUnterschrift::TFormUnterschrift(void* owner) : TForm(owner) {
  Caption = "Unterschrift";
  ClientWidth = 333;
  ClientHeight = 155;
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poScreenCenter;
  FormStyle = TFormStyle::fsStayOnTop;
  Font.Height = -13;

  Panel1.SetBounds(10, 8, 316, 108);
  Panel1.Color = clWhite;
  Panel1.BevelInner = TBevelCut::bvLowered;
  Panel1.Font = Font;

  Image1.SetBounds(1, 1, 313, 105);
  Image1.Font = Font;
  Image1.OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    Image1MouseDown(s, b, sh, x, y);
  };
  Image1.OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { Image1MouseMove(s, sh, x, y); };
  Image1.OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    Image1MouseUp(s, b, sh, x, y);
  };

  ButOK.SetBounds(45, 123, 90, 25);
  ButOK.Caption = "OK";
  ButOK.Font = Font;
  ButOK.Font.Bold = true;
  ButOK.TabOrder = 0;
  ButOK.OnClick = [this](TObject* s) { ButOKClick(s); };

  ButClear.SetBounds(191, 123, 90, 25);
  ButClear.Caption = "Feld löschen"_cp;
  ButClear.Font = Font;
  ButClear.TabOrder = 1;
  ButClear.OnClick = [this](TObject* s) { ButClearClick(s); };

  // The first use of the canvas gives the surface its white bitmap.
  TCanvas& canvas = Image1.Canvas();
  canvas.Pen.Color = clBlack;
  canvas.Pen.Width = 2;
  canvas.Pen.Style = TPenStyle::psSolid;
}

void TFormUnterschrift::Image1MouseDown(TObject* /*sender*/, TMouseButton /*button*/, TShiftState /*shift*/,
                                        int x, int y) {
  drawing_ = true;
  Image1.Canvas().MoveTo(x, y);
}

void TFormUnterschrift::Image1MouseMove(TObject* /*sender*/, TShiftState /*shift*/, int x, int y) {
  if (drawing_) Image1.Canvas().LineTo(x, y);
}

void TFormUnterschrift::Image1MouseUp(TObject* /*sender*/, TMouseButton /*button*/, TShiftState /*shift*/,
                                      int /*x*/, int /*y*/) {
  drawing_ = false;
}

void TFormUnterschrift::ButClearClick(TObject* /*sender*/) {
  TCanvas& canvas = Image1.Canvas();
  canvas.Brush.Color = clWhite;
  canvas.FillRect({0, 0, Image1.Width, Image1.Height});
}

void TFormUnterschrift::ButOKClick(TObject* /*sender*/) {
  const AnsiString path = ExeFolder() + "b_u.bmp";
  if (FileExists(path)) DeleteFile(path);
  Image1.Picture.SaveToFile(path);
  Gespeichert = path;
  Close();
}

namespace {

// The data module's GetUnterschrift: the pad as a modal dialog, and the file it saved.
AnsiString ZeigeUnterschrift(TDatModRText& /*datMod*/) {
  const auto form = std::make_unique<TFormUnterschrift>(&Application());
  // Emptied on every way out before the form goes, so the host never sees a deleted form.
  struct Reset {
    ~Reset() { FormUnterschrift = nullptr; }
  } reset;
  FormUnterschrift = form.get();
  ShowModal(*form);
  return form->Gespeichert;
}

// Registered when the library is loaded, and by every engine object (a program that links
// the library's code may leave this object out until something names it).
[[maybe_unused]] const bool kRegistriert = (SetUnterschriftDialog(&ZeigeUnterschrift), true);

}  // namespace

void RegisterUnterschriftDialog() { SetUnterschriftDialog(&ZeigeUnterschrift); }
