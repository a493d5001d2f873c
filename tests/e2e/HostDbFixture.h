// The end-to-end tests on the test server: a database of the test's own, a work folder whose
// qxlocal.ini and qxsyst.ini name it, and the requests a host makes of the loaded library.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HostSupport.h"
#include "support/PgTest.h"

namespace e2e {

// qxlocal.ini of a work folder that holds qxsyst.ini itself; `datenBank` is the database
// folder.
inline std::string LocalIni(const std::string& work, const std::string& datenBank) {
  return "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + datenBank + "\r\nHost=127.0.0.1\r\n";
}

// qxsyst.ini naming the database `pg`; `datenBank` adds lines (each ended by CR LF) to its
// section, `belegLeistSort` orders the slip positions.
inline std::string SystIni(const PgTestDatabase& pg, const std::string& datenBank = "",
                           const std::string& belegLeistSort = "1") {
  return "[DatenBank]\r\nAlias=" + pg.name() + "\r\nPort=" + std::to_string(pg.port()) + "\r\n" + datenBank +
         "[PROTHETIK]\r\nBelegLeistSort=" + belegLeistSort + "\r\n";
}

// One answer of the library: the export's result, the kind (of GetText), the text up to its
// NUL, and the messages written meanwhile.
struct Antwort {
  bool ok = false;
  int typ = -1;
  std::string text;
  std::vector<std::string> meldungen;
  friend bool operator==(const Antwort&, const Antwort&) = default;
};

inline Antwort GetText(const std::string& name, std::size_t size = 1 << 16) {
  std::vector<char> buf = Buffer(size);
  Antwort a;
  a.meldungen = Messages([&] { a.ok = H().getText(name.c_str(), buf.data(), &a.typ); });
  a.text = Str(buf);
  return a;
}

// The tagged answer of several names, one a line.
inline Antwort GetTextBlock(const std::string& names, std::size_t size = 1 << 16) {
  std::vector<char> buf = Buffer(size);
  Antwort a;
  a.meldungen = Messages([&] { a.ok = H().getTextBlock(names.c_str(), buf.data()); });
  a.text = Str(buf);
  return a;
}

// A database of the test's own, and the work folder `work` with the database folder `db`
// whose settings name it. libpq takes the password from the environment, as the deployment
// hands it over; the library has none of its own.
class HostDbFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pg = std::make_unique<PgTestDatabase>();
    work = root.file("work/");
    db = root.file("db");
    MakeFolder(work);
    MakeFolder(db);
    WriteBytes(work + "qxlocal.ini", LocalIni(work, db));
    WriteBytes(work + "qxsyst.ini", SystIni(*pg));
    ::setenv("PGPASSWORD", pg->password().c_str(), 1);
  }
  void TearDown() override {
    H().closeDB();
    ::unsetenv("PGPASSWORD");
  }

  // OpenDB on the work folder; its one message is that the executable's folder has no
  // qxlocal.ini.
  void Open() const {
    EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().openDB(work.c_str())); }), std::vector<std::string>{WarnungExeIni()});
  }
  // SetData of a context of the biller "abr1", without a message.
  static void SetContext(int patNr, int nr, const std::string& zusatz = "") {
    EXPECT_EQ(Messages([&] { EXPECT_TRUE(H().setData(patNr, nr, "abr1", 0, 0, zusatz.c_str())); }),
              std::vector<std::string>{})
        << patNr << "/" << nr;
  }
  // GetText and GetTextBlock, which answer.
  static Antwort Get(const std::string& name) {
    Antwort a = GetText(name);
    EXPECT_TRUE(a.ok) << name;
    return a;
  }
  static Antwort GetBlock(const std::string& names) {
    Antwort a = GetTextBlock(names);
    EXPECT_TRUE(a.ok) << names;
    return a;
  }

  TempFolder root;
  std::unique_ptr<PgTestDatabase> pg;
  std::string work;  // with a trailing "/"
  std::string db;    // without one
};

}  // namespace e2e
