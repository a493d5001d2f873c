// The data-module fixture of the database tests.
#include "support/DataFixture.h"

#include "support/System.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <stdexcept>

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Res = std::unique_ptr<PGresult, decltype(&PQclear)>;

// A connection of the test itself (over the socket, as zantro), apart from the module's.
Conn Connect(const std::string& dbname) {
  const PgServer& s = PgServer::Get();
  const std::string port = std::to_string(s.port);
  const std::string host = s.host();
  const std::string password = s.socketPassword();
  // The two arrays are read in parallel up to the nullptr, so a new key needs its value at the
  // same position. The values point into the local strings above, which must live until the
  // connect call returns.
  const char* keys[] = {"host", "port", "user", "dbname", "client_encoding", "password", nullptr};
  const char* values[] = {host.c_str(), port.c_str(), PgTestDatabase::user(), dbname.c_str(), "UTF8",
                          password.c_str(), nullptr};
  Conn c(PQconnectdbParams(keys, values, 0), &PQfinish);
  // A failed connection is still an object that carries the error text; only a null pointer means
  // that not even this could be allocated. The throw lets the unique_ptr finish it.
  if (!c || PQstatus(c.get()) != CONNECTION_OK)
    throw std::runtime_error(std::string("fixture connection: ") + (c ? PQerrorMessage(c.get()) : "out of memory"));
  return c;
}

}  // namespace

DataFixture::DataFixture(bool connectInSetUp) : connectInSetUp_(connectInSetUp) {}
DataFixture::~DataFixture() = default;

void DataFixture::SetUp() {
  try {
    pg = std::make_unique<PgTestDatabase>();
  } catch (const std::exception& e) {
    FAIL() << "test database: " << e.what();
  }
  work = std::make_unique<TempDir>();
  messages = std::make_unique<MessageRecorder>();
  // The library's connection carries no password; libpq takes it from here.
  SetEnv("PGPASSWORD", pg->password());
  if (!connectInSetUp_) return;
  writeLocalIni(defaultLocalIni());
  writeSystIni(defaultSystIni());
  const bool ok = connect();
  // Reported before the assertion below, which leaves SetUp at once: the messages that explain a
  // failed connect would otherwise be lost. A single message fails the test even when the connect
  // succeeded.
  for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
  ASSERT_TRUE(ok) << "NamenZuord failed";
  messages->clear();
}

void DataFixture::TearDown() {
  // The data module goes first, while its folder and database still exist; the database is dropped
  // last, when nothing of the fixture uses it.
  dm.reset();
  messages.reset();
  work.reset();
  pg.reset();
}

std::string DataFixture::defaultLocalIni() const {
  return "[DB_PATH]\r\nSyst_INI=" + work->path() + "\r\nHost=127.0.0.1\r\nDatenBank=" + work->path() + "\r\n";
}

std::string DataFixture::defaultSystIni() const {
  return "[DatenBank]\r\nAlias=" + pg->name() + "\r\nPort=" + std::to_string(pg->port()) +
         "\r\n\r\n[PROTHETIK]\r\nBelegLeistSort=1\r\n";
}

void DataFixture::writeLocalIni(const std::string& content) const { work->write("qxlocal.ini", content); }
void DataFixture::writeSystIni(const std::string& content) const { work->write("qxsyst.ini", content); }

bool DataFixture::connect() {
  // Destroys the former module before the new one is built; the assignment alone would have both
  // alive for a moment.
  dm.reset();
  dm = std::make_unique<TDatModRText>();
  return dm->NamenZuord(&dm->DatabaseRT, pg->name(), work->path(), work->path(), true);
}

void DataFixture::exec(const std::string& sql) const {
  try {
    pg->exec(sql);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "fixture SQL failed: " << e.what() << "\n" << sql;
  }
}

DataFixture::Rows DataFixture::rows(const std::string& sql) const {
  Rows out;
  try {
    const Conn c = Connect(pg->name());
    const Res r(PQexec(c.get(), sql.c_str()), &PQclear);
    // Only a result set counts: a statement that returns none, such as a plain INSERT, ends as a
    // failure here and belongs in exec.
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK) throw std::runtime_error(PQerrorMessage(c.get()));
    for (int i = 0; i < PQntuples(r.get()); ++i) {
      std::vector<std::string>& row = out.emplace_back();
      // PQgetvalue gives an empty string for NULL too, so PQgetisnull has to tell the two apart.
      for (int j = 0; j < PQnfields(r.get()); ++j)
        row.emplace_back(PQgetisnull(r.get(), i, j) ? "<null>" : PQgetvalue(r.get(), i, j));
    }
  } catch (const std::exception& e) {
    ADD_FAILURE() << "fixture query failed: " << e.what() << "\n" << sql;
  }
  // After a failure the test runs on with an empty list.
  return out;
}

std::string DataFixture::scalar(const std::string& sql) const {
  try {
    return pg->scalar(sql);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "fixture query failed: " << e.what() << "\n" << sql;
    return {};
  }
}
