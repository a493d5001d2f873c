// The prosthetics invoice after a treatment and cost plan: the plan's BEMA positions with
// their points, the attached GOZ and private plans, and the summary of the plan's kind.
#include <algorithm>
#include <array>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"
#include "data/Vorrat.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "platform/IniFunc.h"
#include "platform/NumText.h"
#include "platform/Sprintf.h"
#include "tables/Abfragen.h"
#include "tables/Geldwert.h"
#include "tables/Merktexte.h"
#include "tables/Rohwerte.h"
#include "tables/invoice/Texttafel.h"
#include "tables/invoice/Zahnzeilen.h"

namespace {

// The sample table of a template without patient; nullptr stands for the long rule.
constexpr const char* kBeispiel[] = {
    "Leistung Beschreibung                                                 Anz Punkte    Betrag",
    nullptr,
    "19b      Provisorische Krone/Brückenglied                                      1 00.000,00"_cp,
    "91a      Krone Tangentialpräparation                                           2 00.000,00"_cp,
    "20b      Einzelkrone Hohlkehlpräparation                                       1 00.000,00"_cp,
    "18       Kronenaufbau mit Schraube oder gegossenem Stift                       1 00.000,00",
    nullptr,
    "Summe Honorar:                                                                   01.560,00",
    "Versandkosten:                                                                       00,00",
    "Labor Gesamt:                                                                        60,00",
    nullptr,
    "Summe Gesamt:                                                                        60,00",
    "Abzüglich Metallkosten:                                                              00,00"_cp,
    nullptr,
    "Zwischensumme:                                                                       60,00",
    "Kassenanteil Zuschuss:                                                               60,00",
    "Kassenanteil Metallkosten:                                                           00,00",
    nullptr,
    "Versichertenanteil:                                                                  60,00",
};

constexpr const char* kKopf1 =
    "Datum    Zahn      Leistung Beschreibung/                             Anz Faktor/   Betrag";
constexpr const char* kKopf2 =
    "                            Faktorbegründung                              Punkte    EUR"_cp;

// The captions of the additional costs, in the order of their lines.
constexpr const char* kMehrkosten[] = {
    "Honorar Mehrkosten       EUR", "Labor+Mater. Mehrkosten  EUR", "Eigenlabor Mehrkosten    EUR",
    "Fremdlabor Mehrkosten    EUR", "Honorar M1/M3            EUR", "Labor+Material M1/M3     EUR",
    "Eigenlabor M1/M3         EUR", "Fremdlabor M1/M3         EUR",
};

constexpr int kZeilen = 17;
constexpr signed char kZahnBreite = 9;
constexpr signed char kTextBreite = 41;

AnsiString Geld(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 2); }

AnsiString Punktwert(Currency c) { return CurrToStrF(c, TFloatFormat::ffFixed, 4); }

// Points of the position part: whole points without their ",00".
AnsiString Punkte(Currency c) {
  AnsiString s = Geld(c);
  if (s.size() >= 3 && s.ends_with("00")) s.resize(s.size() - 3);
  return s;
}

// An attached plan (f_plan) and whether it is billed with this invoice.
struct Zusatzplan {
  bool abgerechnet = false;
  int planNr = 0;
  Currency labEig, labFremd;
};

Zusatzplan SucheZusatzplan(TDatModRText& d, int nr) {
  Zusatzplan z;
  if (nr <= 0) return z;
  const AbfragenSchliessen zu{&d.TablefPlan};
  if (!d.SuchefPlan(nr)) return z;
  const TPSQLQuery& p = d.TablefPlan;
  // -1 bills the plan with any invoice; an empty number names none.
  const TField rechnung = p.FieldByName("rechnung_nr");
  const int rechnungNr = rechnung.AsInteger();
  z.abgerechnet = !rechnung.IsNull() && (rechnungNr == -1 || (rechnungNr == d.RechnNr &&
                                                               p.FieldByName("d_abrpat").AsDateTime().Val > 0));
  z.planNr = p.FieldByName("plan_nr").AsInteger();
  z.labEig = p.FieldByName("lab_eig").AsCurrency();
  z.labFremd = p.FieldByName("lab_fremd").AsCurrency();
  return z;
}

