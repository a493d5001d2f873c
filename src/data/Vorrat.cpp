// The batched catalogue lookups: one statement per catalogue fetches the rows of every key
// a table needs ("= any" of an array of the keys), prepared once per connection like the
// single lookups, and the lookup query serves those keys from them.
#include "data/Vorrat.h"

#include <algorithm>
#include <string_view>

namespace {

struct Katalog {
  TPSQLQuery TDatModRText::*query;
  const char* tabelle;
  const char* spalte;
  bool text;
};

// The lookups that can be served, with the table and key column of their statement.
constexpr Katalog kKataloge[] = {
    {&TDatModRText::TableBema, "bema_leistungen", "ba_ziffer", true},
    {&TDatModRText::TableGoz, "goz_leistungen", "goz_ziffer", true},
    {&TDatModRText::TableBbz, "bbz_leistungen", "bbz_ziffer", true},
    {&TDatModRText::TableBel, "bel_leistung", "bel_ziffer", true},
    {&TDatModRText::TableFaktorbegr, "faktorbegr", "fbegr_abk", true},
    {&TDatModRText::TableIdLeistBeschr, "leist_beschr", "id_leist_beschr", false},
    {&TDatModRText::TableLabBeschr, "bel_beschr", "id_leist_beschr", false},
    {&TDatModRText::TableFBegrListe, "fbegr_liste", "id_fbegr", false},
    {&TDatModRText::TableBemerk, "bemerk_liste", "id_bemerk", false},
};

// An element of an array literal after `liste`: quoted, with quote and backslash escaped.
void AppendElement(AnsiString& liste, std::string_view wert) {
  liste += '"';
  for (const char c : wert) {
    if (c == '"' || c == '\\') liste += '\\';
    liste += c;
  }
  liste += '"';
}

}  // namespace

TLookupVorrat::~TLookupVorrat() {
  for (TPSQLQuery* q : supplied_) q->ClearSupply();
}

TLookupVorrat::Keys& TLookupVorrat::KeysOf(TPSQLQuery& lookup) {
  for (Keys& k : keys_)
    if (k.lookup == &lookup) return k;
  keys_.emplace_back().lookup = &lookup;
  return keys_.back();
}

bool TLookupVorrat::Text(TPSQLQuery& lookup, const AnsiString& key) {
  Keys& k = KeysOf(lookup);
  if (!k.texte.insert(key).second) return false;
  k.params.emplace_back("key");
  k.params.back().SetAsString(key);
  return true;
}

bool TLookupVorrat::Zahl(TPSQLQuery& lookup, int key) {
  Keys& k = KeysOf(lookup);
  if (!k.zahlen.insert(key).second) return false;
  k.params.emplace_back("key");
  k.params.back().SetAsInteger(key);
  return true;
}

void TLookupVorrat::Hole() {
#ifndef TPLMERGE_SINGLE_LOOKUPS
  // In the order of the lookups' addresses, as they were always fetched.
  std::sort(keys_.begin(), keys_.end(), [](const Keys& a, const Keys& b) { return std::less<>()(a.lookup, b.lookup); });
  AnsiString text;
  for (Keys& keys : keys_) {
    TPSQLQuery* lookup = keys.lookup;
    const Katalog* k = nullptr;
    for (const Katalog& c : kKataloge)
      if (&(d_.*c.query) == lookup) k = &c;
    if (k == nullptr) continue;
    // The keys whose rows the connection keeps already need no fetch.
    std::vector<TParam> offen;
    offen.reserve(keys.params.size());
    AnsiString liste;
    for (TParam& p : keys.params) {
      if (lookup->HasKeptRows(p)) continue;
      if (!liste.empty()) liste += ',';
      // The wire text is UTF-8; the parameter below converts from CP1252 again.
      if (k->text) {
        Utf8ToCp1252(p.Wire(), text);
        AppendElement(liste, text);
      } else {
        liste += p.Wire();
      }
      offen.push_back(std::move(p));
    }
    if (offen.empty()) continue;
    // Named like the lookup, so that its messages read as the lookup's own.
    TPSQLQuery batch(lookup->Database, lookup->Name);
    batch.SQL.Add(AnsiString("select * from ") + k->tabelle + " where " + k->spalte + " = any(cast(:keys as " +
                  (k->text ? "text" : "int4") + "[]))");
    batch.PrepareOnFirstRun();
    batch.Params(0).SetAsString("{" + liste + "}");
    batch.Open();
    lookup->SetSupply(batch, k->spalte, offen);
    supplied_.push_back(lookup);
  }
  bedient_ = true;
#endif
  keys_.clear();
}
