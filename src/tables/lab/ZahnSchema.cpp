// The text dental chart of a plan's findings, its fixed sample, and the two blocks that
// draw it: the chart of a laboratory slip's plan and the chart of the denture planning.
#include <array>
#include <vector>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "engine/WertHilfen.h"
#include "platform/Sprintf.h"

namespace {

using werte::SchliesseAmEnde;

constexpr int kLetzterZahn = 48;
// Tooth numbers up to this one belong to the upper jaw.
constexpr int kLetzterOben = 28;

constexpr std::array<int, 16> kOben = {18, 17, 16, 15, 14, 13, 12, 11, 21, 22, 23, 24, 25, 26, 27, 28};
constexpr std::array<int, 16> kUnten = {48, 47, 46, 45, 44, 43, 42, 41, 31, 32, 33, 34, 35, 36, 37, 38};

constexpr const char* kFest =
    "%-4s %-4s %-4s %-4s %-4s %-4s %-4s %-4s|%-4s %-4s %-4s %-4s %-4s %-4s %-4s %-4s";
constexpr const char* kTab =
    "%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s\t%-4s";

constexpr const char* kRahmenStrich =
    "  |---------------------------------------|---------------------------------------|";

// Cells of one tooth position; index 0 is unused so that the tooth number is the index.
using Zellen = std::array<AnsiString, kLetzterZahn + 1>;

AnsiString Befundtext(const AnsiString& befund) {
  if (befund == "wsa" || befund == "wsg" || befund == "wsk") return "ww";
  if (befund == "fi") return "f";
  if (befund == "nb") return {};
  return befund;
}

// A code of one or two characters stands under the two digits of its tooth number.
AnsiString Planzelle(const AnsiString& kuerzel) { return kuerzel.size() < 3 ? " " + kuerzel : kuerzel; }

AnsiString Zeile(const char* marke, const Zellen& zellen, const std::array<int, 16>& zaehne, bool tab) {
  std::vector<SprintfArg> args;
  args.reserve(zaehne.size());
  for (const int z : zaehne) args.emplace_back(std::string_view(zellen[z]));
  return marke + SprintfV(tab ? kTab : kFest, args) + "|";
}

// "1" and "2" of the column Plan_typ, compared as whole texts.
struct Planflags {
  bool hkp = false;
  bool typ1 = false;
  bool typ2 = false;
};

Planflags LeseZePlan(const TPSQLQuery& zePlan) {
  const AnsiString typ = zePlan.FieldByName("Plan_typ").AsString();
  return {!zePlan.FieldByName("hkp_art").AsString().empty(), typ == "1", typ == "2"};
}

}  // namespace

void Vergleich::ZahnSchema(TStrings* out, TPSQLQuery& befund, bool tab, bool mitTP, bool planModus, bool tpMitte) {
  TDatModRText& d = DM();
  SchliesseAmEnde symbole(d.TablePlansymb);

  Zellen befunde, mitte, dritte;
  bool markeOben = false;
  bool markeUnten = false;
  const bool mitDritter = mitTP || tpMitte;

  // Every row is read before a line is written, so that a bad tooth number leaves no
  // half chart behind.
  befund.First();
  while (!befund.Eof()) {
    const int zahn = StrToInt(befund.FieldByName("zahn").AsString());
    // The chart has no place for another number; such a row neither fills a cell nor
    // marks a jaw.
    if (zahn >= 1 && zahn <= kLetzterZahn) {
      befunde[zahn] = " " + Befundtext(befund.FieldByName("befund").AsString());
      mitte[zahn] = Planzelle(d.GetPlanKuerzel(befund.FieldByName(tpMitte ? "tp" : "leistung").AsString()));
      dritte[zahn].clear();
      if (mitDritter)
        dritte[zahn] = Planzelle(d.GetPlanKuerzel(befund.FieldByName(tpMitte ? "leistung" : "TP").AsString()));
      if (planModus && !Trim(dritte[zahn]).empty()) (zahn <= kLetzterOben ? markeOben : markeUnten) = true;
    }
    befund.Next();
  }

  bool dritteZeile = mitTP;
  if (mitTP && planModus) {
    if (markeOben)
      for (int z = 11; z <= 28; ++z) mitte[z] = dritte[z];
    if (markeUnten)
      for (int z = 31; z <= 48; ++z) mitte[z] = dritte[z];
    dritteZeile = false;
  }

  const char* marke = planModus ? "P |" : "R |";
  if (dritteZeile) out->Add(Zeile("TP|", dritte, kOben, tab));
  out->Add(Zeile(marke, mitte, kOben, tab));
  out->Add(Zeile("B |", befunde, kOben, tab));
  if (tab) {
    out->Add(" 18 \t 17 \t 16 \t 15 \t 14 \t 13 \t 12 \t 11 \t 21 \t 22 \t 23 \t 24 \t 25 \t 26 \t 27 \t 28 ");
    out->Add("-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----\t-----");
    out->Add(" 48 \t 47 \t 46 \t 45 \t 44 \t 43 \t 42 \t 41 \t 31 \t 32 \t 33 \t 34 \t 35 \t 36 \t 37 \t 38 ");
  } else {
    out->Add(kRahmenStrich);
    out->Add("  | 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 |");
    out->Add(kRahmenStrich);
    out->Add("  | 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 |");
    out->Add(kRahmenStrich);
  }
  out->Add(Zeile("B |", befunde, kUnten, tab));
  out->Add(Zeile(marke, mitte, kUnten, tab));
  if (dritteZeile) out->Add(Zeile("TP|", dritte, kUnten, tab));
}