// The columns of the treatment plan that the table reads.
struct Plan {
  AnsiString hkpArt;
  int planNr = 0;
  Currency zaHGoz;
  int zusPlan1 = 0;
  int zusPlan2 = 0;
  bool unfall = false;
  double punktwertF = 0;
  Currency punktwertC;
  Currency labFremd, labEig, porto, metall, zuschussBetrag;
  int zuschussProzent = 0;
  int anzKrone = 0;
  int sonstiges = 0;

  explicit Plan(const TPSQLQuery& q)
      : hkpArt(q.FieldByName("hkp_art").AsString()),
        planNr(q.FieldByName("plan_nr").AsInteger()),
        zaHGoz(q.FieldByName("ZaHGoz").AsCurrency()),
        zusPlan1(q.FieldByName("zus_plan1").AsInteger()),
        zusPlan2(q.FieldByName("zus_plan2").AsInteger()),
        unfall(q.FieldByName("unfall").AsBoolean()),
        punktwertF(q.FieldByName("punktwert").AsFloat()),
        punktwertC(q.FieldByName("punktwert").AsCurrency()),
        labFremd(q.FieldByName("lab_fremd").AsCurrency()),
        labEig(q.FieldByName("lab_eig").AsCurrency()),
        porto(q.FieldByName("betr_porto").AsCurrency()),
        metall(q.FieldByName("betr_metal").AsCurrency()),
        zuschussBetrag(q.FieldByName("betr_zuschuss").AsCurrency()),
        zuschussProzent(q.FieldByName("zuschuss").AsInteger()),
        anzKrone(q.FieldByName("anz_krone").AsInteger()),
        sonstiges(q.FieldByName("sonstiges").AsInteger()) {}
};

class HkpTabelle {
 public:
  HkpTabelle(Vergleich& v, TDatModRText& d, TStrings* out, signed char modus, bool tab)
      : v_(v), d_(d), out_(out), modus_(modus), tab_(tab) {}

  void Baue(int rechnNr);

 private:
  bool voll() const { return modus_ == 1; }

  // --- Lines of the position part and of the plan kind "1" -------------------------------
  void Ueberschrift(const AnsiString& text) const {
    out_->AddF(tab_ ? "%s\t%s\t%s\t%s" : "%8s %-9s %-8s %s", "", "", "", text);
  }
  // An amount after the label; the tab form puts it behind `tabs` tabs.
  void Betrag(int tabs, const AnsiString& text, Currency betrag) const {
    if (tab_)
      out_->Add(text + AnsiString(static_cast<std::size_t>(tabs), '\t') + Geld(betrag));
    else
      out_->AddF("%-79s %10s", text, Geld(betrag));
  }
  // The rule under the amount column.
  void Strich() const { out_->Add(tab_ ? AnsiString(6, '\t') + "--------" : v_.StrichMinus); }
  // The fee of a points sum at the point value; the tab form puts the factors into a
  // field of their own, the second or the first by `feld`.
  void Honorar(const char* textId, int feld, Currency punkte, Currency wert, Currency honorar) const;

  // --- Steps -----------------------------------------------------------------------------
  void Anlagen(const Plan& plan);
  void Positionen(const Plan& plan);
  void Zusammenfassung(const Plan& plan, Currency reBetrag);
  void ZusammenfassungAndere(const Plan& plan, int rechnNr);
  // Fee, material and the laboratory of an attached plan, counted from its positions.
  std::array<Currency, 4> Mehrkosten(int nr);

  Vergleich& v_;
  TDatModRText& d_;
  TStrings* out_;
  const signed char modus_;
  const bool tab_;

  Currency p1_, p2_;  // regular and additional points
  Currency gozSumme_, privatSumme_;
  Zusatzplan privat_;
};

