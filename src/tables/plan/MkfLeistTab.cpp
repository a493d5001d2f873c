// The additional-plan table (an f_plan row with its f_pleist positions) in its standard,
// estimate, invoice and factor-threshold forms, and the plan total "#ZusKostGesamt#".
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/DatumText.h"
#include "tables/Geldwert.h"
#include "tables/Merktexte.h"
#include "tables/plan/FakultFilter.h"
#include "tables/plan/Planbetrag.h"
#include "tables/plan/Zeilentext.h"

namespace {

constexpr int kZeilen = 20;
constexpr signed char kZahnBreite = 9;
constexpr signed char kTextBreite = 39;
constexpr signed char kBegrBreite = 30;

// The factor with four decimals, its trailing zeros blanked down to one decimal; the text
// keeps its length so that the column stays aligned ("2,3000" -> "2,3   ").
AnsiString FaktorText(Currency faktor) {
  AnsiString s = CurrToStrF(faktor, TFloatFormat::ffFixed, 4);
  // Positions counted from 1, as the rule is written: stop at position 3.
  for (std::size_t i = s.size(); i > 3; --i) {
    const char vor = s[i - 2];
    if (s[i - 1] != '0' || vor < '0' || vor > '9') break;
    s[i - 1] = ' ';
  }
  return s;
}

// The columns of the two justification tables, their numbers looked up once per result.
struct BegruendungsSpalten {
  explicit BegruendungsSpalten(TDatModRText& d)
      : liste(d.TableFBegrListe, {"fbegr"}), faktor(d.TableFaktorbegr, {"fbegr_art", "fbegr_text"}) {}
  enum FaktorSpalte : std::size_t { kArt, kText };
  TSpalten liste, faktor;
};

// The text of a justification key: "~n" names a row of fbegr_liste, any other key a row
// of faktorbegr, whose kind chooses the prefix.
AnsiString Begruendung(Vergleich& v, TDatModRText& d, const BegruendungsSpalten& spalten,
                       const AnsiString& schluessel) {
  if (schluessel.empty()) return {};
  if (schluessel.front() == '~') {
    if (!d.SucheFBegrListe(StrToIntDef(schluessel.substr(1), 0))) return {};
    return spalten.liste[0].AsString();
  }
  if (!d.SucheFaktorbegr(schluessel)) return {};
  AnsiString vor;
  switch (spalten.faktor[BegruendungsSpalten::kArt].AsInteger()) {
    case 1: vor = v.GetSprachText("600119") + ": "; break;
    case 2: vor = v.GetSprachText("600120") + ": "; break;
    case 3: vor = v.GetSprachText("600121") + ": "; break;
    default: break;
  }
  return vor + spalten.faktor[BegruendungsSpalten::kText].AsString();
}

// The columns of a position row that the table and the total read, in the order of
// Spalte: their numbers are looked up once per result.
enum Spalte : std::size_t {
  kZahn, kZiffer, kKatalog, kDatum, kFaktBegr, kPnktSatz, kFaktor, kAnzahl, kIdBeschr, kFakult, kZuschlag
};

class PositionsSpalten : public TSpalten {
 public:
  explicit PositionsSpalten(const TPSQLQuery& q)
      : TSpalten(q, {"zahn", "ziffer", "katalog", "datum", "fakt_begr", "pnkt_satz", "faktor", "anzahl", "id_beschr",
                     "fakult", "zuschlag"}) {}
};

// The columns of the catalogue rows, in the order of KatalogSpalte.
enum KatalogSpalte : std::size_t { kText, kGruppe, kDruck, kArtPos };

struct Kataloge {
  explicit Kataloge(TDatModRText& d)
      : bema(d.TableBema, {"ba_beschr", "ba_grup", "ba_dr_zif"}),
        goz(d.TableGoz, {"goz_beschr", "goz_gruppe", "goz_dr_zif", "goz_art_pos"}),
        bbz(d.TableBbz, {"bbz_beschr", "bbz_gruppe", "bbz_dr_zif"}),
        bel(d.TableBel, {"bel_beschr"}),
        beschr(d.TableIdLeistBeschr, {"leist_beschr"}) {}
  TSpalten bema, goz, bbz, bel, beschr;
};

// The catalogue row of a position: its description, group and printed code.
struct Katalogzeile {
  AnsiString text;
  AnsiString code;
  signed char gruppe = 0;
  int gruppeZahl = 0;  // the group as the catalogue row holds it (0 without a row)
  int artPos = 0;
};

// The catalogue of a position, from its catalogue text: "0" BEMA, "1" GOZ, "2" BBZ, "3" BEL,
// "5" and every other text a described position.
enum class KatalogArt : unsigned char { kBema, kGoz, kBbz, kBel, kFuenf, kAndere };

KatalogArt ArtVon(std::string_view katalog) {
  if (katalog.size() != 1) return KatalogArt::kAndere;
  switch (katalog[0]) {
    case '0': return KatalogArt::kBema;
    case '1': return KatalogArt::kGoz;
    case '2': return KatalogArt::kBbz;
    case '3': return KatalogArt::kBel;
    case '5': return KatalogArt::kFuenf;
    default: return KatalogArt::kAndere;
  }
}

// Read into `k`, whose texts keep their room from position to position.
void SucheKatalog(TDatModRText& d, const Kataloge& kat, KatalogArt katalog, const AnsiString& ziffer,
                  int idBeschr, Katalogzeile& k) {
  k.text.clear();
  k.code = ziffer;
  k.gruppe = 0;
  k.gruppeZahl = 0;
  k.artPos = 0;
  // Description, group and printed code of a catalogue with those columns.
  const auto lese = [&k](const TSpalten& c) {
    c[kText].AsString(k.text);
    k.gruppeZahl = c[kGruppe].AsInteger();
    k.gruppe = static_cast<signed char>(k.gruppeZahl);
    const AnsiString dr = c[kDruck].AsString();
    if (!dr.empty()) k.code = dr;
  };
  if (katalog == KatalogArt::kBema) {
    if (d.SucheBema(ziffer)) lese(kat.bema);
  } else if (katalog == KatalogArt::kGoz) {
    if (d.SucheGoz(ziffer)) {
      kat.goz[kText].AsString(k.text);
      k.gruppeZahl = kat.goz[kGruppe].AsInteger();
      k.gruppe = static_cast<signed char>(k.gruppeZahl);
      k.artPos = kat.goz[kArtPos].AsInteger();
      const AnsiString dr = kat.goz[kDruck].AsString();
      if (!dr.empty()) k.code = dr;
    }
  } else if (katalog == KatalogArt::kBbz) {
    if (d.SucheBbz(ziffer)) lese(kat.bbz);
  } else if (katalog == KatalogArt::kBel) {
    // Laboratory positions are material whether or not the catalogue knows them.
    k.gruppe = 10;
    if (d.SucheBel(ziffer)) kat.bel[kText].AsString(k.text);
  } else {
    k.gruppe = katalog == KatalogArt::kFuenf ? 10 : 0;
    if (d.SucheLeistBeschr(idBeschr)) kat.beschr[kText].AsString(k.text);
  }
}

// What the table prints of a catalogue row: its printed code, group and kind of position,
// and its description wrapped to the table's width.
struct KatalogZeilen {
  KatalogZeilen() = default;
  // `texte` may point at its own lines: made in place, never copied.
  KatalogZeilen(const KatalogZeilen&) = delete;
  KatalogZeilen& operator=(const KatalogZeilen&) = delete;
  bool gelesen = false;  // looked up already
  AnsiString code;
  signed char gruppe = 0;
  int gruppeZahl = 0;
  int artPos = 0;
  const plan::Zeilentext<kZeilen>* texte = &eigeneTexte;
  plan::Zeilentext<kZeilen> eigeneTexte;  // of a catalogue row
};

// A plan names the same codes again and again: each is looked up and wrapped once per table.
class KatalogMerker {
 public:
  // For `anzahl` catalogue rows and `beschreibungen` descriptions, each numbered from 0.
  KatalogMerker(Vergleich& v, TDatModRText& d, const Kataloge& kataloge, std::size_t anzahl,
                std::size_t beschreibungen)
      : v_(v), d_(d), kataloge_(kataloge), zeilen_(anzahl), beschreibungen_(beschreibungen) {}

