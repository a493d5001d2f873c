// The file blocks: the side files of the work folder, those of the fee-invoice table only
// for the context it wrote them for, and the file that the additional text names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"
#include "support/System.h"

namespace {

class FileBlocks : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei')");
  }
};

// Contents of a file and the lines read from it.
const struct {
  const char* was;
  std::string bytes;
  AnsiString text;
} kInhalte[] = {
    {"CP1252 with CR LF", "Position \xE4 1\r\n\r\nzwei\r\n", "Position \xE4 1\r\n\r\nzwei\r\n"},
    {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFPosition \xC3\xA4 1\nzwei", "Position \xE4 1\r\nzwei\r\n"},
    {"UTF-16 LE with a byte-order mark", std::string("\xFF\xFE" "a\0\xE4\0\r\0\n\0b\0", 12), "a\xE4\r\nb\r\n"},
    {"CR only", "eins\rzwei\r\rdrei", "eins\r\nzwei\r\n\r\ndrei\r\n"},
    {"LF only", "eins\nzwei\n", "eins\r\nzwei\r\n"},
    {"empty", "", ""},
};

TEST_F(FileBlocks, TheHostsFilesAreShownWheneverPresent) {
  const struct {
    const char* name;
    const char* datei;
  } bloecke[] = {
      {"#HKP_BEMA#", "hkp_bema.txt"},
      {"#InfoRegelvers#", "anlageHKP.txt"},
      {"#AuftragNr#", "auftrnr.txt"},
  };
  setContext(1, 100);
  for (const auto& b : bloecke) {
    EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name << " absent";
    for (const auto& i : kInhalte) {
      work->write(b.datei, i.bytes);
      EXPECT_EQ(ask(b.name), (Answer{1, i.text})) << b.name << " " << i.was;
    }
    // The name is used as spelled.
    std::remove(work->file(b.datei).c_str());
    work->write(AnsiString(b.datei) + ".bak", "anders\r\n");
    EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name;
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(FileBlocks, TheFeeInvoiceFilesOnlyForTheContextTheyWereWrittenFor) {
  const struct {
    const char* name;
    const char* datei;
  } bloecke[] = {
      {"#RechnBergruendungen#", "FktBegr.txt"},
      {"#RechnELabBeleg#", "ELabPos.txt"},
      {"#KfoRechnELabBeleg#", "KfoELBeleg.txt"},
  };
  Vergleich& v = vergleich();
  for (const auto& b : bloecke) {
    setContext(1, 100);
    // A file left in the work folder by another invoice, or by another program.
    work->write(b.datei, "(1) alte Begr\xFCndung\r\n");
    EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name << " without a mark";
    v.MarkiereSeitenDatei(b.datei, true);
    EXPECT_EQ(ask(b.name), (Answer{1, "(1) alte Begr\xFCndung\r\n"})) << b.name;
    for (const auto& i : kInhalte) {
      work->write(b.datei, i.bytes);
      EXPECT_EQ(ask(b.name), (Answer{1, i.text})) << b.name << " " << i.was;
    }
    // Another invoice, another biller, another patient: not theirs.
    work->write(b.datei, "(1) Begr\xFCndung\r\n");
    const struct {
      int patNr;
      int nr;
      const char* abr;
    } andere[] = {{1, 101, "abr1"}, {1, 100, "abr2"}, {2, 100, "abr1"}};
    for (const auto& a : andere) {
      setContext(a.patNr, a.nr, a.abr);
      EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name << " " << a.patNr << " " << a.nr << " " << a.abr;
    }
    setContext(1, 100);
    EXPECT_EQ(ask(b.name), (Answer{1, "(1) Begr\xFCndung\r\n"})) << b.name << " back in its context";
    // Marked and then deleted by the table: nothing.
    std::remove(work->file(b.datei).c_str());
    EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name;
    // Unmarked after a failed write: the file is stale.
    work->write(b.datei, "(1) Begr\xFCndung\r\n");
    v.MarkiereSeitenDatei(b.datei, false);
    EXPECT_EQ(ask(b.name), (Answer{1, ""})) << b.name << " unmarked";
  }
  // One mark does not stand for another file.
  setContext(1, 100);
  v.MarkiereSeitenDatei("FktBegr.txt", true);
  work->write("ELabPos.txt", "Labor\r\n");
  EXPECT_EQ(ask("#RechnELabBeleg#"), (Answer{1, ""}));
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(FileBlocks, TheFileNamedByTheAdditionalText) {
  const AnsiString datei = work->write("rezept.txt", "Amoxicillin 1000\r\n1-0-1\r\n");
  const AnsiString bom = work->write("plan.txt", "\xEF\xBB\xBFZusatz \xC3\xBC\rzwei");
  const AnsiString leer = work->write("leer.txt", "");
  const struct {
    AnsiString zusatz;
    AnsiString text;
  } cases[] = {
      {datei, "Amoxicillin 1000\r\n1-0-1\r\n"},
      {bom, "Zusatz \xFC\r\nzwei\r\n"},
      {leer, ""},
      {"", ""},
      // Used exactly as given: a blank at the end names another file, except where the
      // file system itself drops it.
      {datei + " ", TrailingBlanksAreDropped() ? "Amoxicillin 1000\r\n1-0-1\r\n" : ""},
      {work->file("fehlt.txt"), ""},
      // A folder is no file.
      {workDir(), ""},
  };
  for (const auto& c : cases) {
    setContext(1, 0, "abr1", c.zusatz);
    for (const char* name : {"#RezInh#", "#PlanZusStel#", "#HkpKvaTab#", "#RechnRatenTab#"})
      EXPECT_EQ(ask(name), (Answer{1, c.text})) << name << " '" << c.zusatz << "'";
  }
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