void HkpTabelle::Baue(int rechnNr) {
  if (d_.PatNr == 0) {
    for (const char* z : kBeispiel) out_->Add(z != nullptr ? AnsiString(z) : v_.StrichLang);
    return;
  }
  const AbfragenSchliessen zu{&d_.TableZePlan, &d_.TableZePlanLeist, &d_.TableBema, &d_.TableGoz, &d_.TablefPlan,
                      &d_.TablefLeist};
  if (!v_.SucheRechnung(rechnNr)) return;
  const TPSQLQuery& re = d_.TableRechnung;
  // An invoice without a plan number has no plan; plan 0 never stands in for it.
  const TField planNr = re.FieldByName("re_plan_nr");
  const Currency reBetrag = re.FieldByName("re_betrag").AsCurrency();
  if (planNr.IsNull() || !d_.SucheZePlan(planNr.AsInteger())) return;
  const Plan plan(d_.TableZePlan);

  TPSQLQuery& pos = d_.TableZePlanLeist;
  pos.Close();
  pos.Params(0).SetAsInteger(plan.planNr);
  pos.Open();

  if (!tab_ && voll()) {
    out_->Add(kKopf1);
    out_->Add(kKopf2);
    out_->Add(v_.StrichLang);
  }
  if (plan.hkpArt == "1") Anlagen(plan);
  if (voll() && !pos.IsEmpty()) {
    if (gozSumme_ + privatSumme_ > Currency()) out_->Add("");
    Ueberschrift("Zahnarzthonorar gemäß BEMA"_cp);
    out_->Add("");
  }
  Positionen(plan);
  if (plan.hkpArt == "1")
    Zusammenfassung(plan, reBetrag);
  else
    ZusammenfassungAndere(plan, rechnNr);
}

void HkpTabelle::Anlagen(const Plan& plan) {
  // The short form lists no attachment but sums them as the full form does, so that both
  // forms of one invoice end in the same patient share.
  TStringList verworfen;
  TStrings* ziel = voll() ? out_ : &verworfen;
  if (plan.zaHGoz != Currency() && plan.zusPlan1 > 0) {
    if (voll()) {
      Ueberschrift("Zahnarzthonorar gemäß GOZ"_cp);
      out_->Add("");
    }
    gozSumme_ = v_.MkfLeistTab(true, plan.zusPlan1, ziel, tab_, false, false, 0);
  }

  privat_ = SucheZusatzplan(d_, plan.zusPlan2);
  if (!privat_.abgerechnet) return;
  TPSQLQuery& zeilen = d_.TablefLeist;
  zeilen.Close();
  zeilen.Params(0).SetAsInteger(privat_.planNr);
  zeilen.Open();
  const bool leer = zeilen.IsEmpty();
  zeilen.Close();
  if (leer) return;
  if (voll()) {
    if (out_->Count() > 0) out_->Add(" ");
    Ueberschrift("Zahnarzthonorar gemäß GOZ (Privatbehandlung)"_cp);
    out_->Add("");
  }
  privatSumme_ = v_.MkfLeistTab(true, plan.zusPlan2, ziel, tab_, false, false, 0);
}