void Vergleich::ZahnSchemaBeispiel(TStrings* out) {
  const AnsiString leer = AnsiString(39, ' ') + "|" + AnsiString(39, ' ');
  out->Add("Planung:");
  out->Add("");
  out->Add(" KM   K                                |                                       ");
  out->Add(" w    w                                |                                       ");
  out->Add(" 18   17   16   15   14   13   12   11 | 21   22   23   24   25   26   27   28 ");
  out->Add(AnsiString(79, '-'));
  out->Add(" 48   47   46   45   44   43   42   41 | 31   32   33   34   35   36   37   38 ");
  out->Add(leer);
  out->Add(leer);
}

void Vergleich::LabBefund(TStrings* out, bool tab) {
  TDatModRText& d = DM();
  if (d.PatNr == 0) {
    ZahnSchemaBeispiel(out);
    return;
  }
  if (!d.SucheLmb(d.RechnNr)) return;
  if (d.TableLmb.FieldByName("lmb_plan_art").AsInteger() != 1) return;
  const int planNr = d.TableLmb.FieldByName("lmb_plan_nr").AsInteger();
  SchliesseAmEnde lmb(d.TableLmb);
  // A slip without a plan number has no plan: plan 0 is never drawn in its place.
  if (planNr == 0) return;

  SchliesseAmEnde zePlan(d.TableZePlan);
  if (d.SucheZePlan(planNr)) {
    d.SucheZeBefund(d.TableZePlan.FieldByName("plan_nr").AsInteger());
    SchliesseAmEnde befund(d.TableZeBefund);
    const Planflags p = LeseZePlan(d.TableZePlan);
    const bool hkp1 = p.hkp && p.typ1;
    const bool hkp2 = p.hkp && p.typ2;
    ZahnSchema(out, d.TableZeBefund, tab, hkp1 || hkp2, hkp1 || hkp2, hkp2);
    return;
  }
  SchliesseAmEnde fPlan(d.TablefPlan);
  if (d.SuchefPlan(planNr)) {
    d.SuchefBefund(d.TablefPlan.FieldByName("plan_nr").AsInteger());
    SchliesseAmEnde befund(d.TablefBefund);
    ZahnSchema(out, d.TablefBefund, tab, false, false, false);
  }
}

void Vergleich::ProthPlanung(TStrings* out, bool formR) {
  TDatModRText& d = DM();
  SchliesseAmEnde zePlan(d.TableZePlan);
  if (d.SucheZePlan(d.RechnNr)) {
    d.SucheZeBefund(d.TableZePlan.FieldByName("plan_nr").AsInteger());
    SchliesseAmEnde befund(d.TableZeBefund);
    const Planflags p = LeseZePlan(d.TableZePlan);
    if (p.hkp && p.typ1)
      ZahnSchema(out, d.TableZeBefund, false, true, false, false);
    else
      ZahnSchema(out, d.TableZeBefund, false, false, false, formR);
    return;
  }
  SchliesseAmEnde fPlan(d.TablefPlan);
  if (d.SuchefPlan(d.RechnNr)) {
    d.SuchefBefund(d.TablefPlan.FieldByName("plan_nr").AsInteger());
    SchliesseAmEnde befund(d.TablefBefund);
    ZahnSchema(out, d.TablefBefund, false, false, false, false);
  }
}
