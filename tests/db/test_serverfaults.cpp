// The connection when the whole server restarts or stops answering, against a test server
// of its own that these tests take one at a time: a restart between two documents costs
// nothing, a frozen server costs one wait for the request and one for the connect.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/DatModRohT.h"
#include "interface/RohtextReplace.h"
#include "support/DemoInvoice.h"
#include "support/EngineFixture.h"
#include "support/Stalls.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

class ServerRestart : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(demo::Datei("practice.sql"));
    work->write("sprache.ini", demo::Datei("sprache.ini"));
  }
  // The document as the host asks it, one call per placeholder.
  std::vector<Answer> Dokument() {
    std::vector<Answer> antworten;
    for (const char* name : demo::kRechnungNamen) {
      engine().NeuerAufruf();
      antworten.push_back(ask(name));
    }
    return antworten;
  }
  void SetData() {
    engine().NeuerAufruf(true);
    setContext(demo::kPatNr, demo::kRechnNr, demo::kAbrAbk, "", demo::kFormArt);
  }
};

// The sessions end with the restart, each leaving its last words in its socket; the next
// SetData finds that before it sends, connects anew and loads, and the document answers as
// before, without a message.
TEST_F(ServerRestart, TheFirstDocumentAfterARestartAnswersAsBefore) {
  SetData();
  const std::vector<Answer> vorher = Dokument();
  ASSERT_EQ(messages->size(), 0u) << messages->messages()[0].text;
  ASSERT_EQ(vorher[11].kind, 1) << "the position table";
  for (const char* modus : {"fast", "immediate"}) {
    SCOPED_TRACE(modus);
    RestartServer(PgServer::Get(), modus);
    SetData();
    EXPECT_EQ(Dokument(), vorher);
    EXPECT_EQ(messages->size(), 0u);
  }
}

class FrozenServerTest : public DataFixture {
 protected:
  FrozenServerTest() : DataFixture(false) {}
  void SetUp() override {
    DataFixture::SetUp();
    if (HasFatalFailure()) return;
    writeLocalIni(defaultLocalIni());
    writeSystIni("[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) +
                 "\r\nTimeout=2\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n");
    ASSERT_TRUE(connect());
    messages->clear();
  }
  // One call of the host that reads a setting: its message and how long it took.
  std::pair<std::string, Clock::duration> Aufruf() {
    dm->DatabaseRT.ArmReconnect();
    const auto start = Clock::now();
    const std::string msg = MessageOf<EDatabaseError>([&] { dm->SucheSystEintrag("SYSTEM", "BemerkVZ", ""); });
    return {msg, Clock::now() - start};
  }
};

// The request waits the wait limit, the next call one connect attempt of at most that
// long, and the calls after it answer that attempt's message at once, until a new
// document lets one try again.
TEST_F(FrozenServerTest, AFrozenServerCostsOneWaitForTheRequestAndOneForTheConnect) {
  EXPECT_NE(dm->DatabaseRT.Params.IndexOf("connect_timeout=2"), -1);
  std::string connectFailed;
  {
    FrozenServer frozen(PgServer::Get());
    const auto [request, requestTook] = Aufruf();
    EXPECT_EQ(request, "QueryQxSyst: The database server did not answer within 2 seconds");
    EXPECT_GE(requestTook, milliseconds(1900));
    EXPECT_LT(requestTook, milliseconds(3500));

    const auto [connect, connectTook] = Aufruf();
    connectFailed = connect;
    EXPECT_NE(connect.find("timeout expired"), std::string::npos) << connect;
    EXPECT_GE(connectTook, milliseconds(1900));
    EXPECT_LT(connectTook, milliseconds(3500));

    for (int call = 0; call < 3; ++call) {
      const auto [again, againTook] = Aufruf();
      EXPECT_EQ(again, connect);
      EXPECT_LT(againTook, milliseconds(200));
    }
  }
  // The server answers again, but until the pause has passed the calls try nothing.
  EXPECT_EQ(Aufruf().first, connectFailed);
  dm->DatabaseRT.ClearConnectFailure();
  EXPECT_EQ(Aufruf().first, "<no exception>");
  EXPECT_TRUE(dm->DatabaseRT.Connected());
}

}  // namespace