void HkpTabelle::Positionen(const Plan& plan) {
  TPSQLQuery& pos = d_.TableZePlanLeist;
  const auto& fPos = tab_ ? kTextZeile<"%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s"> : kTextZeile<"%8s %-9s %-8s %-41s %3s %-6s %9s %s">;
  const auto& fFolge = tab_ ? kTextZeile<"%s\t%s\t%s\t%s"> : kTextZeile<"%8s %-9s %-8s %s">;
  using Zeilen = std::array<AnsiString, kZeilen>;
  // Wrapped lines and how many of them count: those up to the last one that is not empty.
  struct Umbrochen {
    Zeilen zeilen;
    std::size_t belegt = 0;
    void Zaehle() {
      belegt = kZeilen;
      while (belegt > 0 && zeilen[belegt - 1].empty()) --belegt;
    }
  };
  Umbrochen texte;
  Zahnzeilen<kZeilen> zahnzeilen;
  // Many positions share a number. The numbers that more than one position has are noted
  // beforehand; once the lookups are answered from memory, such a number is looked up
  // and wrapped once and its lines are kept for the others.
  Texttafel<std::optional<Umbrochen>> mehrfach;
  // The columns of a position row and of its BEMA row, their numbers looked up once per result.
  enum : std::size_t { kAnzahl, kPnktSatz, kVn, kZahn, kZiffer };
  const TSpalten p(pos, {"anzahl", "pnkt_satz", "v_n", "Zahn", "ziffer"});
  Zeilenleser<kZiffer + 1> zeile(p);
  const TSpalten bema(d_.TableBema, {"ba_beschr"});
  AnsiString beschreibung;
  // The texts stay views into the result (or into the halde) while the walks read it.
  std::optional<TField> ergebnis;
  if (pos.FieldCount() > 0) ergebnis.emplace(pos.Fields(0));
  std::deque<AnsiString> halde;
  // The descriptions of the full form, one request for all positions; the numbers read
  // for it are kept for the walk of the table.
  TLookupVorrat vorrat(d_);
  std::vector<std::string_view> ziffern;
  if (voll()) {
    ziffern.reserve(static_cast<std::size_t>(pos.RecordCount()));
    // Each number goes to the supply once, when it is first seen here: the supply would
    // answer a number noted before as not new, the way the second one is found here.
    Texttafel<bool> gesehen;
    gesehen.Reserviere(static_cast<std::size_t>(pos.RecordCount()));
    for (pos.First(); !pos.Eof(); pos.Next()) {
      zeile.Neu();
      const std::string_view ziffer = ziffern.emplace_back(zeile.Text(kZiffer, halde));
      const auto [zweiter, neu] = gesehen.Lege(ziffer);
      if (!neu || !vorrat.Text(d_.TableBema, ziffer)) {
        if (!*zweiter) mehrfach.Lege(ziffer);
        *zweiter = true;
      }
    }
  }
  vorrat.Hole();
  // The count, the points and the teeth of a position mostly repeat those of the one
  // before: a value whose text the server wrote as before is taken from there.
  struct {
    std::string_view roh;
    double f = 0;
    Currency wert;
    // The text: the kept text of a float value (it stays while no other value is asked
    // for), or the field's own text in `eigen`.
    std::string_view text;
    AnsiString eigen;
    bool gesetzt = false;
  } anzahlWie;
  Merktexte<double> anzahlTexte;
  struct {
    std::string_view roh;
    Currency wert;
    bool gesetzt = false;
  } punkteWie;
  std::size_t nr = 0;
  for (pos.First(); !pos.Eof(); pos.Next(), ++nr) {
    zeile.Neu();
    std::string_view anzahlRoh, punkteRoh;
    const bool anzahlGleich = zeile.Roh(kAnzahl, anzahlRoh) && anzahlWie.gesetzt && rohwerte::Gleich(anzahlRoh, anzahlWie.roh);
    const bool punkteGleich = zeile.Roh(kPnktSatz, punkteRoh) && punkteWie.gesetzt && rohwerte::Gleich(punkteRoh, punkteWie.roh);
    if (!punkteGleich) {
      double f = 0;
      Currency c;
      punkteWie.wert = zeile.Zahl(kPnktSatz, f, c) ? c : zeile.Feld(kPnktSatz).AsCurrency();
      punkteWie.roh = punkteRoh;
      punkteWie.gesetzt = !punkteRoh.empty();
    }
    if (!anzahlGleich) {
      if (!zeile.FloatUndGeld(kAnzahl, anzahlWie.f, anzahlWie.wert)) {
        anzahlWie.f = zeile.Feld(kAnzahl).AsFloat();
        anzahlWie.wert = Currency::FromDouble(anzahlWie.f);
      }
      anzahlWie.gesetzt = false;
    }
    const Currency punkte = MalGeld(punkteWie.wert, anzahlWie.wert);
    const bool regulaer = zeile.Wahrheit(kVn);
    (regulaer ? p1_ : p2_) += punkte;
    // The short form only sums; it needs no description.
    if (!voll()) continue;

    if (!anzahlGleich) {
      // A float column's text is FloatToStr of its value; a value seen before has its text.
      if (zeile.Art(kAnzahl) == pgdb::Kind::Float) {
        anzahlWie.text = anzahlTexte(anzahlWie.f, [&](double) { return zeile.Feld(kAnzahl).AsString(); });
      } else {
        anzahlWie.eigen = zeile.Feld(kAnzahl).AsString();
        anzahlWie.text = anzahlWie.eigen;
      }
      anzahlWie.roh = anzahlRoh;
      anzahlWie.gesetzt = !anzahlRoh.empty();
    }
    // The wrap fills all the lines, the empty ones included.
    const auto& zaehne = zahnzeilen(zeile.Text(kZahn, halde), [&](const AnsiString& zahn, AnsiString* zeilen) {
      v_.TextUmbruch(zahn, zeilen, kZeilen, kZahnBreite);
    });
    const std::string_view ziffer = ziffern.at(nr);
    std::optional<Umbrochen>* gemerkt = vorrat.Bedient() ? mehrfach.Finde(ziffer) : nullptr;
    const Umbrochen* text = &texte;
    if (gemerkt != nullptr && *gemerkt) {
      text = &**gemerkt;
    } else {
      Umbrochen& u = gemerkt != nullptr ? gemerkt->emplace() : texte;
      if (d_.SucheBema(AnsiString(ziffer))) {
        bema[0].AsString(beschreibung);
        v_.TextUmbruch(beschreibung, u.zeilen.data(), kZeilen, kTextBreite);
      } else {
        u.zeilen.fill(AnsiString());
      }
      u.Zaehle();
      text = &u;
    }
    Currency gezeigt = RundeCent(punkte);
    if (plan.unfall) gezeigt = gezeigt / Currency(100);
    const Zeilen& z = zaehne.zeilen;
    const Zeilen& t = text->zeilen;
    out_->AddF(fPos, "   ", z[0], ziffer, t[0], anzahlWie.text, Punkte(gezeigt), "", regulaer ? "" : "z");
    // Beyond the counted lines of both, every line is empty.
    const std::size_t bis = std::max(zaehne.belegt, text->belegt);
    for (std::size_t i = 1; i < bis; ++i)
      if (!z[i].empty() || !t[i].empty()) out_->AddF(fFolge, "", z[i], "", t[i]);
  }
}

