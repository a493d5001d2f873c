// The fee-invoice position table: the fee positions of the three catalogues with their
// factor justifications, then the laboratory and material positions, the orthodontic
// own-laboratory receipt, the totals, the subtotals per service kind and the special sums of
// form E, the side files later blocks read back, and the check of the grand total.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string_view>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/DatumText.h"
#include "tables/Geldwert.h"
#include "tables/Merktexte.h"
#include "tables/Rohwerte.h"
#include "tables/invoice/Eigenlabor.h"
#include "tables/invoice/FaktorText.h"
#include "tables/invoice/Texttafel.h"
#include "tables/invoice/Zahnzeilen.h"

namespace {

constexpr const char* kKopfHonorar =
    "Datum      Zähne       Leistung Beschreibung/Begründung         Einfach Fakt  Anz   Gesamt"_cp;
constexpr const char* kKopfLabor =
    "Datum      Zähne       Leistung Beschreibung/Begründung         Einfach    Anzahl   Gesamt"_cp;

// The sample table of a layout without patient; the rule before the total is StrichLang.
constexpr const char* kBeispielPositionen[] = {
    "27.12.1999             001      Eingehende Untersuchung.....    0.000,00 2,3   1 00.000,00",
    "           13,16...... 401      Vitalitätsprüfung eines         0.000,00 2,5   2 00.000,00"_cp,
    "                                Zahnes / mehrere Zähne                                    "_cp,
    "                                Zeitaufwendige Mehrschichttechnik zur ästh.               "_cp,
    "                                Gestaltung                                                ",
    "03.01.2000 36......... 201      Präparieren einer Kavität...    0.000,00 2,3   1 00.000,00"_cp,
};
constexpr const char* kBeispielSumme =
    "Summe Honorar:                                                                   00.000,00";

// The own laboratory's part of form E, a side file of its own.
constexpr const char* kKopfEigenlabor =
    "Datum      Zähne       Leistung Beschreibung                    Einfach    Anzahl   Gesamt"_cp;

// The side files of the table in the work folder.
constexpr const char* kFktBegr = "FktBegr.txt";
constexpr const char* kELabPos = "ELabPos.txt";
constexpr const char* kKfoELBeleg = "KfoELBeleg.txt";

constexpr const char* kZwischenName[] = {"KCH", "ZE", "PAR", "KFO", "KFB", "IP", "FAL", "Implantologie"};

// Teeth and description lines of one position.
constexpr int kZeilen = 30;

AnsiString Geld(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 2); }


Currency Cur(double v) { return Currency::FromDouble(v); }

// The single-precision product of the fee schedules. A double beyond the float range has
// no float value at all; it is refused rather than converted.
float AlsFloat(double v) {
  if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
    throw EConvertError("Floating point overflow");
  return static_cast<float>(v);
}

// The columns of a treatment row that the table reads, in the order of Spalte: their
// numbers are looked up once per result.
enum Spalte : std::size_t {
  kArt, kZiffer, kKatalog, kEinfach, kFaktor, kAnzahl, kZuschlag, kZahn, kDatum, kBeschrId, kBemerkId, kBemerk,
  kFlaeche, kBegrId
};

class BehandlungSpalten : public TSpalten {
 public:
  explicit BehandlungSpalten(const TPSQLQuery& q)
      : TSpalten(q, {"be_leistungsart", "be_leistungsziffer", "be_abrechnungs_art", "be_einfachsatz_punkte",
                     "be_faktor", "be_anzahl", "be_zuschlag", "be_zahn", "be_datum", "be_id_leist_beschr",
                     "be_id_bemerk", "be_bemerk", "be_flaeche", "be_faktorbegr_id"}) {}
};
using Leser = Zeilenleser<kBegrId + 1>;

// What the reads of one walk keep from row to row: the texts converted to CP1252, and the
// last value of the columns whose values repeat from row to row (the positions are sorted
// by day; factors, single values and surcharges recur), so that the same text is not read
// again.
struct Lesestand {
  std::deque<AnsiString> halde;
  // The last plain number read of each of the three number columns, by its text.
  struct Zahl {
    std::string_view roh;
    double f = 0;
    Currency c;
    bool gesetzt = false;
  };
  std::array<Zahl, 3> zahlen{};
  std::string_view datumRoh;
  TDateTime datum;
  bool datumGesetzt = false;
};

// One treatment row as the table reads it. The texts are views into the query's result
// (or into the read's halde), valid as long as the Positionen that read them.
struct Position {
  int art = 0;
  AnsiString ziffer;
  // The catalogue: '0' BEMA, '1' GOZ, '2' BBZ, 0 for any other text.
  char katalog = 0;
  double einfachF = 0;
  Currency einfachC;
  bool einfachGenau = false;  // einfachC is the exact decimal the server wrote
  double faktorF = 0;
  Currency faktorC;
  int anzahl = 0;
  std::string_view anzahlText;
  Currency zuschlagC;
  double zuschlagF = 0;
  std::string_view zahn;
  TDateTime datum;
  int beschrId = 0;
  int bemerkId = 0;
  bool bemerkOhneRegel = false;  // the remark "#-": no GOZ rounding rule
  std::string_view flaeche;
  int begrId = 0;

