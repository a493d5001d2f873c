// The laboratory position list of one slip: the positions in four groups with their
// subtotals, then the net total, the VAT per rate, the gross total, the surcharge and the
// VAT summary.
#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/DatumText.h"
#include "tables/Geldwert.h"
#include "tables/Merktexte.h"
#include "tables/lab/LabZeitraum.h"
#include "tables/Rohwerte.h"
#include "tables/lab/LmlSpalten.h"
#include "tables/lab/Nummern.h"

namespace {

// The list of all positions is every kind but the own laboratory's.
constexpr signed char kEigenlabor = 1;

enum class Form { Fest, Datum, Tab };

// The columns of a position the list reads.
using Leser = Zeilenleser<labor::kNotiz + 1>;

AnsiString Geld(Currency betrag) { return CurrToStrF(betrag, TFloatFormat::ffFixed, 2); }

// The rule above a subtotal or a total: eight characters under the amount column.
AnsiString Regel(bool tab, char zeichen) {
  return (tab ? AnsiString("\t \t \t \t \t \t") : AnsiString(79, ' ')) + AnsiString(8, zeichen);
}

// Subtotals, the net total, the VAT lines and the own laboratory's gross total.
AnsiString SummenZeile(bool tab, const AnsiString& text, const AnsiString& betrag) {
  return tab ? Sprintf("%-40s\t \t \t \t %s", text, betrag) : Sprintf("%-77s %9s", text, betrag);
}

// The totals of the list of all positions and the summary's caption: in the tab form one
// field further right than SummenZeile.
AnsiString GesamtZeile(bool tab, const AnsiString& text, const AnsiString& betrag) {
  return tab ? Sprintf("%-40s\t \t \t \t \t%s", text, betrag) : Sprintf("%-77s %9s", text, betrag);
}

// The list shown while a template is laid out without a patient.
void BeispielZeilen(TStrings& out, const AnsiString& linie80) {
  out.Add("Zahn  Leistung Beschreibung                            Anzahl   Einzel    Gesamt");
  out.Add(linie80);
  out.Add("18    001 0    Modell                                  1      0.000,00 000000.00");
  out.Add("17    012 0    Einstellung des ...                     2      0.000,00 000000.00");
  out.Add("18    903      Gold                                    4      0.000,00 000000.00");
  out.Add(linie80);
  out.Add("Summe, EUR                                                             01.560,00");
  out.Add("zzgl. 10% Laboraufschlag, EUR                                              60,00");
  out.Add(linie80);
  out.Add("Summe Gesamt, EUR                                                         60,00");
}

void FilterZeitraum(TPSQLQuery& lml, const labor::Zeitraum& z) {
  const double von = z.von.Val;
  const double bis = z.bis.Val;
  lml.SetFilter("lml_datum>='" + DateToStr(z.von) + "' and lml_datum<='" + DateToStr(z.bis) +
                    "' and lml_ziffer<>'NEM'",
                [von, bis](const TRecord& r) {
                  const TField datum = r.FieldByName("lml_datum");
                  if (datum.IsNull()) return false;
                  const double tag = std::floor(datum.AsDateTime().Val);
                  return tag >= von && tag <= bis && r.FieldByName("lml_ziffer").AsString() != "NEM";
                });
  lml.SetFiltered(true);
}

// The end of every list that reached the slip, an exception included: the four queries
// closed, and the row filter of the positions off and empty, whoever set it.
class BelegAbschluss {
 public:
  explicit BelegAbschluss(TDatModRText& d) : d_(d) {}
  ~BelegAbschluss() {
    d_.TableLmb.Close();
    d_.TableLml.Close();
    d_.TableLabBeschr.Close();
    d_.TableBel.Close();
    d_.TableLml.SetFiltered(false);
    d_.TableLml.SetFilter({}, {});
  }
  BelegAbschluss(const BelegAbschluss&) = delete;
  BelegAbschluss& operator=(const BelegAbschluss&) = delete;

 private:
  TDatModRText& d_;
};

struct Gruppe {
  TStringList zeilen;
  Currency summe;
};

// Group by position type: 1 laboratory services, 2 a further material, 3 metals, any
// other value the last group.
std::size_t GruppeVon(int typ) {
  switch (typ) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
  }
}