void HkpTabelle::Honorar(const char* textId, int feld, Currency punkte, Currency wert, Currency honorar) const {
  const AnsiString text = v_.GetSprachText(textId);
  const AnsiString w = Punktwert(wert);
  const AnsiString p = Punkte(punkte);
  if (!tab_) {
    out_->AddF("%-79s %10s", text + " (" + w + " x " + p + ")", Geld(honorar));
    return;
  }
  out_->AddF(feld == 2 ? "%s\t\t%s\t\t\t%s" : "%s\t%s\t\t\t%s", text, "(Punktwert " + w + " x " + p + " Punkte)",
             Geld(honorar));
}

void HkpTabelle::Zusammenfassung(const Plan& plan, Currency reBetrag) {
  Currency p1 = p1_;
  Currency p2 = p2_;
  double w = plan.punktwertF;
  if (plan.unfall) {
    w *= 100.0;
    p1 = p1 / Currency(100);
    p2 = p2 / Currency(100);
  }
  if (voll()) {
    if (p1 + p2 > Currency()) out_->Add(tab_ ? AnsiString(5, '\t') + "--------" : AnsiString(74, ' ') + "--------");
    const char* fZwischen = tab_ ? "%s\t\t\t%s" : "%-73s %s";
    if (p1 > Currency()) out_->AddF(fZwischen, "Zwischensumme Punkte BEMA:", Punkte(p1));
    if (p2 > Currency()) out_->AddF(fZwischen, "Zwischensumme Punkte BEMA zusätzl.:"_cp, Punkte(p2));
    if (!tab_ && p1 + p2 > Currency()) out_->Add("");
    out_->Add(v_.StrichLang);
  }

  const Currency wert = Currency::FromDouble(w);
  Currency s;
  const Currency f1 = RundeC(p1 * wert, 2, "");
  if (f1 != Currency()) {
    Honorar("200269", 2, p1, wert, f1);
    s += f1;
  }
  const Currency f2 = RundeC(p2 * wert, 2, "");
  if (f2 != Currency()) {
    Honorar("200270", 1, p2, wert, f2);
    s += f2;
  }
  if (plan.zaHGoz != Currency()) {
    Betrag(5, v_.GetSprachText("200271"), plan.zaHGoz);
    s += plan.zaHGoz;
  }
  if (gozSumme_ != plan.zaHGoz)
    MessageBox("Achtung!\n\nZA-Honorar GOZ lt. HKP = " + CurrToStr(plan.zaHGoz) +
                   "\nund die Summe von Leistungen aus Anlage GOZ = " + CurrToStr(gozSumme_) +
                   "\n\nBitte prüfen Sie Ihre Rechnungsangaben auf Richtigkeit!"_cp,
               "Fehler", MB_OK);
  if (plan.labFremd != Currency()) {
    Betrag(4, v_.GetSprachText("200272"), plan.labFremd);
    s += plan.labFremd;
  }
  if (plan.labEig != Currency()) {
    Betrag(4, v_.GetSprachText("200273"), plan.labEig);
    s += plan.labEig;
  }
  if (plan.porto != Currency()) {
    Betrag(5, v_.GetSprachText("200274"), plan.porto);
    s += plan.porto;
  }
  Strich();
  Betrag(5, v_.GetSprachText("200275"), s);

  // The private plan's laboratory counts whether or not the plan has positions.
  const Currency labEig = privat_.abgerechnet ? privat_.labEig : Currency();
  const Currency labFremd = privat_.abgerechnet ? privat_.labFremd : Currency();
  if (privatSumme_ != Currency()) Betrag(3, v_.GetSprachText("200278"), privatSumme_);
  if (labEig != Currency()) Betrag(4, v_.GetSprachText("200280"), labEig);
  if (labFremd != Currency()) Betrag(4, v_.GetSprachText("200281"), labFremd);
  s += privatSumme_ + labEig + labFremd;

  const Currency zuschuss = plan.sonstiges == 1 && s == reBetrag ? Currency() : plan.zuschussBetrag;
  if (zuschuss != Currency()) {
    Betrag(4, v_.GetSprachText("200276"), -zuschuss);
    s -= zuschuss;
  }
  Strich();
  Betrag(5, v_.GetSprachText("200282"), s);
  out_->Add(tab_ ? AnsiString(6, '\t') + "=========" : AnsiString(81, ' ') + "=========");

  if (reBetrag != s)
    ShowMessage(v_.GetSprachText("500316") + "\n\n" + v_.GetSprachText("200282") + " " + v_.GetSprachText("500317") +
                "\n\n(" + CurrToStr(s) + " : " + CurrToStr(reBetrag) + ")");
}

