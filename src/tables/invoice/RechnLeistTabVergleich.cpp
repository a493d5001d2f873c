// The comparison of private fee positions with their statutory equivalents: each GOZ or
// BBZ position of the invoice beside its analogous BEMA position, priced with the point
// value the patient's statutory insurer pays for its group.
#include <set>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/invoice/FaktorText.h"

namespace {

constexpr const char* kZeileVoll = "%-8s %7s %6s %3d %8s    %-8s %6s %6s %3d %8s";
constexpr const char* kZeileHonorar = "%-8s %7s %6s %3d %8s";
constexpr const char* kZeileSumme = "%-8s %7s %6s %3s %8s    %-8s %6s %6s %3s %8s";

AnsiString Geld(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 2); }

// The point values of the insurer's kind, by BEMA group.
struct Punktwerte {
  Currency cons, ze, par, kfo, kfb, ip;

  Currency FuerGruppe(int gruppe) const {
    switch (gruppe) {
      case 2: return ze;
      case 3: return par;
      case 4: return kfo;
      case 5: return kfb;
      case 6: return ip;
      default: return cons;
    }
  }
};

// The insurer of the newest status row of a member (kind 1), else of the oldest row.
Punktwerte LiesPunktwerte(TDatModRText& d) {
  TPSQLQuery& vs = d.TableVersStat;
  vs.Last();
  for (int i = vs.RecordCount(); i > 0; --i) {
    if (vs.FieldByName("vs_versich_art").AsInteger() == 1) break;
    if (i > 1) vs.Prior();
  }
  d.SucheKrKasse(vs.FieldByName("vs_kas_nr").AsString());
  d.SucheKasArt(d.TableKrKassen.FieldByName("kk_kas_art").AsString());
  const TPSQLQuery& ka = d.TableKasArt;
  return Punktwerte{ka.FieldByName("kas_w_cons").AsCurrency(), ka.FieldByName("kas_w_ze").AsCurrency(),
                    ka.FieldByName("kas_w_par").AsCurrency(),  ka.FieldByName("kas_w_kfo").AsCurrency(),
                    ka.FieldByName("kas_w_kfb").AsCurrency(),  ka.FieldByName("kas_w_ip").AsCurrency()};
}

}  // namespace