  // The row the reader stands at. The reads in the order they always had, inlined into one
  // straight run; a value of the server's plain numeric form is read once for both its
  // double and its Currency.
  [[gnu::flatten]] explicit Position(Leser& s, Lesestand& l) : art(s.Ganzzahl(kArt)), ziffer(s.Text(kZiffer, l.halde)) {
    const std::string_view kat = s.Text(kKatalog, l.halde);
    katalog = kat.size() == 1 && kat[0] >= '0' && kat[0] <= '2' ? kat[0] : 0;
    if (!Zahl(s, kEinfach, l.zahlen[0], einfachF, einfachC)) {
      einfachF = s.Feld(kEinfach).AsFloat();
      einfachC = s.Feld(kEinfach).AsCurrency();
    } else {
      einfachGenau = einfachC.Val >= -kGenau && einfachC.Val <= kGenau;
    }
    if (!Zahl(s, kFaktor, l.zahlen[1], faktorF, faktorC)) {
      faktorF = s.Feld(kFaktor).AsFloat();
      faktorC = s.Feld(kFaktor).AsCurrency();
    }
    anzahl = s.Ganzzahl(kAnzahl);
    anzahlText = s.Text(kAnzahl, l.halde);
    if (!Zahl(s, kZuschlag, l.zahlen[2], zuschlagF, zuschlagC)) {
      zuschlagC = s.Feld(kZuschlag).AsCurrency();
      zuschlagF = s.Feld(kZuschlag).AsFloat();
    }
    zahn = s.Text(kZahn, l.halde);
    // The day as the row before had it, when the server wrote the same text.
    std::string_view roh;
    if (s.Roh(kDatum, roh) && l.datumGesetzt && rohwerte::Gleich(roh, l.datumRoh)) {
      datum = l.datum;
    } else {
      datum = s.Feld(kDatum).AsDateTime();
      l.datum = datum;
      l.datumRoh = roh;
      l.datumGesetzt = !roh.empty();
    }
    beschrId = s.Ganzzahl(kBeschrId);
    bemerkId = s.Ganzzahl(kBemerkId);
    bemerkOhneRegel = s.Text(kBemerk, l.halde) == "#-";
    flaeche = s.Text(kFlaeche, l.halde);
    begrId = s.Ganzzahl(kBegrId);
  }

  // A BEMA position may carry its single value negative; it prints and sums as positive.
  bool bemaNegativ() const { return einfachC < Currency() && katalog == '0'; }
  // Currency::FromDouble(einfachF), which gives an exact decimal of up to fifteen digits
  // back as it was written.
  Currency einfachwert() const {
    if (bemaNegativ()) return -einfachC;
    return einfachGenau ? einfachC : Cur(einfachF);
  }

 private:
  // A plain value has at most fifteen digits, so its double lies within 2^-53 of the
  // decimal, relatively; up to 10^15 counts FromDouble, which rounds to the nearest count,
  // gives the decimal's count back.
  static constexpr std::int64_t kGenau = 1'000'000'000'000'000;

  // PlainNumber of the field, taken from the row before when the server wrote the same text.
  static bool Zahl(Leser& s, std::size_t i, Lesestand::Zahl& letzte, double& d, Currency& c) {
    std::string_view roh;
    if (s.Roh(i, roh) && letzte.gesetzt && rohwerte::Gleich(roh, letzte.roh)) {
      d = letzte.f;
      c = letzte.c;
      return true;
    }
    if (!s.Zahl(i, d, c)) return false;
    if (!roh.empty()) {
      letzte.roh = roh;
      letzte.f = d;
      letzte.c = c;
      letzte.gesetzt = true;
    }
    return true;
  }
};

// Kinds up to 8 and kind 12 are fee positions; the others are laboratory and material.
bool IstHonorar(int art) { return art <= 8 || art == 12; }

// The last digit of a kind as IntToStr writes it.
char LetzteZiffer(int art) {
  const int rest = art % 10;
  return static_cast<char>('0' + (rest < 0 ? -rest : rest));
}

// The rows of the treatment query, each read once into a Position by the first walk, so
// that the two walks of the table and the lookups before them do not read the same values
// again. A row with a value that does not convert (or a column the result lacks) stays
// unread here; the walk that needs it reads it in place and fails there, as it always has.
// The positions' texts point into the result, which the Positionen hold on to.
class Positionen {
 public:
  void Lies(TPSQLQuery& q, const TSpalten& s) {
    zeilen_.clear();
    stand_ = Lesestand();
    ergebnis_.reset();
    if (q.FieldCount() > 0) ergebnis_.emplace(q.Fields(0));
    zeilen_.reserve(static_cast<std::size_t>(q.RecordCount()));
    Leser leser(s);
    alleGelesen_ = true;
    for (q.First(); !q.Eof(); q.Next()) {
      leser.Neu();
      try {
        zeilen_.emplace_back(std::in_place, leser, stand_);
      } catch (const Exception&) {
        zeilen_.emplace_back();
        alleGelesen_ = false;
      }
    }
  }
  // The row `i` of the walk, nullptr when it did not read.
  const Position* Zeile(std::size_t i) const {
    return i < zeilen_.size() && zeilen_[i] ? &*zeilen_[i] : nullptr;
  }
  // `schritt(i)` for every row: by number when every row was read, so that the query stays
  // after its last row, where the read left it and where a walk through it ends; else in a
  // walk through the query, whose rows not read here are read in place.
  template <typename Schritt>
  void JedeZeile(TPSQLQuery& q, Schritt&& schritt) const {
    if (alleGelesen_) {
      for (std::size_t i = 0; i < zeilen_.size(); ++i) schritt(i);
      return;
    }
    std::size_t i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i) schritt(i);
  }
  Lesestand& Stand() { return stand_; }

 private:
  std::optional<TField> ergebnis_;  // keeps the result the texts point into
  Lesestand stand_;
  std::vector<std::optional<Position>> zeilen_;
  bool alleGelesen_ = false;
};

class RechnTabelle {
 public:
  RechnTabelle(Vergleich& v, TDatModRText& d, TStrings* out, signed char modus, signed char kfoArt, bool tab,
               bool summenS, bool nurLaborM)
      : v_(v),
        d_(d),
        out_(out),
        modus_(modus),
        kfoArt_(kfoArt),
        tab_(tab),
        summenS_(summenS),
        nurLaborM_(nurLaborM) {}

  void Baue(int rechnNr);

 private:
  bool formE() const { return modus_ == 3; }
  bool formK() const { return modus_ == 2; }

  void VorratSammeln(const TSpalten& spalten, TLookupVorrat& vorrat);
  Positionen positionen_;
  // After the first position: the lookups of the others are fetched in one request per
  // table (the first one's went to the server as they came).
  void VorratHolen() {
    if (vorrat_ == nullptr) return;
    vorrat_->Hole();
    beschrBedient_ = vorrat_->Bedient();
    vorrat_ = nullptr;
    begrGesucht_.reset();
  }
  TLookupVorrat* vorrat_ = nullptr;