std::array<Currency, 4> HkpTabelle::Mehrkosten(int nr) {
  std::array<Currency, 4> summen{};
  const Zusatzplan plan = SucheZusatzplan(d_, nr);
  if (!plan.abgerechnet) return summen;
  TPSQLQuery& pos = d_.TablefLeist;
  const AbfragenSchliessen zu{&pos};
  pos.Close();
  pos.Params(0).SetAsInteger(plan.planNr);
  pos.Open();
  for (pos.First(); !pos.Eof(); pos.Next()) {
    const AnsiString katalog = pos.FieldByName("katalog").AsString();
    const AnsiString ziffer = pos.FieldByName("ziffer").AsString();
    int gruppe = 0;
    if (katalog == "3" || katalog == "5")
      gruppe = 10;
    else if (katalog == "0" || katalog == "1")
      gruppe = v_.GetLeistGruppe(ziffer, katalog == "0" ? 0 : 1);
    const Currency x = pos.FieldByName("pnkt_satz").AsCurrency() * pos.FieldByName("faktor").AsCurrency();
    const Currency anzahl = pos.FieldByName("anzahl").AsCurrency();
    if (gruppe >= 10)
      summen[1] += RundeC(x, 2, "") * anzahl;
    else
      summen[0] += RundeC(x, 2, katalog == "1" ? ziffer : AnsiString()) * anzahl;
  }
  summen[2] = plan.labEig;
  summen[3] = plan.labFremd;
  return summen;
}

