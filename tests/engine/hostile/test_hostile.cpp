// Every placeholder name against the hostile practice: in sample mode and for each hostile
// patient, invoice, plan and slip, with several additional texts. No request may crash,
// hang or throw past the engine object; every answer has a kind its name can have, every
// message a caption of the engine's own, and after every request no row filter is left on
// and the document number is the one of the context.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <iostream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "HostileSupport.h"
#include "engine/NameTable.h"
#include "engine/Vergleich_func.h"
#include "interface/ReplaceContainer.h"
#include "interface/RohtextReplace.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Kontext {
  int patNr;
  int nr;
  const char* abr;
};

// The groups of contexts: the sample mode, the six patients with every document number,
// the billers, and the numbers at the ends of their range.
struct Gruppe {
  const char* name;
  std::vector<Kontext> kontexte;
};

std::vector<Kontext> AlleNummern(int patNr) {
  std::vector<Kontext> k;
  for (const int nr : {0, 1, 2, 3, 4, 5, 6, 7, 8, 99}) k.push_back({patNr, nr, "abr1"});
  return k;
}

std::vector<Gruppe> Gruppen() {
  std::vector<Gruppe> g;
  g.push_back({"Beispiel", {{0, 0, "abr1"}, {0, 1, "abr1"}, {0, 3, "zz9"}}});
  for (const auto& [name, pat] : std::vector<std::pair<const char*, int>>{
           {"Texte", 1}, {"Null", 2}, {"Verweise", 3}, {"Extreme", 4}, {"OhneZeile", 5}, {"FerneDaten", 6}})
    g.push_back({name, AlleNummern(pat)});
  Gruppe abr{"Abrechner", {}};
  for (const char* a : {"abr2", "", "zz9"})
    for (const int nr : {1, 2, 3, 6}) abr.kontexte.push_back({1, nr, a});
  abr.kontexte.push_back({1, 1, "ab'r;--\x80"});
  g.push_back(std::move(abr));
  // Numbers at the ends of their range, for the patient and for the document.
  Gruppe grenzen{"Grenzen", {}};
  for (const int nr : {-1, INT_MAX, INT_MIN}) grenzen.kontexte.push_back({4, nr, "abr1"});
  for (const int pat : {-1, INT_MAX, INT_MIN}) grenzen.kontexte.push_back({pat, 1, "abr1"});
  g.push_back(std::move(grenzen));
  return g;
}

