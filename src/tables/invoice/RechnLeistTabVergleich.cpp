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

  // The fee positions the table lists.
  const auto gelistet = [&q] {
    const int art = q.FieldByName("be_leistungsart").AsInteger();
    if (art > 8 && art != 12) return false;
    const AnsiString ziffer = q.FieldByName("be_leistungsziffer").AsString();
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
    const AnsiString ziffer = q.FieldByName("be_leistungsziffer").AsString();
    const AnsiString katalog = q.FieldByName("be_abrechnungs_art").AsString();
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
    const auto analog = [&](const TPSQLQuery& katalog, std::string_view spalte) {
      const AnsiString nr = katalog.FieldByName(spalte).AsString();
      if (!nr.empty()) vorrat.Text(d.TableBema, nr);
    };
    for (const AnsiString& nr : gozNummern)
      if (d.SucheGoz(nr)) analog(d.TableGoz, "goz_anal_bema");
    for (const AnsiString& nr : bbzNummern)
      if (d.SucheBbz(nr)) analog(d.TableBbz, "bbz_anal_bema");
    vorrat.Hole();
  };

  Currency summeRechnung;
  Currency summeGesetzlich;
  int gelesen = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    if (!gelistet()) continue;
    if (gelesen++ == 1) holeVorrat();
    const int art = q.FieldByName("be_leistungsart").AsInteger();
    const AnsiString ziffer = q.FieldByName("be_leistungsziffer").AsString();
    const AnsiString katalog = q.FieldByName("be_abrechnungs_art").AsString();

    AnsiString nr = ziffer;
    AnsiString analog;
    int regel = 0;
    auto druckNr = [&nr](const TPSQLQuery& k, std::string_view spalte) {
      const AnsiString dr = k.FieldByName(spalte).AsString();
      if (!dr.empty()) nr = dr;
    };
    if (katalog == "1") {
      if (d.SucheGoz(ziffer)) {
        druckNr(d.TableGoz, "goz_dr_zif");
        analog = d.TableGoz.FieldByName("goz_anal_bema").AsString();
        regel = d.TableGoz.FieldByName("goz_abr_regel").AsInteger();
      }
    } else if (katalog == "0") {
      if (d.SucheBema(ziffer)) druckNr(d.TableBema, "ba_dr_zif");
    } else if (katalog == "2") {
      if (d.SucheBbz(ziffer)) {
        druckNr(d.TableBbz, "bbz_dr_zif");
        analog = d.TableBbz.FieldByName("bbz_anal_bema").AsString();
        regel = d.TableBbz.FieldByName("bbz_abr_regel").AsInteger();
      }
    }

    const int anzahl = q.FieldByName("be_anzahl").AsInteger();
    Currency punkte;
    Currency punktwert;
    int anzahlAnalog = 0;
    if (!analog.empty()) {
      if (d.SucheBema(analog)) {
        const TPSQLQuery& b = d.TableBema;
        if (const AnsiString dr = b.FieldByName("ba_dr_zif").AsString(); !dr.empty()) analog = dr;
        punkte = Currency(b.FieldByName("ba_punkte").AsInteger());
        punktwert = werte.FuerGruppe(b.FieldByName("ba_grup").AsInteger());
        // A position charged once per session counts once beside it.
        anzahlAnalog = regel == 1 && b.FieldByName("ba_abr_regel").AsInteger() == 2 ? 1 : anzahl;
      } else {
        analog.clear();
      }
    }

    const Currency einfachC = q.FieldByName("be_einfachsatz_punkte").AsCurrency();
    const Currency einfach = einfachC < Currency() && katalog == "0"
                                 ? -einfachC
                                 : Currency::FromDouble(q.FieldByName("be_einfachsatz_punkte").AsFloat());
    const bool gozRegel = katalog == "1" && q.FieldByName("be_bemerk").AsString() != "#-" && art <= 8;
    const Currency einheit =
        RundeC(Currency::FromDouble(q.FieldByName("be_faktor").AsFloat()) * einfach, 2, gozRegel ? ziffer : "");
    const Currency zuschlag = q.FieldByName("be_zuschlag").AsCurrency();
    const Currency gesamt = einheit * Currency(anzahl) + zuschlag * Currency(anzahl);
    summeRechnung += gesamt;

    Puffer1 = Geld(einfach);
    Puffer2 = Geld(gesamt);
    const AnsiString faktor = FaktorText(q.FieldByName("be_faktor").AsCurrency());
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
