// The host interface of the library: thin exports over the one engine object. Each checks
// that the engine object exists, converts its arguments, calls one operation and copies
// the answer into the caller's buffers. Nothing is thrown across the interface: every
// export catches everything and answers its failure (false, an empty text or nothing
// written). A null pointer for a required argument is such a failure, not a crash. Every
// failure is shown, captioned with the operation: the operations show their own, and what
// none of them caught is shown by the export before it answers. The exports that reach
// the engine compute their extended values at full precision whatever the host's thread
// was set to, and give the host its setting back (platform/Fpu.h).
#ifndef TPLMERGE_BUILD
#define TPLMERGE_BUILD
#endif

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"
#include "forms/form_textwahl.h"
#include "forms/form_unterschr.h"
#include "forms/vorbereit.h"
#include "interface/ExportFehler.h"
#include "interface/ReplaceContainer.h"
#include "interface/RohtextReplace.h"
#include "platform/AnsiString.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/Dialogs.h"
#include "platform/Exceptions.h"
#include "platform/Fpu.h"
#include "platform/Sprintf.h"
#include "platform/StringList.h"
#include "tplmerge.h"

namespace {

// The one engine object: null until OpenDB, and again after CloseDB.
TRohtextReplace* g_Replace = nullptr;
// The application object's own window handle, saved by SetApplicationHandle.
void* g_GesicherterHandle = nullptr;

// The host's buffers carry no size: the whole answer and its NUL go in. The host reads up
// to the first NUL, so one inside the text (a file the engine reads may hold it) would cut
// the answer short, in GetTextBlock with every placeholder after it: it goes in as a blank.
void BlankStattNul(char* anfang, char* ende) {
  for (char* p = anfang;; ++p) {
    p = static_cast<char*>(std::memchr(p, '\0', static_cast<std::size_t>(ende - p)));
    if (p == nullptr) break;
    *p = ' ';
  }
}

void Schreibe(char* ziel, const AnsiString& text) {
  std::memcpy(ziel, text.data(), text.size());
  ziel[text.size()] = '\0';
  BlankStattNul(ziel, ziel + text.size());
}

// Appends `text` at `ziel`; answers the end.
char* Haenge(char* ziel, std::string_view text) {
  std::memcpy(ziel, text.data(), text.size());
  return ziel + text.size();
}

// The failure of one placeholder outside Replace's own handling.
void MeldeVariable(const AnsiString& name) {
  try {
    MessageBox(name, "Rohtextvariable konnte nicht gefunden/ersetzt werden.",
               MB_ICONSTOP | MB_SETFOREGROUND | MB_TOPMOST);
  } catch (...) {
  }
}

// A host call that may reach the database: a connection lost since the last call is made
// anew by its first request. A new context (SetData) tries a failed reconnect again at once.
TRohtextReplace* Aufruf(bool neuerKontext = false) {
  if (g_Replace != nullptr) g_Replace->NeuerAufruf(neuerKontext);
  return g_Replace;
}

// A text answer of the engine object into the host's buffer: the empty text without the
// engine object or after a failure.
template <typename F>
void SchreibeAntwort(const char* exportName, char* puffer, F antwort) {
  if (puffer == nullptr) return;
  AnsiString text;
  try {
    if (g_Replace != nullptr) text = antwort(*g_Replace);
  } catch (...) {
    MeldeFehler(exportName);
    text.clear();
  }
  Schreibe(puffer, text);
}

// A document name and its record-card text; both buffers are written, empty on false.
template <typename F>
bool SchreibeDokName(const char* exportName, char* pfad, char* karteiText, F erzeuge) {
  AnsiString p, k;
  bool ok = false;
  try {
    ok = erzeuge(*g_Replace, p, k);
  } catch (...) {
    MeldeFehler(exportName);
    ok = false;
  }
  if (!ok) {
    p.clear();
    k.clear();
  }
  Schreibe(pfad, p);
  Schreibe(karteiText, k);
  return ok;
}

// The four data symbols are defined with their forms and the data module; naming them
// here keeps those objects in the library even where no code of it calls them yet. They
// are named as the library's code declares them: the C names of the public header carry
// one more underscore on targets that prefix C names with one.
[[gnu::used]] void* const kDatenSymbole[] = {&FormUnterschrift, &FormEingText, &FormVorbereit, &DatModRText};

}  // namespace

