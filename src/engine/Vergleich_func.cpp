// The placeholder engine object: construction, the simple lookup and the block dispatch
// over the one name table, and the marks of the side files.
#include "engine/Vergleich_func.h"

#include "data/DatModRohT.h"
#include "engine/NameTable.h"
#include "platform/Exceptions.h"

TDatModRText& DM() {
  if (DatModRText == nullptr) throw EDatabaseError("The data module has not been created");
  return *DatModRText;
}

// The short rules are 82 blanks plus 8 marks, so they end in column 90 like StrichLang.
Vergleich::Vergleich()
    : StrichLang(90, '_'),
      StrichGleich(AnsiString(82, ' ') + AnsiString(8, '=')),
      StrichUnter(AnsiString(82, ' ') + AnsiString(8, '_')),
      Strich80(80, '_'),
      StrichMinus(AnsiString(82, ' ') + AnsiString(8, '-')),
      StrichStern(AnsiString(82, ' ') + AnsiString(8, '*')) {}

AnsiString Vergleich::GetVarText(const AnsiString& name) {
  const namen::Eintrag* e = namen::Finde(name);
  if (e == nullptr) return "#@novar#";
  // Tested before the call below, because a block entry leaves wert at its default nullptr.
  if (e->block) return "#@tabliza#";
  return e->wert(*this);
}

// Unknown names and value names leave the list untouched without an error; ArtDesNamens tells the
// cases apart.
void Vergleich::GetVarBlock(TStrings* out, const AnsiString& name) {
  const namen::Eintrag* e = namen::Finde(name);
  if (e == nullptr || !e->block) return;
  namen::RufeBlock(*this, *e, out);
}

Vergleich::Namensart Vergleich::ArtDesNamens(const AnsiString& name) const {
  const namen::Eintrag* e = namen::Finde(name);
  if (e == nullptr) return Namensart::unbekannt;
  return e->block ? Namensart::block : Namensart::wert;
}

// Only the flag falls. The row stays in TableRechnung until the next SucheRechnung reads it anew,
// even for the same number.
void Vergleich::KontextGeaendert() { rechnungGeprueft_ = false; }

void Vergleich::MarkiereSeitenDatei(const AnsiString& datei, bool geschrieben) {
  if (!geschrieben) {
    seitenDateien_.erase(datei);
    return;
  }
  const TDatModRText& d = DM();
  seitenDateien_[datei] = SeitenDateiMarke{d.PatNr, d.RechnNr, d.AbrAbk};
}

// The mark holds only while patient, invoice and biller all equal those at writing. Written for
// invoice 7, it fails under invoice 8 and holds again back on 7.
bool Vergleich::SeitenDateiGilt(const AnsiString& datei) const {
  const auto it = seitenDateien_.find(datei);
  if (it == seitenDateien_.end()) return false;
  const TDatModRText& d = DM();
  return it->second.patNr == d.PatNr && it->second.rechnNr == d.RechnNr && it->second.abrAbk == d.AbrAbk;
}
