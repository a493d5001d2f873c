// A database test with the data module connected the way the library connects it: a
// database of its own, a work folder whose qxlocal.ini and qxsyst.ini point at that
// database, the password of the test role in PGPASSWORD, and a TDatModRText after
// NamenZuord.
//
//   class MyTest : public DataFixture {};
//   TEST_F(MyTest, Something) {
//     exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster')");
//     dm->LoadPatData(1, 0);
//     EXPECT_EQ(rows("SELECT pa_name FROM patient"), (Rows{{"Muster"}}));
//   }
//
// A test that needs another configuration derives with DataFixture(false), writes the
// files with writeLocalIni / writeSystIni and calls connect() itself.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "support/PgTest.h"
#include "support/TestSupport.h"

class DataFixture : public ::testing::Test {
 public:
  using Rows = std::vector<std::vector<std::string>>;

 protected:
  // With `connectInSetUp` SetUp writes the default files and connects; a failed or noisy
  // NamenZuord fails the test there.
  explicit DataFixture(bool connectInSetUp = true);
  ~DataFixture() override;
  void SetUp() override;
  void TearDown() override;

  // The work folder (with its trailing separator); it is also the database folder and
  // holds qxsyst.ini.
  AnsiString workDir() const { return work->path(); }

  // The default files: qxlocal.ini [DB_PATH] Syst_INI, Host=127.0.0.1, DatenBank;
  // qxsyst.ini [DatenBank] Alias, Port and [PROTHETIK] BelegLeistSort=1 (so that the
  // connection step has nothing to warn about).
  std::string defaultLocalIni() const;
  std::string defaultSystIni() const;
  void writeLocalIni(const std::string& content) const;
  void writeSystIni(const std::string& content) const;

  // Makes a new data module and runs NamenZuord(work folder) as the engine object does;
  // answers its answer. Messages go to `messages`.
  bool connect();

  // Fixture SQL (UTF-8, several statements allowed) in the test's database, as zantro
  // over its own connection; a failure fails the test.
  void exec(const std::string& sql) const;
  // The rows of a query as the server writes them (UTF-8, DateStyle ISO); NULL as "<null>".
  Rows rows(const std::string& sql) const;
  // The first column of the first row, "" for none.
  std::string scalar(const std::string& sql) const;

  std::unique_ptr<PgTestDatabase> pg;
  std::unique_ptr<TempDir> work;
  // Installed for the whole test; reset it to reach the default sink (standard error).
  std::unique_ptr<MessageRecorder> messages;
  std::unique_ptr<TDatModRText> dm;

 private:
  bool connectInSetUp_;
};

namespace sql {

// A text as a literal of the fixture SQL, its quotes doubled; the text "NULL" stands for
// NULL.
inline std::string Q(const std::string& text) {
  if (text == "NULL") return text;
  std::string r = "'";
  for (const char c : text) r += c == '\'' ? std::string("''") : std::string(1, c);
  return r + "'";
}

}  // namespace sql
