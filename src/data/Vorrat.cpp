// The batched catalogue lookups: one statement per catalogue fetches the rows of every key
// a table needs ("= any" of an array of the keys), prepared once per connection like the
// single lookups, and the lookup query serves those keys from them.
#include "data/Vorrat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/AnsiString.h"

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
  for (std::size_t i = 0; i < wert.size();) {
    const std::size_t j = std::min(wert.find_first_of("\"\\", i), wert.size());
    liste.append(wert.substr(i, j - i));
    if (j == wert.size()) break;
    liste += '\\';
    liste += wert[j];
    i = j + 1;
  }
  liste += '"';
}

// The query that fetches the rows of many keys of the catalogue `k` of `lookup` at once:
// the data module's, made the first time and again when the lookup's connection or name
// changed. Named like the lookup, so that its messages read as the lookup's own; prepared
// on its first run on a connection, as the lookup is.
TPSQLQuery& Abfrage(TDatModRText& d, const TPSQLQuery& lookup, const Katalog& k) {
  const auto nummer = static_cast<std::size_t>(&k - kKataloge);
  if (d.Vorratsabfragen.size() < std::size(kKataloge)) d.Vorratsabfragen.resize(std::size(kKataloge));
  std::unique_ptr<TPSQLQuery>& q = d.Vorratsabfragen[nummer];
  if (!q || q->Database != lookup.Database || q->Name != lookup.Name) {
    q = std::make_unique<TPSQLQuery>(lookup.Database, lookup.Name);
    q->SQL.Add(AnsiString("select * from ") + k.tabelle + " where " + k.spalte + " = any(cast(:keys as " +
               (k.text ? "text" : "int4") + "[]))");
    q->PrepareOnFirstRun();
  }
  return *q;
}

}  // namespace

TLookupVorrat::~TLookupVorrat() {
  for (TPSQLQuery* q : supplied_) q->ClearSupply();
}

TLookupVorrat::Keys& TLookupVorrat::KeysOf(TPSQLQuery& lookup) {
  // The lookup asked for last is nearly always the one asked for again.
  if (!keys_.empty() && keys_.back().lookup == &lookup) return keys_.back();
  for (Keys& k : keys_)
    if (k.lookup == &lookup) return k;
  keys_.emplace_back().lookup = &lookup;
  return keys_.back();
}

namespace {

// The hash of a number key.
std::size_t ZahlHash(int key) {
  return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * 0x9E3779B97F4A7C15ull) >> 20);
}

// Whether a key is none of the `count` distinct keys numbered in `slots` (a table of a power
// of two, -1 for a free slot): then it is entered as the key numbered `count`. `hash` is
// its hash, `hashOf(j)` the hash of the key numbered j, `isKey(j)` whether that key is it.
// The table doubles before it would be more than half full.
template <typename HashOf, typename IsKey>
bool EnterNew(std::vector<int>& slots, int count, std::size_t hash, HashOf&& hashOf, IsKey&& isKey) {
  if (static_cast<std::size_t>(count + 1) * 2 > slots.size()) {
    slots.assign(slots.empty() ? 64 : slots.size() * 2, -1);
    const std::size_t mask = slots.size() - 1;
    for (int j = 0; j < count; ++j) {
      std::size_t i = hashOf(j) & mask;
      while (slots[i] >= 0) i = (i + 1) & mask;
      slots[i] = j;
    }
  }
  const std::size_t mask = slots.size() - 1;
  std::size_t i = hash & mask;
  for (; slots[i] >= 0; i = (i + 1) & mask)
    if (isKey(slots[i])) return false;
  slots[i] = count;
  return true;
}

}  // namespace

bool TLookupVorrat::Text(TPSQLQuery& lookup, std::string_view key) {
  Keys& k = KeysOf(lookup);
  const auto text = [&k](int j) -> const AnsiString& { return k.texte[static_cast<std::size_t>(j)]; };
  if (!EnterNew(
          k.textSlots, static_cast<int>(k.texte.size()), TTextHash()(key), [&](int j) { return TTextHash()(text(j)); },
          [&](int j) { return text(j) == key; }))
    return false;
  k.texte.emplace_back(key);
  // As a text parameter goes on the wire.
  k.wire.push_back(Cp1252ToUtf8(k.texte.back()));
  return true;
}

bool TLookupVorrat::Zahl(TPSQLQuery& lookup, int key) {
  Keys& k = KeysOf(lookup);
  const auto zahl = [&k](int j) { return k.zahlen[static_cast<std::size_t>(j)]; };
  if (!EnterNew(
          k.zahlSlots, static_cast<int>(k.zahlen.size()), ZahlHash(key), [&](int j) { return ZahlHash(zahl(j)); },
          [&](int j) { return zahl(j) == key; }))
    return false;
  k.zahlen.push_back(key);
  char buf[16];
  k.wire.emplace_back(buf, std::to_chars(buf, buf + sizeof buf, key).ptr);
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
    std::vector<std::string_view> offen;
    offen.reserve(keys.wire.size());
    AnsiString liste;
    for (const std::string& w : keys.wire) {
      if (lookup->HasKeptRows(w)) continue;
      if (!liste.empty()) liste += ',';
      // The wire text is UTF-8; the parameter below converts from CP1252 again.
      if (k->text) {
        Utf8ToCp1252(w, text);
        AppendElement(liste, text);
      } else {
        liste += w;
      }
      offen.push_back(w);
    }
    if (offen.empty()) continue;
    TPSQLQuery& batch = Abfrage(d_, *lookup, *k);
    batch.Close();
    batch.Params(0).SetAsString("{" + liste + "}");
    batch.Open();
    lookup->SetSupply(batch, k->spalte, std::span<const std::string_view>(offen));
    // The supply holds the rows it serves; the query need not.
    batch.Close();
    supplied_.push_back(lookup);
  }
  bedient_ = true;
#endif
  keys_.clear();
}
