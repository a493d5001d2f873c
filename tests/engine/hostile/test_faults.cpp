// Database faults inside the tables: for each table builder the connection ended by the
// server and a statement that fails, both while the builder is half way through its rows.
// The request answers its failure with its message, no side file is left half written or
// shown for the failed table, and after the fault the next request of the host (which
// connects anew once) answers as before.
//
// The faults are deterministic: a table the builder reads is replaced by a view over it
// whose condition calls stoere(table, key). For the one key armed in the table "stoerung"
// the function ends its own session (pg_terminate_backend) or raises an error; the key is
// one the builder looks up after it has read the rows before it.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "HostileSupport.h"
#include "engine/Vergleich_func.h"
#include "interface/RohtextReplace.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

struct Fall {
  const char* name;     // the placeholder
  const char* tabelle;  // where the fault sits
  const char* schluessel;
  const char* seiten = "";  // the side files the table writes on the sound practice
  // Lines were written before the fault; not so for a builder whose one lookup fails, or
  // one that writes only after it has read all its rows.
  bool mitte = true;
};

// One case per builder (and per side-file writer of the fee-invoice table), each with a
// key the builder reaches after rows it has already turned into lines.
const Fall kFaelle[] = {
    {"#RechnLeistTab#", "goz_leistungen", "2200"},
    {"#TRechnLeistTabK#", "fbegr_liste", "2"},
    // Form E writes the justification list and the own laboratory's positions as side files.
    {"#RechnLeistTabE#", "fbegr_liste", "2", "FktBegr.txt ELabPos.txt"},
    {"#RechnLeistTabE#", "leist_beschr", "4", "FktBegr.txt ELabPos.txt"},
    // The orthodontic form E writes the own laboratory's receipt through the laboratory list.
    {"#KfoRechnLeistTabE#", "bel_beschr", "3", "FktBegr.txt ELabPos.txt KfoELBeleg.txt"},
    {"#KfoRechnLeistTab#", "bel_beschr", "3"},
    {"#RechnLeistTabV#", "goz_leistungen", "2200"},
    {"#HkpRechnLeistTab#", "bema_leistungen", "40"},
    // The orthodontic invoice and the tab form of the laboratory list gather their rows
    // before they write.
    {"#RechnTabKfo#", "bema_leistungen", "13b", "", false},
    {"#KvaLeistTab#", "goz_leistungen", "2200"},
    {"#TKvaLeistTabE\xA7" "2_23#", "goz_leistungen", "2210"},
    {"#KVAKostGesamt#", "goz_leistungen", "2200", "", false},
    {"#MkfLeistTab#", "goz_leistungen", "2200"},
    {"#MkfLeistTabE\xA7" "2_23#", "goz_leistungen", "2210"},
    {"#MkfKvaTab#", "goz_leistungen", "2200"},
    {"#ZusKostGesamt#", "goz_leistungen", "2200", "", false},
    {"#KvaKfoTab#", "goz_leistungen", "2200"},
    {"#KfoBemerk#", "kfo_plan", "1", "", false},
    {"#AbschlLeistBEMA#", "kfo_plan", "1", "", false},
    {"#ELabListeTab#", "bel_beschr", "2"},
    {"#TLabListeVTabN#", "bel_beschr", "2", "", false},
    {"#LabAuftragTab#", "bel_beschr", "2"},
    {"#ELabAuftragTab#", "bel_beschr", "3"},
    {"#ELabAuftragNotiz#", "lab_mat_beleg", "1", "", false},
    {"#ELabKonfErklEU#", "bel_beschr", "4"},
    {"#ELabBelegMetall#", "bel_beschr", "3", "", false},
    // The chart reads every finding before it writes a line.
    {"#LabBefund#", "ze_plansymb", "B", "", false},
    {"#ProthPlanung#", "ze_plansymb", "B", "", false},
    {"#ProthPlanungR#", "ze_plansymb", "B", "", false},
};

// The side files of the fee-invoice table and the blocks that show them.
const std::pair<const char*, const char*> kSeitendateien[] = {
    {"FktBegr.txt", "#RechnBergruendungen#"},
    {"ELabPos.txt", "#RechnELabBeleg#"},
    {"KfoELBeleg.txt", "#KfoRechnELabBeleg#"},
};

struct Stoerfall {
  Fall fall;
  // "abbruch": the session ends; "fehler": the statement fails; "beides": the session
  // ends, and on the next call the statement fails on the new connection
  const char* art;
};

void PrintTo(const Stoerfall& s, std::ostream* os) {
  *os << s.art << " in " << s.fall.tabelle << " at " << s.fall.schluessel << " for " << s.fall.name;
}

struct Seitenstand {
  std::vector<Answer> bloecke;
  std::vector<std::string> dateien;  // "<none>" for a missing file
};

