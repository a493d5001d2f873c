// The blocks the dispatcher builds itself: addresses, files, memos, the patient marks and
// the additional plan of a cost estimate.
#include <array>
#include <string_view>
#include <utility>

#include "data/DatModRohT.h"
#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "platform/Files.h"

namespace {

// Gives `ziel` the value `wert` for the scope; the value it had comes back at its end,
// however the scope ends.
template <typename T>
class SetzeFuerDauer {
 public:
  SetzeFuerDauer(T& ziel, T wert) : ziel_(ziel), alt_(std::move(ziel)) { ziel_ = std::move(wert); }
  ~SetzeFuerDauer() { ziel_ = std::move(alt_); }
  SetzeFuerDauer(const SetzeFuerDauer&) = delete;
  SetzeFuerDauer& operator=(const SetzeFuerDauer&) = delete;

 private:
  T& ziel_;
  T alt_;
};

// The side files of the fee-invoice table; the other side files come from the host.
constexpr std::array<std::string_view, 3> kRechnungsDateien{"FktBegr.txt", "ELabPos.txt", "KfoELBeleg.txt"};

bool VonRechnungstabelle(const AnsiString& datei) {
  for (const std::string_view d : kRechnungsDateien)
    if (datei == d) return true;
  return false;
}

// The output becomes the file's lines; a missing file leaves it as it is.
void DateiZeilen(TStrings* out, const AnsiString& pfad) {
  if (FileExists(pfad)) out->LoadFromFile(pfad);
}

}  // namespace

void Vergleich::AnschriftBlock(TStrings* out, bool rechnungsEmpfaenger) {
  const TDatModRText& d = DM();
  const bool r = rechnungsEmpfaenger;
  const AnsiString& zusatz = r ? d.RechnAnAnschrZus : d.PatAnschrZus;
  out->Add(r ? d.RechnAnAnredeAdresse : d.PatAnredeAdresse);
  out->Add(Trim((r ? d.RechnAnTVName : d.PatTVName) + " " + (r ? d.RechnAnName : d.PatName)));
  if (!zusatz.empty()) out->Add(zusatz);
  out->Add(r ? d.RechnAnStrasse : d.PatStrasse);
  out->Add(r ? d.RechnAnOrt : d.PatOrt);
}

void Vergleich::KasAnschrBlock(TStrings* out) {
  SetKasAnschr(DM().ZusatzText);
  // Entries 3, 4 and 5: name, street, postcode and place.
  out->Add(KasAnschr[3]);
  out->Add(KasAnschr[4]);
  out->Add(KasAnschr[5]);
}

void Vergleich::ZusatzDateiBlock(TStrings* out) { DateiZeilen(out, DM().ZusatzText); }

void Vergleich::SeitenDateiBlock(TStrings* out, const AnsiString& datei) {
  // A file of the fee-invoice table that this engine did not write for the current
  // context belongs to another invoice.
  if (VonRechnungstabelle(datei) && !SeitenDateiGilt(datei)) return;
  DateiZeilen(out, DM().ArbVerz + datei);
}

void Vergleich::MemoBlock(TStrings* out, const AnsiString& text) { out->Add(text); }

void Vergleich::PatKennzeichenBlock(TStrings* out) { out->Add(GetPatientFeld("pa_sonstiges")); }

void Vergleich::MkfKvaTabBlock(TStrings* out) {
  TDatModRText& d = DM();
  const int zusPlan = GetZusPlan1(d.RechnNr);
  // No additional plan (none recorded, or a number that can name none): plan number 0
  // never stands in for it.
  if (zusPlan <= 0) return;
  const SetzeFuerDauer<int> nummer(d.RechnNr, zusPlan);
  // The additional-plan table on that number, with the flags of this block's entry.
  static const namen::Eintrag* const eintrag = namen::Finde("#MkfKvaTab#");
  namen::RufeBauer(namen::Bau::MkfLeistTab, *this, *eintrag, out);
}
