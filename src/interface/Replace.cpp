// One placeholder of a template: the special names of headers, footers, pictures and the
// duplicate mark, and every other name through the placeholder engine.
#include <array>
#include <span>
#include <string_view>

#include "engine/Vergleich_func.h"
#include "interface/ReplaceContainer.h"
#include "interface/RohtextReplace.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"

namespace {

enum class Marke { Kopf, Kopf2, Fuss, KopfBild, Bild, Duplikat };

// The compare order decides: the first marker found anywhere in the name wins.
constexpr std::array<std::pair<std::string_view, Marke>, 6> kMarken{{
    {"#KOPF#", Marke::Kopf},
    {"#KOPF2#", Marke::Kopf2},
    {"#FUSS#", Marke::Fuss},
    {"#KOPF_BILD#", Marke::KopfBild},
    {"#BILD#", Marke::Bild},
    {"#DUPLIKAT#", Marke::Duplikat},
}};

// The picture path between the angle brackets of "#BILD# <path>".
AnsiString BildPfad(AnsiString rest) {
  if (const auto p = rest.find('<'); p != AnsiString::npos) rest = Trim(rest.substr(p + 1));
  if (const auto p = rest.rfind('>'); p != AnsiString::npos) rest.erase(p);
  return Trim(rest);
}

}  // namespace

void TRohtextReplace::Replace(const AnsiString& name, TReplaceContainer* out, int suchModus) {
  out->Clear();
  out->VarName = name;
  out->ErgebnisTyp = ergKeineVar;
  try {
    for (const auto& [marke, art] : kMarken) {
      if (name.find(marke) == AnsiString::npos) continue;
      // The characters removed are those at the front of the name, as many as the
      // marker has, wherever the marker was found.
      const AnsiString rest = name.size() > marke.size() ? name.substr(marke.size()) : AnsiString();
      switch (art) {
        case Marke::Kopf:
        case Marke::Kopf2:
          // Both header markers take their documents from the one folder KOPF.
          out->Add(SucheDokDatei(RohtextVerz + "KOPF" + PathDelim + rest, suchModus));
          out->ErgebnisTyp = ergDokument;
          break;
        case Marke::Fuss:
          out->Add(SucheDokDatei(RohtextVerz + "FUSS" + PathDelim + rest, suchModus));
          out->ErgebnisTyp = ergDokument;
          break;
        case Marke::KopfBild:
          out->SetText(Trim(rest));
          out->ErgebnisTyp = ergBild;
          break;
        case Marke::Bild:
          out->SetText(BildPfad(rest));
          out->ErgebnisTyp = ergBild;
          break;
        case Marke::Duplikat:
          out->Add("");
          out->ErgebnisTyp = ergDuplikat;
          break;
      }
      return;
    }

    // The constructor has reported a missing engine; every other name is then unknown.
    if (Vergl == nullptr) return;
    const AnsiString wert = Vergl->GetVarText(name);
    // The kind comes from the entry the name hit: a value is text from the database or
    // the host, and a stored "#GiroCode#" or "#@tabliza#" is no payment code and no block.
    switch (Vergl->ArtDesNamens(name)) {
      case Vergleich::Namensart::unbekannt:
        out->ErgebnisTyp = ergKeineVar;
        break;
      case Vergleich::Namensart::block:
        out->ErgebnisTyp = ergBlock;
        Vergl->GetVarBlock(out, name);
        break;
      case Vergleich::Namensart::wert:
        if (name == "#BildUnterschrift#" && !wert.empty()) {
          // The pad has just saved the drawing, and the value is where: beside the host's
          // executable. A pad closed without OK saved nothing, and its empty value inserts
          // nothing, so no earlier signature of another patient gets in.
          out->Add(wert);
          out->ErgebnisTyp = ergUnterschr;
        } else if (name == "#GiroCode#" && wert == "#GiroCode#") {
          // The payment code's picture has been written.
          out->SetText("#GiroCode#");
          out->ErgebnisTyp = ergGiroCode;
        } else {
          out->Add(wert);
          out->ErgebnisTyp = ergText;
        }
        break;
    }
  } catch (const Exception& e) {
    out->ErgebnisTyp = ergKeineVar;
    MessageBox(e.Message, "TRohtextReplace::Replace", MB_ICONSTOP);
  }
}

AnsiString TRohtextReplace::SucheDokDatei(const AnsiString& pfad, int modus) {
  static constexpr std::string_view modus0[] = {".doc", ".rtf", ".txt"};
  static constexpr std::string_view modus1[] = {".doc", ".rtf", ".txt", ".sxw", ".sdw", ".odt", ".xml"};
  static constexpr std::string_view modus2[] = {".txt"};
  std::span<const std::string_view> endungen;
  switch (modus) {
    case 0: endungen = modus0; break;
    case 1: endungen = modus1; break;
    case 2: endungen = modus2; break;
    default: return pfad;
  }
  if (FileExists(pfad)) return pfad;
  for (const auto endung : endungen) {
    AnsiString versuch = pfad;
    versuch += endung;
    if (FileExists(versuch)) return versuch;
  }
  return pfad;
}
