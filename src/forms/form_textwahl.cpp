// The free-text picker, and how it shows as the data module's dialog.
#include "forms/form_textwahl.h"

#include <memory>

#include "data/DatModRohT.h"
#include "platform/Application.h"

TFormEingText* FormEingText = nullptr;

TFormEingText::TFormEingText(void* owner) : TForm(owner), DatMod(DatModRText) {
  Caption = "Rohtextdruck: Textauswahl für die freie Texteingabe"_cp;
  ClientWidth = 515;
  ClientHeight = 546;
  BorderStyle = TFormBorderStyle::bsDialog;
  Position = TPosition::poScreenCenter;
  Font.Height = -11;
  TFont controlFont = Font;
  controlFont.Height = -13;

  StrGrid1.Align = TAlign::alTop;
  StrGrid1.SetBounds(0, 0, ClientWidth, 235);
  StrGrid1.Font = controlFont;
  StrGrid1.SetColCount(2);
  StrGrid1.ColWidths = {65, 428};
  StrGrid1.DefaultRowHeight = 20;
  StrGrid1.FixedRows = 0;
  StrGrid1.FixedCols = 0;
  StrGrid1.RowSelect = true;
  StrGrid1.OnDblClick = [this](TObject* s) { StrGrid1DblClick(s); };

  RadioGroup1.SetBounds(3, 240, 508, 73);
  RadioGroup1.Font = controlFont;
  RadioGroup1.Caption = "Gruppe:";
  RadioGroup1.Columns = 4;
  for (const char* item : {"Bemerkungen", "Anamnese", "Diagnose", "Therapie", "Epikrise, Prognose",
                           "(MKF) freie Leistung", "Kartei-Notizen"})
    RadioGroup1.Items.Add(item);
  RadioGroup1.SetItemIndex(0);  // before the handler is attached: the form loads on show
  RadioGroup1.OnClick = [this](TObject* s) { RadioGroup1Click(s); };

  Label1.Left = 5;
  Label1.Top = 328;
  Label1.Font = controlFont;
  Label1.Font.Bold = true;
  Label1.Caption = "Ihr Text";

  LabelTextFor.Left = 67;
  LabelTextFor.Top = 328;
  LabelTextFor.Font = controlFont;
  LabelTextFor.Font.Bold = true;
  LabelTextFor.Font.Color = clGreen;

  Memo1.SetBounds(3, 350, 508, 154);
  Memo1.Font = controlFont;
  Memo1.ScrollBars = TScrollStyle::ssVertical;
  Memo1.WantReturns = false;
  Memo1.Clear();

  BitBtn2.SetBounds(115, 513, 120, 25);
  BitBtn2.Font = controlFont;
  BitBtn2.Caption = "OK";
  BitBtn2.Kind = TBitBtnKind::bkOK;
  BitBtn2.Default = true;
  BitBtn2.ModalResult = mrOk;
  BitBtn2.OnClick = [this](TObject* s) { BitBtn2Click(s); };

  BitBtn1.SetBounds(285, 513, 120, 25);
  BitBtn1.Font = controlFont;
  BitBtn1.Caption = "Abbrechen";
  BitBtn1.Kind = TBitBtnKind::bkCancel;
  BitBtn1.Cancel = true;
  BitBtn1.ModalResult = mrCancel;
  BitBtn1.OnClick = [this](TObject* s) { BitBtn1Click(s); };

  OnShow = [this](TObject* s) { FormShow(s); };
}

void TFormEingText::LadeTexte() {
  StrGrid1.SetRowCount(1);
  if (DatMod == nullptr) return;
  TPSQLQuery& query = DatMod->Query1;
  // Query1 is shared: it is left closed however the load ends.
  struct CloseQuery {
    TPSQLQuery& query;
    ~CloseQuery() { query.Close(); }
  } closeQuery{query};
  NewStatement(query,
               {"select text_abk, text_beschr from text_kat where text_gruppe = :text_gruppe order by text_abk"});
  query.PrepareOnFirstRun();
  query.ParamByName("text_gruppe").SetAsInteger(RadioGroup1.ItemIndex() + 1);
  query.Open();
  query.First();
  for (int n = 0; !query.Eof(); ++n, query.Next()) {
    if (StrGrid1.RowCount() < n + 1) StrGrid1.SetRowCount(n + 1);
    StrGrid1.SetCells(0, n, query.FieldByName("text_abk").AsString());
    StrGrid1.SetCells(1, n, query.FieldByName("text_beschr").AsString());
  }
}

void TFormEingText::FormShow(TObject* /*sender*/) { LadeTexte(); }

void TFormEingText::RadioGroup1Click(TObject* /*sender*/) { LadeTexte(); }

void TFormEingText::StrGrid1DblClick(TObject* /*sender*/) {
  Memo1.SetText(Memo1.Text() + StrGrid1.Cells(1, StrGrid1.Row()));
}

void TFormEingText::BitBtn2Click(TObject* /*sender*/) { Ergebnis = Memo1.Text(); }

void TFormEingText::BitBtn1Click(TObject* /*sender*/) { Ergebnis.clear(); }

namespace {

// The data module's GetEingText: the picker as a modal dialog.
AnsiString ZeigeEingText(TDatModRText& datMod, const AnsiString& fuer) {
  const auto form = std::make_unique<TFormEingText>(&Application());
  // Emptied on every way out before the form goes, so the host never sees a deleted form.
  struct Reset {
    ~Reset() { FormEingText = nullptr; }
  } reset;
  FormEingText = form.get();
  form->DatMod = &datMod;
  if (!fuer.empty()) form->LabelTextFor.Caption = "für "_cp + fuer;
  ShowModal(*form);
  return form->Ergebnis;
}

// Registered when the library is loaded, and by every engine object (a program that links
// the library's code may leave this object out until something names it).
[[maybe_unused]] const bool kRegistriert = (SetEingTextDialog(&ZeigeEingText), true);

}  // namespace

void RegisterEingTextDialog() { SetEingTextDialog(&ZeigeEingText); }
