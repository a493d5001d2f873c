// The demo practice's fee invoice through the loaded library while the whole server
// restarts or stops answering, on a test server of its own that these tests take one at a
// time: the first document after a restart answers as before, and a frozen server costs
// the document one wait for a request and one for a connect, not one per call.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "HostDbFixture.h"
#include "support/DemoInvoice.h"
#include "support/Stalls.h"

namespace {

using e2e::Antwort;
using e2e::H;
using e2e::Messages;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

class ServerFaultsHost : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    if (HasFatalFailure()) return;
    pg->exec(demo::Datei("practice.sql"));
    const std::string rohtexte = root.file("rohtexte/");
    e2e::MakeFolder(rohtexte + "KOPF");
    e2e::MakeFolder(rohtexte + "FUSS");
    e2e::WriteBytes(rohtexte + "KOPF/Briefkopf.txt", "Zahnarztpraxis\r\n");
    e2e::WriteBytes(rohtexte + "FUSS/Fusszeile.txt", "Praxisweg 2\r\n");
    e2e::WriteBytes(work + "qxlocal.ini", e2e::LocalIni(work, db) + "Rohtexte=" + rohtexte + "\r\n");
    // A short wait limit for the test; the practice waits 30 seconds.
    e2e::WriteBytes(work + "qxsyst.ini", e2e::SystIni(*pg, "Timeout=2\r\n"));
    e2e::WriteBytes(work + "sprache.ini", demo::Datei("sprache.ini"));
  }

  static void SetData() {
    EXPECT_EQ(Messages([] {
                EXPECT_TRUE(H().setData(demo::kPatNr, demo::kRechnNr, demo::kAbrAbk, 0, demo::kFormArt, ""));
              }),
              Lines{});
  }
  // The document one placeholder per call, as the practice program asks it.
  static std::vector<Antwort> Dokument() {
    std::vector<Antwort> antworten;
    for (const char* name : demo::kRechnungNamen) antworten.push_back(e2e::GetText(name));
    return antworten;
  }
  // The whole document in one call.
  static Antwort Block() {
    std::string namen;
    for (const char* name : demo::kRechnungNamen) namen += std::string(name) + "\r\n";
    return e2e::GetTextBlock(namen);
  }
};

TEST_F(ServerFaultsHost, TheFirstDocumentAfterARestartAnswersAsBefore) {
  Open();
  SetData();
  const Antwort vorher = Block();
  ASSERT_TRUE(vorher.ok);
  ASSERT_EQ(vorher.meldungen, Lines{});
  ASSERT_NE(vorher.text.find("<#RechnLeistTab#>1|"), std::string::npos) << vorher.text;
  for (const char* modus : {"fast", "immediate"}) {
    SCOPED_TRACE(modus);
    RestartServer(PgServer::Get(), modus);
    SetData();
    EXPECT_EQ(Block(), vorher);
  }
}

// The server froze between two documents. The next document's SetData waits the wait
// limit, its first placeholder that needs the server waits for one connect attempt, and
// every later one answers that attempt's message at once.
TEST_F(ServerFaultsHost, AFrozenServerCostsTheDocumentOneWaitNotOnePerCall) {
  Open();
  SetData();
  const std::vector<Antwort> vorher = Dokument();
  for (const Antwort& a : vorher) ASSERT_EQ(a.meldungen, Lines{}) << a.text;

  Lines setData;
  std::vector<std::string> fehler;  // the message of each placeholder that failed, in order
  {
    FrozenServer frozen(PgServer::Get());
    const auto start = Clock::now();
    setData = Messages([] {
      EXPECT_FALSE(H().setData(demo::kPatNr, demo::kRechnNr, demo::kAbrAbk, 0, demo::kFormArt, ""));
    });
    for (const Antwort& a : Dokument()) {
      EXPECT_LE(a.meldungen.size(), 1u);
      if (!a.meldungen.empty()) fehler.push_back(a.meldungen[0]);
    }
    // The wait limit for SetData, the connect limit (the same two seconds) for the one
    // connect attempt, and a margin.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2 + 2 + 3));
  }
  ASSERT_EQ(setData.size(), 1u);
  EXPECT_NE(setData[0].find("The database server did not answer within 2 seconds"), std::string::npos)
      << setData[0];
  ASSERT_GE(fehler.size(), 3u);
  EXPECT_NE(fehler[0].find("timeout expired"), std::string::npos) << fehler[0];
  for (std::size_t i = 1; i < fehler.size(); ++i) EXPECT_EQ(fehler[i], fehler[0]) << i;

  // The server answers again: the next document tries at once and answers as before.
  SetData();
  EXPECT_EQ(Dokument(), vorher);
}

}  // namespace