  // The row of `ziffer` in the catalogue `katalog`, numbered `nr`; the described positions
  // (neither BEMA, GOZ, BBZ nor BEL) take their text from the description `idBeschr`,
  // numbered `beschreibungNr`.
  const KatalogZeilen& operator()(KatalogArt katalog, std::uint32_t nr, std::string_view ziffer, int idBeschr,
                                  std::uint32_t beschreibungNr) {
    const bool beschrieben = katalog == KatalogArt::kFuenf || katalog == KatalogArt::kAndere;
    // Its own code, the group of its catalogue and the lines of its description, each
    // description looked up and wrapped once per table.
    if (beschrieben) {
      einzeln_.code.assign(ziffer);
      einzeln_.gruppe = katalog == KatalogArt::kFuenf ? 10 : 0;
      einzeln_.texte = &Beschreibung(beschreibungNr, idBeschr);
      return einzeln_;
    }
    KatalogZeilen& z = zeilen_.at(nr);
    if (z.gelesen) return z;
    Lies(katalog, ziffer, idBeschr, z);
    z.gelesen = true;
    return z;
  }

 private:
  // The lines of the description `idBeschr`, numbered `nr` (none when it is missing).
  const plan::Zeilentext<kZeilen>& Beschreibung(std::uint32_t nr, int idBeschr) {
    Beschriebene& b = beschreibungen_.at(nr);
    if (b.gelesen) return b.zeilen;
    k_.text.clear();
    if (d_.SucheLeistBeschr(idBeschr)) kataloge_.beschr[kText].AsString(k_.text);
    v_.TextUmbruch(k_.text, umbruch_.data(), kZeilen, kTextBreite);
    b.zeilen.Setze(umbruch_, kZeilen, ablage_);
    b.gelesen = true;
    return b.zeilen;
  }

