// The payment code through the engine on a test database: the payload of the biller and
// the invoice of the context byte for byte, the picture beside the host's executable that
// decodes to it, and the failures that leave no picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Vergleich_func.h"
#include "engine/girocode/QrPruefung.h"
#include "platform/Barcode2D.h"
#include "platform/Files.h"
#include "support/Dateirechte.h"
#include "support/EngineFixture.h"
#include "support/System.h"

namespace {

const AnsiString kNichtGeloescht = Cp(
    "Achtung!\n\nGiroCode für diese Rechnung kann nicht erzeugt werden,\nda das Bild nicht gelöscht werden kann!");
const AnsiString kZuLang =
    Cp("Achtung!\n\nGiroCode für diese Rechnung kann nicht erzeugt werden,\nda die Zahlungsdaten zu lang sind!");

// A text column of the fixture SQL: NULL for nullptr, else the quoted UTF-8 text.
std::string Sql(const char* text) {
  if (text == nullptr) return "NULL";
  std::string s = "'";
  for (const char* p = text; *p != '\0'; ++p) s += *p == '\'' ? std::string("''") : std::string(1, *p);
  return s + "'";
}

// The payload as EPC069-12 lays it out: eleven lines, each followed by CR LF.
AnsiString Payload(const AnsiString& bic, const AnsiString& name, const AnsiString& iban, const AnsiString& betrag,
                   const AnsiString& verwendung) {
  return Crlf({"BCD", "002", "2", "SCT", bic, name, iban, "EUR" + betrag, "", "", verwendung});
}

class GiroCodeTest : public EngineFixture {
 protected:
  void SetUp() override {
    SetExeFolder(exeDir.path());
    EngineFixture::SetUp();
  }
  void TearDown() override {
    EngineFixture::TearDown();
    SetExeFolder("");
  }

  AnsiString bild() const { return exeDir.file("GiroCode.bmp"); }
  // The payload the component was last given.
  static AnsiString gezeichnet() { return GiroCodeKomponente() == nullptr ? "" : GiroCodeKomponente()->Barcode(); }

  void biller(const char* abk, const char* titel, const char* vorname, const char* name, const char* bic,
              const char* iban, const char* blz, const char* kto) const {
    exec("INSERT INTO abrechner (ab_abk, ab_titel, ab_vorname, ab_name, ab_bic1, ab_iban1, ab_bank_blz1, "
         "ab_bank_kto_nr1) VALUES (" +
         Sql(abk) + ", " + Sql(titel) + ", " + Sql(vorname) + ", " + Sql(name) + ", " + Sql(bic) + ", " + Sql(iban) +
         ", " + Sql(blz) + ", " + Sql(kto) + ")");
  }
  void invoice(int nr, const char* abk, const char* betrag, const char* rabatt, const char* anzahlung) const {
    exec("INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag, re_rabatt, re_anzahlung) VALUES (" +
         std::to_string(nr) + ", " + Sql(abk) + ", " + betrag + ", " + rabatt + ", " + anzahlung + ")");
  }

  // Asks "#GiroCode#" in the context and expects the picture of `payload`.
  void expectPicture(const AnsiString& payload) {
    EXPECT_EQ(ask("#GiroCode#"), (Answer{7, "#GiroCode#\r\n"}));
    EXPECT_EQ(gezeichnet(), payload);
    ASSERT_TRUE(FileExists(bild()));
    EXPECT_EQ(qrpruefung::SymbolVersion(bild()), qrpruefung::VersionFuer(payload.size()));
    qrpruefung::ExpectPayload(bild(), payload);
    for (const RecordedMessage& m : messages->messages()) ADD_FAILURE() << m.caption << ": " << m.text;
    messages->clear();
  }

  // Asks "#GiroCode#" and expects the empty answer after exactly `message`.
  void expectRefusal(const AnsiString& message) {
    EXPECT_EQ(ask("#GiroCode#"), (Answer{0, "\r\n"}));
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_EQ(messages->messages()[0].text, message);
    EXPECT_EQ(messages->messages()[0].caption, "Warnung");
    EXPECT_EQ(messages->messages()[0].flags, MB_OK | MB_ICONSTOP);
    messages->clear();
  }