  // --- Lines -----------------------------------------------------------------------------
  void Haupt(TStrings* ziel, std::string_view datum, std::string_view zahn, std::string_view nr,
             std::string_view beschr, std::string_view einfach, std::string_view faktor, std::string_view anzahl,
             std::string_view gesamt) const {
    ziel->AddF(tab_ ? kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s"> : kTextZeile<"%-10s %-11s %-8s %-30s %8s %-6s %2s%9s">, datum, zahn,
               nr, beschr, einfach, faktor, anzahl, gesamt);
  }
  void Folge(TStrings* ziel, std::string_view datum, std::string_view zahn, std::string_view text) const {
    ziel->AddF(tab_ ? kTextZeile<"%s\t%s\t%s\t%s"> : kTextZeile<"%-10s %-11s %8s %s">, datum, zahn, "", text);
  }
  // The same with a text in two parts (a prefix and a line), written one after the other.
  void Folge(TStrings* ziel, std::string_view datum, std::string_view zahn, std::string_view vor,
             std::string_view text) const {
    ziel->AddF(tab_ ? kTextZeile<"%s\t%s\t%s\t%s%s"> : kTextZeile<"%-10s %-11s %8s %s%s">, datum, zahn, "", vor, text);
  }
  // Fee total and grand total; the tab form puts the amount into the sixth field.
  void Summe6(const AnsiString& text, Currency betrag) const { Summe6(*out_, text, betrag); }
  void Summe6(TStrings& ziel, const AnsiString& text, Currency betrag) const {
    if (tab_) ziel.AddF("%s\t%s\t%s\t%s\t%s\t%s", text, "", "", "", "", Geld(betrag));
    else ziel.AddF("%-79s %10s", text, Geld(betrag));
  }
  // Laboratory total and the sums of form E; the tab form puts the amount into the fifth.
  void Summe5(const AnsiString& text, Currency betrag) const {
    if (tab_)
      out_->AddF("%s\t%s\t%s\t%s\t%s", text, "", "", "", Geld(betrag));
    else
      out_->AddF("%-79s %10s", text, Geld(betrag));
  }
  void Strich(const AnsiString& strich) const {
    if (tab_)
      out_->AddF("%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s", "", "", "", "", "", "", "", TrimLeft(strich));
    else
      out_->Add(strich);
  }

  // --- Steps -----------------------------------------------------------------------------
  void Honorarposition(const Position& p);
  void Laborposition(const Position& p);
  void Honorarsumme();
  void Zwischensummen();
  void Laborsumme();
  void SummenE();
  void Gesamtsumme();
  void Pruefe(int rechnNr);

  // Factor justifications: the lines under a position, the reference of form E, the list.
  void Begruendung(const Position& p);
  // The justification row of a key. The positions without a justification look up the
  // same key one after another; the query still holds that key's rows from the position
  // before, so they are not looked up again. The fetch of the lookups, which sets the
  // query anew, forgets the key.
  bool SucheBegruendung(int id) {
    if (begrGesucht_ && begrGesucht_->first == id) return begrGesucht_->second;
    begrGesucht_.reset();
    const bool gefunden = d_.SucheFBegrListe(id);
    begrGesucht_.emplace(id, gefunden);
    return gefunden;
  }
  std::optional<std::pair<int, bool>> begrGesucht_;  // the key last looked up, found or not
  AnsiString BegruendBezug(const Position& p) const;
  AnsiString Kennzeichentext(int art);
  void BegruendListe();
  // The own laboratory's positions of form E.
  void EigenlaborDatei();
  // The orthodontic own-laboratory receipt; its total.
  Currency KfoBeleg(int rechnNr);

  // A side file counts for its blocks only once it is whole: the mark goes before any
  // change and comes back only after the file has replaced the old one.
  void Speichere(const char* datei, const TStringList& zeilen);
  void Loesche(const char* datei);

  // The print number of a catalogue entry, or the service number itself. BBZ positions
  // of the laboratory part keep their number.
  // Once the lookups are served from memory, the number found for a catalogue number is
  // kept for the other positions with it. The text is valid until the next call.
  const AnsiString& DruckNr(const Position& p, bool mitBbz);
  // Per catalogue the numbers the positions name (laid down while the lookups are
  // collected), with the print number once it is known.
  std::array<Texttafel<std::optional<AnsiString>>, 3> druckNrn_;
  AnsiString druckNr_;
  // Remark lines of a position, 30 wide for a fee position, 50 for a laboratory one; only
  // remarks meant for invoices. Once the lookups are served from memory, the lines of a
  // remark id are kept per kind (the ids are laid down while the lookups are collected)
  // and the remark query is not opened again for them.
  enum BemerkArt : std::size_t { kBemerkHonorar, kBemerkLabor };
  void Bemerkung(const Position& p, BemerkArt art);
  // The lines of the current position: bemerkung_ or the ones kept for its id.
  const TStringList& Bemerkungen() const { return *bemerkZeilen_; }
  // The remark query is left open on the last remark a position asked for, as if each had
  // opened it; a kept remark opened it only the first time.
  void BemerkungZurueck();
  const TStringList* bemerkZeilen_ = &bemerkung_;
  std::array<Zahltafel<std::optional<TStringList>>, 2> bemerkGemerkt_;
  int bemerkGefragt_ = 0;  // the remark id a position asked for last (0: none)
  int bemerkOffen_ = 0;    // the one the remark query was last opened for
  void Beschreibung(const Position& p);
  // The teeth lines of the position; a text among the last few keeps its lines.
  void Zaehne(const Position& p) {
    zaehne_ = &zahnzeilen_(p.zahn, [&](const AnsiString& zahn, AnsiString* zeilen) {
      v_.TextUmbruch(zahn, zeilen, kZeilen, 11);
    }).zeilen;
    ersterZahnLeer_ = false;
  }
  // Teeth line i of the position; a text row without remark may have dropped the first.
  std::string_view Zahn(std::size_t i) const {
    return i == 0 && ersterZahnLeer_ ? std::string_view() : std::string_view((*zaehne_)[i]);
  }
  Zahnzeilen<kZeilen> zahnzeilen_;
  inline static const std::array<AnsiString, kZeilen> kKeineZaehne{};
  const std::array<AnsiString, kZeilen>* zaehne_ = &kKeineZaehne;
  bool ersterZahnLeer_ = false;
  // The next teeth line beside a text, empty once the 30 are used up.
  std::string_view NaechsterZahn() {
    return naechsterZahn_ < kZeilen ? Zahn(static_cast<std::size_t>(naechsterZahn_++))
                                    : std::string_view();
  }