  void Lies(KatalogArt katalog, std::string_view ziffer, int idBeschr, KatalogZeilen& z) {
    zifferText_.assign(ziffer);
    SucheKatalog(d_, kataloge_, katalog, zifferText_, idBeschr, k_);
    v_.TextUmbruch(k_.text, umbruch_.data(), kZeilen, kTextBreite);
    z.code = k_.code;
    z.gruppe = k_.gruppe;
    z.gruppeZahl = k_.gruppeZahl;
    z.artPos = k_.artPos;
    z.eigeneTexte.Setze(umbruch_, kZeilen, ablage_);
  }

  Vergleich& v_;
  TDatModRText& d_;
  const Kataloge& kataloge_;
  AnsiString zifferText_;
  Katalogzeile k_;
  KatalogZeilen einzeln_;
  std::array<AnsiString, kZeilen> umbruch_;
  plan::Textablage ablage_;  // the texts of the descriptions' lines
  std::vector<KatalogZeilen> zeilen_;
  struct Beschriebene {
    bool gelesen = false;  // looked up already
    plan::Zeilentext<kZeilen> zeilen;
  };
  std::vector<Beschriebene> beschreibungen_;
};

AnsiString Geld(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 2); }

// A single-precision unit value times the count, rounded by the fee schedule's float rule.
Currency FloatBetrag(float wert, double anzahl) {
  Currency betrag;
  if (plan::GerundetMalAnzahl(wert, anzahl, betrag)) return betrag;
  return Currency::FromDouble(static_cast<double>(RundeF(wert, 2) * static_cast<long double>(anzahl)));
}

// The unit value as money, rounded, times the count as money.
Currency GeldBetrag(float wert, const Zahlwert& anzahl) {
  return plan::Mal(RundeCent(GeldAusFloat(wert)), anzahl.Geld());
}

// The unit value of a GOZ fee position in the total: the single-precision product, its
// magnitude rounded, so that a negative value rounds like its positive twin.
Currency GozEinheit(double pnktSatz, double faktor) {
  const float x = static_cast<float>(pnktSatz * faktor);
  Currency einheit;
  if (plan::GerundetMalAnzahl(x, 1, einheit)) return einheit;
  const long double r = x < 0 ? -RundeF(-x, 2) : RundeF(x, 2);
  return Currency::FromDouble(static_cast<double>(r));
}

// The line of a kTextZeile and its text values appended to `zeile`.
template <std::size_t K, TextWert... A>
  requires(sizeof...(A) == K)
void Anhaengen(AnsiString& zeile, const TextZeile<K>& z, const A&... werte) {
  const std::array<std::string_view, K> w{std::string_view(werte)...};
  z.anhaengen(zeile, w.data(), false);
}

// What the table read of every position, for the plan total of the same rows: the rows of
// the positions are kept for the context, so the total's query holds the very result the
// table walked (the same result number), and takes the numbers and catalogue groups from
// here instead of reading and looking them up again. Only a table that walked all rows
// and read every point value in its exact plain form leaves them.
struct GeleseneZeile {
  Zahlwert pnktSatz, faktor, anzahl;
  int gruppe = 0;  // of the catalogue row, for BEMA, GOZ and BBZ
  KatalogArt art = KatalogArt::kAndere;
};
struct GelesenePositionen {
  std::uint64_t ergebnis = 0;  // the result number of the rows; 0: none
  std::vector<GeleseneZeile> zeilen;
};
// Whether ZahlUndGeld takes a plain value read by PlainNumber as its exact Currency.
bool GenauerWert(Currency c) {
  constexpr std::int64_t kGenau = 1'000'000'000'000'000;
  return c.Val >= -kGenau && c.Val <= kGenau;
}

GelesenePositionen& FuerDieSumme() {
  static GelesenePositionen gelesen;
  return gelesen;
}

}  // namespace