extern "C" {

TPLMERGE_API void TPLMERGE_CALL SetApplicationHandle(void* window) {
  try {
    g_GesicherterHandle = Application().Handle;
    Application().Handle = window;
  } catch (...) {
    MeldeFehler("SetApplicationHandle");
  }
}

TPLMERGE_API void TPLMERGE_CALL RestoreApplicationHandle(void) {
  try {
    Application().Handle = g_GesicherterHandle;
  } catch (...) {
    MeldeFehler("RestoreApplicationHandle");
  }
}

TPLMERGE_API bool TPLMERGE_CALL OpenDB(const char* arbVerz) {
  const ExtendedPrecision precision;
  if (arbVerz == nullptr) return false;
  try {
    // An engine object still open would be lost with its connection; it goes first.
    delete g_Replace;
    g_Replace = nullptr;
    try {
      RohtextVorbereiten(arbVerz, g_Replace);
    } catch (const Exception& e) {
      MessageBox(e.Message, "OpenDB(...) - Vorbereitung", MB_ICONSTOP);
      if (g_Replace == nullptr) return false;
    } catch (...) {
      // Not the class library's: the preparation cannot be trusted to have set anything.
      MeldeFehler("OpenDB(...) - Vorbereitung");
      return false;
    }
    return g_Replace->OpenDatabase();
  } catch (...) {
    MeldeFehler("OpenDB");
    return false;
  }
}

TPLMERGE_API void TPLMERGE_CALL CloseDB(void) {
  const ExtendedPrecision precision;
  TRohtextReplace* engine = g_Replace;
  g_Replace = nullptr;
  try {
    delete engine;
  } catch (...) {
    MeldeFehler("CloseDB");
  }
}

TPLMERGE_API bool TPLMERGE_CALL PatSuchen(int* /*patNr*/, char* /*name*/, char* /*vorname*/, char* /*gebDatum*/) {
  return false;
}

TPLMERGE_API bool TPLMERGE_CALL SetData(int patNr, int rechnNr, const char* abrAbk, int flag, int formArt,
                                        const char* zusatzText) {
  const ExtendedPrecision precision;
  if (Aufruf(true) == nullptr || abrAbk == nullptr || zusatzText == nullptr) return false;
  try {
    g_Replace->SetPatNr(patNr);
    g_Replace->SetRechnNr(rechnNr);
    g_Replace->SetAbrAbk(abrAbk);
    g_Replace->SetDataFlag(flag);
    g_Replace->SetFormArt(formArt);
    g_Replace->SetZusatzText(zusatzText);
    return g_Replace->Update();
  } catch (...) {
    MeldeFehler("SetData");
    return false;
  }
}

TPLMERGE_API bool TPLMERGE_CALL GetText(const char* name, char* puffer, int* typ) {
  const ExtendedPrecision precision;
  if (Aufruf() == nullptr || name == nullptr || puffer == nullptr || typ == nullptr) return false;
  try {
    const AnsiString varName = name;
    if (SameText(varName, "#<Zahn>#")) {
      Schreibe(puffer, "Zahn");
      *typ = ergText;
      return true;
    }
    try {
      TReplaceContainer antwort;
      g_Replace->Replace(varName, &antwort, 0);
      const AnsiString text = antwort.Text();
      Schreibe(puffer, text);
      *typ = antwort.ErgebnisTyp;
      return true;
    } catch (...) {
      MeldeVariable(varName);
      return false;
    }
  } catch (...) {
    MeldeFehler("GetText");
    return false;
  }
}

TPLMERGE_API bool TPLMERGE_CALL GetTextBlock(const char* namen, char* puffer) {
  const ExtendedPrecision precision;
  if (Aufruf() == nullptr || namen == nullptr || puffer == nullptr) return false;
  try {
    TStringList liste;
    liste.SetText(namen);
    bool ok = true;
    // The answers of the names are kept until the last one, then written once into the
    // host's buffer: "<name>kind|" and the lines, each ended by CR LF, then "</name>".
    struct Antwort {
      const AnsiString* name;
      std::unique_ptr<TReplaceContainer> inhalt;
    };
    std::vector<Antwort> antworten;
    antworten.reserve(static_cast<std::size_t>(liste.Count()));
    for (const AnsiString& name : liste.Lines()) {
      // Each name as a call of its own: a connection lost by one costs that one alone.
      g_Replace->NeuerAufruf();
      try {
        auto c = std::make_unique<TReplaceContainer>();
        g_Replace->Replace(name, c.get(), 0);
        antworten.push_back({&name, std::move(c)});
      } catch (...) {
        // A failure adds nothing for the name.
        MeldeVariable(name);
        ok = false;
      }
    }
    char* ende = puffer;
    for (const Antwort& a : antworten) {
      *ende++ = '<';
      ende = Haenge(ende, *a.name);
      *ende++ = '>';
      ende = Haenge(ende, IntToStr(a.inhalt->ErgebnisTyp));
      *ende++ = '|';
      ende = a.inhalt->WriteText(ende);
      ende = Haenge(ende, "</");
      ende = Haenge(ende, *a.name);
      *ende++ = '>';
    }
    *ende = '\0';
    BlankStattNul(puffer, ende);
    return ok;
  } catch (...) {
    MeldeFehler("GetTextBlock");
    return false;
  }
}

TPLMERGE_API bool TPLMERGE_CALL Create_Zantro_DocName(int patNr, const char* quelle, char* pfad, char* karteiText) {
  const ExtendedPrecision precision;
  if (g_Replace == nullptr || quelle == nullptr || pfad == nullptr || karteiText == nullptr) return false;
  return SchreibeDokName("Create_Zantro_DocName", pfad, karteiText, [&](TRohtextReplace& e, AnsiString& p, AnsiString& k) {
    return e.CreateZantroDocName(patNr, quelle, p, k);
  });
}

TPLMERGE_API bool TPLMERGE_CALL Create_QXArchiv_DocName(int patNr, const char* quelle, char* pfad, char* karteiText,
                                                        bool vorhanden) {
  const ExtendedPrecision precision;
  if (g_Replace == nullptr || quelle == nullptr || pfad == nullptr || karteiText == nullptr) return false;
  return SchreibeDokName("Create_QXArchiv_DocName", pfad, karteiText,
                         [&](TRohtextReplace& e, AnsiString& p, AnsiString& k) {
                           return e.CreateArchivDocName(patNr, quelle, p, k, vorhanden);
  });
}

TPLMERGE_API bool TPLMERGE_CALL AddKarteiEintrag(int patNr, const char* text, const char* datum, const char* zeit,
                                                 const char* benutzerAbk) {
  const ExtendedPrecision precision;
  if (Aufruf() == nullptr || text == nullptr || datum == nullptr || zeit == nullptr || benutzerAbk == nullptr)
    return false;
  try {
    try {
      const TDateTime d = StrToDateTime(datum);
      const TDateTime z = StrToDateTime(zeit);
      return g_Replace->AddKarteiEintrag(patNr, text, d, z, benutzerAbk);
    } catch (const std::exception& e) {
      // The class library's exceptions and any other are shown alike, with the arguments.
      MessageBox(Sprintf("%s\n%d\n%s\n%s\n%s\n%s", AnsiString(e.what()), patNr, text, datum, zeit, benutzerAbk),
                 "tplmerge.dll|AddKarteiEintrag", MB_ICONSTOP);
      return false;
    }
  } catch (...) {
    MeldeFehler("tplmerge.dll|AddKarteiEintrag");
    return false;
  }
}

TPLMERGE_API void TPLMERGE_CALL GetEmailAddresse(int patNr, char* puffer) {
  const ExtendedPrecision precision;
  Aufruf();
  SchreibeAntwort("GetEmailAddresse", puffer, [&](TRohtextReplace& e) { return e.GetEmailAddresse(patNr); });
}

TPLMERGE_API bool TPLMERGE_CALL GetPatient(int patNr, char* name, char* vorname, char* gebDatum) {
  const ExtendedPrecision precision;
  if (Aufruf() == nullptr || name == nullptr || vorname == nullptr || gebDatum == nullptr) return false;
  try {
    AnsiString n, v;
    TDateTime geb(0.0);
    const bool ok = g_Replace->GetPatient(patNr, n, geb, v);
    const AnsiString datum = FormatDateTime("dd.mm.yyyy", geb);
    Schreibe(name, n);
    Schreibe(vorname, v);
    Schreibe(gebDatum, datum);
    return ok;
  } catch (...) {
    MeldeFehler("GetPatient");
    return false;
  }
}

TPLMERGE_API void TPLMERGE_CALL GetDruckerName(char* puffer) {
  const ExtendedPrecision precision;
  SchreibeAntwort("GetDruckerName", puffer, [](TRohtextReplace& e) {
    const AnsiString drucker = e.GetDruckerName();
    // The configured name goes out untrimmed; only an empty or blank one falls back.
    return drucker.find_first_not_of(' ') == AnsiString::npos ? e.GetStandardDrucker() : drucker;
  });
}

TPLMERGE_API void TPLMERGE_CALL GetDruckerSchacht1(char* puffer) {
  const ExtendedPrecision precision;
  SchreibeAntwort("GetDruckerSchacht1", puffer, [](TRohtextReplace& e) { return e.GetDruckerSchacht1(); });
}

TPLMERGE_API void TPLMERGE_CALL GetDruckerSchacht2(char* puffer) {
  const ExtendedPrecision precision;
  SchreibeAntwort("GetDruckerSchacht2", puffer, [](TRohtextReplace& e) { return e.GetDruckerSchacht2(); });
}

TPLMERGE_API bool TPLMERGE_CALL GetDruckerDuplex(void) {
  const ExtendedPrecision precision;
  if (g_Replace == nullptr) return false;
  try {
    return g_Replace->GetDruckerDuplex();
  } catch (...) {
    MeldeFehler("GetDruckerDuplex");
    return false;
  }
}

TPLMERGE_API void TPLMERGE_CALL ProcessMessages(void) {
  try {
    Application().ProcessMessages();
  } catch (...) {
    MeldeFehler("ProcessMessages");
  }
}

}  // extern "C"