  Currency Honorareinheit(const Position& p, const AnsiString& druckNr) const;

  Vergleich& v_;
  TDatModRText& d_;
  TStrings* out_;
  const signed char modus_;
  const signed char kfoArt_;
  const bool tab_;
  const bool summenS_;
  const bool nurLaborM_;

  AnsiString gozListe_;  // text "200028": the GOZ numbers form E sums apart
  std::array<Currency, 13> zwischen_{};  // subtotals of the service kinds 0 to 12
  Currency gesamt_;  // fee total, at the end the grand total
  Currency labor_;
  Currency eigenlaborSumme_, labor0Summe_, gozListeSumme_;
  TDateTime letztesDatum_;
  AnsiString datumText_;
  DatumText laborDatum_{"dd.mm.yy"};  // the date of a laboratory line
  Merktexte<Currency> faktorTexte_;
  // The wrapped description of the current position: beschrZeilen_, or the lines kept
  // for its id. Many positions share a description. The ids that more than one position
  // has are noted beforehand; once the lookups are served from memory, such an id is
  // looked up and wrapped once and its lines are kept for the others, one after the other
  // in one text with the place where each begins.
  struct Beschrzeilen {
    AnsiString text;
    std::array<std::uint32_t, kZeilen + 1> beginn{};  // line i is text[beginn[i], beginn[i + 1])
    std::string_view operator[](std::size_t i) const { return {text.data() + beginn[i], beginn[i + 1] - beginn[i]}; }
  };
  std::string_view BeschrZeile(std::size_t i) const {
    return gepackt_ != nullptr ? (*gepackt_)[i] : std::string_view(beschrZeilen_[i]);
  }
  std::array<AnsiString, kZeilen> beschrZeilen_;
  const Beschrzeilen* gepackt_ = nullptr;
  Zahltafel<std::optional<Beschrzeilen>> beschrMehrfach_;
  bool beschrBedient_ = false;  // the description lookups are answered from memory
  AnsiString text_;  // a description as read, before it is wrapped
  AnsiString bemerkText_;  // a remark as read
  int naechsterZahn_ = 0;
  TStringList begruendung_;
  int begrZaehler_ = 0;  // the last number given to a justification
  std::array<std::optional<AnsiString>, 3> kennText_;  // mark texts of the kinds 1 to 3
  TStringList bemerkung_;
  bool laborKopf_ = false;
  // The own laboratory's positions of form E, which are kept out of the table.
  TStringList eigenlabor_;

  // The columns the positions read of their catalogue, description, remark and
  // justification rows (the printed number, the text, ...), looked up once per result.
  const TSpalten gozDruck_{d_.TableGoz, {"goz_dr_zif"}};
  const TSpalten bemaDruck_{d_.TableBema, {"ba_dr_zif"}};
  const TSpalten bbzDruck_{d_.TableBbz, {"bbz_dr_zif"}};
  const TSpalten leistBeschr_{d_.TableIdLeistBeschr, {"leist_beschr"}};
  enum BemerkSpalte : std::size_t { kFuerRechnung, kBemerkText };
  const TSpalten bemerk_{d_.TableBemerk, {"rechnung", "bemerk"}};
  enum BegrSpalte : std::size_t { kBegrArt, kBegrText };
  const TSpalten fbegr_{d_.TableFBegrListe, {"fbegr_art", "fbegr"}};
};

void RechnTabelle::Baue(int rechnNr) {
  gozListe_ = v_.GetSprachText("200028");
  v_.FktBegrText.clear();
  v_.FktBegrNr.clear();

  if (!nurLaborM_ && !tab_ && !formE()) {
    out_->Add(kKopfHonorar);
    out_->Add(v_.StrichLang);
  }
  if (d_.PatNr == 0) {
    for (const char* z : kBeispielPositionen) out_->Add(z);
    out_->Add(v_.StrichLang);
    out_->Add(kBeispielSumme);
    return;
  }

  // What an earlier table left in the work folder is no longer this table's until it is
  // written again; a table that fails on the way leaves none of the three marked.
  for (const char* datei : {kFktBegr, kELabPos, kKfoELBeleg}) v_.MarkiereSeitenDatei(datei, false);

  TPSQLQuery& q = d_.TableBehandlung;
  q.Open();
  const BehandlungSpalten spalten(q);
  datumText_.clear();
  positionen_.Lies(q, spalten);
  TLookupVorrat vorrat(d_);
  VorratSammeln(spalten, vorrat);
  vorrat_ = &vorrat;
  // A table that fails on the way leaves the remark query where the positions before had
  // it, too, served from the supply as long as it lives; its own failure is the one that
  // counts.
  struct BemerkungWieder {
    RechnTabelle& t;
    ~BemerkungWieder() {
      try {
        t.BemerkungZurueck();
      } catch (...) {
      }
    }
  } bemerkungWieder{*this};

  // A row the first walk could not read is read here, where its failure belongs.
  std::optional<Position> ungelesen;
  Leser leser(spalten);
  const auto zeile = [&](std::size_t i) -> const Position& {
    if (const Position* p = positionen_.Zeile(i)) return *p;
    leser.Neu();
    return ungelesen.emplace(leser, positionen_.Stand());
  };
  const auto art = [&](std::size_t i) {
    const Position* p = positionen_.Zeile(i);
    return p ? p->art : spalten[kArt].AsInteger();
  };

  if (!nurLaborM_) {
    positionen_.JedeZeile(q, [&](std::size_t i) {
      if (!IstHonorar(art(i))) return;
      const Position& p = zeile(i);
      if ((p.art == 3 && SameText(p.ziffer, "KFO")) || SameText(p.ziffer, "ident_fb")) return;
      Honorarposition(p);
      VorratHolen();
    });
    Honorarsumme();
    if (summenS_) Zwischensummen();
  }

  labor_ = Currency();
  positionen_.JedeZeile(q, [&](std::size_t i) {
    if (IstHonorar(art(i))) return;
    Laborposition(zeile(i));
    VorratHolen();
  });
  BemerkungZurueck();
  gesamt_ += eigenlaborSumme_ + labor0Summe_ + gozListeSumme_;
  Laborsumme();
  const Currency beleg = KfoBeleg(rechnNr);
  eigenlaborSumme_ += beleg;
  gesamt_ += beleg;
  if (formE()) SummenE();
  Gesamtsumme();

  d_.TableIdLeistBeschr.Close();
  d_.TableFBegrListe.Close();
  d_.TableBema.Close();
  d_.TableGoz.Close();
  d_.TableBbz.Close();
  BegruendListe();
  EigenlaborDatei();

  // The laboratory variant's total is the laboratory part alone, which never matches an
  // invoice with fee positions.
  if (!nurLaborM_) Pruefe(rechnNr);
}