Currency Vergleich::MkfLeistTab(bool rechnLayout, int planNr, TStrings* out, bool tab, bool kForm, bool eigeneTabelle,
                               signed char schwelle) {
  TDatModRText& d = DM();
  const AbfragenSchliessen schliessen{&d.TablefPlan, &d.TablefLeist,     &d.TableGoz,
                                      &d.TableBbz,   &d.TableBema,       &d.TableBel,
                                      &d.TableFaktorbegr, &d.TableIdLeistBeschr, &d.TableFBegrListe};
  if (!d.SuchefPlan(planNr)) return {};

  const TPSQLQuery& plan = d.TablefPlan;
  const int planTyp = plan.FieldByName("plan_typ").AsInteger();
  const bool rechnForm = rechnLayout && planTyp <= 3;
  const bool variante = schwelle != 0;

  // t, the threshold factor: exact as money for the comparisons, single precision for
  // the arithmetic.
  const int betragSchwelle = std::abs(static_cast<int>(schwelle));
  const Currency tGeld = Currency::FromCount(static_cast<std::int64_t>(betragSchwelle) * (Currency::Scale / 10));
  const float tFloat = static_cast<float>(betragSchwelle / 10.0);

  TPSQLQuery& pos = d.TablefLeist;
  pos.Close();
  pos.Params(0).SetAsInteger(plan.FieldByName("plan_nr").AsInteger());
  pos.Open();
  std::optional<FakultFilter> filter;
  if (schwelle < 0) filter.emplace(pos);
  const PositionsSpalten p(pos);
  const Kataloge kataloge(d);
  // Filled by a walk of all rows, handed to the total when the walk is done.
  GelesenePositionen& fuerSumme = FuerDieSumme();
  fuerSumme.ergebnis = 0;
  fuerSumme.zeilen.clear();
  bool summeLesbar = !filter;
  fuerSumme.zeilen.reserve(static_cast<std::size_t>(pos.RecordCount()));

  // The catalogue rows and justifications the positions look up, one request per table,
  // fetched after the first position (whose lookups go to the server as they come), so
  // that what fails in them fails with the table begun.
  // The keys read here are kept for the walk of the table, which reads them again from
  // this list instead of from the rows.
  // The texts are views into the rows, which the query holds until the table is done.
  // Each catalogue row and each justification key has its number, in the order it first
  // comes, by which the table keeps what it read of it.
  struct Schluessel {
    std::string_view begruendung, ziffer;
    KatalogArt katalog = KatalogArt::kAndere;
    std::optional<int> idBeschr;  // read only for the positions that look it up
    std::uint32_t katalogNr = 0;  // of (katalog, ziffer) in `katalogNummern`, for BEMA, GOZ, BBZ and BEL
    std::uint32_t begruendungNr = 0;  // of a justification key in `begruendungNummern`
    std::uint32_t beschreibungNr = 0;  // of `idBeschr` in `beschreibungNummern`
  };
  plan::Schluesseltafel katalogNummern, begruendungNummern;
  plan::Zahlentafel beschreibungNummern;
  std::vector<Schluessel> schluessel;
  schluessel.reserve(static_cast<std::size_t>(pos.RecordCount()));
  plan::Ansichten ansichten;
  AnsiString platz;
  TLookupVorrat vorrat(d);
  for (pos.First(); !pos.Eof(); pos.Next()) {
    Schluessel& s = schluessel.emplace_back();
    if (!variante) s.begruendung = ansichten(p[kFaktBegr]);
    // A key that came before is asked for already.
    if (!s.begruendung.empty()) {
      const plan::Schluesseltafel::Eintrag begruendung = begruendungNummern.Eintragen(0, s.begruendung);
      s.begruendungNr = begruendung.nr;
      if (begruendung.neu) {
        if (s.begruendung.front() == '~')
          vorrat.Zahl(d.TableFBegrListe, StrToIntDef(s.begruendung.substr(1), 0));
        else
          vorrat.Text(d.TableFaktorbegr, s.begruendung);
      }
    }
    const KatalogArt katalog = s.katalog = ArtVon(p[kKatalog].AsStringView(platz));
    s.ziffer = ansichten(p[kZiffer]);
    TPSQLQuery* const katalogAbfrage = katalog == KatalogArt::kBema  ? &d.TableBema
                                       : katalog == KatalogArt::kGoz ? &d.TableGoz
                                       : katalog == KatalogArt::kBbz ? &d.TableBbz
                                       : katalog == KatalogArt::kBel ? &d.TableBel
                                                                     : nullptr;
    if (katalogAbfrage != nullptr) {
      const plan::Schluesseltafel::Eintrag zeile = katalogNummern.Eintragen(static_cast<char>(katalog), s.ziffer);
      s.katalogNr = zeile.nr;
      if (zeile.neu) vorrat.Text(*katalogAbfrage, s.ziffer);
    } else {
      const int id = *(s.idBeschr = p[kIdBeschr].AsInteger());
      const plan::Zahlentafel::Eintrag beschreibung = beschreibungNummern.Eintragen(id);
      s.beschreibungNr = beschreibung.nr;
      if (beschreibung.neu) vorrat.Zahl(d.TableIdLeistBeschr, id);
    }
  }

  // The formats of the layout; fBegr is fFolge with its text in two parts (a prefix and a
  // line), written one after the other.
  // The position line has seven fields, or eight with the mark last (a one-character text).
  const TextZeile<7>* fPos7 = nullptr;
  const TextZeile<8>* fPos8 = nullptr;
  std::string_view fSumme;
  const TextZeile<3>* fFolge;
  const TextZeile<4>* fBegr;
  if (tab) {
    fPos7 = &kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s">;
    fPos8 = &kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s %s">;
    fFolge = rechnForm && !variante ? &kTextZeile<"%s\t%s\t\t%s"> : &kTextZeile<"%s\t%s\t%s">;
    fBegr = rechnForm && !variante ? &kTextZeile<"%s\t%s\t\t%s%s"> : &kTextZeile<"%s\t%s\t%s%s">;
  } else if (variante) {
    fPos7 = &kTextZeile<"%-9s %-8s %-41s %3s %6s %8s %9s">;
    fFolge = &kTextZeile<"%-9s %8s %s">;
    fBegr = &kTextZeile<"%-9s %8s %s%s">;
    fSumme = "%-80s %9s";
  } else if (rechnForm && !kForm) {
    fPos7 = &kTextZeile<"%8s %-9s %-8s %-41s %3s %-6s %9s">;
    fFolge = &kTextZeile<"         %-9s %8s %s">;
    fBegr = &kTextZeile<"         %-9s %8s %s%s">;
    fSumme = "%-80s %9s";
  } else {
    fPos8 = &kTextZeile<"%-9s %-8s %-39s %8s %3s %-6s %9s %s">;
    fFolge = rechnForm ? &kTextZeile<"         %-9s %8s %s"> : &kTextZeile<"%-9s %8s %s">;
    fBegr = rechnForm ? &kTextZeile<"         %-9s %8s %s%s"> : &kTextZeile<"%-9s %8s %s%s">;
    fSumme = rechnForm ? "%-80s %9s" : "%-78s %9s";
  }
  const auto summe = [&](const AnsiString& text, const AnsiString& betrag) {
    if (tab) out->AddF("%s\t%s\t%s\t%s\t%s", text + AnsiString(10, ' '), "", "", "", betrag);
    else out->AddF(fSumme, text, betrag);
  };
  const auto strich = [&](const AnsiString& regel) {
    if (tab) out->AddF("%s\t%s\t%s\t%s\t%s\t%s\t%s", "", "", "", "", "", "", regel);
    else out->AddF(fSumme, "", regel);
  };

  if (!tab) {
    if (variante) {
      out->Add("Zahn      Leistung Beschreibung /                            Anz Faktor   Betrag Differenz");
      out->Add("                   Faktorbegründung                                              zu "_cp +
               CurrToStrF(tGeld, TFloatFormat::ffFixed, 1));
      out->Add(StrichLang);
    } else if (kForm) {
      out->Add("Zahn      Leistung Leistungsbeschreibung                              Anz         Betrag  ");
      out->Add(StrichLang);
    } else if (!rechnForm) {
      out->Add("Zahn      Leistung Beschreibung / Faktorbegründung          Einfach Anz Faktor    Gesamt  "_cp);
      out->Add(StrichLang);
    }
  }

  Currency honorar, material, vollSumme;
  TStringList zurueck;  // the lines of deferred (group 12) positions
  // The teeth texts repeat from position to position: each is wrapped once while it recurs.
  plan::Umbruchkreis<kZeilen> zahnZeilen(*this, kZahnBreite);
  AnsiString zahnPlatz;
  KatalogMerker katalogZeilen(*this, d, kataloge, katalogNummern.Anzahl(), beschreibungNummern.Anzahl());
  // The justification of every key wrapped to its lines, looked up and wrapped once per table.
  const BegruendungsSpalten begrSpalten(d);
  plan::Umbruchmerker begruendungMerker(*this, kBegrBreite, [this, &d, &begrSpalten](const AnsiString& wert) {
    return Begruendung(*this, d, begrSpalten, wert);
  });
  // "dd/mm/yy" writes the locale's date separator.
  DatumText tagText("dd/mm/yy");
  Merktexte<double> anzahlTexte;
  Merktexte<Currency> faktorTexte;
  plan::Einzeltexte einzelTexte;
  const AnsiString ohneDatum("--.--   ");
  // The positions of a day follow one another.
  plan::Gelesen<TDateTime, &TFieldRef::AsDateTime> tage;
  AnsiString zeile;  // a position line, trimmed before it is added; it keeps its room
  pos.First();
  for (int gelesen = 0; !pos.Eof(); ++gelesen) {
    if (gelesen == 1) vorrat.Hole();
    // The wrap fills all the lines of both arrays, the empty ones included.
    const plan::Zeilentext<kZeilen>& zaehne = zahnZeilen(p[kZahn].AsStringView(zahnPlatz));
    const Schluessel& gelesenSchluessel = schluessel.at(static_cast<std::size_t>(gelesen));
    const std::string_view ziffer = gelesenSchluessel.ziffer;
    // Read by every form, printed by the invoice form alone.
    const TDateTime datum = tage(p[kDatum]);

    // The threshold forms print no justification, so they need not look it up (their keys
    // were not read).
    const std::vector<AnsiString>& begr = begruendungMerker(gelesenSchluessel.begruendungNr, gelesenSchluessel.begruendung);

    const Zahlwert pnktSatzWert = ZahlUndGeld(p[kPnktSatz]);
    const double pnktSatz = pnktSatzWert.f;
    double faktor = 0;
    Currency faktorGeld;
    const TFieldRef faktorFeld = p[kFaktor];
    const bool faktorPlain = faktorFeld.PlainNumber(faktor, faktorGeld);
    if (!faktorPlain) {
      faktor = faktorFeld.AsFloat();
      faktorGeld = faktorFeld.AsCurrency();
    }

    const Zahlwert anzahlWert = ZahlUndGeld(p[kAnzahl]);
    const double anzahl = anzahlWert.f;
    const float u = static_cast<float>(pnktSatz * faktor);

    const KatalogArt katalog = gelesenSchluessel.katalog;
    const std::optional<int>& idBeschr = gelesenSchluessel.idBeschr;
    const KatalogZeilen& k = katalogZeilen(katalog, gelesenSchluessel.katalogNr, ziffer,
                                           idBeschr ? *idBeschr : p[kIdBeschr].AsInteger(),
                                           gelesenSchluessel.beschreibungNr);
    const plan::Zeilentext<kZeilen>& texte = *k.texte;
    // The total reads the point value and the factor in their exact plain forms from here.
    summeLesbar = summeLesbar && pnktSatzWert.genau && faktorPlain && GenauerWert(faktorGeld);
    if (summeLesbar)
      fuerSumme.zeilen.push_back(
          {pnktSatzWert, Zahlwert{faktor, faktorGeld, true}, anzahlWert, k.gruppeZahl, katalog});
    const bool floatRegel = katalog == KatalogArt::kGoz && k.gruppe < 10 && k.artPos != 7;
    TStrings* ziel = k.gruppe == 12 ? &zurueck : out;

    const AnsiString& anzahlText = anzahlTexte(anzahl, [](double a) { return FloatToStr(a); });
    const AnsiString& faktorText = faktorTexte(faktorGeld, FaktorText);
    bool schreiben = true;
    zeile.clear();
    if (variante) {
      const bool gelistet = (katalog == KatalogArt::kGoz && faktorGeld > tGeld && schwelle > 0) || schwelle < 0;
      float diff = 0;
      float voll = 0;
      if (gelistet) {
        diff = static_cast<float>(pnktSatz * (faktor - static_cast<double>(tFloat)));
        if (schwelle < 0 && faktorGeld < tGeld) diff = 0;
        voll = static_cast<float>(pnktSatz * faktor);
      }
      Currency diffBetrag, vollBetrag;
      if (floatRegel) {
        diffBetrag = FloatBetrag(diff, anzahl);
        vollBetrag = FloatBetrag(voll, anzahl);
      } else {
        diffBetrag = GeldBetrag(diff, anzahlWert);
        if (katalog == KatalogArt::kGoz) vollBetrag = GeldBetrag(voll, anzahlWert);
      }
      (k.gruppe >= 10 ? material : honorar) += diffBetrag;
      if (k.gruppe < 10) vollSumme += vollBetrag;
      schreiben = schwelle < 0 || diffBetrag != Currency();
      if (schreiben)
        Anhaengen(zeile, *fPos7, zaehne[0], k.code, texte[0], anzahlText, faktorText, Geld(vollBetrag),
                      Geld(diffBetrag));
    } else {
      Currency betrag;
      if (floatRegel) {
        betrag = FloatBetrag(u, anzahl);
        // Whole currency units: cut to four decimals by the division, then rounded.
        if (kForm) betrag = plan::Mal(RundeCent(betrag / Currency(100)), Currency(100));
      } else {
        betrag = GeldBetrag(u, anzahlWert);
      }
      (k.gruppe >= 10 ? material : honorar) += betrag;
      const AnsiString betragText = Geld(betrag);
      if (kForm) {
        Anhaengen(zeile, *fPos8, zaehne[0], k.code, texte[0], "", anzahlText, "", betragText, " ");
      } else if (rechnForm) {
        const AnsiString& datumText = datum.Val == 0.0 ? ohneDatum : tagText(datum);
        if (tab)
          Anhaengen(zeile, *fPos8, datumText, zaehne[0], k.code, texte[0], anzahlText, faktorText, betragText, " ");
        else
          Anhaengen(zeile, *fPos7, datumText, zaehne[0], k.code, texte[0], anzahlText, faktorText, betragText);
      } else {
        const TFieldRef fakult = p[kFakult];
        const char marke = fakult.IsNull() ? ' ' : fakult.AsBoolean() ? '1' : '2';
        Anhaengen(zeile, *fPos8, zaehne[0], k.code, texte[0], einzelTexte(pnktSatzWert), anzahlText, faktorText,
                  betragText, std::string_view(&marke, 1));
      }
    }

    if (schreiben) {
      // TrimRight in place: bytes up to 0x20 go from the end.
      std::size_t ende = zeile.size();
      while (ende > 0 && static_cast<unsigned char>(zeile[ende - 1]) <= 0x20) --ende;
      zeile.resize(ende);
      ziel->Add(std::string_view(zeile));
      const std::size_t textZeilen = texte.Anzahl();
      // Past the last line of both nothing is written.
      const std::size_t bis = std::min<std::size_t>(std::max(zaehne.Anzahl(), textZeilen), kZeilen);
      for (std::size_t i = 1; i < bis; ++i)
        if (!zaehne[i].empty() || (i < textZeilen && !texte[i].empty())) ziel->AddF(*fFolge, zaehne[i], "", texte[i]);
    }
    // A deferred position keeps its justification in place.
    for (std::size_t i = 0; i < begr.size(); ++i)
      out->AddF(*fBegr, "", "", i == 0 ? d.BegruendVZ : AnsiString(), begr[i]);
    pos.Next();
  }
  if (summeLesbar) fuerSumme.ergebnis = pos.ResultId();

  strich("--------");
  const char* honorarText = schwelle > 0 ? "200713" : kForm && !variante ? "200719" : "200720";
  summe(GetSprachText(honorarText), Geld(honorar));
  if (schwelle < 0) {
    const AnsiString text = GetSprachText("200713b");
    if (tab) {
      out->AddF("%s\t%s\t%s\t%s\t%s", text + AnsiString(10, ' '), "", "", Geld(vollSumme), "");
      out->AddF("%s\t%s\t%s\t%s\t%s\t%s\t%s", "", "", "", "", "", "========", "");
    } else {
      out->AddF("%-71s %8s", text, Geld(vollSumme));
      out->Add(AnsiString(72, ' ') + "========");
    }
  }

  // The material block, shared by both closing blocks.
  if (material != Currency()) {
    if (zurueck.Count() > 0) {
      out->Add(" ");
      out->AddStrings(std::move(zurueck));
    }
    strich("--------");
    summe(GetSprachText("200721"), Geld(material));
  }
  if (!eigeneTabelle) {
    if (material != Currency()) {
      strich("--------");
      const char* planText = planTyp == 1   ? "Summe Zahnarzthonorar GOZ:"
                             : planTyp == 2 ? "Summe Zahnarzthonorar Privatbehandlung:"
                                            : "Summe:";
      summe(planText, Geld(honorar + material));
    }
  } else if (!variante) {
    const TField labEig = plan.FieldByName("lab_eig");
    const TField labFremd = plan.FieldByName("lab_fremd");
    if (labEig.AsCurrency() != Currency()) summe(GetSprachText("200712"), Geld(labEig.AsCurrency()));
    if (labFremd.AsCurrency() != Currency()) summe(GetSprachText("200716"), Geld(labFremd.AsCurrency()));
    out->Add("");
    if (!kForm && honorar + material != Currency()) {
      const Currency gesamt = Currency::FromDouble(labEig.AsFloat() + labFremd.AsFloat()) + honorar + material;
      summe(GetSprachText("200710"), Geld(gesamt));
      strich("********");
    }
  }
  return honorar + material;
}

