// The orthodontic cost estimate: the planned private fee items of the current orthodontic
// plan with teeth, description, fee, factor and justification, then the fee total, the
// laboratory costs and the grand total.
#include <array>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"

namespace {

constexpr int kZahnZeilen = 3;
constexpr int kBeschrZeilen = 20;

AnsiString Geld(Currency betrag) { return CurrToStrF(betrag, TFloatFormat::ffFixed, 2); }

// The part of the 1-based positions von .. bis that lies inside the item; empty when none.
// A short or malformed item never reads outside itself.
AnsiString Feld(const AnsiString& posten, long long von, long long bis) {
  const auto laenge = static_cast<long long>(posten.size());
  if (von < 1) von = 1;
  if (bis > laenge) bis = laenge;
  if (bis < von) return {};
  return Trim(SubString(posten, von, bis - von + 1));
}

// The count as printed: at least three characters, filled with blanks on the left.
AnsiString AnzahlText(AnsiString anzahl) {
  if (anzahl.size() < 3) anzahl.insert(0, 3 - anzahl.size(), ' ');
  return anzahl;
}

struct Formen {
  const char* erste;
  const char* weitere;
  const char* summe;
};

constexpr Formen kFest{"%-11s %-8s %-40s %8s %-3s %-6s%9s", "%-11s          %s", "%-79s %10s"};
constexpr Formen kTab{"%s\t%s\t%s\t%s\t%s\t%s\t%s", "%s\t\t%s", "%s\t\t\t\t%s"};

}  // namespace

void Vergleich::KvaKfoTab(TStrings* out, bool einfachsatz, bool tab) {
  TDatModRText& d = DM();
  out->Clear();
  // The plan, the catalogue and the justification queries are closed however the block
  // ends, a conversion error of a malformed item included.
  const werte::SchliesseAmEnde schliessePlan(d.TableKfoPlan);
  const werte::SchliesseAmEnde schliesseBegr(d.TableFaktorbegr);
  const werte::SchliesseAmEnde schliesseGoz(d.TableGoz);
  if (d.TablePatient.IsEmpty()) return;
  if (!d.SucheKfoPlan(d.PatNr, d.RechnNr)) return;

  const Formen& form = tab ? kTab : kFest;
  if (!tab) {
    out->Add(einfachsatz
                 ? "Zahn        Leistung Beschreibung/Begründung                   Einfach Anz Faktor   Gesamt"_cp
                 : "Zahn        Leistung Beschreibung/Begründung                           Anz Faktor   Gesamt"_cp);
    out->Add(StrichLang);
  }

  AnsiString rest = d.TableKfoPlan.FieldByName("gepl_leist").AsString();
  const Currency labKosten = d.TableKfoPlan.FieldByName("lab_kosten").AsCurrency();
  Currency honorar;
  std::array<AnsiString, kZahnZeilen> zaehne;
  std::array<AnsiString, kBeschrZeilen> beschr;
  TStringList begruendung;

  for (auto at = rest.find('@'); at != AnsiString::npos; at = rest.find('@')) {
    const AnsiString posten = rest.substr(0, at);
    rest.erase(0, at + 1);
    const auto l = static_cast<long long>(posten.size());

    TextUmbruch(Feld(posten, 1, 23), zaehne.data(), kZahnZeilen, 11);

    if (d.SucheFaktorbegr(Feld(posten, l - 7, l)))
      TextUmbruchListe(d.TableFaktorbegr.FieldByName("fbegr_text").AsString(), &begruendung, 59);
    else
      begruendung.Clear();

    AnsiString nr = Feld(posten, 24, 31);
    const AnsiString anzahlFeld = Feld(posten, 32, 34);
    if (d.SucheGoz(nr)) {
      TextUmbruch(d.TableGoz.FieldByName("goz_beschr").AsString(), beschr.data(), kBeschrZeilen, 40);
      const AnsiString drZif = d.TableGoz.FieldByName("goz_dr_zif").AsString();
      if (!drZif.empty()) nr = drZif;
    } else if (StrToCurr(anzahlFeld) < Currency(0)) {
      TextUmbruch("Abzüglich BEMA Nr. "_cp + nr, beschr.data(), kBeschrZeilen, 40);
    } else {
      for (auto& z : beschr) z.clear();
    }

    const AnsiString faktorText = Feld(posten, 35, 40);
    const Currency faktor = StrToCurr(faktorText);
    const Currency anzahl = StrToCurr(anzahlFeld);
    const Currency einzel = StrToCurr(Feld(posten, 41, l - 8));
    const Currency gesamt = RundeC(faktor * einzel, 2, "") * anzahl;

    if (gesamt != Currency(0) || !nr.empty())
      out->AddF(form.erste, zaehne[0], nr, beschr[0], einfachsatz ? Geld(einzel) : AnsiString(),
                AnzahlText(anzahlFeld), faktorText, Geld(gesamt));
    for (int i = 1; i < kBeschrZeilen; ++i) {
      const AnsiString& zahn = i < kZahnZeilen ? zaehne[static_cast<std::size_t>(i)] : AnsiString();
      const AnsiString& text = beschr[static_cast<std::size_t>(i)];
      if (zahn.empty() && text.empty()) break;
      out->AddF(form.weitere, zahn, text);
    }
    for (int i = 0; i < begruendung.Count(); ++i)
      out->AddF(form.weitere, "", (i == 0 ? d.BegruendVZ : AnsiString()) + begruendung[i]);
    honorar += gesamt;
  }

  const AnsiString minus = Trim(StrichMinus);
  const AnsiString stern = Trim(StrichStern);
  out->Add(tab ? Sprintf("\t\t\t\t\t\t%s", minus) : StrichMinus);
  out->AddF(form.summe, GetSprachText("200713a"), Geld(honorar));
  Currency summe = honorar;
  if (labKosten > Currency(0)) {
    out->AddF(form.summe, "Geschätzte Material- und Laborkosten:"_cp, Geld(labKosten));
    summe += labKosten;
  }
  out->Add("");
  out->AddF(form.summe, GetSprachText("200710a"), Geld(summe));
  out->Add(tab ? Sprintf("\t\t\t\t\t\t%s", stern) : StrichStern);
}