// The catalogue rows, descriptions, justifications and remarks that the positions will
// look up, in one request per table instead of one per position: the same lookups as the
// two walks below make, so that a table they would not read is not read here either.
void RechnTabelle::VorratSammeln(const TSpalten& s, TLookupVorrat& vorrat) {
  TPSQLQuery& q = d_.TableBehandlung;
  AnsiString zifferGelesen;
  char katalogGelesen = 0;
  // Each key goes to the supply once, when it is first seen here: the supply would answer
  // a key noted before as not new, the way a key seen before is found here.
  Zahltafel<bool> begrGesehen, beschrGesehen;
  const auto zahl = [&vorrat](TPSQLQuery& lookup, int key, Zahltafel<bool>& gesehen) {
    return gesehen.Lege(key).second && vorrat.Zahl(lookup, key);
  };
  positionen_.JedeZeile(q, [&](std::size_t i) {
    const Position* p = positionen_.Zeile(i);
    // A row the first walk could not read has its keys read in place.
    if (p == nullptr) {
      zifferGelesen = s[kZiffer].AsString();
      const AnsiString kat = s[kKatalog].AsString();
      katalogGelesen = kat.size() == 1 && kat[0] >= '0' && kat[0] <= '2' ? kat[0] : 0;
    }
    const int art = p ? p->art : s[kArt].AsInteger();
    const AnsiString& ziffer = p ? p->ziffer : zifferGelesen;
    const char katalog = p ? p->katalog : katalogGelesen;
    const bool honorar = IstHonorar(art);
    if (honorar) {
      if (nurLaborM_ || (art == 3 && SameText(ziffer, "KFO")) || SameText(ziffer, "ident_fb")) return;
      zahl(d_.TableFBegrListe, p ? p->begrId : s[kBegrId].AsInteger(), begrGesehen);
    } else if (formE() && LetzteZiffer(art) == '0') {
      return;
    }
    // The catalogue numbers are laid down for their print numbers, each new one noted.
    if (!ziffer.empty()) {
      TPSQLQuery* katalogTabelle = nullptr;
      if (katalog == '1') katalogTabelle = &d_.TableGoz;
      else if (katalog == '0') katalogTabelle = &d_.TableBema;
      else if (katalog == '2' && honorar) katalogTabelle = &d_.TableBbz;
      if (katalogTabelle != nullptr && druckNrn_[static_cast<std::size_t>(katalog - '0')].Lege(ziffer).second)
        vorrat.Text(*katalogTabelle, ziffer);
    }
    const int beschrId = p ? p->beschrId : s[kBeschrId].AsInteger();
    if (!zahl(d_.TableIdLeistBeschr, beschrId, beschrGesehen)) beschrMehrfach_.Lege(beschrId);
    const int bemerk = p ? p->bemerkId : s[kBemerkId].AsInteger();
    if (bemerk > 0 && bemerkGemerkt_[honorar ? kBemerkHonorar : kBemerkLabor].Lege(bemerk).second)
      vorrat.Zahl(d_.TableBemerk, bemerk);
  });
}

const AnsiString& RechnTabelle::DruckNr(const Position& p, bool mitBbz) {
  if (p.ziffer.empty()) return p.ziffer;
  if (p.katalog == 0 || (p.katalog == '2' && !mitBbz)) return p.ziffer;
  const auto k = static_cast<std::size_t>(p.katalog - '0');
  // The numbers are laid down beforehand; one found there is kept once it was looked up.
  std::optional<AnsiString>* gemerkt = beschrBedient_ ? druckNrn_[k].Lege(p.ziffer).first : nullptr;
  if (gemerkt != nullptr && *gemerkt) return (*gemerkt)->empty() ? p.ziffer : **gemerkt;
  druckNr_.clear();
  if (p.katalog == '1') {
    if (d_.SucheGoz(p.ziffer)) gozDruck_[0].AsString(druckNr_);
  } else if (p.katalog == '0') {
    if (d_.SucheBema(p.ziffer)) bemaDruck_[0].AsString(druckNr_);
  } else {
    if (d_.SucheBbz(p.ziffer)) bbzDruck_[0].AsString(druckNr_);
  }
  if (gemerkt != nullptr) *gemerkt = druckNr_;
  return druckNr_.empty() ? p.ziffer : druckNr_;
}

void RechnTabelle::Bemerkung(const Position& p, BemerkArt art) {
  bemerkZeilen_ = &bemerkung_;
  if (bemerkung_.Count() > 0) bemerkung_.Clear();
  if (p.bemerkId <= 0) return;
  bemerkGefragt_ = p.bemerkId;
  std::optional<TStringList>* gemerkt = nullptr;
  if (beschrBedient_) {
    gemerkt = bemerkGemerkt_[art].Lege(p.bemerkId).first;
    if (*gemerkt) {
      bemerkZeilen_ = &**gemerkt;
      return;
    }
  }
  TPSQLQuery& b = d_.TableBemerk;
  b.Close();
  b.Params(0).SetAsInteger(p.bemerkId);
  bemerkOffen_ = p.bemerkId;
  b.Open();
  // A failure on the way leaves the table, and with it what is kept here.
  TStringList& zeilen = gemerkt != nullptr ? gemerkt->emplace() : bemerkung_;
  bemerkZeilen_ = &zeilen;
  if (!bemerk_[kFuerRechnung].AsBoolean()) return;
  // Read into the room of the remark before; only a text with a "^ " mark is cut.
  bemerk_[kBemerkText].AsString(bemerkText_);
  if (bemerkText_.find("^ ") != AnsiString::npos) bemerkText_ = v_.TextTrennen(bemerkText_);
  v_.TextUmbruchListe(bemerkText_, &zeilen, art == kBemerkHonorar ? 30 : 50);
}