  TempDir exeDir;
};

TEST_F(GiroCodeTest, PayloadOfBillerAndInvoice) {
  const std::string name39 = "Sonnenschein-Zahnheilkunde-Musterstadt!";
  const std::string name60 = name39 + " und Partner, Gemeins";
  const std::string name75 = "Zahnarztpraxis am Marktplatz der Stadt Musterhausen, Inhaberin Annemarie Mu";
  ASSERT_EQ(name39.size(), 39u);
  ASSERT_EQ(name60.size(), 60u);
  ASSERT_EQ(name75.size(), 75u);
  const struct {
    const char* was;
    int patNr;
    bool billerRow;
    const char *titel, *vorname, *name, *bic, *iban, *blz, *kto;
    bool invoiceRow;
    const char *betrag, *rabatt, *anzahlung;
    // Expected lines 5 to 8 (without "EUR"), in UTF-8.
    std::string bicZeile, nameZeile, ibanZeile, betragZeile;
  } cases[] = {
      {"sample mode without biller row", 0, false, "", "", "", "", "", "", "", true, "120", "0", "20",
       "test", "Dr. Otto MusterAbrechner", "test123456781234567890", "100"},
      {"a biller row", 5, true, "Dr.", "Anna", "Zahn", "GENODEF1S01", "DE12", "50010517", "0123456789", true,
       "120", "0", "19.95", "GENODEF1S01", "Dr. Anna Zahn", "DE12500105170123456789", "100.05"},
      {"no title and no first name", 5, true, nullptr, nullptr, "Zahn", "B", "DE", "1", "2", true, "120", "5", "0",
       "B", " Zahn", "DE12", "125"},
      {"a first name without title", 5, true, "", "Anna", "Zahn", "B", "DE", "1", "2", true, "120", "0", "120",
       "B", "Anna Zahn", "DE12", "0"},
      {"70 characters are kept", 5, true, "Prof. Dr. med. dent.", "Anna-Maria", name39.c_str() + 1, "B", "DE", "",
       "", true, "1234.50", "0", "0", "B", "Prof. Dr. med. dent. Anna-Maria " + name39.substr(1), "DE", "1234.5"},
      {"71 characters: surname and first name", 5, true, "Prof. Dr. med. dent.", "Anna-Maria", name39.c_str(), "B",
       "DE", "", "", true, "100.125", "0", "0", "B", name39 + " Anna-Maria", "DE", "100.13"},
      {"a surname of 75 characters", 5, true, "Dr.", "Otto", name75.c_str(), "B", "DE", "", "", true, "0", "0",
       "25.50", "B", name75.substr(0, 70), "DE", "-25.5"},
      {"a fallback of 71 characters is cut", 5, true, "Dr.", "Anna-Maria", name60.c_str(), "B", "DE", "", "",
       true, "0.004", "0", "0", "B", name60 + " Anna-Mari", "DE", "0"},
      {"ISO 8859-1: ü kept, – and a line feed replaced", 5, true, "", "Jürgen–Paul", "Müller\nArzt",
       "BIC\x7F", "DE\t12", "", "", true, "120", "0", "0", "BIC ", "Jürgen?Paul Müller Arzt", "DE 12", "120"},
      {"a missing biller row with a patient set", 5, false, "", "", "", "", "", "", "", true, "10", "0", "0", "",
       " ", "", "10"},
      {"an invoice number without row", 5, true, "Dr.", "Anna", "Zahn", "B", "DE", "", "", false, "", "", "", "B",
       "Dr. Anna Zahn", "DE", "0"},
  };
  int nr = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    ++nr;
    const std::string abk = "g" + std::to_string(nr);
    if (c.billerRow) biller(abk.c_str(), c.titel, c.vorname, c.name, c.bic, c.iban, c.blz, c.kto);
    if (c.invoiceRow) invoice(nr, abk.c_str(), c.betrag, c.rabatt, c.anzahlung);
    setContext(c.patNr, nr, abk);
    expectPicture(Payload(Cp(c.bicZeile), Cp(c.nameZeile), Cp(c.ibanZeile), c.betragZeile,
                          "Re-Nr. " + std::to_string(nr) + ", Pat-Nr. " + std::to_string(c.patNr)));
  }
}

