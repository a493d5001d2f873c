// TFormEingText: the free-text picker. It lists the practice's text modules of one group;
// a double-click appends a module's text to the memo, OK answers the memo's text.
#pragma once

#include "platform/DialogDriver.h"

class TDatModRText;

class TFormEingText : public TForm {
 public:
  explicit TFormEingText(void* owner);

  TStringGrid StrGrid1{this};     // column 0 text_abk, column 1 text_beschr
  TRadioGroup RadioGroup1{this};  // item i selects text_gruppe i + 1
  TLabel Label1{this};
  TLabel LabelTextFor{this};  // "für " and the addressee, when one is given
  TMemo Memo1{this};
  TBitBtn BitBtn2{this};  // OK
  TBitBtn BitBtn1{this};  // Abbrechen

  // The answer: the memo's text after OK, else empty.
  AnsiString Ergebnis;
  // The data module whose Query1 reads the modules; the global one unless set.
  TDatModRText* DatMod;

  // Fills the grid with the modules of the chosen group, ordered by their abbreviation.
  void LadeTexte();

  void FormShow(TObject* sender);
  void RadioGroup1Click(TObject* sender);
  void StrGrid1DblClick(TObject* sender);
  void BitBtn2Click(TObject* sender);
  void BitBtn1Click(TObject* sender);
};

// Makes the picker the data module's GetEingText dialog.
void RegisterEingTextDialog();

// The form while the dialog runs. The host sees this variable as the data symbol
// _FormEingText.
extern "C" __attribute__((visibility("default"))) TFormEingText* FormEingText __asm__("_FormEingText");