// What the list prints of a catalogue row (bel_leistung): a slip names the same codes
// again and again, each is looked up once per list.
struct BelZeile {
  bool gefunden = false;
  AnsiString kateg, druck;
  std::vector<AnsiString> textZeilen;  // its text wrapped to 50, for the own laboratory
};

// The description of a position wrapped to its two lines, once per description and list.
struct BeschrZeilen {
  std::array<AnsiString, 2> zeilen;
};

}  // namespace

Currency Vergleich::LabListeTab(int belegNr, TStrings* out, signed char laborArt, bool notizN, bool tab,
                               bool inRechnung, bool schmalD, signed char aufrufModus) {
  TDatModRText& d = DM();
  const bool schreiben = aufrufModus != 3;
  TStringList ohneAusgabe;
  TStrings& ziel = out != nullptr ? *out : ohneAusgabe;

  if (d.PatNr == 0 && schreiben) {
    BeispielZeilen(ziel, Strich80);
    return {};
  }

  const Form form = tab ? Form::Tab : schmalD ? Form::Datum : Form::Fest;
  const auto breite = static_cast<signed char>(schmalD ? 31 : 40);
  const bool eigenlabor = laborArt == kEigenlabor;

  BelegAbschluss abschluss(d);
  d.SucheLmb(belegNr);
  d.SucheLml(belegNr);

  if (schreiben) {
    if (!tab) {
      ziel.Add(GetSprachText(schmalD ? "200699a" : "200699"));
      ziel.Add(StrichLang);
    } else if (inRechnung) {
      ziel.Add("Zahn\tLeist.\tKateg.\tBeschreibung\tEinfach\tAnzahl\t\tGesamt\tGr");
    }
  }

  TPSQLQuery& lml = d.TableLml;
  if (const auto zeitraum = labor::LeseZeitraum(d.ZusatzText)) FilterZeitraum(lml, *zeitraum);

  // The catalogue rows, then the descriptions of the positions, each in one request: the
  // positions the walk below looks them up for (a position of a charge alone looks up no
  // description, which the catalogue rows tell).
  const labor::PositionsSpalten p(lml);
  const labor::Kataloge kat(d);
  Leser leser(p);
  std::deque<AnsiString> halde;
  TLookupVorrat vorrat(d);
  // What these two walks read of a position, kept for the walk of the table, which takes
  // it from here instead of reading the rows again. Codes and descriptions go by their
  // numbers (labor::Nummern): each is asked for, and later looked up, once per list.
  // The codes are views into the rows, which the query holds until the list is done.
  // The first walk goes by the query; the others go over the rows it listed, in its order.
  struct Gelesen {
    bool gelistet = false;
    int zeile = -1;          // its row of the result
    bool nurCharge = false;  // a position of a charge alone, which no table lists
    std::size_t bel = 0;     // the number of its code
    std::size_t beschr = 0;  // the number of its description, for the positions that look it up
    Currency einzel;
  };
  std::vector<Gelesen> gelesen;
  gelesen.reserve(static_cast<std::size_t>(lml.RecordCount()));
  labor::Nummern<std::string_view> codes;
  for (lml.First(); !lml.Eof(); lml.Next()) {
    leser.Neu();
    Gelesen& g = gelesen.emplace_back();
    g.gelistet = !eigenlabor || leser.Text(labor::kLabor, halde) == "1";
    if (!g.gelistet) continue;
    const std::string_view ziffer = leser.Text(labor::kZiffer, halde);
    g.zeile = leser.Zeile();
    const auto [nummer, neu] = codes(ziffer);
    g.bel = nummer;
    if (neu) vorrat.Text(d.TableBel, ziffer);
  }
  vorrat.Hole();
  // Per code: whether it names a charge alone (0 not known yet, 1 no, 2 yes).
  std::vector<signed char> nurCharge(codes.size(), 0);
  labor::Nummern<int> beschrIds;
  AnsiString belSchluessel;
  for (Gelesen& g : gelesen) {
    if (!g.gelistet) continue;
    leser.Bei(g.zeile);
    double f = 0;
    if (!leser.Zahl(labor::kEinzBetr, f, g.einzel)) g.einzel = leser.Feld(labor::kEinzBetr).AsCurrency();
    // Only a position without a price can be a charge alone; its catalogue row tells.
    if (g.einzel == Currency()) {
      signed char& n = nurCharge[g.bel];
      if (n == 0) {
        belSchluessel.assign(codes[g.bel]);
        n = d.SucheBel(belSchluessel) && kat.bel[labor::kNurCharge].AsBoolean() ? 2 : 1;
      }
      g.nurCharge = n == 2;
    }
    if (g.nurCharge) continue;
    const int id = leser.Ganzzahl(labor::kIdBeschr);
    const auto [nummer, neu] = beschrIds(id);
    g.beschr = nummer;
    if (neu) vorrat.Zahl(d.TableLabBeschr, id);
  }
  vorrat.Hole();

  std::array<Gruppe, 4> gruppen;
  std::map<int, Currency> nettoJeSatz;
  TStringList katalogZeilen;
  // What the list prints of each code and each description, made where it is first printed.
  std::vector<std::optional<BelZeile>> belZeilen(codes.size());
  std::vector<std::optional<BeschrZeilen>> beschrZeilenJeNummer(beschrIds.size());
  DatumText datumText("dd/mm/yy");
  // Counts, rates and days by the text the server wrote; the counts' and rates' texts with them.
  struct Anzahl {
    double f = 0;
    Currency c;
    AnsiString text;
  };
  struct Satz {
    Currency c;
    AnsiString text;
  };
  Merkwerte<Anzahl> anzahlWerte;
  Merkwerte<Satz> satzWerte;
  Merkwerte<TDateTime> tage;
  // The net sum of the rate of the last position: positions mostly share their rate.
  std::map<int, Currency>::iterator nettoDesSatzes = nettoJeSatz.end();

  // The lines under a position: below the description, whatever they hold.
  auto folgeZeile = [form](TStrings& liste, std::string_view text) {
    switch (form) {
      case Form::Fest: liste.AddF(kTextZeile<"%21s %s">, "", text); return;
      case Form::Datum: liste.AddF(kTextZeile<"%30s %s">, "", text); return;
      case Form::Tab: break;
    }
    liste.AddF(kTextZeile<"\t\t\t%s">, text);
  };

  // The texts of a position, whose room serves the next one.
  AnsiString beschr, katalogText;
  for (const Gelesen& vorher : gelesen) {
    if (!vorher.gelistet || vorher.nurCharge) continue;
    leser.Bei(vorher.zeile);
    const std::string_view ziffer = codes[vorher.bel];
    const Currency einzel = vorher.einzel;
    std::optional<BelZeile>& belGefunden = belZeilen[vorher.bel];
    if (!belGefunden) {
      BelZeile& b = belGefunden.emplace();
      belSchluessel.assign(ziffer);
      b.gefunden = d.SucheBel(belSchluessel);
      if (b.gefunden) {
        kat.bel[labor::kKateg].AsString(b.kateg);
        kat.bel[labor::kText].AsString(katalogText);
        kat.bel[labor::kDruckNr].AsString(b.druck);
        if (eigenlabor && !katalogText.empty()) {
          TextUmbruchListe(katalogText, &katalogZeilen, 50);
          b.textZeilen = katalogZeilen.Lines();
        }
      }
    }
    const BelZeile& bel = *belGefunden;

    std::optional<BeschrZeilen>& beschrGefunden = beschrZeilenJeNummer[vorher.beschr];
    if (!beschrGefunden) {
      BeschrZeilen& b = beschrGefunden.emplace();
      if (d.SucheLabBeschr(beschrIds[vorher.beschr]))
        kat.beschr[0].AsString(beschr);
      else
        beschr.clear();
      TextUmbruch(beschr, b.zeilen.data(), 2, breite);
    }
    const std::array<AnsiString, 2>& beschrZeilen = beschrGefunden->zeilen;

    const AnsiString& kateg = bel.kateg;
    const std::string_view nummer = bel.druck.empty() ? ziffer : std::string_view(bel.druck);

    Gruppe& g = gruppen[GruppeVon(leser.Ganzzahl(labor::kTyp))];
    // A count of the server's plain numeric form is read once for its Currency, its double
    // and its text, and known again by the text the server wrote; any other is read each
    // way where it always was.
    std::string_view anzahlRoh;
    const bool anzahlNichtNull = leser.Roh(labor::kAnzahl, anzahlRoh);
    const Anzahl* anzahl = anzahlNichtNull ? anzahlWerte.Finde(anzahlRoh) : nullptr;
    Anzahl anzahlNeu;
    if (anzahl == nullptr) {
      if (leser.Zahl(labor::kAnzahl, anzahlNeu.f, anzahlNeu.c)) {
        anzahlNeu.text = FloatToStrF(anzahlNeu.f, TFloatFormat::ffFixed, 7, 2);
        anzahl = anzahlNichtNull ? &anzahlWerte.Merke(anzahlRoh, std::move(anzahlNeu)) : &anzahlNeu;
      } else {
        anzahlNeu.c = leser.Feld(labor::kAnzahl).AsCurrency();
      }
    }
    const Currency anzahlC = anzahl != nullptr ? anzahl->c : anzahlNeu.c;
    const Currency betrag = RundeCent(MalGeld(einzel, anzahlC));
    // The rate and its text, known again by the text the server wrote.
    std::string_view roh;
    const bool satzNichtNull = leser.Roh(labor::kMwst, roh);
    const Satz* satz = satzNichtNull ? satzWerte.Finde(roh) : nullptr;
    Satz satzNeu;
    if (satz == nullptr) {
      double f = 0;
      if (!leser.Zahl(labor::kMwst, f, satzNeu.c)) satzNeu.c = leser.Feld(labor::kMwst).AsCurrency();
      satzNeu.text = CurrToStrF(satzNeu.c, TFloatFormat::ffFixed, 0);
      satz = satzNichtNull ? &satzWerte.Merke(roh, std::move(satzNeu)) : &satzNeu;
    }
    g.summe += betrag;
    const int satzZahl = static_cast<int>(satz->c.Count() / Currency::Scale);
    if (nettoDesSatzes == nettoJeSatz.end() || nettoDesSatzes->first != satzZahl)
      nettoDesSatzes = nettoJeSatz.try_emplace(satzZahl).first;
    nettoDesSatzes->second += betrag;

    std::string_view zahn = leser.Text(labor::kZahn, halde);
    // A position without a date prints the zero date, as every date formatted without a
    // test does. Only the form with dates prints it, but every form reads it; a day is
    // known again by the text the server wrote.
    TDateTime tag;
    if (!leser.Roh(labor::kDatum, roh))
      tag = leser.Feld(labor::kDatum).AsDateTime();
    else if (const TDateTime* schon = tage.Finde(roh))
      tag = *schon;
    else
      tag = tage.Merke(roh, leser.Feld(labor::kDatum).AsDateTime());
    std::string_view datum = form == Form::Datum ? std::string_view(datumText(tag)) : std::string_view();
    const AnsiString einzelText = Geld(einzel);
    if (anzahl == nullptr) {
      anzahlNeu.f = leser.Feld(labor::kAnzahl).AsFloat();
      anzahlNeu.text = FloatToStrF(anzahlNeu.f, TFloatFormat::ffFixed, 7, 2);
      anzahl = &anzahlNeu;
    }
    const AnsiString& anzahlText = anzahl->text;
    const AnsiString betragText = Geld(betrag);
    const AnsiString& satzText = satz->text;

    if (zahn.size() > 5) {
      if (form == Form::Datum) g.zeilen.AddF(kTextZeile<"%8s %5s">, datum, zahn);
      else g.zeilen.Add(zahn);
      zahn = {};
      datum = {};
    }
    switch (form) {
      case Form::Fest:
        g.zeilen.AddF(kTextZeile<"%-5s %-9s %-5s %-40s  %7s %6s %8s %2s">, zahn, nummer, kateg, beschrZeilen[0],
                      einzelText, anzahlText, betragText, satzText);
        break;
      case Form::Datum:
        g.zeilen.AddF(kTextZeile<"%8s %-5s %-9s %-5s %-31s  %7s %6s %8s %2s">, datum, zahn, nummer, kateg,
                      beschrZeilen[0], einzelText, anzahlText, betragText, satzText);
        break;
      case Form::Tab:
        g.zeilen.AddF(kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s">, zahn, nummer, kateg, beschrZeilen[0], einzelText,
                      anzahlText, betragText, satzText);
        break;
    }

    if (!beschrZeilen[1].empty()) folgeZeile(g.zeilen, beschrZeilen[1]);
    if (eigenlabor) for (const AnsiString& teil : bel.textZeilen) folgeZeile(g.zeilen, teil);
    if (notizN) {
      const std::string_view notiz = leser.Text(labor::kNotiz, halde);
      if (!notiz.empty()) folgeZeile(g.zeilen, notiz);
    }
  }

  Currency netto;
  static constexpr std::array<const char*, 4> kUeberschrift = {"200703", "200705", "200704", "200706"};
  for (std::size_t i = 0; i < gruppen.size(); ++i) {
    Gruppe& g = gruppen[i];
    netto += g.summe;
    if (!schreiben || g.zeilen.Count() == 0) continue;
    ziel.Add(GetSprachText(kUeberschrift[i]));
    ziel.AddStrings(std::move(g.zeilen));
    ziel.Add(Regel(tab, '_'));
    ziel.Add(SummenZeile(tab, "      " + GetSprachText(i == 3 ? "200708" : "200701"), Geld(g.summe)));
  }

  // Net total, VAT per rate and the gross total.
  if (schreiben) {
    ziel.Add(Regel(tab, '-'));
    ziel.Add(SummenZeile(tab, "Gesamtsumme netto, EUR", Geld(netto)));
  }
  std::map<int, Currency> ustJeSatz;
  Currency brutto;
  for (const auto& [satz, betrag] : nettoJeSatz) {
    const Currency ust = RundeC(betrag * Currency(satz) / Currency(100), 2, "");
    ustJeSatz[satz] = ust;
    if (ust != Currency() && schreiben)
      ziel.Add(SummenZeile(tab, "zzgl. " + IntToStr(satz) + " % USt., EUR", Geld(ust)));
    brutto += betrag + ust;
  }
  if (!schreiben) return brutto;

  if (eigenlabor) {
    ziel.Add(Regel(tab, '-'));
    ziel.Add(SummenZeile(tab, GetSprachText("200702"), Geld(brutto)));
    ziel.Add(tab ? AnsiString("\t \t \t \t \t \t ") : AnsiString(" "));
  } else {
    ziel.Add("");
    ziel.Add(GesamtZeile(tab, GetSprachText("200702"), Geld(brutto)));
    const TField aufschlag = d.TableLmb.FieldByName("lmb_aufschlag");
    // The surcharge is a percent of the gross total, left with its four decimals.
    const Currency zuschlag = brutto / Currency(100) * Currency(aufschlag.AsInteger());
    ziel.Add(tab ? GesamtZeile(tab, "zzgl. " + aufschlag.AsString() + "% Laboraufschlag", Geld(zuschlag))
                 : Sprintf("zzgl. %2d%c Laboraufschlag %62s", aufschlag.AsInteger(), '%', Geld(zuschlag)));
    ziel.Add(Regel(tab, '_'));
    ziel.Add(GesamtZeile(tab, GetSprachText("200710a"), Geld(brutto + zuschlag)));
    ziel.Add("");
  }

  if (nettoJeSatz.size() > 1) {
    ziel.Add(GesamtZeile(tab, "Umsatzsteuer-Informationen:", ""));
    const char* format = tab ? "%3s\t%8s\t%7s\t%9s" : "%3s  %8s  %7s  %9s";
    ziel.AddF(format, "%", "Netto", "USt.", "Brutto");
    ziel.Add(AnsiString(33, '-'));
    for (const auto& [satz, betrag] : nettoJeSatz) {
      const Currency ust = ustJeSatz[satz];
      ziel.AddF(format, IntToStr(satz) + "%", Geld(betrag), Geld(ust), Geld(betrag + ust));
    }
  }
  return brutto;
}
