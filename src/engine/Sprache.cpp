// Language texts of the work folder and the word wrap that every table uses.
#include <array>
#include <functional>
#include <string_view>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace {

// The characters a line may end with, by byte.
constexpr std::array<bool, 256> kTrennzeichen = [] {
  std::array<bool, 256> t{};
  for (const unsigned char c : {' ', '/', '-', ',', '.', ';', ':'}) t[c] = true;
  return t;
}();

bool IstTrennzeichen(char c) { return kTrennzeichen[static_cast<unsigned char>(c)]; }

// What trimming drops: the control characters and the blank.
bool IstWeiss(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Cuts `text` into lines of at most `breite` characters, at most `max` of them (negative:
// no limit), and hands each trimmed line to `zeile` as a view into `text`. A width below
// 1 would never end the text: it gives no line.
// `text` without the control characters and blanks at either end.
std::string_view Getrimmt(std::string_view text) {
  const char* von = text.data();
  const char* bis = von + text.size();
  while (von != bis && IstWeiss(*von)) ++von;
  while (von != bis && IstWeiss(bis[-1])) --bis;
  return std::string_view(von, static_cast<std::size_t>(bis - von));
}

template <typename F>
void Umbrechen(std::string_view text, int breite, int max, F&& zeile) {
  if (breite < 1) return;
  const auto w = static_cast<std::size_t>(breite);
  // Most texts fit on one line: that line is the text, trimmed (a blank text gives one
  // empty line, the empty text none).
  if (text.size() <= w) {
    if (!text.empty() && max != 0) zeile(Getrimmt(text));
    return;
  }
  int zeilen = 0;
  const char* rest = text.data();
  const char* const ende = rest + text.size();
  while (rest != ende && (max < 0 || zeilen < max)) {
    const auto laenge = static_cast<std::size_t>(ende - rest);
    std::size_t cut = laenge;
    if (laenge > w) {
      // After the last separator within the width, else at the width.
      cut = w;
      for (std::size_t i = w; i >= 1; --i) {
        if (IstTrennzeichen(rest[i - 1])) {
          cut = i;
          break;
        }
      }
    }
    const char* von = rest;
    const char* bis = rest + cut;
    while (von != bis && IstWeiss(*von)) ++von;
    while (von != bis && IstWeiss(bis[-1])) --bis;
    if (von == bis && laenge > w) {
      // Nothing but blanks before the cut of a rest that goes on (a blank after a full
      // line): an empty line here would end the tables' lines and lose the rest. The
      // blanks go instead, and the rest is wrapped from its first character.
      while (rest != ende && IstWeiss(*rest)) ++rest;
      continue;
    }
    zeile(std::string_view(von, static_cast<std::size_t>(bis - von)));
    ++zeilen;
    rest += cut;
  }
}

}  // namespace

// The file is looked at on every call of the host, as if it were opened anew: a missing
// file is reported for every text, and a file written or replaced since is read again.
// Within one call (one name of a block request) the first look stands for the texts that
// follow. Only a file whose stamp shows it unchanged is not read and parsed again; outside
// the calls of the host (no NeuerAufruf yet) every text looks at the file.
AnsiString Vergleich::GetSprachText(const AnsiString& schluessel) {
  if (schluessel.empty()) throw ERangeError();
  const bool erste = static_cast<unsigned char>(schluessel.front()) < static_cast<unsigned char>('7');
  Sprachdatei& s = sprachdateien_[erste ? 0 : 1];
  const AnsiString& ordner = DM().ArbVerz;
  if (s.pfad.empty() || s.ordner != ordner) {
    s.ini.reset();
    s.gesehen = 0;
    s.ordner = ordner;
    s.pfad = ordner + (erste ? "sprache.ini" : "sprache2.ini");
  }
  if (aufruf_ != 0 && s.gesehen == aufruf_) {
    if (!s.ini) {
      MessageBox(s.pfad + " wurde nicht gefunden!", "Warnung", MB_OK);
      return {};
    }
  } else {
    FileStamp stand;
    if (!GetFileStamp(s.pfad, stand)) {
      s.ini.reset();
      s.gesehen = aufruf_;
      MessageBox(s.pfad + " wurde nicht gefunden!", "Warnung", MB_OK);
      return {};
    }
    if (!s.ini || s.frisch || s.stand != stand) {
      // A file that cannot be read holds no texts, as for the profile functions. The same
      // content as before keeps the texts looked up in it.
      std::string inhalt;
      int fehler = 0;
      if (!ReadFileContent(s.pfad, inhalt, fehler)) inhalt.clear();
      s.stand = stand;
      s.frisch = FileStampIsRecent(stand);
      if (!s.ini || inhalt != s.inhalt) {
        s.ini.emplace(s.pfad, inhalt);
        s.inhalt = std::move(inhalt);
        s.texte.clear();
      }
    }
    s.gesehen = aufruf_;
  }
  const auto gefunden = s.texte.find(schluessel);
  if (gefunden != s.texte.end()) return gefunden->second;
  const AnsiString abschnitt(1, schluessel.front());
  return s.texte.emplace(schluessel, s.ini->ReadString(abschnitt, schluessel, "")).first->second;
}

void Vergleich::TextUmbruch(const AnsiString& text, AnsiString* zeilen, signed char maxZeilen, signed char breite) {
  if (zeilen == nullptr || maxZeilen < 1) return;
  // The text is one of the entries: the entries are emptied before the text is wrapped.
  const std::less<const AnsiString*> vor;
  if (!vor(&text, zeilen) && vor(&text, zeilen + maxZeilen)) {
    for (int i = 0; i < maxZeilen; ++i) zeilen[i].clear();
    return;
  }
  AnsiString* zeile = zeilen;
  // Assigned in place: a line keeps the room its entry had. The entries after the last
  // line are emptied; the tables hand in the same array for every position, whose entries
  // after the first few lines are mostly empty already.
  Umbrechen(text, breite, maxZeilen, [&](std::string_view z) { (zeile++)->assign(z); });
  AnsiString* const ende = zeilen + maxZeilen;
  for (; ende - zeile >= 4; zeile += 4)
    if ((zeile[0].size() | zeile[1].size() | zeile[2].size() | zeile[3].size()) != 0)
      for (int k = 0; k < 4; ++k) zeile[k].clear();
  for (; zeile != ende; ++zeile) zeile->clear();
}

void Vergleich::TextUmbruchListe(const AnsiString& text, TStrings* liste, signed char breite) {
  liste->Clear();
  Umbrechen(text, breite, -1, [&](std::string_view z) { liste->Add(z); });
}

AnsiString Vergleich::TextTrennen(const AnsiString& text) {
  const auto p = text.find("^ ");
  return p == AnsiString::npos ? text : text.substr(0, p);
}

bool Vergleich::IstDreistelligeNr(const AnsiString& text) {
  int nummer = 0;
  return text.size() == 3 && TryStrToInt(text, nummer) && nummer > 0;
}
