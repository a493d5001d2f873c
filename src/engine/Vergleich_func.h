// Vergleich: the placeholder engine. Every operation that turns a placeholder name into a
// value or into lines of text is a member; the context comes from the data module. The
// members are defined in the files of their theme (src/engine/) and of their table
// (src/tables/invoice/, src/tables/plan/, src/tables/lab/).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/AnsiString.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/StringList.h"

class TDatModRText;
class TPSQLQuery;

class Vergleich {
 public:
  Vergleich();
  ~Vergleich() = default;
  Vergleich(const Vergleich&) = delete;
  Vergleich& operator=(const Vergleich&) = delete;

  // --- Lookup and dispatch (NameTable.cpp) ----------------------------------------------
  // The value of a simple placeholder, "#@tabliza#" for a block placeholder, "#@novar#"
  // for a name the engine does not know.
  AnsiString GetVarText(const AnsiString& name);
  // Appends the lines of a block placeholder to `out`; an unknown name adds nothing.
  void GetVarBlock(TStrings* out, const AnsiString& name);
  // What the name table holds for a name. The kind of an answer follows from this, never
  // from the text of a value, which may come from the database.
  enum class Namensart { unbekannt, wert, block };
  Namensart ArtDesNamens(const AnsiString& name) const;

  // The engine object calls this after each new context: what the engine remembers of
  // the last context (the invoice row it checked) is stale from then on.
  void KontextGeaendert();
  // A call of the host begins (within a block request, its next name): the language files
  // are looked at again by the first text asked for.
  void NeuerAufruf() { ++aufruf_; }

  // --- Language texts and word wrap (Sprache.cpp) -----------------------------------------
  AnsiString GetSprachText(const AnsiString& schluessel);
  // At most maxZeilen lines of at most breite characters into zeilen[0 .. maxZeilen-1].
  void TextUmbruch(const AnsiString& text, AnsiString* zeilen, signed char maxZeilen, signed char breite);
  // Replaces the content of liste by the wrapped lines.
  void TextUmbruchListe(const AnsiString& text, TStrings* liste, signed char breite);
  AnsiString TextTrennen(const AnsiString& text);
  bool IstDreistelligeNr(const AnsiString& text);

  // --- Address blocks (Anschrift.cpp) -------------------------------------------------------
  void ClearKasAnschr();
  void SetKasAnschr(const AnsiString& kasseNr);
  void GetArztAnschrift(int patNr, TStrings* out, signed char art, const AnsiString& feld);

  // --- Payment code (GiroCode.cpp) ----------------------------------------------------------
  AnsiString MakeGiroCode(int rechnNr);
  AnsiString GetAbrechnerFeld(const AnsiString& abrAbk, const AnsiString& feld);

  // --- Note blocks and patient fields (Notizen.cpp) -------------------------------------------
  AnsiString GetPatientFeld(const AnsiString& feld);
  void GetRechnDiagnose(int rechnNr, TStrings* out);
  void GetRechnRatenTab(TStrings* out);
  int GetZusPlan1(int planNr);
  void GetHkpRechnNotiz(TStrings* out, int rechnNr);
  bool GetKvaNotiz(TStrings* out, int planNr);
  bool GetZPlNotiz(TStrings* out, int planNr);
  AnsiString GetZPlBehandler(int planNr);

  // --- Inline blocks of the dispatcher (Bloecke.cpp) -----------------------------------------
  void AnschriftBlock(TStrings* out, bool rechnungsEmpfaenger);
  void KasAnschrBlock(TStrings* out);
  // The file named by the additional text, or a side file of the work folder.
  void ZusatzDateiBlock(TStrings* out);
  void SeitenDateiBlock(TStrings* out, const AnsiString& datei);
  void MemoBlock(TStrings* out, const AnsiString& text);
  void PatKennzeichenBlock(TStrings* out);
  void MkfKvaTabBlock(TStrings* out);

