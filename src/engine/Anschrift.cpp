// The insurer and doctor address blocks.
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"

namespace {

// The longest text the additional text may hold to be taken as an insurer number.
constexpr std::size_t kMaxKassenNr = 12;

}  // namespace

// The record's entries are numbered by their index; entry 11 is the simple lookup's scratch
// text.
void Vergleich::ClearKasAnschr() {
  for (std::size_t i = 0; i < KasAnschr.size(); ++i)
    if (i != 11) KasAnschr[i].clear();
}

void Vergleich::SetKasAnschr(const AnsiString& kasseNr) {
  ClearKasAnschr();
  TDatModRText& d = DM();
  if (d.PatNr == 0) {
    KasAnschr[3] = "Musterkrankenkasse";
    KasAnschr[4] = "Musterstrasse 23";
    KasAnschr[5] = "01234 MusterOrt";
    return;
  }

  AnsiString nr = kasseNr;
  if (nr.empty() || nr.size() > kMaxKassenNr) {
    // The insurer of the patient's latest status row; the query holds the current
    // patient's rows only.
    TPSQLQuery& stat = d.TableVersStat;
    const werte::SchliesseAmEnde zu(stat);
    stat.Close();
    stat.Open();
    stat.Last();
    nr = stat.FieldByName("vs_kas_nr").AsString();
  }

  const werte::SchliesseAmEnde zu(d.TableKrKassen);
  if (d.SucheKrKasse(nr)) {
    const TPSQLQuery& k = d.TableKrKassen;
    KasAnschr[3] = k.FieldByName("kk_bezeichnung").AsString();
    KasAnschr[4] = k.FieldByName("kk_strasse").AsString();
    KasAnschr[5] = k.FieldByName("kk_plz").AsString() + " " + k.FieldByName("kk_ort").AsString();
  }
}

void Vergleich::GetArztAnschrift(int /*patNr*/, TStrings* out, signed char art, const AnsiString& feld) {
  TDatModRText& d = DM();
  // The doctor's number comes from the patient row the context loaded.
  const TPSQLQuery& pat = d.TablePatient;
  const bool mitPatient = pat.Active() && !pat.IsEmpty();
  const char* schluessel = art == 1 ? "num_hausarzt" : "num_ueberweiser";
  const int nr = mitPatient ? pat.FieldByName(schluessel).AsInteger() : 0;

  TPSQLQuery& q = d.Query1;
  const werte::SchliesseAmEnde zu(q);
  NewStatement(q, {art == 1 ? "select * from hausarzt where num_hausarzt=:num_hausarzt"
                            : "select * from ueberweiser where num_ueberweiser=:num_ueberweiser"});
  q.Prepare();
  q.Params(0).SetAsInteger(nr);
  q.Open();
  const bool gefunden = !q.IsEmpty();
  // Without a row every column reads as the empty text.
  auto spalte = [&](std::string_view name) { return gefunden ? q.FieldByName(name).AsString() : AnsiString(); };

  const AnsiString anrede = spalte("anrede");
  const AnsiString name = spalte("name");
  auto nameZeile = [&] { return Trim(spalte("titel") + " " + spalte("vorname") + " " + name); };

  if (feld.empty()) {
    out->Add(anrede == "Herr" ? AnsiString("Herrn") : anrede);
    out->Add(nameZeile());
    out->Add(spalte("strasse"));
    out->Add(spalte("plz") + " " + spalte("ort"));
  } else if (feld == "tvn") {
    out->Add(nameZeile());
  } else if (feld == "tn") {
    out->Add(Trim(spalte("titel") + " " + name));
  } else if (feld == "anrede_brief_p") {
    if (anrede == "Herr") out->Add("Sehr geehrter Herr Kollege " + name);
    else if (anrede == "Frau") out->Add("Sehr geehrte Frau Kollegin " + name);
    else out->Add("-");
  } else if (feld == "anrede_brief") {
    TPSQLQuery& a = d.TableAnrede;
    a.Close();
    a.ParamByName("anrede").SetAsString(anrede);
    a.Open();
    out->Add(a.IsEmpty() ? AnsiString("Sehr geehrte[r]") : a.FieldByName("anrede_brief").AsString());
  } else {
    out->Add(spalte(feld));
  }
}