// What a hostile file named by the additional text holds: NUL bytes, a lone CR, a line
// far longer than any table, every byte value.
std::string BoeseDatei() {
  std::string s = "erste\r\nzweite\rdritte\n";
  s += std::string("mit\0NUL\r\n", 9);
  s += std::string(70000, 'W') + "\r\n";
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

void PrintTo(const Gruppe& g, std::ostream* os) { *os << g.name; }

// The additional texts each group is asked with (HostilePractice::Zusatztext).
constexpr int kZusatztexte = 5;

// One test per group and additional text, so that they run side by side.
using Parameter = std::tuple<Gruppe, int>;

class HostilePractice : public EngineFixture, public ::testing::WithParamInterface<Parameter> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(hostile::PraxisSql());
    // The connection step again, so that the practice settings of the rows are read.
    ASSERT_TRUE(engine().OpenDatabase());
    work->write("sprache.ini", hostile::SpracheIni());
    work->write("sprache2.ini", "[7]\r\n");
    work->write("Extra/qmleitung.txt", BoeseDatei());
    zusatzDatei_ = work->write("zusatz.txt", BoeseDatei());
    // The payment code is written beside the executable: here a folder of the test's own.
    SetExeFolder(exeDir_.path());
    messages->clear();
  }
  void TearDown() override {
    SetExeFolder("");
    EngineFixture::TearDown();
  }

  // The additional texts: none, a date range, the ends of the date range with the
  // orthodontic running number, text as bad as a host may pass, the hostile file.
  AnsiString Zusatztext(int i) const {
    const AnsiString texte[kZusatztexte] = {
        "",
        "01.01.200031.12.2030",
        "01.01.000131.12.9999LfdNr" + Cp("\x01#|\r\n%s%n€"),
        AnsiString("31.02.2000xx.yy.zzzz#|\r\n%s%n%-999d\x01\x1F\x7F\x80\x81\x9F\xFF") + AnsiString(3000, 'z') +
            "LfdNr",
        zusatzDatei_,
    };
    return texte[i];
  }

  // One request and what must hold after it; the failures found are collected by name.
  void Frage(const namen::Eintrag& e, const std::string& wo) {
    const AnsiString name(e.name);
    messages->clear();
    TReplaceContainer c;
    const auto start = Clock::now();
    try {
      engine().Replace(name, &c, 0);
    } catch (const std::exception& ex) {
      Fund(name, "an exception left Replace: " + std::string(ex.what()), wo);
    } catch (...) {
      Fund(name, "an exception of no known kind left Replace", wo);
    }
    const auto dauer = Clock::now() - start;
    ++anfragen_;
    if (dauer > langsamste_) {
      langsamste_ = dauer;
      langsamsterName_ = name + " " + wo;
    }
    if (dauer > std::chrono::seconds(5)) Fund(name, "took more than 5 seconds", wo);

    const int kind = c.ErgebnisTyp;
    int ersetzt = 0;
    for (const RecordedMessage& m : messages->messages()) {
      if (!hostile::BekannteUeberschrift(m.caption)) Fund(name, "message captioned \"" + m.caption + "\"", wo);
      if (m.caption == hostile::kReplace) {
        ++ersetzt;
        if ((m.flags & MB_ICONSTOP) == 0) Fund(name, "failure message without MB_ICONSTOP", wo);
        if (m.text.empty()) Fund(name, "failure message without a text", wo);
        ++fehlschlaege_[name];
      }
    }
    // A failure answers kind 2 with its one message; a known name answers nothing else
    // with kind 2.
    if (kind == 2 && ersetzt != 1) Fund(name, "kind 2 with " + std::to_string(ersetzt) + " failure messages", wo);
    if (kind != 2 && ersetzt != 0) Fund(name, "a failure message with kind " + std::to_string(kind), wo);
    // The signature pad is closed without OK: nothing saved, the empty value of kind 0.
    const int erwartet = e.block ? 1 : 0;
    // The payment code answers its own name, or the empty value after its warning.
    const bool giro = name == "#GiroCode#";
    if (kind != 2 && kind != erwartet && !(giro && kind == 7))
      Fund(name, "kind " + std::to_string(kind), wo);
    if (giro && kind == 0 && c.Text() != "\r\n") Fund(name, "a payment code answered as text", wo);
    // A value, the signature and the payment code are one line each.
    if ((kind == 0 || kind == 3 || kind == 7) && c.Count() != 1)
      Fund(name, "kind " + std::to_string(kind) + " with " + std::to_string(c.Count()) + " lines", wo);

    // What a request left wrong is put right after it is noted, so that the next request
    // is judged on its own.
    const std::string offen = hostile::OffeneFilter(data());
    if (!offen.empty()) {
      Fund(name, "row filter left on: " + offen, wo);
      for (const auto& [n, q] : hostile::kAbfragen) {
        (data().*q).SetFiltered(false);
        (data().*q).SetFilter({}, {});
      }
    }
    if (data().RechnNr != kontext_.nr || engine().RechnNr != kontext_.nr) {
      Fund(name, "RechnNr " + std::to_string(data().RechnNr) + " after the request", wo);
      data().RechnNr = engine().RechnNr = kontext_.nr;
    }
    if (data().PatNr != kontext_.patNr) {
      Fund(name, "PatNr " + std::to_string(data().PatNr) + " after the request", wo);
      data().PatNr = kontext_.patNr;
    }
  }

  void Fund(const AnsiString& name, const std::string& was, const std::string& wo) {
    // One line per name and finding, with the first context that showed it.
    funde_.try_emplace(name + ": " + was, wo);
  }

  void Kontextwechsel(const Kontext& k, const AnsiString& zusatz) {
    kontext_ = k;
    messages->clear();
    setContext(k.patNr, k.nr, k.abr, zusatz, 0, true);
    for (const RecordedMessage& m : messages->messages())
      // A patient whose rows the class library cannot read fails its load with a message;
      // the requests then run on what the load left.
      if (m.caption != "TRohtextReplace::Update")
        Fund("SetData", "message captioned \"" + m.caption + "\": " + m.text, Beschreibe(k, zusatz));
  }

  static std::string Beschreibe(const Kontext& k, const AnsiString& zusatz) {
    std::string z = zusatz.substr(0, 24);
    for (char& ch : z)
      if (static_cast<unsigned char>(ch) < 0x20) ch = '.';
    return "(patient " + std::to_string(k.patNr) + ", number " + std::to_string(k.nr) + ", biller \"" + k.abr +
           "\", additional text \"" + z + "\")";
  }

  TempDir exeDir_;
  AnsiString zusatzDatei_;
  Kontext kontext_{};
  long anfragen_ = 0;
  Clock::duration langsamste_{};
  std::string langsamsterName_;
  std::map<std::string, std::string> funde_;
  std::map<std::string, int> fehlschlaege_;
};

TEST_P(HostilePractice, EveryNameInEveryContext) {
  // The dialogs of "#EingabeText#" and "#BildUnterschrift#" are closed as by their close
  // button.
  const ScopedDriver schliesse([](TForm& form) { form.Close(); });
  const auto start = Clock::now();
  const Gruppe& gruppe = std::get<0>(GetParam());
  const AnsiString zusatz = Zusatztext(std::get<1>(GetParam()));
  for (const Kontext& k : gruppe.kontexte) {
    Kontextwechsel(k, zusatz);
    const std::string wo = Beschreibe(k, zusatz);
    for (const namen::Eintrag& e : namen::Tabelle()) Frage(e, wo);
  }
  const double sekunden = std::chrono::duration<double>(Clock::now() - start).count();

  for (const auto& [fund, wo] : funde_) ADD_FAILURE() << fund << "\n  first in " << wo;
  std::cout << "[ hostile  ] " << gruppe.name << " " << std::get<1>(GetParam()) << ": " << anfragen_
            << " requests in " << sekunden << " s, slowest " << std::chrono::duration<double>(langsamste_).count()
            << " s (" << langsamsterName_ << ")\n";
  std::cout << "[ hostile  ] failures answered:";
  for (const auto& [name, n] : fehlschlaege_) std::cout << " " << name << "=" << n;
  std::cout << "\n";
  EXPECT_EQ(anfragen_, static_cast<long>(gruppe.kontexte.size() * namen::Tabelle().size()));
}

INSTANTIATE_TEST_SUITE_P(Gruppen, HostilePractice,
                         ::testing::Combine(::testing::ValuesIn(Gruppen()), ::testing::Range(0, kZusatztexte)),
                         [](const ::testing::TestParamInfo<Parameter>& info) {
                           return std::string(std::get<0>(info.param).name) + "_Zusatz" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