  // Side files that the fee-invoice table writes ("FktBegr.txt", "ELabPos.txt",
  // "KfoELBeleg.txt") are shown only for the context that wrote them: the table marks a
  // file after a successful write and unmarks it on a delete or a failure.
  void MarkiereSeitenDatei(const AnsiString& datei, bool geschrieben);
  bool SeitenDateiGilt(const AnsiString& datei) const;

  // --- Date, quarter and quality management (Quartal.cpp, Qm.cpp) -----------------------------
  AnsiString FormatIban(const AnsiString& iban);
  AnsiString GetQuartalNr();
  AnsiString GetQuartalJahr();
  AnsiString LetzteUnters();
  AnsiString GetQuartalKfo(int rechnNr);
  AnsiString GetQmFreigabeDatum(int docNr, const AnsiString& feld, const AnsiString& vorgabe);
  AnsiString GetQmTextZeile(int zeile);

  // --- Insurance status at a date (VersStat.cpp) ----------------------------------------------
  AnsiString GetVersFeldAm(TDateTime datum, const AnsiString& feld);
  AnsiString GetVersFeldRechn(int rechnNr, const AnsiString& feld);
  AnsiString GetVersFeldKfoPlan(int planNr, const AnsiString& feld);

  // --- Orthodontic form values composed by the lookup (KfoWerte.cpp) ---------------------------
  // The status value of the invoice form (kfoPlan false) or of the plan form (true).
  AnsiString GetVersStatus(bool kfoPlan);
  // The insurance-card imprint line 2, 3, 4, 5 or 7.
  AnsiString GetKvkKopfZeile(int zeile);
  // Up to `anzahl` characters of the additional text from the 1-based position `von`.
  AnsiString GetZusatzTeil(int von, int anzahl);
  AnsiString GetKfoRechnLfdNr();

  // --- Invoice, dunning and payment values (RechnWerte.cpp; SucheRechnung in Rechnung.cpp) -----
  // Puts TableRechnung on the invoice (rechnNr, AbrAbk) unless it holds that row already
  // (within the current context); true when the invoice row exists.
  bool SucheRechnung(int rechnNr);
  AnsiString GetMahnDatum(int rechnNr, int n);
  AnsiString GetMahnGebuehr(const AnsiString& abrAbk, int n);
  AnsiString GetZahlungszielTage(const AnsiString& abrAbk, bool ohneWert);
  AnsiString GetRechnDatum(int rechnNr, const AnsiString& feld, int tage);
  AnsiString GetRechnFeld(int rechnNr, const AnsiString& feld);
  AnsiString GetKvkLeseDatum(int rechnNr);
  AnsiString GetRechnOffenBetrag(int rechnNr, bool ohneAuffuellen);
  void RechnBetragGgfAnzahlung(int rechnNr, TStrings* out);
  void ZahlOderAbbuch(int rechnNr, TStrings* out);
  AnsiString GetRechnBetrag(int rechnNr, const AnsiString& feld, bool ohneAuffuellen);
  // The orthodontic columns cut from the diagnosis text of the context's invoice:
  // 0 "#AbschlKfo#", 1 "#LeerQ#", 2 "#BehPlKfo#", 3 "#VerlKfo#", 4 "#BehBegKfo#",
  // 5 "#BehEndKfo#".
  AnsiString GetDiagnoseSpalte(int spalte);

  // --- Invoice tables (src/tables/invoice/) -------------------------------------------------
  void RechnLeistTab(int rechnNr, TStrings* out, signed char modus, signed char kfoArt, bool tab, bool summenS,
                     bool nurLaborM);
  void RechnLeistTabVergleich(int rechnNr, TStrings* out);
  void HkpRechnLeistTab(int rechnNr, TStrings* out, signed char modus, bool tab);
  int GetLeistGruppe(const AnsiString& nr, int katalog);
  void RechnTabKfo(int rechnNr, TStrings* out);