void HkpTabelle::ZusammenfassungAndere(const Plan& plan, int rechnNr) {
  const auto betrag = [&](const AnsiString& text, Currency c) { out_->AddF("%-80s %9s", text, Geld(c)); };
  const auto strich = [&] { out_->Add(v_.StrichMinus); };

  const Currency p = p1_ + p2_;
  const Currency honorar = RundeC(p * plan.punktwertC, 2, "");
  out_->AddF("%-60s %6s x %10s %9s", v_.GetSprachText("200227a"), Punktwert(plan.punktwertC), Geld(p),
             Geld(honorar));
  if (plan.porto > Currency()) betrag(v_.GetSprachText("200229"), plan.porto);
  if (plan.labFremd > Currency()) betrag(v_.GetSprachText("200227b"), plan.labFremd);
  if (plan.labEig > Currency()) betrag(v_.GetSprachText("200227c"), plan.labEig);

  const Currency gesamt = plan.labFremd + plan.labEig + plan.porto + honorar;
  const AnsiString gesamtText = v_.GetSprachText("200228a");
  strich();
  betrag(gesamtText, gesamt);
  if (plan.metall > Currency()) betrag(v_.GetSprachText("200230"), plan.metall);
  strich();
  const Currency ohneMetall = gesamt - plan.metall;
  betrag(v_.GetSprachText("200231"), ohneMetall);

  const Currency z1 = RundeC((ohneMetall / Currency(100)) * Currency(plan.zuschussProzent), 2, "");
  if (z1 > Currency())
    out_->AddF("Davon %3d%-71s %9s", plan.zuschussProzent, v_.GetSprachText("200232"), Geld(z1));
  const Currency kronen = plan.zuschussBetrag * Currency(plan.anzKrone);
  if (plan.anzKrone > 0)
    out_->AddF("%-69s %2d x %5s %9s", v_.GetSprachText("200233"), plan.anzKrone, Geld(plan.zuschussBetrag),
               Geld(kronen));
  strich();
  const Currency zuschuss = z1 + kronen;
  betrag(v_.GetSprachText("200234"), zuschuss);
  out_->AddF("%30s%s", "", v_.GetSprachText("200235c"));
  betrag(gesamtText, gesamt);
  betrag(v_.GetSprachText("200234a"), zuschuss);
  strich();
  const Currency patient = gesamt - zuschuss;
  betrag(v_.GetSprachText("200235"), patient);

  const std::array<Currency, 4> plan1 = Mehrkosten(plan.zusPlan1);
  const std::array<Currency, 4> plan2 = Mehrkosten(plan.zusPlan2);
  Currency mitMehrkosten = patient;
  for (std::size_t i = 0; i < std::size(kMehrkosten); ++i) {
    const Currency c = i < 4 ? plan1[i] : plan2[i - 4];
    if (c != Currency()) betrag(kMehrkosten[i], c);
    mitMehrkosten += c;
  }
  strich();
  const AnsiString mitMehrkostenText = v_.GetSprachText("200235a");
  betrag(mitMehrkostenText, mitMehrkosten);
  out_->Add(tab_ ? AnsiString("=========") : AnsiString(81, ' ') + "=========");

  if (StrToCurr(v_.GetRechnBetrag(rechnNr, "re_betrag", false)) != mitMehrkosten)
    ShowMessage(v_.GetSprachText("500316") + "\n\n" + mitMehrkostenText + " " + v_.GetSprachText("500317"));
}

}  // namespace

void Vergleich::HkpRechnLeistTab(int rechnNr, TStrings* out, signed char modus, bool tab) {
  HkpTabelle(*this, DM(), out, modus, tab).Baue(rechnNr);
}

int Vergleich::GetLeistGruppe(const AnsiString& nr, int katalog) {
  TDatModRText& d = DM();
  switch (katalog) {
    case 0: return d.SucheBema(nr) ? d.TableBema.FieldByName("ba_grup").AsInteger() : 0;
    case 1: return d.SucheGoz(nr) ? d.TableGoz.FieldByName("goz_gruppe").AsInteger() : 0;
    case 2: return 0;
    default: return 10;
  }
}
