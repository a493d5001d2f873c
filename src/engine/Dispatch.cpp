// The block dispatch: what each builder of the name table is called with. The document
// number is the context's; the flags come from the entry.
#include "data/DatModRohT.h"
#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"

namespace namen {

void RufeBlock(Vergleich& v, const Eintrag& e, TStrings* out) {
  TDatModRText& d = DM();
  const auto& a = e.a;
  const int nr = d.RechnNr;
  switch (e.bau) {
    case Bau::RechnAnAnschr: v.AnschriftBlock(out, true); break;
    case Bau::PatAnschr: v.AnschriftBlock(out, false); break;
    case Bau::KasAnschr: v.KasAnschrBlock(out); break;
    case Bau::GetArztAnschrift: v.GetArztAnschrift(d.PatNr, out, a[0], e.text); break;
    case Bau::ZusatzDatei: v.ZusatzDateiBlock(out); break;
    case Bau::SeitenDatei: v.SeitenDateiBlock(out, e.text); break;
    case Bau::Memo: {
      const AnsiString text = e.name == "#PatDiagnose#"   ? d.PatDiagnose
                              : e.name == "#PatAnamnese#" ? d.PatAnamnese
                                                          : d.PatKommentar;
      v.MemoBlock(out, text);
      break;
    }
    case Bau::PatKennzeichen: v.PatKennzeichenBlock(out); break;
    case Bau::MkfKvaTab: v.MkfKvaTabBlock(out); break;
    case Bau::RechnBetragGgfAnzahlung: v.RechnBetragGgfAnzahlung(nr, out); break;
    case Bau::ZahlOderAbbuch: v.ZahlOderAbbuch(nr, out); break;
    case Bau::RechnLeistTab: v.RechnLeistTab(nr, out, a[0], a[1], a[2] != 0, a[3] != 0, a[4] != 0); break;
    case Bau::HkpRechnLeistTab: v.HkpRechnLeistTab(nr, out, a[0], a[1] != 0); break;
    case Bau::RechnLeistTabVergleich: v.RechnLeistTabVergleich(nr, out); break;
    case Bau::GetRechnDiagnose: v.GetRechnDiagnose(nr, out); break;
    case Bau::RechnTabKfo: v.RechnTabKfo(nr, out); break;
    case Bau::GetRechnRatenTab: v.GetRechnRatenTab(out); break;
    case Bau::GetHkpRechnNotiz: v.GetHkpRechnNotiz(out, nr); break;
    case Bau::GetKvaNotiz: v.GetKvaNotiz(out, nr); break;
    case Bau::GetZPlNotiz: v.GetZPlNotiz(out, nr); break;
    case Bau::KvaLeistTab: v.KvaLeistTab(nr, out, a[0] != 0, a[1], a[2] != 0, a[3] != 0); break;
    case Bau::MkfLeistTab:
      // The total is for the tables that embed this one.
      (void)v.MkfLeistTab(a[0] != 0, nr, out, a[1] != 0, a[2] != 0, a[3] != 0, a[4]);
      break;
    case Bau::ProthPlanung: v.ProthPlanung(out, a[0] != 0); break;
    case Bau::LabListeTab:
      (void)v.LabListeTab(nr, out, a[0], a[1] != 0, a[2] != 0, a[3] != 0, a[4] != 0, a[5]);
      break;
    case Bau::LabBefund: v.LabBefund(out, a[0] != 0); break;
    case Bau::LabAuftragNotiz: v.LabAuftragNotiz(a[0], out); break;
    case Bau::LabAuftragTab: v.LabAuftragTab(a[0], out); break;
    case Bau::ELabKonfErklEU: v.ELabKonfErklEU(out, a[0]); break;
    case Bau::AbschlLeistBEMA: v.AbschlLeistBEMA(out); break;
    case Bau::KfoPlanMemo: v.KfoPlanMemo(e.text, out); break;
    case Bau::KvaKfoTab: v.KvaKfoTab(out, a[0] != 0, a[1] != 0); break;
  }
}

namespace {

// How the arguments of each builder are laid out around the flags: "n" the number, "p"
// the patient, "l" the list, "t" the text, a digit the flag of that index.
struct Form {
  const char* builder;
  const char* args;
};

Form FormVon(Bau b) {
  switch (b) {
    case Bau::RechnAnAnschr: return {"inline RechnAnAnschr", ""};
    case Bau::PatAnschr: return {"inline PatAnschr", ""};
    case Bau::KasAnschr: return {"inline KasAnschr", ""};
    case Bau::GetArztAnschrift: return {"GetArztAnschrift", "pl0t"};
    case Bau::ZusatzDatei: return {"inline file of the additional text", ""};
    case Bau::SeitenDatei: return {"inline side file", "t"};
    case Bau::Memo: return {"inline memo", "t"};
    case Bau::PatKennzeichen: return {"inline PatKennzeichen", ""};
    case Bau::MkfKvaTab: return {"inline MkfKvaTab: GetZusPlan1, then MkfLeistTab", "0zl1234"};
    case Bau::RechnBetragGgfAnzahlung: return {"RechnBetragGgfAnzahlung", "nl"};
    case Bau::ZahlOderAbbuch: return {"ZahlOderAbbuch", "nl"};
    case Bau::RechnLeistTab: return {"RechnLeistTab", "nl01234"};
    case Bau::HkpRechnLeistTab: return {"HkpRechnLeistTab", "nl01"};
    case Bau::RechnLeistTabVergleich: return {"RechnLeistTabVergleich", "nl"};
    case Bau::GetRechnDiagnose: return {"GetRechnDiagnose", "nl"};
    case Bau::RechnTabKfo: return {"RechnTabKfo", "nl"};
    case Bau::GetRechnRatenTab: return {"GetRechnRatenTab", "l"};
    case Bau::GetHkpRechnNotiz: return {"GetHkpRechnNotiz", "ln"};
    case Bau::GetKvaNotiz: return {"GetKvaNotiz", "ln"};
    case Bau::GetZPlNotiz: return {"GetZPlNotiz", "ln"};
    case Bau::KvaLeistTab: return {"KvaLeistTab", "nl0123"};
    case Bau::MkfLeistTab: return {"MkfLeistTab", "0nl1234"};
    case Bau::ProthPlanung: return {"ProthPlanung", "l0"};
    case Bau::LabListeTab: return {"LabListeTab", "nl012345"};
    case Bau::LabBefund: return {"LabBefund", "l0"};
    case Bau::LabAuftragNotiz: return {"LabAuftragNotiz", "0l"};
    case Bau::LabAuftragTab: return {"LabAuftragTab", "0l"};
    case Bau::ELabKonfErklEU: return {"ELabKonfErklEU", "l0"};
    case Bau::AbschlLeistBEMA: return {"AbschlLeistBEMA", "l"};
    case Bau::KfoPlanMemo: return {"KfoPlanMemo", "tl"};
    case Bau::KvaKfoTab: return {"KvaKfoTab", "l01"};
  }
  throw ERangeError();
}

}  // namespace

AnsiString Aufruf(const Eintrag& e) {
  if (!e.block) return "value";
  const Form f = FormVon(e.bau);
  AnsiString s = f.builder;
  AnsiString args;
  for (const char* c = f.args; *c != '\0'; ++c) {
    if (!args.empty()) args += ", ";
    switch (*c) {
      case 'n': args += "number"; break;
      case 'p': args += "patient"; break;
      case 'z': args += "additional-plan number"; break;
      case 'l': args += "list"; break;
      case 't': args += AnsiString("\"") + e.text + "\""; break;
      default: args += IntToStr(e.a[static_cast<std::size_t>(*c - '0')]); break;
    }
  }
  if (!args.empty()) s += "(" + args + ")";
  return s;
}

}  // namespace namen
