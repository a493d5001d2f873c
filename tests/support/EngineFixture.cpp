// The engine fixture: the engine object connected to a test database.
#include "support/EngineFixture.h"

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "interface/ReplaceContainer.h"
#include "interface/RohtextReplace.h"

std::ostream& operator<<(std::ostream& os, const Answer& a) {
  os << "{kind " << a.kind << ", \"";
  // Control characters are shown as escapes, so that a missing or extra line end is visible in a
  // failure: the text of one line Muster prints as {kind 0, "Muster\r\n"}.
  for (const char c : a.text) {
    if (c == '\r') os << "\\r";
    else if (c == '\n') os << "\\n";
    else if (c == '\t') os << "\\t";
    else os << c;
  }
  return os << "\"}";
}

AnsiString Cp(std::string_view utf8) { return Utf8ToCp1252(utf8); }

AnsiString Crlf(std::initializer_list<std::string_view> lines) {
  AnsiString s;
  for (const auto l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// With false the base makes only the database, the folder and the recorder. Its dm stays null in
// these tests; the data module in use is the engine's own, reached through data().
EngineFixture::EngineFixture() : DataFixture(false) {}
EngineFixture::~EngineFixture() = default;

void EngineFixture::SetUp() {
  DataFixture::SetUp();
  // A fatal failure in the base leaves only the base's SetUp, so without this check the lines
  // below would use a null pg.
  if (HasFatalFailure()) return;
  writeLocalIni(defaultLocalIni());
  writeSystIni(defaultSystIni());
  engine_ = std::make_unique<TRohtextReplace>();
  engine_->SetArbVerz(workDir());
  engine_->SetDatenbankVerz(workDir());
  engine_->SetAlias(pg->name());
  ASSERT_TRUE(engine_->OpenDatabase()) << "OpenDatabase failed";
  ASSERT_NE(engine_->Vergl, nullptr);
  ASSERT_NE(engine_->DatMod, nullptr);
  // The engine object warns that the executable's folder has no qxlocal.ini.
  messages->clear();
}

void EngineFixture::TearDown() {
  // The engine must let go of its connection before the base drops the database.
  engine_.reset();
  DataFixture::TearDown();
}

void EngineFixture::setContext(int patNr, int rechnNr, const AnsiString& abrAbk, const AnsiString& zusatzText,
                               int formArt, bool mayFail) {
  engine_->SetPatNr(patNr);
  engine_->SetRechnNr(rechnNr);
  engine_->SetAbrAbk(abrAbk);
  engine_->SetDataFlag(0);
  engine_->SetFormArt(formArt);
  engine_->SetZusatzText(zusatzText);
  const bool ok = engine_->Update();
  // With mayFail the messages stay in the recorder for the test to examine. Otherwise any message
  // fails the test, even after a successful Update.
  if (!mayFail) {
    EXPECT_TRUE(ok) << "Update failed";
    for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
    messages->clear();
  }
}

Answer EngineFixture::ask(const AnsiString& name) {
  TReplaceContainer c;
  engine_->Replace(name, &c, 0);
  return Answer{c.ErgebnisTyp, c.Text()};
}

TStringList EngineFixture::lines(const AnsiString& name) {
  TReplaceContainer c;
  engine_->Replace(name, &c, 0);
  TStringList l;
  for (const auto& s : c.Lines()) l.Add(s);
  return l;
}

std::vector<std::string> EngineFixture::answer(const AnsiString& name, int kind) {
  const Answer a = ask(name);
  EXPECT_EQ(a.kind, kind) << name;
  std::vector<std::string> l;
  std::size_t start = 0;
  // For "a\r\nb\r\n" the finds are at 1 and 4, start moves to 3 and then 6, and 6 is the size. A
  // text "a" without a line end leaves start at 0 against a size of 1, which the check below
  // reports; such a rest is not in the list.
  for (std::size_t end = a.text.find("\r\n"); end != std::string::npos; end = a.text.find("\r\n", start)) {
    l.push_back(a.text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, a.text.size()) << name << ": a line without CR LF";
  return l;
}

void EngineFixture::writeSprache(const std::string& utf8, const AnsiString& file) const {
  work->write(file, Utf8ToCp1252(utf8));
}

// Valid only after a successful SetUp, which asserts that both parts exist.
Vergleich& EngineFixture::vergleich() const { return *engine_->Vergl; }
TDatModRText& EngineFixture::data() const { return *engine_->DatMod; }