void Vergleich::RechnLeistTabVergleich(int /*rechnNr*/, TStrings* out) {
  TDatModRText& d = DM();
  out->Add("Honorar-Rechnungspositionen             Analog-BEMA-Positionen");
  out->Add("Leistung Einfach Faktor Anz.  Gesamt    Leistung Punkte P.Wert Anz.  Gesamt");
  out->Add(AnsiString(75, '_'));

  TPSQLQuery& q = d.TableBehandlung;
  q.Open();
  d.TableVersStat.Open();
  const Punktwerte werte = LiesPunktwerte(d);

  // The columns the walks read, their numbers looked up once per result.
  enum : std::size_t { kArt, kZiffer, kKatalog, kAnzahl, kEinfach, kBemerk, kFaktor, kZuschlag };
  const TSpalten be(q, {"be_leistungsart", "be_leistungsziffer", "be_abrechnungs_art", "be_anzahl",
                        "be_einfachsatz_punkte", "be_bemerk", "be_faktor", "be_zuschlag"});
  enum : std::size_t { kDruck, kAnalog, kRegel };
  const TSpalten goz(d.TableGoz, {"goz_dr_zif", "goz_anal_bema", "goz_abr_regel"});
  const TSpalten bbz(d.TableBbz, {"bbz_dr_zif", "bbz_anal_bema", "bbz_abr_regel"});
  enum : std::size_t { kBemaDruck, kPunkte, kGruppe, kBemaRegel };
  const TSpalten bema(d.TableBema, {"ba_dr_zif", "ba_punkte", "ba_grup", "ba_abr_regel"});

  // The fee positions the table lists.
  const auto gelistet = [&be] {
    const int art = be[kArt].AsInteger();
    if (art > 8 && art != 12) return false;
    const AnsiString ziffer = be[kZiffer].AsString();
    return !ziffer.empty() && !SameText(ziffer, "KFO") && !SameText(ziffer, "ident_fb");
  };
  // The catalogue rows of the positions in one request per catalogue, then the analogous
  // BEMA rows of their GOZ and BBZ rows in one more, fetched after the first position
  // (whose lookups go to the server as they come), so that what fails in them fails with
  // the table begun.
  TLookupVorrat vorrat(d);
  std::set<AnsiString> gozNummern, bbzNummern;
  for (q.First(); !q.Eof(); q.Next()) {
    if (!gelistet()) continue;
    const AnsiString ziffer = be[kZiffer].AsString();
    const AnsiString katalog = be[kKatalog].AsString();
    if (katalog == "1") {
      vorrat.Text(d.TableGoz, ziffer);
      gozNummern.insert(ziffer);
    } else if (katalog == "0") {
      vorrat.Text(d.TableBema, ziffer);
    } else if (katalog == "2") {
      vorrat.Text(d.TableBbz, ziffer);
      bbzNummern.insert(ziffer);
    }
  }
  const auto holeVorrat = [&] {
    vorrat.Hole();
    const auto analog = [&](const TSpalten& katalog) {
      const AnsiString nr = katalog[kAnalog].AsString();
      if (!nr.empty()) vorrat.Text(d.TableBema, nr);
    };
    for (const AnsiString& nr : gozNummern)
      if (d.SucheGoz(nr)) analog(goz);
    for (const AnsiString& nr : bbzNummern)
      if (d.SucheBbz(nr)) analog(bbz);
    vorrat.Hole();
  };

  Currency summeRechnung;
  Currency summeGesetzlich;
  int gelesen = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (!gelistet()) continue;
    if (gelesen++ == 1) holeVorrat();
    const int art = be[kArt].AsInteger();
    const AnsiString ziffer = be[kZiffer].AsString();
    const AnsiString katalog = be[kKatalog].AsString();

    AnsiString nr = ziffer;
    AnsiString analog;
    int regel = 0;
    auto druckNr = [&nr](const TFieldRef& f) {
      AnsiString dr = f.AsString();
      if (!dr.empty()) nr = std::move(dr);
    };
    if (katalog == "1") {
      if (d.SucheGoz(ziffer)) {
        druckNr(goz[kDruck]);
        analog = goz[kAnalog].AsString();
        regel = goz[kRegel].AsInteger();
      }
    } else if (katalog == "0") {
      if (d.SucheBema(ziffer)) druckNr(bema[kBemaDruck]);
    } else if (katalog == "2") {
      if (d.SucheBbz(ziffer)) {
        druckNr(bbz[kDruck]);
        analog = bbz[kAnalog].AsString();
        regel = bbz[kRegel].AsInteger();
      }
    }

    const int anzahl = be[kAnzahl].AsInteger();
    Currency punkte;
    Currency punktwert;
    int anzahlAnalog = 0;
    if (!analog.empty()) {
      if (d.SucheBema(analog)) {
        if (AnsiString dr = bema[kBemaDruck].AsString(); !dr.empty()) analog = std::move(dr);
        punkte = Currency(bema[kPunkte].AsInteger());
        punktwert = werte.FuerGruppe(bema[kGruppe].AsInteger());
        // A position charged once per session counts once beside it.
        anzahlAnalog = regel == 1 && bema[kBemaRegel].AsInteger() == 2 ? 1 : anzahl;
      } else {
        analog.clear();
      }
    }

    const Currency einfachC = be[kEinfach].AsCurrency();
    const Currency einfach =
        einfachC < Currency() && katalog == "0" ? -einfachC : Currency::FromDouble(be[kEinfach].AsFloat());
    const bool gozRegel = katalog == "1" && be[kBemerk].AsString() != "#-" && art <= 8;
    const Currency einheit = RundeC(Currency::FromDouble(be[kFaktor].AsFloat()) * einfach, 2, gozRegel ? ziffer : "");
    const Currency zuschlag = be[kZuschlag].AsCurrency();
    const Currency gesamt = einheit * Currency(anzahl) + zuschlag * Currency(anzahl);
    summeRechnung += gesamt;

    Puffer1 = Geld(einfach);
    Puffer2 = Geld(gesamt);
    const AnsiString faktor = FaktorText(be[kFaktor].AsCurrency());
    if (analog.empty()) {
      out->AddF(kZeileHonorar, nr, Puffer1, faktor, anzahl, Puffer2);
      continue;
    }
    const Currency gesetzlich = RundeC(punktwert * Currency(anzahlAnalog) * punkte, 2, "");
    summeGesetzlich += gesetzlich;
    Puffer3 = CurrToStrF(punktwert, TFloatFormat::ffFixed, 4);
    Puffer4 = Geld(gesetzlich);
    out->AddF(kZeileVoll, nr, Puffer1, faktor, anzahl, Puffer2, analog,
              CurrToStrF(punkte, TFloatFormat::ffFixed, 0), Puffer3, anzahlAnalog, Puffer4);
  }

  out->AddF(kZeileSumme, "", "", "", "", "--------", "", "", "", "", "--------");
  Puffer1 = Geld(summeRechnung);
  Puffer2 = Geld(summeGesetzlich);
  out->AddF(kZeileSumme, "", "", "", "", Puffer1, "", "", "", "", Puffer2);

  d.TableBema.Close();
  d.TableGoz.Close();
  d.TableBbz.Close();
  q.Close();
  d.TableVersStat.Close();
  d.TableKrKassen.Close();
  d.TableKasArt.Close();
}
