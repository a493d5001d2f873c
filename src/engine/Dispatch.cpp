// The block dispatch: each builder of the name table with the layout of its arguments. The
// call and its written form come from the same layout, so they cannot disagree.
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "data/DatModRohT.h"
#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "platform/Exceptions.h"

namespace namen {
namespace {

// The arguments of a builder after the engine object, one character each: "n" the
// document number, "p" the patient, "l" the list, "t" the entry's text, a digit the
// entry's flag of that index.
template <std::size_t N>
struct Form {
  char s[N]{};
  consteval Form(const char (&f)[N]) {  // NOLINT: a literal becomes the template argument
    for (std::size_t i = 0; i < N; ++i) s[i] = f[i];
  }
  static constexpr std::size_t size = N - 1;
};

template <typename F>
struct Parameter;
template <typename R, typename... P>
struct Parameter<R (Vergleich::*)(P...)> {
  using Typen = std::tuple<P...>;
};

// One argument: the layout character decides what is passed, the builder's parameter
// type how; a layout that does not fit the signature does not compile.
template <typename P, char c>
auto Argument(const TDatModRText& d, const Eintrag& e, TStrings* out) {
  using T = std::remove_cvref_t<P>;
  if constexpr (c == 'n' || c == 'p') {
    static_assert(std::is_same_v<T, int>, "a number goes to an int");
    return c == 'n' ? d.RechnNr : d.PatNr;
  } else if constexpr (c == 'l') {
    static_assert(std::is_same_v<T, TStrings*>, "the list goes to a TStrings*");
    return out;
  } else if constexpr (c == 't') {
    static_assert(std::is_same_v<T, AnsiString>, "the text goes to an AnsiString");
    return AnsiString(e.text);
  } else {
    static_assert(c >= '0' && c <= '5', "a flag index is 0 .. 5");
    constexpr std::size_t i = static_cast<std::size_t>(c - '0');
    if constexpr (std::is_same_v<T, bool>) return e.a[i] != 0;
    else {
      static_assert(std::is_same_v<T, signed char> || std::is_same_v<T, int>, "a flag goes to a number");
      return static_cast<T>(e.a[i]);
    }
  }
}

template <auto Fn, Form F, std::size_t... I>
void RufeMit(Vergleich& v, const Eintrag& e, TStrings* out, std::index_sequence<I...>) {
  using Typen = typename Parameter<decltype(Fn)>::Typen;
  static_assert(sizeof...(I) == std::tuple_size_v<Typen>, "the layout names every argument");
  const TDatModRText& d = DM();
  // A builder's total is for the tables that embed it; a block shows only the lines.
  (void)(v.*Fn)(Argument<std::tuple_element_t<I, Typen>, F.s[I]>(d, e, out)...);
}

template <auto Fn, Form F>
void Rufe(Vergleich& v, const Eintrag& e, TStrings* out) {
  RufeMit<Fn, F>(v, e, out, std::make_index_sequence<F.size>{});
}

using RufFn = void (*)(Vergleich&, const Eintrag&, TStrings*);

struct Plan {
  const char* builder;
  const char* form;  // the layout of its arguments, as above
  RufFn rufe;
  const char* nummer = "number";  // what the document number is, in the written form
};

template <auto Fn, Form F>
constexpr Plan Baue(const char* builder) {
  return {builder, F.s, &Rufe<Fn, F>};
}

// The patient member a memo entry names.
const AnsiString& MemoText(const TDatModRText& d, std::string_view member) {
  if (member == "PatDiagnose") return d.PatDiagnose;
  if (member == "PatAnamnese") return d.PatAnamnese;
  if (member == "PatKommentar") return d.PatKommentar;
  throw ERangeError();
}

Plan PlanVon(Bau b) {
  switch (b) {
    case Bau::RechnAnAnschr:
      return {"inline RechnAnAnschr", "", [](Vergleich& v, const Eintrag&, TStrings* out) {
                v.AnschriftBlock(out, true);
              }};
    case Bau::PatAnschr:
      return {"inline PatAnschr", "", [](Vergleich& v, const Eintrag&, TStrings* out) {
                v.AnschriftBlock(out, false);
              }};
    case Bau::KasAnschr:
      return {"inline KasAnschr", "", [](Vergleich& v, const Eintrag&, TStrings* out) { v.KasAnschrBlock(out); }};
    case Bau::ZusatzDatei:
      return {"inline file of the additional text", "",
              [](Vergleich& v, const Eintrag&, TStrings* out) { v.ZusatzDateiBlock(out); }};
    case Bau::SeitenDatei:
      return {"inline side file", "t",
              [](Vergleich& v, const Eintrag& e, TStrings* out) { v.SeitenDateiBlock(out, e.text); }};
    case Bau::Memo:
      return {"inline memo", "t", [](Vergleich& v, const Eintrag& e, TStrings* out) {
                v.MemoBlock(out, MemoText(DM(), e.text));
              }};
    case Bau::PatKennzeichen:
      return {"inline PatKennzeichen", "",
              [](Vergleich& v, const Eintrag&, TStrings* out) { v.PatKennzeichenBlock(out); }};
    case Bau::MkfKvaTab:
      // The block puts the additional plan's number into RechnNr and runs the
      // additional-plan table with the flags of this entry (RufeBauer).
      return {"inline MkfKvaTab: GetZusPlan1, then MkfLeistTab", PlanVon(Bau::MkfLeistTab).form,
              [](Vergleich& v, const Eintrag&, TStrings* out) { v.MkfKvaTabBlock(out); }, "additional-plan number"};
    case Bau::GetArztAnschrift: return Baue<&Vergleich::GetArztAnschrift, "pl0t">("GetArztAnschrift");
    case Bau::RechnBetragGgfAnzahlung:
      return Baue<&Vergleich::RechnBetragGgfAnzahlung, "nl">("RechnBetragGgfAnzahlung");
    case Bau::ZahlOderAbbuch: return Baue<&Vergleich::ZahlOderAbbuch, "nl">("ZahlOderAbbuch");
    case Bau::RechnLeistTab: return Baue<&Vergleich::RechnLeistTab, "nl01234">("RechnLeistTab");
    case Bau::HkpRechnLeistTab: return Baue<&Vergleich::HkpRechnLeistTab, "nl01">("HkpRechnLeistTab");
    case Bau::RechnLeistTabVergleich:
      return Baue<&Vergleich::RechnLeistTabVergleich, "nl">("RechnLeistTabVergleich");
    case Bau::GetRechnDiagnose: return Baue<&Vergleich::GetRechnDiagnose, "nl">("GetRechnDiagnose");
    case Bau::RechnTabKfo: return Baue<&Vergleich::RechnTabKfo, "nl">("RechnTabKfo");
    case Bau::GetRechnRatenTab: return Baue<&Vergleich::GetRechnRatenTab, "l">("GetRechnRatenTab");
    case Bau::GetHkpRechnNotiz: return Baue<&Vergleich::GetHkpRechnNotiz, "ln">("GetHkpRechnNotiz");
    case Bau::GetKvaNotiz: return Baue<&Vergleich::GetKvaNotiz, "ln">("GetKvaNotiz");
    case Bau::GetZPlNotiz: return Baue<&Vergleich::GetZPlNotiz, "ln">("GetZPlNotiz");
    case Bau::KvaLeistTab: return Baue<&Vergleich::KvaLeistTab, "nl0123">("KvaLeistTab");
    case Bau::MkfLeistTab: return Baue<&Vergleich::MkfLeistTab, "0nl1234">("MkfLeistTab");
    case Bau::ProthPlanung: return Baue<&Vergleich::ProthPlanung, "l0">("ProthPlanung");
    case Bau::LabListeTab: return Baue<&Vergleich::LabListeTab, "nl012345">("LabListeTab");
    case Bau::LabBefund: return Baue<&Vergleich::LabBefund, "l0">("LabBefund");
    case Bau::LabAuftragNotiz: return Baue<&Vergleich::LabAuftragNotiz, "0l">("LabAuftragNotiz");
    case Bau::LabAuftragTab: return Baue<&Vergleich::LabAuftragTab, "0l">("LabAuftragTab");
    case Bau::ELabKonfErklEU: return Baue<&Vergleich::ELabKonfErklEU, "l0">("ELabKonfErklEU");
    case Bau::AbschlLeistBEMA: return Baue<&Vergleich::AbschlLeistBEMA, "l">("AbschlLeistBEMA");
    case Bau::KfoPlanMemo: return Baue<&Vergleich::KfoPlanMemo, "tl">("KfoPlanMemo");
    case Bau::KvaKfoTab: return Baue<&Vergleich::KvaKfoTab, "l01">("KvaKfoTab");
  }
  throw ERangeError();
}

// The written form of a layout; `nummer` names what "n" stands for.
AnsiString Argumente(const Eintrag& e, const char* form, const char* nummer) {
  AnsiString args;
  for (const char* c = form; *c != '\0'; ++c) {
    if (!args.empty()) args += ", ";
    switch (*c) {
      case 'n': args += nummer; break;
      case 'p': args += "patient"; break;
      case 'l': args += "list"; break;
      case 't': args += AnsiString("\"") + e.text + "\""; break;
      default: args += IntToStr(e.a[static_cast<std::size_t>(*c - '0')]); break;
    }
  }
  return args;
}

}  // namespace

void RufeBlock(Vergleich& v, const Eintrag& e, TStrings* out) { PlanVon(e.bau).rufe(v, e, out); }

void RufeBauer(Bau bau, Vergleich& v, const Eintrag& e, TStrings* out) { PlanVon(bau).rufe(v, e, out); }

AnsiString Aufruf(const Eintrag& e) {
  if (!e.block) return "value";
  const Plan p = PlanVon(e.bau);
  AnsiString s = p.builder;
  const AnsiString args = Argumente(e, p.form, p.nummer);
  if (!args.empty()) s += "(" + args + ")";
  return s;
}

}  // namespace namen