  // --- Plan and orthodontic tables (src/tables/plan/) -----------------------------------------
  void KvaLeistTab(int planNr, TStrings* out, bool tab, signed char schwelle, bool einfachsatz, bool positionen);
  void GozRechnTabBeispiel(TStrings* out);
  Currency MkfLeistTab(bool rechnLayout, int planNr, TStrings* out, bool tab, bool kForm, bool eigeneTabelle,
                       signed char schwelle);
  void KvaKfoTab(TStrings* out, bool einfachsatz, bool tab);
  void KfoPlanMemo(const AnsiString& spalte, TStrings* out);
  void AbschlLeistBEMA(TStrings* out);
  AnsiString KfoPlanFeld(const AnsiString& spalte);
  AnsiString GetZePlanFeld(int planNr, const AnsiString& spalte, int art);
  AnsiString GetZePlanFeldR(int rechnNr, const AnsiString& spalte);
  AnsiString GetZeRPlanNr(int rechnNr);
  AnsiString GetKvaKostGesamt();
  AnsiString GetZusKostGesamt();

  // --- Laboratory slips and dental chart (src/tables/lab/) -------------------------------------
  Currency LabListeTab(int belegNr, TStrings* out, signed char laborArt, bool notizN, bool tab, bool inRechnung,
                       bool schmalD, signed char aufrufModus);
  void LabAuftragTab(signed char laborArt, TStrings* out);
  void LabAuftragNotiz(signed char laborArt, TStrings* out);
  AnsiString ELabBelegMetall();
  void ELabKonfErklEU(TStrings* out, int unbenutzt);
  void ZahnSchema(TStrings* out, TPSQLQuery& befund, bool tab, bool mitTP, bool planModus, bool tpMitte);
  void ZahnSchemaBeispiel(TStrings* out);
  void LabBefund(TStrings* out, bool tab);
  void ProthPlanung(TStrings* out, bool formR);
  AnsiString BelegPlan(int belegNr, int modus);

  // --- Fields ----------------------------------------------------------------------------
  // Insurer-address record: entry 3 name, 4 street, 5 postcode and place; 11 scratch.
  std::array<AnsiString, 16> KasAnschr;
  // Rule lines of the tables, fixed at construction.
  AnsiString StrichLang;    // 90 "_"
  AnsiString StrichGleich;  // 82 blanks, 8 "="
  AnsiString StrichUnter;   // 82 blanks, 8 "_"
  AnsiString Strich80;      // 80 "_"
  AnsiString StrichMinus;   // 82 blanks, 8 "-"
  AnsiString StrichStern;   // 82 blanks, 8 "*"
  AnsiString Puffer1, Puffer2, Puffer3, Puffer4, Puffer5, Puffer6, Puffer7;
  // Factor justifications of the fee-invoice table: number -> text, key -> number.
  std::map<int, AnsiString> FktBegrText;
  std::map<AnsiString, int> FktBegrNr;
  // The "for" text handed to the free-text picker; nothing sets it.
  AnsiString EingTextFuer;

 private:
  // A language file as last read, with the texts looked up in it: read again when the
  // work folder names another file or the file's stamp has changed, and parsed again
  // when what was read differs from the last content (Sprache.cpp).
  struct Sprachdatei {
    AnsiString ordner;
    AnsiString pfad;
    FileStamp stand;
    // Read within a second of its last write: the stamp cannot tell a later write apart.
    bool frisch = false;
    // The call of the host that looked at the file last (0: none).
    std::uint64_t gesehen = 0;
    std::string inhalt;
    std::optional<TIniFile> ini;
    std::unordered_map<AnsiString, AnsiString> texte;
  };
  std::array<Sprachdatei, 2> sprachdateien_;  // sprache.ini, sprache2.ini
  std::uint64_t aufruf_ = 0;  // the calls of the host so far

  // The context a side file was written for.
  struct SeitenDateiMarke {
    int patNr = 0;
    int rechnNr = 0;
    AnsiString abrAbk;
  };
  std::map<AnsiString, SeitenDateiMarke> seitenDateien_;
  // SucheRechnung trusts the row of TableRechnung only after it has checked it in the
  // current context.
  bool rechnungGeprueft_ = false;
};

// The data module of the engine's requests; EDatabaseError when none was created.
TDatModRText& DM();
