// A database test of the placeholder engine as the host reaches it: the one engine object
// (TRohtextReplace) with its data module and its Vergleich, connected through the work
// folder's qxlocal.ini and qxsyst.ini to a database of its own, a context set as SetData
// sets it, and answers with their result kind as Replace gives them.
//
//   class MyTest : public EngineFixture {};
//   TEST_F(MyTest, Something) {
//     exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
//     writeSprache("[2]\n200710=Rechnungsbetrag\n");
//     setContext(1, 0);
//     EXPECT_EQ(ask("#PatName#"), (Answer{0, "Muster\r\n"}));
//   }
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/DataFixture.h"

class TRohtextReplace;
class Vergleich;

struct Answer {
  int kind = -1;
  // The answer's lines, each followed by CR LF, as the export hands them to the host.
  AnsiString text;
  friend bool operator==(const Answer&, const Answer&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Answer& a);
};

class EngineFixture : public DataFixture {
 protected:
  EngineFixture();
  ~EngineFixture() override;
  void SetUp() override;
  void TearDown() override;

  // The context of SetData: the engine object's Update with these values. A failed
  // Update fails the test unless `mayFail`.
  void setContext(int patNr, int rechnNr, const AnsiString& abrAbk = "abr1", const AnsiString& zusatzText = "",
                  int formArt = 0, bool mayFail = false);
  // One placeholder through Replace: its kind and its lines.
  Answer ask(const AnsiString& name);
  // The lines of an answer as a list, for tables.
  TStringList lines(const AnsiString& name);
  // The lines of an answer that must be of kind `kind` and end every line with CR LF.
  std::vector<std::string> answer(const AnsiString& name, int kind = 1);

  // Writes a language file into the work folder; the text is UTF-8 in the test's
  // source and lands as CP1252, line ends as written.
  void writeSprache(const std::string& utf8, const AnsiString& file = "sprache.ini") const;

  // The parts of the engine object.
  TRohtextReplace& engine() const { return *engine_; }
  Vergleich& vergleich() const;
  TDatModRText& data() const;

 private:
  std::unique_ptr<TRohtextReplace> engine_;
};

// CP1252 bytes of a UTF-8 text (test expectations written in UTF-8).
AnsiString Cp(std::string_view utf8);
// Each line followed by CR LF.
AnsiString Crlf(std::initializer_list<std::string_view> lines);