void RechnTabelle::BemerkungZurueck() {
  if (bemerkGefragt_ == bemerkOffen_) return;
  TPSQLQuery& b = d_.TableBemerk;
  b.Close();
  b.Params(0).SetAsInteger(bemerkGefragt_);
  bemerkOffen_ = bemerkGefragt_;
  b.Open();
}

void RechnTabelle::Beschreibung(const Position& p) {
  std::optional<Beschrzeilen>* behalten = nullptr;
  if (beschrBedient_) {
    if (std::optional<Beschrzeilen>* gemerkt = beschrMehrfach_.Finde(p.beschrId)) {
      if (*gemerkt) {
        gepackt_ = &**gemerkt;
        return;
      }
      behalten = gemerkt;
    }
  }
  gepackt_ = nullptr;
  if (d_.SucheLeistBeschr(p.beschrId)) {
    leistBeschr_[0].AsString(text_);
    v_.TextUmbruch(text_, beschrZeilen_.data(), kZeilen, kZeilen);
  } else {
    beschrZeilen_.fill(AnsiString());
  }
  if (behalten == nullptr) return;
  Beschrzeilen& g = behalten->emplace();
  // The lines up to the last one that is not empty; the empty ones after it begin and end
  // at the end of the text.
  std::size_t n = kZeilen;
  while (n > 0 && beschrZeilen_[n - 1].empty()) --n;
  std::size_t laenge = 0;
  for (std::size_t i = 0; i < n; ++i) laenge += beschrZeilen_[i].size();
  g.text.reserve(laenge);
  for (std::size_t i = 0; i < n; ++i) {
    g.beginn[i] = static_cast<std::uint32_t>(g.text.size());
    g.text += beschrZeilen_[i];
  }
  std::fill(g.beginn.begin() + static_cast<std::ptrdiff_t>(n), g.beginn.end(), static_cast<std::uint32_t>(g.text.size()));
  gepackt_ = &g;
}

Currency RechnTabelle::Honorareinheit(const Position& p, const AnsiString& druckNr) const {
  const float x = AlsFloat(p.einfachF * p.faktorF);
  Currency einheit;
  if (!p.bemerkOhneRegel && p.katalog == '1' && p.art <= 8) {
    // Three-digit GOZ numbers of the old schedule, and orthodontic ones, are cut.
    if (v_.IstDreistelligeNr(druckNr) && (p.art == 3 || p.datum < EncodeDate(2012, 1, 1)))
      einheit = RundeC(GeldAusFloat(x), 2, druckNr);
    else
      einheit = x >= 0 ? GeldGerundetF2(x) : -GeldGerundetF2(-x);
  } else {
    einheit = RundeCent(GeldAusFloat(x));
  }
  return p.bemaNegativ() ? -einheit : einheit;
}

void RechnTabelle::Honorarposition(const Position& p) {
  const bool gozGelistet = formE() && p.katalog == '1' && Pos("," + p.ziffer + ",", gozListe_) > 0;
  if (gozGelistet) gozListeSumme_ += Cur(p.faktorF * p.einfachF * p.anzahl + p.anzahl * p.zuschlagF);

  Zaehne(p);
  const AnsiString& druckNr = DruckNr(p, true);
  Begruendung(p);
  Bemerkung(p, kBemerkHonorar);
  if (!p.zahn.empty() && p.ziffer.empty() && Bemerkungen().Count() == 0 && !Zahn(0).empty()) ersterZahnLeer_ = true;
  Beschreibung(p);

  const Currency einfach = p.einfachwert();
  const Currency betrag = MalAnzahl(Honorareinheit(p, druckNr), p.anzahl) + MalAnzahl(p.zuschlagC, p.anzahl);
  // A negative kind has no subtotal.
  if (p.art >= 0 && p.art < static_cast<int>(zwischen_.size())) zwischen_[static_cast<std::size_t>(p.art)] += betrag;

  if (Bemerkungen().Count() > 0 || !p.ziffer.empty()) {
    if (p.datum == letztesDatum_) {
      datumText_.clear();
    } else {
      datumText_ = FormatDateTime("dd.mm.yy", p.datum);
      letztesDatum_ = p.datum;
    }
  }

  naechsterZahn_ = 0;
  // A text row (no number, no amount) shows only its justifications and remarks.
  if (!(betrag == Currency() && p.ziffer.empty())) {
    Haupt(out_, datumText_, Zahn(0), druckNr, BeschrZeile(0), formE() ? BegruendBezug(p) : Geld(einfach),
          faktorTexte_(p.faktorC, FaktorText), p.anzahlText, Geld(betrag));
    datumText_.clear();
    naechsterZahn_ = 1;
    for (int i = 1; i < kZeilen && !BeschrZeile(static_cast<std::size_t>(i)).empty(); ++i) {
      Folge(out_, "", Zahn(static_cast<std::size_t>(i)), BeschrZeile(static_cast<std::size_t>(i)));
      naechsterZahn_ = i + 1;
    }
    if (d_.PrnFuelFlaeche && !p.flaeche.empty())
      Folge(out_, "", NaechsterZahn(), "Füllungsfläche[n]: "_cp, p.flaeche);
  }
  for (int i = 0; i < begruendung_.Count(); ++i)
    Folge(out_, "", NaechsterZahn(), i == 0 ? d_.BegruendVZ : AnsiString(), begruendung_[i]);
  const TStringList& bemerkung = Bemerkungen();
  for (int i = 0; i < bemerkung.Count(); ++i) {
    const std::string_view zahn = NaechsterZahn();
    Folge(out_, datumText_, zahn, i == 0 ? d_.BemerkVZ : AnsiString(), bemerkung[i]);
    datumText_.clear();
  }
  while (naechsterZahn_ < kZeilen && !Zahn(static_cast<std::size_t>(naechsterZahn_)).empty())
    Folge(out_, "", NaechsterZahn(), "");

  if (!gozGelistet) gesamt_ += betrag;
}

