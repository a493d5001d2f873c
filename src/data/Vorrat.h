// Catalogue rows fetched in batches: a table collects the keys its positions will look up,
// fetches each catalogue's rows in one request, and the keyed lookups of those keys are
// answered from memory while the supply lives.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/DatModRohT.h"

class TLookupVorrat {
 public:
  explicit TLookupVorrat(TDatModRText& d) : d_(d) {}
  // Ends every supply it set: the lookups ask the server again.
  ~TLookupVorrat();
  TLookupVorrat(const TLookupVorrat&) = delete;
  TLookupVorrat& operator=(const TLookupVorrat&) = delete;

  // A key that `lookup` will be asked for: one of TableBema, TableGoz, TableBbz, TableBel
  // (text keys), TableIdLeistBeschr, TableLabBeschr, TableFBegrListe, TableBemerk (whole
  // numbers) or TableFaktorbegr (text).
  // Each answers whether the key is new to `lookup`, false when it was asked for before.
  bool Text(TPSQLQuery& lookup, std::string_view key);
  bool Zahl(TPSQLQuery& lookup, int key);
  // One request per lookup with keys that the connection does not keep rows of already;
  // from then on those keys are served.
  void Hole();
  // Whether Hole has fetched: from then on every key asked for before is answered from
  // memory while the supply lives (never in the build that looks up one at a time).
  bool Bedient() const { return bedient_; }

 private:
  // The keys of one lookup, each once, in the order they were first asked for: as they go
  // on the wire. A text key is known again by its text, a number by its value; each kind
  // is found by one hash over a table of a power of two, at most half full.
  struct Keys {
    TPSQLQuery* lookup = nullptr;
    std::vector<std::string> wire;
    std::vector<AnsiString> texte;  // the text keys, each once
    std::vector<int> zahlen;        // the number keys, each once
    std::vector<int> textSlots;     // -1 free, else a number into texte
    std::vector<int> zahlSlots;     // -1 free, else a number into zahlen
  };
  // The keys of `lookup`, empty when it is first asked for.
  Keys& KeysOf(TPSQLQuery& lookup);

  TDatModRText& d_;
  // A few lookups, found by a walk.
  std::vector<Keys> keys_;
  std::vector<TPSQLQuery*> supplied_;
  bool bedient_ = false;
};