AnsiString Vergleich::GetZusKostGesamt() {
  TDatModRText& d = DM();
  const AbfragenSchliessen schliessen{&d.TablefPlan, &d.TablefLeist, &d.TableGoz, &d.TableBbz, &d.TableBema};
  Currency unter10, ab10;
  if (d.SuchefPlan(d.RechnNr)) {
    TPSQLQuery& pos = d.TablefLeist;
    pos.Close();
    pos.Params(0).SetAsInteger(d.TablefPlan.FieldByName("plan_nr").AsInteger());
    pos.Open();
    const PositionsSpalten p(pos);
    // The rows the table walked: their numbers and groups as it read them.
    const GelesenePositionen& vomTisch = FuerDieSumme();
    if (vomTisch.ergebnis != 0 && vomTisch.ergebnis == pos.ResultId() &&
        vomTisch.zeilen.size() == static_cast<std::size_t>(pos.RecordCount())) {
      pos.First();
      for (const GeleseneZeile& z : vomTisch.zeilen) {
        const Currency anzahl = z.anzahl.Geld();
        const Currency basis = plan::Mal(z.pnktSatz.c, z.faktor.Geld());
        int gruppe = 0;
        Currency betrag = plan::Mal(RundeCent(basis), anzahl);
        switch (z.art) {
          case KatalogArt::kGoz: {
            gruppe = z.gruppe;
            Currency einheit;
            if (gruppe < 10) {
              einheit = GozEinheit(z.pnktSatz.f, z.faktor.f);
            } else {
              einheit = RundeCent(basis);
            }
            betrag = plan::Mal(einheit, anzahl) + plan::Mal(Geldwert(p[kZuschlag]), anzahl);
            break;
          }
          case KatalogArt::kBema:
          case KatalogArt::kBbz: gruppe = z.gruppe; break;
          case KatalogArt::kBel:
          case KatalogArt::kFuenf: gruppe = 10; break;
          case KatalogArt::kAndere: break;
        }
        (gruppe >= 10 ? ab10 : unter10) += betrag;
        pos.Next();
      }
      return Geld(unter10 + ab10);
    }
    const Kataloge kataloge(d);
    TLookupVorrat vorrat(d);
    // The keys the walk that collects the lookups reads, kept for the walk of the total;
    // the number only of the catalogues it looks up.
    struct Schluessel {
      AnsiString katalog, ziffer;
    };
    std::vector<Schluessel> schluessel;
    schluessel.reserve(static_cast<std::size_t>(pos.RecordCount()));
    for (pos.First(); !pos.Eof(); pos.Next()) {
      Schluessel& s = schluessel.emplace_back();
      s.katalog = p[kKatalog].AsString();
      const AnsiString& katalog = s.katalog;
      TPSQLQuery* katalogAbfrage = katalog == "1" ? &d.TableGoz : katalog == "2" ? &d.TableBbz
                                   : katalog == "0" ? &d.TableBema : nullptr;
      if (katalogAbfrage) {
        s.ziffer = p[kZiffer].AsString();
        vorrat.Text(*katalogAbfrage, s.ziffer);
      }
    }
    vorrat.Hole();
    pos.First();
    for (std::size_t zeile = 0; !pos.Eof(); ++zeile) {
      const Schluessel& gelesen = schluessel.at(zeile);
      const AnsiString& katalog = gelesen.katalog;
      // Only the catalogues whose group is looked up need the number.
      const AnsiString& ziffer = gelesen.ziffer;
      const Zahlwert faktorWert = ZahlUndGeld(p[kFaktor]);
      const double faktor = faktorWert.f;
      const Currency anzahl = ZahlUndGeld(p[kAnzahl]).Geld();
      // The single value of the server's plain numeric form is read once for its Currency
      // and its double; any other is read each way where it always was.
      const TFieldRef pnktSatz = p[kPnktSatz];
      double pnktSatzF = 0;
      Currency pnktSatzC;
      const bool pnktSatzEinmal = pnktSatz.PlainNumber(pnktSatzF, pnktSatzC);
      if (!pnktSatzEinmal) pnktSatzC = pnktSatz.AsCurrency();
      const Currency basis = plan::Mal(pnktSatzC, faktorWert.Geld());
      int gruppe = 0;
      Currency betrag = plan::Mal(RundeCent(basis), anzahl);
      if (katalog == "1") {
        if (d.SucheGoz(ziffer)) gruppe = kataloge.goz[kGruppe].AsInteger();
        Currency einheit;
        if (gruppe < 10) {
          if (!pnktSatzEinmal) pnktSatzF = pnktSatz.AsFloat();
          einheit = GozEinheit(pnktSatzF, faktor);
        } else {
          einheit = RundeCent(basis);
        }
        betrag = plan::Mal(einheit, anzahl) + plan::Mal(Geldwert(p[kZuschlag]), anzahl);
      } else if (katalog == "2") {
        if (d.SucheBbz(ziffer)) gruppe = kataloge.bbz[kGruppe].AsInteger();
      } else if (katalog == "0") {
        if (d.SucheBema(ziffer)) gruppe = kataloge.bema[kGruppe].AsInteger();
      } else if (katalog == "3") {
        gruppe = 10;
      } else {
        gruppe = katalog == "5" ? 10 : 0;
      }
      (gruppe >= 10 ? ab10 : unter10) += betrag;
      pos.Next();
    }
  }
  return Geld(unter10 + ab10);
}
