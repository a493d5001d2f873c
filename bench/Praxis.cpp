// The generated practice: catalogues, patients and their documents, written as SQL.
// Amounts are chosen so that every fee-schedule rounding lands on an exact cent (single
// values in tenths of a euro, factors in tenths), which lets the generator know each
// invoice's total without repeating the tables' arithmetic.
#include "Praxis.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>

namespace praxis {
namespace {

// splitmix64: small, fast and the same on every platform.
class Zufall {
 public:
  // The same seed gives the same sequence of numbers, since the state below is all that the
  // generator keeps.
  explicit Zufall(std::uint64_t saat) : zustand_(saat) {}
  std::uint64_t Naechste() {
    // The step is odd, so the state runs through all 64-bit values before it repeats; the lines
    // below only mix a copy of it into the answer.
    std::uint64_t z = (zustand_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n-1
  int Bis(int n) { return static_cast<int>(Naechste() % static_cast<std::uint64_t>(n)); }
  // lo .. hi
  int Zwischen(int lo, int hi) { return lo + Bis(hi - lo + 1); }
  // Takes one draw whatever the answer is. p = 0 is never true and p = 100 always is; at 15 the
  // draws 0 to 14 count as a hit.
  bool Prozent(int p) { return Bis(100) < p; }
  // Picks each entry with about equal chance, so an entry listed twice comes up twice as often;
  // several tables below set their weights this way. The answer refers into the array, so with a
  // temporary array it must be copied within the same expression.
  template <typename T, std::size_t N>
  const T& Wahl(const std::array<T, N>& a) {
    // The draw is below N, so the index stays in range; N must not be 0, since Bis divides by it.
    return a[static_cast<std::size_t>(Bis(static_cast<int>(N)))];
  }

 private:
  // Copying a Zufall copies this state, and both copies would then give the same numbers. The
  // functions below therefore take the generator by reference.
  std::uint64_t zustand_;
};

// A pick takes one draw however long the table is, so adding words changes the generated texts but
// not the number of draws, and the other values stay as they were.
constexpr std::array<std::string_view, 40> kWoerter{
    "Präparation", "Füllung", "einflächig", "zweiflächig", "Kavität", "Überkappung", "indirekte", "Maßnahme",
    "zur", "Entfernung", "harter", "weicher", "Beläge", "je", "Zahn", "Kieferhälfte", "Wurzelkanal",
    "Aufbereitung", "Kontrolle", "Röntgendiagnostik", "Anästhesie", "intraorale", "Abformung", "Modell",
    "Krone", "Brückenglied", "Verblendung", "Keramik", "Kunststoff", "provisorisch", "Schiene", "Aufbiss",
    "adjustiert", "Fissurenversiegelung", "Glättung", "Politur", "Exzision", "Schleimhaut", "Naht", "Größe"};
constexpr std::array<std::string_view, 14> kNamen{
    "Müller", "Schäfer", "Weiß", "Öztürk", "Günther", "Brückner", "Jürgens", "Kößler", "Bäcker", "Lührs", "Dürr",
    "Krämer", "Groß", "Möller"};
constexpr std::array<std::string_view, 12> kVornamen{
    "Jürgen", "Renée", "Zoë", "Björn", "Käthe", "Günter", "Chloé", "André", "Jörg", "Søren", "Ute", "Hélène"};
constexpr std::array<std::string_view, 6> kOrte{"Musterstadt", "Beispielheim", "Köln", "Düsseldorf", "Göttingen",
                                                "Lübeck"};
// Entries with several teeth or ranges are one text each; the commas inside them do no harm
// because the values are written through Q.
constexpr std::array<std::string_view, 8> kZaehne{"11", "16", "17", "26,27", "36", "46,47", "18-28, 38-48", "OK, UK"};
constexpr std::array<std::string_view, 6> kBefunde{"ww", "k", "f", "x", "wsa", "nb"};
constexpr std::array<std::string_view, 4> kSymbole{"KV", "KM", "B", "E"};

// A text in SQL quotes.
std::string Q(std::string_view s) {
  // Doubles each single quote, so that a'b becomes 'a''b'. Going byte by byte is sound for UTF-8,
  // where no part of a multi-byte letter has the value of the quote. An empty text gives ''.
  std::string out = "'";
  for (const char c : s) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

std::string Zahl(int v) { return std::to_string(v); }

// Tenths of a euro, or of a factor, as a decimal.
std::string Zehntel(int v) {
  char buf[32];
  // The sign is printed on its own because the whole part loses it for small values: -5 has the
  // whole part 0 and must give "-0.5". 35 gives "3.5".
  std::snprintf(buf, sizeof buf, "%s%d.%d", v < 0 ? "-" : "", (v < 0 ? -v : v) / 10, (v < 0 ? -v : v) % 10);
  return buf;
}

// Expects an amount of zero or more, as the two parts are printed separately. 1205 gives "12.05";
// the padding to two digits keeps the 5 from reading as 50 cents.
std::string Cent(std::int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(v / 100), static_cast<long long>(v % 100));
  return buf;
}

// A date as days after 2026-01-05.
std::string Datum(int tage) {
  using namespace std::chrono;
  // Counting in days lets the calendar handle month ends and leap years: 27 gives 2026-02-01.
  // Negative values are allowed and are used for dates of birth.
  const year_month_day d{sys_days{year{2026} / January / 5} + days{tage}};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

// Both bounds are included. A text of n words takes 2n draws: one for n, n for the words and n - 1
// for the separators, so its length shifts what the stream gives afterwards.
std::string Text(Zufall& z, int minWoerter, int maxWoerter) {
  std::string t;
  const int n = z.Zwischen(minWoerter, maxWoerter);
  for (int i = 0; i < n; ++i) {
    if (i > 0) t += z.Prozent(15) ? ", " : " ";
    t += z.Wahl(kWoerter);
  }
  return t;
}

// Multi-row INSERTs of at most kBlock rows each.
class Einfuegen {
 public:
  // Keeps a reference to the list, which must outlive this object because the destructor still
  // appends to it. `kopf` is the table name with its column list.
  Einfuegen(std::vector<std::string>& sql, std::string kopf) : sql_(sql), kopf_(std::move(kopf)) {}
  // Writes the rows that did not fill a block; without it the end of nearly every table would be
  // missing.
  ~Einfuegen() { Schliesse(); }
  // A copy would hold the same pending rows and write them a second time when it is destroyed.
  Einfuegen(const Einfuegen&) = delete;
  Einfuegen& operator=(const Einfuegen&) = delete;
  // Takes the values of one row as finished SQL, without the outer parentheses, in the order of
  // the column list in `kopf_`. Texts must already have gone through Q.
  void Zeile(const std::string& werte) {
    // A full block is closed only when a further row arrives: 1001 rows give statements of 500,
    // 500 and 1, the last one from the destructor.
    if (zeilen_ == kBlock) Schliesse();
    // The first row of a block opens the statement and later ones continue it after a comma; the
    // semicolon comes in Schliesse.
    aktuell_ += (zeilen_ == 0 ? "INSERT INTO " + kopf_ + " VALUES\n  (" : ",\n  (") + werte + ")";
    ++zeilen_;
  }

 private:
  static constexpr int kBlock = 500;
  void Schliesse() {
    // Without rows there is nothing to write, and an INSERT with an empty VALUES list would not be
    // valid SQL.
    if (zeilen_ == 0) return;
    sql_.push_back(aktuell_ + ";\n");
    aktuell_.clear();
    // Back to 0, so that the next row starts with a new INSERT head.
    zeilen_ = 0;
  }
  std::vector<std::string>& sql_;
  std::string kopf_;
  std::string aktuell_;
  int zeilen_ = 0;
};

// Sizes of the catalogues. The same constants bound the loops that fill them and the draws that
// refer to them, so a drawn number has its row; use them in both places when changing a size.
constexpr int kGoz = 200, kBema = 100, kBbz = 60, kBel = 120, kBeschr = 300, kLabBeschr = 150, kFbegr = 20,
              kFaktorbegr = 10, kBemerk = 40;

// Steps of 41 give distinct numbers from 1000 to 9159 for the 200 entries. The four digits hold up
// to i = 219; a larger kGoz would need another step.
std::string GozNr(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 1000 + i * 41);
  return buf;
}
// Three letters per number: i = 5 gives 11c, and 0 to 99 run from 10a to 43a. The cast is needed
// because the sum of a char and an int is an int.
std::string BemaNr(int i) { return Zahl(10 + i / 3) + static_cast<char>('a' + i % 3); }
std::string BbzNr(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "Z%03d", i);
  return buf;
}
// Runs from 0010 to 0843, with leading zeros, and so stays below the numbers of GozNr, which begin
// at 1000.
std::string BelNr(int i) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04d", 10 + i * 7);
  return buf;
}

// Fills the tables that do not depend on a patient. It draws from the main stream, so another
// catalogue size or text length also changes the patients' own data generated after it.
void Stammdaten(Zufall& z, std::vector<std::string>& sql) {
  sql.push_back(
      "INSERT INTO qxsyst (section, key, value) VALUES ('SYSTEM', 'KZV_Bezirk', '99'), ('SYSTEM', 'BegruendR', '1'),\n"
      "  ('SYSTEM', 'BegruendVZ', 'Begründung '), ('SYSTEM', 'BemerkVZ', 'Hinweis: '), "
      "('SYSTEM', 'PrnFuelFlaeche', '1');\n");
  sql.push_back(
      "INSERT INTO abrechner (ab_abk, ab_anrede, ab_titel, ab_name, ab_vorname, ab_strasse, ab_plz, ab_ort, ab_tel,\n"
      "  ab_email, ab_iban1, ab_bic1, ab_bank_name1, ab_zahlungsziel, ab_mahngebuer1) VALUES\n"
      "  ('abr1', 'Frau', 'Dr. med. dent.', 'Zahnfee', 'Johanna', 'Praxisweg 2', '12345', 'Musterstadt',\n"
      "   '01234 111222', 'praxis@example.com', 'DE02120300000000202051', 'BYLADEM1001', 'Demobank', 14, 2.5);\n");
  sql.push_back(
      "INSERT INTO behandler (beh_abk, beh_anrede, beh_vorname, beh_name) VALUES ('JZ', 'Frau Dr.', 'Johanna', "
      "'Zahnfee'),\n  ('KÖ', 'Herr', 'Konstantin', 'Öhlschläger');\n");
  sql.push_back(
      "INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief) VALUES (1, 'Herr', 'Herrn', 'Sehr "
      "geehrter Herr'),\n  (2, 'Frau', 'Frau', 'Sehr geehrte Frau');\n");
  {
    // Both lists are filled from one index, so postal code and town with the same id belong
    // together; the addresses rely on this by using one number for both.
    Einfuegen plz(sql, "plz_liste (id_plz, plz)");
    Einfuegen ort(sql, "ort_liste (id_ort, ort)");
    for (int i = 0; i < static_cast<int>(kOrte.size()); ++i) {
      plz.Zeile(Zahl(i + 1) + ", " + Q(Zahl(12345 + i * 11)));
      ort.Zeile(Zahl(i + 1) + ", " + Q(kOrte[static_cast<std::size_t>(i)]));
    }
  }
  // One entry with two statements: an element of `sql` may hold more than one, and whoever runs it
  // must accept that.
  sql.push_back(
      "INSERT INTO krankenkassen (kk_kassen_nr, kk_bezeichnung, kk_strasse, kk_plz, kk_ort, kk_kas_art) VALUES\n"
      "  ('109999999', 'Demo-Krankenkasse Nord', 'Kassenallee 1', '12345', 'Musterstadt', 'AOK');\n"
      "INSERT INTO kassenarten (kas_art, kas_w_cons, kas_w_ze, kas_w_par, kas_w_kfo, kas_w_kfb, kas_w_ip) VALUES\n"
      "  ('AOK', 1.2166, 1.1208, 1.2166, 1.0857, 1.2166, 1.2166);\n");
  {
    Einfuegen goz(sql, "goz_leistungen (goz_ziffer, goz_dr_zif, goz_anal_bema, goz_abr_regel, goz_gruppe, "
                       "goz_beschr, goz_art_pos)");
    for (int i = 0; i < kGoz; ++i) {
      // Gives group 1 to 85 %, group 10 to 9 % (60 % of the remaining 15 %) and group 12 to 6 %.
      const int gruppe = z.Prozent(85) ? 1 : (z.Prozent(60) ? 10 : 12);
      // About three in ten entries name a BEMA number as their counterpart, drawn from the range
      // that the next block fills.
      goz.Zeile(Q(GozNr(i)) + ", '', " + Q(z.Prozent(30) ? BemaNr(z.Bis(kBema)) : "") + ", " + Zahl(z.Bis(2)) + ", " +
                Zahl(gruppe) + ", " + Q(Text(z, 2, 12)) + ", 0");
    }
  }
  {
    Einfuegen bema(sql, "bema_leistungen (ba_ziffer, ba_dr_zif, ba_punkte, ba_grup, ba_abr_regel, ba_beschr, ba_nr)");
    for (int i = 0; i < kBema; ++i)
      bema.Zeile(Q(BemaNr(i)) + ", '', " + Zahl(z.Zwischen(5, 300)) + ", " + Zahl(z.Bis(7)) + ", " +
                 Zahl(z.Prozent(20) ? 2 : 0) + ", " + Q(Text(z, 2, 10)) + ", " + Q(Zahl(1000 + i)));
  }
  {
    Einfuegen bbz(sql, "bbz_leistungen (bbz_ziffer, bbz_dr_zif, bbz_anal_bema, bbz_abr_regel, bbz_beschr, "
                       "bbz_gruppe)");
    for (int i = 0; i < kBbz; ++i)
      bbz.Zeile(Q(BbzNr(i)) + ", '', '', 0, " + Q(Text(z, 1, 6)) + ", " + Zahl(z.Prozent(70) ? 10 : 1));
  }
  {
    Einfuegen bel(sql, "bel_leistung (bel_ziffer, bel_dr_zif, bel_kateg, bel_text, bel_beschr, bel_nur_charge)");
    // The index 0 to 3 stays on the four letters and never reaches the terminating zero of the
    // literal.
    for (int i = 0; i < kBel; ++i)
      bel.Zeile(Q(BelNr(i)) + ", '', " + Q(std::string(1, "ABKM"[z.Bis(4)])) + ", " +
                Q(z.Prozent(30) ? Text(z, 1, 5) : "") + ", " + Q(Text(z, 1, 4)) + ", false");
  }
  {
    Einfuegen lb(sql, "leist_beschr (id_leist_beschr, leist_beschr)");
    // The ids begin at 1, which leaves 0 free for positions without a description.
    for (int i = 1; i <= kBeschr; ++i) lb.Zeile(Zahl(i) + ", " + Q(Text(z, 2, 14)));
  }
  {
    Einfuegen bb(sql, "bel_beschr (id_leist_beschr, leist_beschr)");
    // Has the column names of leist_beschr but only half as many ids, so laboratory positions must
    // draw theirs up to kLabBeschr.
    for (int i = 1; i <= kLabBeschr; ++i) bb.Zeile(Zahl(i) + ", " + Q(Text(z, 1, 8)));
  }
  {
    Einfuegen fb(sql, "fbegr_liste (id_fbegr, fbegr_art, fbegr)");
    // Reached by number: the fee invoice stores the plain id, the cost estimate writes it as "~"
    // and the id.
    for (int i = 1; i <= kFbegr; ++i) fb.Zeile(Zahl(i) + ", " + Zahl(z.Zwischen(1, 4)) + ", " + Q(Text(z, 4, 18)));
  }
  {
    Einfuegen fa(sql, "faktorbegr (fbegr_abk, fbegr_text, fbegr_art)");
    // Reached by a text key instead, "fb1" to "fb10", which both the cost estimate and the
    // additional plan use.
    for (int i = 1; i <= kFaktorbegr; ++i)
      fa.Zeile(Q("fb" + Zahl(i)) + ", " + Q(Text(z, 4, 14)) + ", " + Zahl(z.Zwischen(1, 4)));
  }
  {
    Einfuegen bm(sql, "bemerk_liste (id_bemerk, bemerk, rechnung, color_nr)");
    // About 30 % of the remarks end in "^ intern", added inside the quotes, and a quarter are
    // stored with `rechnung` false, so the different kinds of remark are all likely to occur.
    for (int i = 1; i <= kBemerk; ++i)
      bm.Zeile(Zahl(i) + ", " + Q(Text(z, 3, 12) + (z.Prozent(30) ? "^ intern" : "")) + ", " +
               (z.Prozent(75) ? "true" : "false") + ", 0");
  }
  {
    Einfuegen ps(sql, "ze_plansymb (ze_plansymb, ze_plan_kuerzel)");
    for (const std::string_view s : kSymbole) ps.Zeile(Q(s) + ", " + Q(s));
  }
}

// One fee invoice of `n` positions; answers its total in cents.
std::int64_t ErzeugeRechnung(Zufall& z, int pat, int n, Einfuegen& be) {
  std::int64_t summe = 0;
  // The first position already moves the day on by 3, so patient 1 starts on day 4, 2026-01-09.
  // The remainder spreads the starting days of the patients over 40 days.
  int sitzung = pat % 40;
  int minute = 0;
  // 23 stands three times in six, so half of the GOZ positions get the factor 2.3.
  static constexpr std::array<int, 6> kFaktoren{10, 18, 23, 23, 23, 35};
  for (int k = 0; k < n; ++k) {
    // A visit has up to eight positions, a minute apart from 08:00 to 08:07. The next is three
    // days later, so no two positions of a patient share a time stamp.
    if (k % 8 == 0) {
      sitzung += 3;
      minute = 0;
    }
    const std::string datum = Datum(sitzung);
    const std::string zeit = datum + " 08:" + (minute < 10 ? "0" : "") + Zahl(minute % 60);
    ++minute;
    // One draw sets the kind of position: 55 % GOZ, 17 % BEMA, 5 % BBZ, 18 % laboratory and
    // material, 5 % remarks.
    const int r = z.Bis(100);
    // The defaults hold for the branches that do not set a value; the factor 10, that is 1.0, is
    // what BEMA, BBZ and laboratory positions are calculated with.
    int art = 0, zehntel = 0, faktor = 10, anzahl = 1, begr = 0, bemerk = 0;
    std::string ziffer, katalog = "1", zahn, flaeche;
    if (r < 55) {  // GOZ fee
      art = z.Prozent(90) ? 0 : (z.Prozent(50) ? 12 : z.Zwischen(1, 8));
      ziffer = GozNr(z.Bis(kGoz));
      zehntel = z.Zwischen(3, 600);
      faktor = z.Wahl(kFaktoren);
      anzahl = z.Zwischen(1, 3);
      // Of the factors in the table only 3.5 is above 2.3, so just those positions carry a
      // justification; for the others the id stays 0.
      if (faktor > 23) begr = z.Zwischen(1, kFbegr);
      zahn = z.Prozent(70) ? std::string(z.Wahl(kZaehne)) : "";
      if (z.Prozent(20)) flaeche = "mod";
    } else if (r < 77) {  // BEMA or BBZ fee
      katalog = r < 72 ? "0" : "2";
      ziffer = katalog == "0" ? BemaNr(z.Bis(kBema)) : BbzNr(z.Bis(kBbz));
      zehntel = z.Zwischen(3, 900);
      anzahl = z.Zwischen(1, 2);
      zahn = z.Prozent(50) ? std::string(z.Wahl(kZaehne)) : "";
    } else if (r < 95) {  // laboratory and material
      // The array is a temporary, but the chosen number is copied into `art` before the array
      // goes.
      art = z.Wahl(std::array<int, 3>{9, 10, 11});
      katalog = z.Prozent(70) ? "2" : "0";
      ziffer = katalog == "2" ? BbzNr(z.Bis(kBbz)) : BemaNr(z.Bis(kBema));
      zehntel = z.Zwischen(3, 3000);
      anzahl = z.Zwischen(1, 3);
    } else {  // a remark for the invoice
      katalog = "1";
      // With the count 0 the row adds nothing to the total, and its empty `ziffer` also keeps the
      // description id at 0.
      anzahl = 0;
      faktor = 0;
      bemerk = z.Zwischen(1, kBemerk);
    }
    // One in ten of the other positions also carries a remark. A remark row already has its own,
    // and the test then skips the draw.
    if (bemerk == 0 && z.Prozent(10)) bemerk = z.Zwischen(1, kBemerk);
    // Can be 0 for a real position too, which then has no description of its own in leist_beschr.
    const int beschr = ziffer.empty() ? 0 : z.Zwischen(0, kBeschr);
    // Single value in tenths of a euro times the factor in tenths is the exact unit in cents.
    summe += static_cast<std::int64_t>(zehntel) * faktor * anzahl;
    be.Zeile(Zahl(pat) + ", " + Zahl(Rechnung(pat)) + ", '1', " + Q(datum) + ", " + Q(zeit) + ", " + Zahl(art) + ", " +
             Q(ziffer) + ", " + Q(katalog) + ", " + Zehntel(zehntel) + ", " + Zehntel(faktor) + ", " + Zahl(anzahl) +
             ", 0, " + Q(zahn) + ", " + Q(flaeche) + ", " + Zahl(beschr) + ", " + Zahl(bemerk) + ", '', " + Zahl(begr));
  }
  return summe;
}

// Writes one head row into ze_plan and `n` positions into zepleist. ErzeugeHeilplan uses the same
// two builders, so the rows are told apart by the plan number and by the last head value, here '2'
// and there '1'.
void ErzeugeKostenplan(Zufall& z, int pat, int n, Einfuegen& plan, Einfuegen& leist) {
  plan.Zeile(Zahl(Kostenplan(pat)) + ", '', 0, 0, 0, false, 0, " + Zehntel(z.Zwischen(0, 5000)) + ", " +
             Zehntel(z.Zwischen(0, 3000)) + ", 0, 0, 0, 0, 0, 0, " + Q(Text(z, 4, 16)) + ", 'JZ', " +
             Q("KV-" + Zahl(pat)) + ", " + Q(Text(z, 2, 6)) + ", " + Q(Text(z, 2, 6)) + ", '', '', " +
             Q(Datum(pat % 300)) + ", NULL, '', '', 0, '2'");
  static constexpr std::array<int, 5> kFaktoren{10, 18, 23, 23, 35};
  for (int k = 1; k <= n; ++k) {
    const int r = z.Bis(100);
    const std::string katalog = r < 60 ? "1" : (r < 85 ? "0" : "2");
    const std::string ziffer =
        katalog == "1" ? GozNr(z.Bis(kGoz)) : (katalog == "0" ? BemaNr(z.Bis(kBema)) : BbzNr(z.Bis(kBbz)));
    const int fr = z.Bis(10);
    // Two in ten positions refer to fbegr_liste, as in "~7", one in ten to faktorbegr, as in
    // "fb3", and the rest have no justification.
    const std::string begr = fr < 2 ? "~" + Zahl(z.Zwischen(1, kFbegr)) : (fr < 3 ? "fb" + Zahl(z.Zwischen(1, kFaktorbegr)) : "");
    // Covers all three states of the column: 30 % NULL, 35 % true and 35 % false. They are written
    // without quotes, since 'NULL' would be a text.
    const std::string fakult = z.Prozent(30) ? "NULL" : (z.Prozent(50) ? "true" : "false");
    leist.Zeile(Zahl(Kostenplan(pat)) + ", " + Zahl(k) + ", " + Q(z.Wahl(kZaehne)) + ", " + Q(ziffer) + ", NULL, " +
                Zehntel(z.Zwischen(3, 600)) + ", " + Zahl(z.Zwischen(1, 3)) + ", " + Q(katalog) + ", " + Q(begr) +
                ", " + Zehntel(katalog == "1" ? z.Wahl(kFaktoren) : 10) + ", " + fakult);
  }
}

void ErzeugeZusatzplan(Zufall& z, int pat, int n, Einfuegen& plan, Einfuegen& leist) {
  plan.Zeile(Zahl(Zusatzplan(pat)) + ", 0, NULL, " + Zehntel(z.Zwischen(0, 900)) + ", 0, " + Q(Text(z, 4, 14)) +
             ", 'KÖ', 0, 2");
  // "1" is listed twice and so makes up two fifths. "3" and "5" share the laboratory numbers of
  // BelNr in the choice below.
  static constexpr std::array<std::string_view, 5> kKataloge{"1", "1", "0", "3", "5"};
  for (int k = 1; k <= n; ++k) {
    const std::string katalog(z.Wahl(kKataloge));
    std::string ziffer = katalog == "1" ? GozNr(z.Bis(kGoz)) : (katalog == "0" ? BemaNr(z.Bis(kBema)) : BelNr(z.Bis(kBel)));
    leist.Zeile(Zahl(Zusatzplan(pat)) + ", " + Zahl(k) + ", " + Q(katalog) + ", " + Q(ziffer) + ", " +
                Zehntel(z.Zwischen(3, 600)) + ", " + Zehntel(katalog == "1" ? 23 : 10) + ", " + Zahl(z.Zwischen(1, 3)) +
                ", " + Q(z.Wahl(kZaehne)) + ", " + Q(z.Prozent(15) ? "fb" + Zahl(z.Zwischen(1, kFaktorbegr)) : "") +
                ", " + (z.Prozent(50) ? "false" : "true") + ", " + Q(Datum(k / 10)) + ", " +
                Zahl(z.Zwischen(1, kBeschr)) + ", 0");
  }
}

// The treatment plan of the slip with `n` BEMA positions and its prosthetics invoice;
// answers the invoice's amount in cents. The point value 1 makes every fee a whole amount.
std::int64_t ErzeugeHeilplan(Zufall& z, int pat, int n, Einfuegen& heilplan, Einfuegen& leist, Einfuegen& rechnung) {
  std::int64_t punkte = 0;
  for (int k = 1; k <= n; ++k) {
    const int pnkt = z.Zwischen(5, 300);
    const int anzahl = z.Zwischen(1, 2);
    // Collects points times count; they become money only in the total below.
    punkte += static_cast<std::int64_t>(pnkt) * anzahl;
    leist.Zeile(Zahl(Heilplan(pat)) + ", " + Zahl(k) + ", " + Q(z.Wahl(kZaehne)) + ", " + Q(BemaNr(z.Bis(kBema))) +
                ", " + (z.Prozent(85) ? "true" : "false") + ", " + Zahl(pnkt) + ", " + Zahl(anzahl) +
                ", '0', '', 1, NULL");
  }
  // Laboratory costs and postage are drawn directly in cents, up to 900.00 and 9.00 euros; half of
  // the plans have no postage.
  const std::int64_t labor = z.Zwischen(0, 90000);
  const std::int64_t porto = z.Prozent(50) ? z.Zwischen(100, 900) : 0;
  // At one euro per point, 150 points taken twice are 300 euros, hence the factor 100 to reach
  // cents.
  const std::int64_t gesamt = punkte * 100 + labor + porto;
  // The division drops fractions of a cent, and the patient's share takes up the difference: 33 %
  // of 100.01 is 33.00, which leaves 67.01.
  const std::int64_t zuschuss = gesamt * z.Zwischen(30, 70) / 100;
  heilplan.Zeile(Zahl(Heilplan(pat)) + ", '1', 0, 0, 0, false, 1, 0, " + Cent(labor) + ", " + Cent(porto) + ", 0, " +
                 Cent(zuschuss) + ", 60, 0, 0, " + Q(Text(z, 4, 12)) + ", 'JZ', " + Q("HKP-" + Zahl(pat)) +
                 ", '', '', '', '', " + Q(Datum(pat % 300)) + ", NULL, '', '', 0, '1'");
  // The invoice has a number of its own and names the treatment plan it belongs to. The amount is
  // the total less the same subsidy that the plan stores.
  rechnung.Zeile(Zahl(HkpRechnung(pat)) + ", 'abr1', " + Cent(gesamt - zuschuss) + ", 0, 0, 0, 0, '2026-12-03', " +
                 "'2026-12-17', " + Q(Datum(0)) + ", '2026-11-30', " + Zahl(Heilplan(pat)) + ", 2, '', '', '', ''");
  return gesamt - zuschuss;
}

// Findings and slip both hang on the number from Heilplan(pat), so they belong to the plan that
// ErzeugeHeilplan writes for the same patient.
void ErzeugeLaborbeleg(Zufall& z, int pat, int n, Einfuegen& befund, Einfuegen& beleg, Einfuegen& pos) {
  for (int t = 0; t < 6; ++t) {
    // Quadrant 1 to 4 and tooth 1 to 8 give 11 to 48, such as 36 from 3 and 6. The six draws are
    // independent, so a tooth may occur twice.
    const int zahn = (1 + z.Bis(4)) * 10 + z.Zwischen(1, 8);
    befund.Zeile(Zahl(Heilplan(pat)) + ", " + Q(Zahl(zahn)) + ", " + Q(z.Wahl(kBefunde)) + ", " +
                 Q(z.Prozent(50) ? std::string(z.Wahl(kSymbole)) : "") + ", " +
                 Q(z.Prozent(30) ? std::string(z.Wahl(kSymbole)) : ""));
  }
  beleg.Zeile(Zahl(Laborbeleg(pat)) + ", 1, " + Zahl(Heilplan(pat)) + ", " + Zahl(pat) + ", 10, " +
              Q(Text(z, 3, 10)) + ", " + Q(Text(z, 3, 10)) + ", '', ''");
  for (int k = 1; k <= n; ++k) {
    const int labor = z.Prozent(60) ? 1 : z.Zwischen(2, 4);
    const int tr = z.Bis(100);
    // Types 1 to 4 come up with 60, 20, 15 and 5 %.
    const int typ = tr < 60 ? 1 : (tr < 80 ? 2 : (tr < 95 ? 3 : 4));
    // Only these two types get a batch, manufacturer, CE number and expiry date; for the others
    // the texts stay empty and the date is NULL.
    const bool material = typ == 2 || typ == 3;
    pos.Zeile(Zahl(Laborbeleg(pat)) + ", " + Q(Datum(k / 20)) + ", " + Zahl(labor) + ", " + Q(BelNr(z.Bis(kBel))) +
              ", " + Zahl(k) + ", " + (z.Prozent(70) ? "true" : "false") + ", " + Zehntel(z.Zwischen(3, 3000)) + ", " +
              (z.Prozent(10) ? "1.5" : Zahl(z.Zwischen(1, 3))) + ", " + Zahl(z.Zwischen(1, kLabBeschr)) + ", " +
              Zahl(typ) + ", " + (z.Prozent(60) ? "7" : "19") + ", " + Q(z.Prozent(10) ? Text(z, 2, 6) : "") + ", " +
              Q(z.Wahl(kZaehne)) + ", " + Q(material ? "CH-" + Zahl(z.Zwischen(10000, 99999)) : "") + ", " +
              Q(material ? "Dental " + std::string(z.Wahl(kNamen)) + " GmbH" : "") + ", " +
              Q(material ? "CE 0" + Zahl(z.Zwischen(100, 999)) : "") + ", " +
              (material ? Q(Datum(700 + z.Bis(700))) : "NULL"));
  }
}

}  // namespace

// Writes the master data, then each patient with all documents, then the indexes. The same
// parameters and seed drive all of it; the two lists of amounts get one entry per patient, so
// patient `pat` is at index pat - 1.
Praxis Erzeuge(const Parameter& p) {
  Praxis praxis;
  Zufall z(p.saat);
  auto& sql = praxis.sql;
  Stammdaten(z, sql);
  {
    // Each column list must match the order of values in the function that fills it. The block
    // ends the builders, and so writes their last rows, before the indexes are added and `praxis`
    // is returned. A table that fills quickly is written earlier, so behandlung rows may come
    // before their patient.
    Einfuegen adres(sql, "id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code, tel1, tel2, tel3, "
                         "fax, email)");
    Einfuegen patient(sql, "patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus, pa_namzus2, pa_geb_datum, "
                           "pa_geb_ort, pa_anrede, pa_sex, pa_behandler, pa_sonstiges, pa_id_adres, pa_id_bank, "
                           "pa_bankeinzug, num_hausarzt, num_ueberweiser, pa_versicherter_name, pa_rechn_an_name, "
                           "pa_rechn_an_id_adres)");
    Einfuegen status(sql, "versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr, vs_kasnr_karte, vs_kas_bezeichnung, "
                          "vs_vknr, vs_versicherten_nr, vs_mart, vs_ergaen, vs_kvk_gueltig_bis, vs_versich_art, "
                          "vs_karte_art)");
    // Takes two rows per patient, the fee invoice here and the prosthetics invoice from
    // ErzeugeHeilplan.
    Einfuegen rechnung(sql, "rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_mahngebuer, re_zins, re_rabatt, "
                            "re_anzahlung, re_datum, re_zahlungsziel, re_behandl_beginn, re_behandl_ende, re_plan_nr, "
                            "re_rechn_art, re_raten, re_mwst, re_diagnose, re_kfo_kz)");
    Einfuegen be(sql, "behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart, "
                      "be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl, "
                      "be_zuschlag, be_zahn, be_flaeche, be_id_leist_beschr, be_id_bemerk, be_bemerk, "
                      "be_faktorbegr_id)");
    Einfuegen zePlan(sql, "ze_plan (plan_nr, hkp_art, zahgoz, zus_plan1, zus_plan2, unfall, punktwert, lab_fremd, "
                          "lab_eig, betr_porto, betr_metal, betr_zuschuss, zuschuss, anz_krone, sonstiges, notiz, "
                          "behandler, pat_plan_nr, text1, text2, text3, text4, d_ausstel, d_genehm, ort_voraus, "
                          "antrag_nr, betr_ust, plan_typ)");
    Einfuegen zeLeist(sql, "zepleist (plan_nr, zaehler, zahn, ziffer, v_n, pnkt_satz, anzahl, katalog, fakt_begr, "
                           "faktor, fakult)");
    Einfuegen zeBefund(sql, "zebefund (plan_nr, zahn, befund, leistung, tp)");
    Einfuegen fPlan(sql, "f_plan (plan_nr, rechnung_nr, d_abrpat, lab_eig, lab_fremd, notiz, behandler, ze_plan_nr, "
                         "plan_typ)");
    Einfuegen fLeist(sql, "f_pleist (plan_nr, zaehler, katalog, ziffer, pnkt_satz, faktor, anzahl, zahn, fakt_begr, "
                          "fakult, datum, id_beschr, zuschlag)");
    Einfuegen beleg(sql, "lab_mat_beleg (lmb_lfd_nr, lmb_plan_art, lmb_plan_nr, lmb_pat_nr, lmb_aufschlag, "
                         "lmb_eigen_memo, lmb_fremd1_memo, lmb_fremd2_memo, lmb_fremd3_memo)");
    Einfuegen lml(sql, "lab_mat_leistung (lml_lfd_nr, lml_datum, lml_labor, lml_ziffer, zaehler, lml_erbracht, "
                       "lml_einz_betr, lml_anzahl, lml_id_beschr, lml_typ, lml_mwst, lml_notiz, lml_zahn, lml_charge, "
                       "cha_herstel, cha_ce, cha_haltbar_bis)");
    // Counts from 1, as the document numbers do. With 0 patients the builders stay empty and write
    // nothing.
    for (int pat = 1; pat <= p.patienten; ++pat) {
      const int ort = 1 + z.Bis(static_cast<int>(kOrte.size()));
      adres.Zeile(Zahl(pat) + ", " + Zahl(ort) + ", " + Zahl(ort) + ", '', " +
                  Q("Lindenallee " + Zahl(1 + z.Bis(120))) + ", 'D', " + Q("01234 " + Zahl(100000 + pat)) +
                  ", '', '', '', " + Q("patient" + Zahl(pat) + "@example.org"));
      // 1 or 2, the two rows of the table anrede; the same digit is stored as the sex.
      const int anrede = 1 + z.Bis(2);
      // The dates of birth run from 1971-04-04 to 2020-07-14, days -20000 to -2001.
      patient.Zeile(Zahl(pat) + ", " + Q(z.Prozent(10) ? "Dr." : "") + ", " + Q(z.Wahl(kNamen)) + ", " +
                    Q(z.Wahl(kVornamen)) + ", '', '', " + Q(Datum(-20000 + z.Bis(18000))) + ", " +
                    Q(z.Wahl(kOrte)) + ", " + Zahl(anrede) + ", " + Q(Zahl(anrede)) + ", 'JZ', '', " + Zahl(pat) +
                    ", 0, false, 0, 0, '', '', 0");
      status.Zeile(Zahl(pat) + ", '2020-01-01', '109999999', '109999999', 'Demo-Krankenkasse Nord', '99123', " +
                   Q("A" + Zahl(100000000 + pat)) + ", 1, '', '2029-12-31', 1, 'eGK'");
      // Each document draws from a stream of its own, so that a longer document begins
      // with the positions of a shorter one.
      const auto strom = [&](std::uint64_t dokument) {
        // The patient's number is shifted by 8 bits to make room for the document: patient 2,
        // document 3 gives 515. Document numbers must therefore stay below 256. The first output,
        // not the key itself, seeds the stream, which scatters the starting points of neighbouring
        // keys.
        return Zufall(Zufall(p.saat ^ (static_cast<std::uint64_t>(pat) << 8 | dokument)).Naechste());
      };
      // The main stream `z` is left out of the positions, so patients and catalogues are the same
      // for every value of `positionen`.
      Zufall zr = strom(1), zk = strom(2), zz = strom(3), zh = strom(4), zl = strom(5);
      const std::int64_t betrag = ErzeugeRechnung(zr, pat, p.positionen, be);
      praxis.rechnungsBetragCent.push_back(betrag);
      // Comes after ErzeugeRechnung because it stores the total that the positions added up to.
      rechnung.Zeile(Zahl(Rechnung(pat)) + ", 'abr1', " + Cent(betrag) + ", 0, 0, 0, 0, '2026-12-01', '2026-12-15', " +
                     Q(Datum(0)) + ", '2026-11-30', 0, 1, '', '', " + Q(Text(z, 2, 8)) + ", ''");
      ErzeugeKostenplan(zk, pat, p.positionen, zePlan, zeLeist);
      ErzeugeZusatzplan(zz, pat, p.positionen, fPlan, fLeist);
      praxis.hkpBetragCent.push_back(ErzeugeHeilplan(zh, pat, p.positionen, zePlan, zeLeist, rechnung));
      ErzeugeLaborbeleg(zl, pat, p.positionen, zeBefund, beleg, lml);
    }
  }
  // Indexes that a practice database keeps for the keyed lookups.
  sql.push_back(
      "CREATE INDEX ON behandlung (be_pat_nr, be_rechnungs_nr);\n"
      "CREATE INDEX ON versichertenstatus (vs_pat_nr);\n"
      "CREATE INDEX ON zepleist (plan_nr);\n"
      "CREATE INDEX ON f_pleist (plan_nr);\n"
      "CREATE INDEX ON zebefund (plan_nr);\n"
      "CREATE INDEX ON lab_mat_leistung (lml_lfd_nr);\n"
      "CREATE INDEX ON leist_beschr (id_leist_beschr);\n"
      "CREATE INDEX ON bel_beschr (id_leist_beschr);\n"
      "CREATE INDEX ON fbegr_liste (id_fbegr);\n");
  return praxis;
}

}  // namespace praxis