class TableFaults : public EngineFixture, public ::testing::WithParamInterface<Stoerfall> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(hostile::StoerPraxisSql());
    exec(hostile::StoerAnsichten());
    work->write("sprache.ini", "[2]\r\n200710=Summe\r\n200713=Honorar\r\n200710a=Gesamt\r\n");
    // The connection step again, on a connection of its own: the practice settings are
    // read now that they are there, and the statements are prepared on the views.
    data().DatabaseRT.SetConnected(false);
    ASSERT_TRUE(engine().OpenDatabase());
    messages->clear();
    setContext(1, 1);
  }

  // One host call: it may connect anew first, as every export does.
  Answer Aufruf(const AnsiString& name) {
    engine().NeuerAufruf();
    messages->clear();
    return ask(name);
  }

  // The failed request: kind 2 and one message of the request, with the server's text
  // for a failed statement; no row filter left on and the document number unchanged.
  void PruefeFehlschlag(const Fall& f, const Answer& a, bool fehler) {
    const std::string name = f.name;
    EXPECT_EQ(a.kind, 2) << name << " " << a;
    // The lines before the failure stay in the answer; they show that it came mid-table.
    if (f.mitte) EXPECT_NE(a.text, "") << name << " failed before its first line";
    ASSERT_EQ(messages->size(), 1u) << name;
    const RecordedMessage m = messages->messages()[0];
    EXPECT_EQ(m.caption, hostile::kReplace) << name;
    EXPECT_EQ(m.flags & MB_ICONSTOP, MB_ICONSTOP);
    if (fehler)
      EXPECT_NE(m.text.find("Stoerung in " + std::string(f.tabelle) + " bei " + f.schluessel), AnsiString::npos)
          << name << ": " << m.text;
    else
      EXPECT_FALSE(m.text.empty()) << name;
    EXPECT_EQ(hostile::OffeneFilter(data()), "") << name;
    EXPECT_EQ(data().RechnNr, 1) << name;
    EXPECT_EQ(engine().RechnNr, 1) << name;
  }

  Seitenstand Seiten() {
    Seitenstand s;
    for (const auto& [datei, block] : kSeitendateien) {
      s.bloecke.push_back(ask(block));
      const AnsiString pfad = workDir() + datei;
      s.dateien.push_back(FileExists(pfad) ? ReadFileBytes(pfad) : "<none>");
    }
    return s;
  }
};

TEST_P(TableFaults, FailsWithItsMessageAndAnswersAgainAfterwards) {
  const Fall& f = GetParam().fall;
  const std::string art = GetParam().art;
  const AnsiString name = f.name;
  const bool wert = name == "#KVAKostGesamt#" || name == "#ZusKostGesamt#" || name == "#ELabBelegMetall#";

  // Undisturbed: the builder reads its rows and writes its lines (and side files).
  const Answer vorher = Aufruf(name);
  ASSERT_EQ(vorher.kind, wert ? 0 : 1) << vorher;
  ASSERT_NE(vorher.text, wert ? "\r\n" : "") << name << " answers nothing on the sound practice";
  EXPECT_TRUE(messages->messages().empty() || messages->messages()[0].caption.empty()) << name;
  const Seitenstand seitenVorher = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i)
    if (std::string(f.seiten).find(kSeitendateien[i].first) != std::string::npos)
      EXPECT_NE(seitenVorher.bloecke[i].text, "") << name << " wrote no " << kSeitendateien[i].first;

  // The fault in the middle of the table. After an ended session the statement may fail
  // as well on the next call: then on the new connection, whose statements are prepared
  // with their first run.
  const bool beides = art == "beides";
  exec("INSERT INTO stoerung VALUES ('" + std::string(f.tabelle) + "', '" + f.schluessel + "', '" +
       (beides ? "abbruch" : art) + "')");
  PruefeFehlschlag(f, Aufruf(name), !beides && art == "fehler");
  if (beides) {
    exec("UPDATE stoerung SET art = 'fehler'");
    PruefeFehlschlag(f, Aufruf(name), true);
  }

  // No side file is shown for the failed table, and none is left half written: each holds
  // what it held before or is gone.
  const Seitenstand seitenGestoert = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i) {
    EXPECT_EQ(seitenGestoert.bloecke[i], (Answer{1, ""})) << kSeitendateien[i].second << " after " << name;
    if (seitenGestoert.dateien[i] != "<none>")
      EXPECT_EQ(seitenGestoert.dateien[i], seitenVorher.dateien[i]) << kSeitendateien[i].first << " after " << name;
  }

  // The next call of the host, the fault gone, answers as before.
  exec("DELETE FROM stoerung");
  const Answer nachher = Aufruf(name);
  EXPECT_EQ(nachher, vorher) << name;
  EXPECT_TRUE(messages->messages().empty() || messages->messages()[0].caption.empty()) << name;
  const Seitenstand seitenNachher = Seiten();
  for (std::size_t i = 0; i < std::size(kSeitendateien); ++i) {
    EXPECT_EQ(seitenNachher.bloecke[i], seitenVorher.bloecke[i]) << kSeitendateien[i].second << " after " << name;
    EXPECT_EQ(seitenNachher.dateien[i], seitenVorher.dateien[i]) << kSeitendateien[i].first << " after " << name;
  }
  EXPECT_EQ(hostile::OffeneFilter(data()), "") << name;
  EXPECT_EQ(data().RechnNr, 1) << name;
}

std::vector<Stoerfall> Faelle() {
  std::vector<Stoerfall> v;
  for (const char* art : {"abbruch", "fehler", "beides"})
    for (const Fall& f : kFaelle) v.push_back({f, art});
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Builder, TableFaults, ::testing::ValuesIn(Faelle()),
    [](const ::testing::TestParamInfo<Stoerfall>& info) {
      std::string n = std::string(info.param.art) + "_";
      for (const char c : std::string(info.param.fall.name) + "_" + info.param.fall.tabelle)
        n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return n + "_" + std::to_string(info.index);
    });

}  // namespace