TEST_F(GiroCodeTest, SampleFieldsOfAMissingBiller) {
  setContext(0, 1, "keiner");
  const struct {
    const char* feld;
    const char* wert;
  } cases[] = {
      {"ab_anrede", "Herr"},
      {"ab_titel", "Dr."},
      {"ab_stempel_titel", "Dr."},
      {"ab_name", "MusterAbrechner"},
      {"ab_vorname", "Otto"},
      {"ab_strasse", "Musterstrasse 34"},
      {"ab_plz", "12345"},
      {"ab_ort", "Musterort"},
      {"ab_tel", "0123/99999"},
      {"ab_stempel_tel", "0123/99999"},
      {"ab_fax", "0123/99998"},
      {"ab_bank_kto_nr1", "1234567890"},
      {"ab_bank_blz2", "12345678"},
      {"ab_bank_name3", "Musterbank"},
      {"ab_stempel_kzv_nr", "12/3456"},
      {"ab_vertragszahnarzt_nr", "123456"},
      {"ab_stempel_name", "MusterAbrechner"},
      {"ab_stempel_plz_ort", "12345 Musterort"},
      {"ab_stempel_strasse", "Musterstrasse 34"},
      {"ab_email", "test"},
      {"ab_iban1", "test"},
      {"AB_TITEL", "test"},  // the patterns are compared with case
  };
  Vergleich& v = vergleich();
  for (const auto& c : cases) EXPECT_EQ(v.GetAbrechnerFeld("keiner", c.feld), c.wert) << c.feld;
  // With a patient set a missing biller has empty fields.
  setContext(5, 1, "keiner");
  for (const auto& c : cases) EXPECT_EQ(v.GetAbrechnerFeld("keiner", c.feld), "") << c.feld;
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(GiroCodeTest, AFoundBillerGivesItsColumnAndStaysOpen) {
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE", "", "");
  exec("UPDATE abrechner SET ab_email = 'praxis@example.org', ab_stempel_titel = NULL WHERE ab_abk = 'g1'");
  biller("g2", "Prof.", "Ute", "Nord", "B2", "DE", "", "");
  setContext(0, 1, "g1");
  Vergleich& v = vergleich();
  EXPECT_EQ(v.GetAbrechnerFeld("g2", "ab_titel"), "Prof.");
  EXPECT_EQ(v.GetAbrechnerFeld("g1", "ab_email"), "praxis@example.org");
  EXPECT_EQ(v.GetAbrechnerFeld("g1", "ab_stempel_titel"), "");  // NULL, even in sample mode
  TPSQLQuery& q = data().TableAbrechner;
  ASSERT_TRUE(q.Active());
  EXPECT_EQ(q.FieldByName("ab_abk").AsString(), "g1");
}

TEST_F(GiroCodeTest, TheAmountIsTheContextsInvoiceWhateverSettingsAndRowWereBefore) {
  KeepFormatSettings keep;
  FormatSettings().DecimalSeparator = '.';
  FormatSettings().ThousandSeparator = ',';
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE1", "", "");
  biller("g2", "Dr.", "Ben", "Berg", "B2", "DE2", "", "");
  invoice(7, "g1", "1234.5", "0", "0");
  invoice(7, "g2", "2000", "0", "0.01");
  invoice(8, "g2", "70", "0", "0");
  setContext(5, 7, "g1");
  expectPicture(Payload("B1", "Dr. Anna Zahn", "DE1", "1234.5", "Re-Nr. 7, Pat-Nr. 5"));
  // The same number at another biller, then another invoice of that biller.
  setContext(5, 7, "g2");
  expectPicture(Payload("B2", "Dr. Ben Berg", "DE2", "1999.99", "Re-Nr. 7, Pat-Nr. 5"));
  setContext(5, 8, "g2");
  expectPicture(Payload("B2", "Dr. Ben Berg", "DE2", "70", "Re-Nr. 8, Pat-Nr. 5"));
  // A changed row is read anew in the next context.
  exec("UPDATE rechnung SET re_anzahlung = 20 WHERE re_rechn_nr = 8");
  setContext(5, 8, "g2");
  expectPicture(Payload("B2", "Dr. Ben Berg", "DE2", "50", "Re-Nr. 8, Pat-Nr. 5"));
}

TEST_F(GiroCodeTest, TheLimitOfThePaymentCode) {
  biller("g1", nullptr, nullptr, "Zahn", "", "", "", "");
  invoice(9, "g1", "5", "0", "0");
  // Fixed lines, " Zahn", "EUR5" and "Re-Nr. 9, Pat-Nr. 5" take 60 bytes with their line
  // ends; the IBAN line fills the rest.
  for (const std::size_t laenge : {std::size_t{331}, std::size_t{332}}) {
    SCOPED_TRACE(laenge);
    const std::string iban = "DE" + std::string(laenge - 62, '0');
    exec("UPDATE abrechner SET ab_iban1 = '" + iban + "' WHERE ab_abk = 'g1'");
    setContext(5, 9, "g1");
    const AnsiString payload = Payload("", " Zahn", iban, "5", "Re-Nr. 9, Pat-Nr. 5");
    ASSERT_EQ(payload.size(), laenge);
    if (laenge == 331) {
      expectPicture(payload);
      EXPECT_EQ(qrpruefung::SymbolVersion(bild()), 13);
    } else {
      // The old picture is gone and no new one is written.
      ASSERT_TRUE(FileExists(bild()));
      expectRefusal(kZuLang);
      EXPECT_FALSE(FileExists(bild()));
    }
  }
}

// Linux: the folder that refuses the delete also refuses root there.
TEST_F(GiroCodeTest, AnOldPictureThatCannotBeDeletedLinux) {
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE1", "", "");
  invoice(7, "g1", "10", "0", "0");
  setContext(5, 7, "g1");
  exeDir.write("GiroCode.bmp", "altes Bild");
  {
    const NurLesen nurLesen(exeDir.path());
    const OhneDateirechte ohne;
    expectRefusal(kNichtGeloescht);
  }
  EXPECT_EQ(ReadFileBytes(bild()), "altes Bild");
  // Once it can be deleted, the picture is replaced.
  expectPicture(Payload("B1", "Dr. Anna Zahn", "DE1", "10", "Re-Nr. 7, Pat-Nr. 5"));
}

// Windows: a viewer that holds the old picture open keeps it from being deleted.
TEST_F(GiroCodeTest, AnOldPictureHeldOpenByAViewerWindows) {
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE1", "", "");
  invoice(7, "g1", "10", "0", "0");
  setContext(5, 7, "g1");
  exeDir.write("GiroCode.bmp", "altes Bild");
  {
    const HeldOpen viewer(bild());
    expectRefusal(kNichtGeloescht);
  }
  EXPECT_EQ(ReadFileBytes(bild()), "altes Bild");
  expectPicture(Payload("B1", "Dr. Anna Zahn", "DE1", "10", "Re-Nr. 7, Pat-Nr. 5"));
}

TEST_F(GiroCodeTest, WithoutThePreparationFormTheRequestFails) {
  TBarcode2D_QRCode* const komponente = GiroCodeKomponente();
  ASSERT_NE(komponente, nullptr);
  setContext(5, 7, "g1");
  SetGiroCodeKomponente(nullptr);
  const Answer a = ask("#GiroCode#");
  SetGiroCodeKomponente(komponente);
  EXPECT_EQ(a, (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text, "The preparation form that draws the payment code has not been created");
  EXPECT_FALSE(FileExists(bild()));
}

// A request that ends without a new picture takes the old one away, so that no host shows
// the picture of another invoice.
TEST_F(GiroCodeTest, AFailedRequestLeavesNoOldPicture) {
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE1", "", "");
  invoice(7, "g1", "10", "0", "0");
  setContext(5, 7, "g1");
  TBarcode2D_QRCode* const komponente = GiroCodeKomponente();
  ASSERT_NE(komponente, nullptr);

  exeDir.write("GiroCode.bmp", "altes Bild");
  SetGiroCodeKomponente(nullptr);
  const Answer ohneFormular = ask("#GiroCode#");
  SetGiroCodeKomponente(komponente);
  EXPECT_EQ(ohneFormular, (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_FALSE(FileExists(bild()));
}

// Without an old picture a folder that cannot take the new one fails the request with the
// reason, and leaves neither the picture nor a temporary file. Linux: the folder that
// refuses the file also refuses root there.
TEST_F(GiroCodeTest, AFolderThatTakesNoFileReportsTheWriteFailureLinux) {
  biller("g1", "Dr.", "Anna", "Zahn", "B1", "DE1", "", "");
  invoice(7, "g1", "10", "0", "0");
  setContext(5, 7, "g1");
  Answer nurLesen;
  {
    const NurLesen schutz(exeDir.path());
    const OhneDateirechte ohne;
    nurLesen = ask("#GiroCode#");
  }
  EXPECT_EQ(nurLesen, (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text.rfind("Cannot create file \"" + bild() + "\". ", 0), 0u)
      << messages->messages()[0].text;
  messages->clear();
  for (const auto& e : std::filesystem::directory_iterator(exeDir.path())) ADD_FAILURE() << "left: " << e.path();
}

}  // namespace