void RechnTabelle::Honorarsumme() {
  if (gesamt_ == Currency()) return;
  Strich(v_.StrichMinus);
  AnsiString text = v_.GetSprachText(formE() ? "200720" : "200713");
  if (tab_) text += AnsiString(10, ' ');
  Summe6(text, gesamt_);
}

void RechnTabelle::Zwischensummen() {
  out_->Add("");
  out_->Add("Honorar-Zwischensummen je Leistungsart");
  // Kind 12 is summed but has no line of its own.
  for (std::size_t art = 0; art <= 9; ++art) {
    if (zwischen_[art] == Currency()) continue;
    const char* name = art < std::size(kZwischenName) ? kZwischenName[art] : "Sonstige";
    out_->AddF("%-20s %10s", name, Geld(zwischen_[art]));
  }
}

void RechnTabelle::Laborposition(const Position& p) {
  const char ziffer = LetzteZiffer(p.art);
  bool eigenlabor = false;
  if (formE() && ziffer != '1') {
    if (ziffer == '9' || ziffer == '0') {
      // The single value as the column prints it: a negative BEMA value without its sign,
      // so that the sums of form E agree with its rows and with the plain form.
      const Currency produkt = MalAnzahl(p.faktorC * p.einfachwert(), p.anzahl);
      if (ziffer == '0') {
        labor0Summe_ += produkt;
        return;
      }
      eigenlaborSumme_ += produkt;
      eigenlabor = true;
    }
  }

  Zaehne(p);
  Beschreibung(p);
  const AnsiString& druckNr = DruckNr(p, false);
  Bemerkung(p, kBemerkLabor);
  const Currency einfach = p.einfachwert();

  if (!laborKopf_ && !eigenlabor && !nurLaborM_) {
    if (!formE()) {
      out_->Add("");
      out_->Add("Labor und Materialien");
      if (tab_) {
        Haupt(out_, "Datum", "Zähne"_cp, "Leistung", "Beschreibung/Begründung"_cp, "Einfach", "", "Anz.", "Gesamt");
      } else {
        out_->Add(kKopfLabor);
        out_->Add(v_.StrichLang);
      }
    } else if (gesamt_ != Currency()) {
      out_->Add(" ");
      out_->Add(" ");
    }
    laborKopf_ = true;
  }

  const Currency betrag = MalAnzahl(RundeCent(einfach * p.faktorC), p.anzahl);
  if (!eigenlabor) {
    labor_ += betrag;
    gesamt_ += betrag;
  }

  TStrings* ziel = eigenlabor ? &eigenlabor_ : out_;
  Haupt(ziel, laborDatum_(p.datum), Zahn(0), druckNr, BeschrZeile(0),
        formE() && !eigenlabor ? AnsiString() : Geld(einfach), "", p.anzahlText, Geld(betrag));
  for (std::size_t i = 1; i < 5 && (!Zahn(i).empty() || !BeschrZeile(i).empty()); ++i)
    Folge(ziel, "", Zahn(i), BeschrZeile(i));
  for (const AnsiString& z : Bemerkungen().Lines()) Folge(ziel, "", "", z);
}

void RechnTabelle::Laborsumme() {
  if (!laborKopf_ || nurLaborM_ || labor_ == Currency()) return;
  if (formE()) {
    out_->Add("");
    out_->Add("");
  } else {
    Strich(v_.StrichUnter);
  }
  Summe5(v_.GetSprachText(formE() ? "200721" : "200707"), labor_);
}

void RechnTabelle::SummenE() {
  if (eigenlaborSumme_ > Currency()) Summe5(v_.GetSprachText("200722"), eigenlaborSumme_);
  if (labor0Summe_ > Currency()) Summe5(v_.GetSprachText("200723"), labor0Summe_);
  if (gozListeSumme_ > Currency()) Summe5(v_.GetSprachText("200724"), gozListeSumme_);
}

void RechnTabelle::Gesamtsumme() {
  if (formE()) {
    if (!nurLaborM_) Strich(v_.StrichMinus);
    return;
  }
  out_->Add("");
  if (nurLaborM_) return;
  Summe6(v_.GetSprachText("200710"), gesamt_);
  Strich(v_.StrichGleich);
}

void RechnTabelle::Pruefe(int rechnNr) {
  const AnsiString gespeichert = Trim(v_.GetRechnBetrag(rechnNr, "re_betrag", false));
  const AnsiString berechnet = Geld(gesamt_);
  if (gespeichert == berechnet) return;
  ShowMessage(v_.GetSprachText("500316") + "\n\n" + v_.GetSprachText("200710") + " " + v_.GetSprachText("500317") +
              "\n\n(Rechn.Betrag) " + gespeichert + " <> " + berechnet + " (Ges.Summe)");
}

AnsiString RechnTabelle::Kennzeichentext(int art) {
  if (art < 1 || art > 3) return {};
  std::optional<AnsiString>& text = kennText_[static_cast<std::size_t>(art - 1)];
  if (!text) {
    // Without its language text a kind has no mark text at all, not a lone ": ".
    const AnsiString sprach = v_.GetSprachText(IntToStr(600118 + art));
    text = sprach.empty() ? sprach : sprach + ": ";
  }
  return *text;
}

void RechnTabelle::Begruendung(const Position& p) {
  if (begruendung_.Count() > 0) begruendung_.Clear();
  if (!SucheBegruendung(p.begrId)) return;
  const int art = fbegr_[kBegrArt].AsInteger();
  AnsiString schluessel = art >= 1 && art <= 3 ? "* k" + IntToStr(art) : AnsiString("*");
  AnsiString text = Kennzeichentext(art);

  if (!d_.BegruendR) {
    // Form K names the kind of the justification, not the justification itself.
    if (formK())
      v_.TextUmbruchListe(text, &begruendung_, 48);
    else
      v_.TextUmbruchListe(text + fbegr_[kBegrText].AsString(), &begruendung_, 30);
    return;
  }

  // Numbered: form K numbers the kinds, the other forms the justifications.
  if (!formK()) {
    schluessel = IntToStr(p.begrId);
    text += fbegr_[kBegrText].AsString();
  }
  if (text.empty()) return;
  const auto [eintrag, neu] = v_.FktBegrNr.try_emplace(schluessel, 0);
  if (neu) eintrag->second = ++begrZaehler_;
  v_.FktBegrText[eintrag->second] = text;
  // Form E prints the number in the single-value column instead.
  if (!formE()) v_.TextUmbruchListe(IntToStr(eintrag->second), &begruendung_, 30);
}

AnsiString RechnTabelle::BegruendBezug(const Position& p) const {
  if (p.begrId <= 0 || !d_.BegruendR) return {};
  const auto eintrag = v_.FktBegrNr.find(IntToStr(p.begrId));
  const int nr = eintrag == v_.FktBegrNr.end() ? 0 : eintrag->second;
  return Sprintf("%-8s", IntToStr(nr) + ")");
}

void RechnTabelle::BegruendListe() {
  if (v_.FktBegrText.empty()) {
    Loesche(kFktBegr);
    return;
  }
  // Plain form and form K hold the list themselves and leave the file empty, so that the
  // block of the file adds nothing to a document that already shows the list.
  TStringList datei;
  TStrings* ziel = formE() ? &datei : out_;
  if (formE()) {
    datei.AddF(tab_ ? "%s\t%s" : "%-10s\t%s", "Bgr.",
               "Weitere Ausführungen, soweit in Spalte Begründungen (Bgr.) Kennzeichen gesetzt wurde"_cp);
  } else {
    out_->Add("");
    out_->Add("BEGRÜNDUNGEN"_cp);
  }
  TStringList zeilen;
  for (const auto& [nr, text] : v_.FktBegrText) {
    v_.TextUmbruchListe(text, &zeilen, 79);
    for (int i = 0; i < zeilen.Count(); ++i)
      ziel->AddF(tab_ ? "%s\t%s" : "%-10s\t%-79s", i == 0 ? IntToStr(nr) + ")" : AnsiString(5, ' '), zeilen[i]);
  }
  v_.FktBegrText.clear();
  v_.FktBegrNr.clear();
  Speichere(kFktBegr, datei);
}

void RechnTabelle::EigenlaborDatei() {
  if (eigenlabor_.Count() == 0) {
    Loesche(kELabPos);
    return;
  }
  TStringList datei;
  datei.Add("Praxislabor");
  datei.Add(kKopfEigenlabor);
  datei.Add(v_.StrichLang);
  datei.AddStrings(eigenlabor_);
  datei.Add(v_.StrichGleich);
  Summe6(datei, v_.GetSprachText("200712"), eigenlaborSumme_);
  Speichere(kELabPos, datei);
}

Currency RechnTabelle::KfoBeleg(int rechnNr) {
  // An earlier orthodontic invoice's receipt never outlives the next table.
  Loesche(kKfoELBeleg);
  if (kfoArt_ != 3) return {};

  // No invoice, no plan, no slip: no receipt; number 0 never stands in for a missing one.
  if (!v_.SucheRechnung(rechnNr)) return {};
  const TPSQLQuery& re = d_.TableRechnung;
  const TField planFeld = re.FieldByName("re_plan_nr");
  if (planFeld.IsNull()) return {};
  const TDateTime beginn = re.FieldByName("re_behandl_beginn").AsDateTime();
  const TDateTime ende = re.FieldByName("re_behandl_ende").AsDateTime();

  TPSQLQuery& lml = d_.TableLml;
  std::optional<FilterAus> filterAus;
  bool gefiltert = false;
  int belegNr = 0;
  if (d_.SucheKfoPlan(d_.PatNr, planFeld.AsInteger())) {
    const TField belegFeld = d_.TableKfoPlan.FieldByName("beleg_nr");
    belegNr = belegFeld.AsInteger();
    if (!belegFeld.IsNull() && d_.SucheLmb(belegNr)) {
      d_.SucheLml(belegNr);
      filterAus.emplace(lml);
      FilterBehandlungszeit(lml, beginn, ende);
      gefiltert = true;
      Currency summe;
      for (lml.First(); !lml.Eof(); lml.Next()) summe += lml.FieldByName("lml_einz_betr").AsCurrency();
      if (summe <= Currency()) {
        lml.SetFiltered(false);
        gefiltert = false;
      }
    }
  }
  d_.TableKfoPlan.Close();
  d_.TableLmb.Close();
  d_.TableLml.Close();
  if (!gefiltert) return {};

  // The list opens the slip again under the filter.
  if (!formE()) {
    out_->Add("");
    out_->Add("Eigenlabor");
    return v_.LabListeTab(belegNr, out_, 1, false, tab_, true, false, modus_);
  }
  TStringList datei;
  datei.Add("Eigenlaborbeleg");
  datei.Add("");
  const Currency summe = v_.LabListeTab(belegNr, &datei, 1, false, tab_, true, false, 0);
  Speichere(kKfoELBeleg, datei);
  return summe;
}

void RechnTabelle::Speichere(const char* datei, const TStringList& zeilen) {
  v_.MarkiereSeitenDatei(datei, false);
  // CR LF after every line as the string list saves it; the new content replaces the old
  // whole or not at all, so a failed write never leaves half a file behind. It need not
  // survive a crash of the machine: a side file counts only through the mark below, which
  // lives no longer than this process.
  ReplaceFileContent(d_.ArbVerz + datei, zeilen.Text(), Dauer::Fluechtig);
  v_.MarkiereSeitenDatei(datei, true);
}

void RechnTabelle::Loesche(const char* datei) {
  v_.MarkiereSeitenDatei(datei, false);
  // A file that cannot be deleted stays as it was; without its mark no block shows it.
  const AnsiString pfad = d_.ArbVerz + datei;
  if (FileExists(pfad)) DeleteFile(pfad);
}

}  // namespace

void Vergleich::RechnLeistTab(int rechnNr, TStrings* out, signed char modus, signed char kfoArt, bool tab,
                              bool summenS, bool nurLaborM) {
  RechnTabelle(*this, DM(), out, modus, kfoArt, tab, summenS, nurLaborM).Baue(rechnNr);
}
