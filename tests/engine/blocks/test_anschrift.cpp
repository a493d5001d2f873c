// The address blocks: the family doctor and the referrer with their single fields, the
// health insurer of "#KasAnschr#", and the addresses of the patient and of the invoice
// recipient.
#include <gtest/gtest.h>

#include <string>

#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "support/EngineFixture.h"

namespace {

// Checks address placeholders from stored rows to the finished CP1252 text. Each fixture fills the
// tables first; a test then picks a patient with setContext() and compares the answer of ask(),
// its kind and its text together. The context stays in force until the next setContext(), so a
// test has to set it before it asks for another patient. Expected texts with umlauts are written
// in UTF-8 and pass through Cp() before the comparison.
class DoctorBlocks : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // A fatal failure in the base SetUp() only leaves that function, so without this check the
    // inserts would run on a fixture that is not ready.
    if (HasFatalFailure()) return;
    // Each patient stands for one case: 1 has both doctors, 2 a doctor with an unusual salutation
    // and a NULL referrer, 3 a doctor without a first name and referrer key 0, 4 the keys 0 and
    // NULL, and 5 the keys 99 and 98, which no row has.
    exec(
        "INSERT INTO hausarzt (num_hausarzt, anrede, titel, vorname, name, strasse, plz, ort, tel1, tel2, fax, email)"
        " VALUES (1, 'Herr', NULL, 'Hans', 'Berg', 'Talweg 2', '12345', 'Bergdorf', '030 1', '030 2', '030 9',"
        "         'berg@praxis.de'),"
        "        (2, 'Herr Dr.', 'Dr.', 'Karl', 'Adler', 'Am Hang 5', '20095', 'Hamburg', '', '', '', ''),"
        "        (3, 'Frau', 'Prof.', NULL, 'Adler', U&'Gr\\00FCnweg 1', '50667', U&'K\\00F6ln', '', '', '', '');"
        "INSERT INTO ueberweiser (num_ueberweiser, anrede, titel, vorname, name, strasse, plz, ort, tel1, tel2, fax,"
        "                         email, anschr_zus)"
        " VALUES (7, 'Frau', 'Dr.', 'Eva', 'Klein', 'Marktplatz 1', '54321', 'Kleinstadt', '0711 1', '0711 2',"
        "         '0711 9', 'klein@praxis.de', 'Praxis am Markt');"
        "INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief)"
        " VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'), (2, 'Frau', 'Frau', 'Sehr geehrte Frau');"
        "INSERT INTO patient (pa_pat_nr, pa_name, num_hausarzt, num_ueberweiser)"
        " VALUES (1, 'Eins', 1, 7), (2, 'Zwei', 2, NULL), (3, 'Drei', 3, 0), (4, 'Vier', 0, NULL),"
        "        (5, U&'F\\00FCnf', 99, 98)");
  }
};

// The block takes its first line from the address form of the salutation, while the single field
// answers the stored word: patient 1's doctor is "Herrn" in "#PatHausarzt#" but "Herr" in
// "#PatHArztAnrede#". His title is NULL and leaves no blank behind, hence "Hans Berg".
TEST_F(DoctorBlocks, TheBlockAndEveryFieldOfTheFamilyDoctorAndTheReferrer) {
  const struct {
    int patNr;
    const char* name;  // UTF-8
    // The lines without their breaks; the loop adds "\r\n" to each one, the last included.
    std::initializer_list<std::string_view> lines;
  } cases[] = {
      {1, "#PatHausarzt#", {"Herrn", "Hans Berg", "Talweg 2", "12345 Bergdorf"}},
      {1, "#PatHArztTName#", {"Berg"}},
      {1, "#PatHArztTVName#", {"Hans Berg"}},
      {1, "#PatHArztAnrede#", {"Herr"}},
      {1, "#PatHArztAnrBrief#", {"Sehr geehrter Herr"}},
      {1, "#PatHArztAnrBriefP#", {"Sehr geehrter Herr Kollege Berg"}},
      {1, "#PatHArztStrasse#", {"Talweg 2"}},
      {1, "#PatHArztPlz#", {"12345"}},
      {1, "#PatHArztOrt#", {"Bergdorf"}},
      {1, "#PatHausarztT1#", {"030 1"}},
      {1, "#PatHausarztT2#", {"030 2"}},
      {1, "#PatHausarztF#", {"030 9"}},
      {1, "#PatHArztEMail#", {"berg@praxis.de"}},
      {1, "#PatÜberweiser#", {"Frau", "Dr. Eva Klein", "Marktplatz 1", "54321 Kleinstadt"}},
      {1, "#PatÜberwTName#", {"Dr. Klein"}},
      {1, "#PatÜberwTVName#", {"Dr. Eva Klein"}},
      {1, "#PatÜberwAnrede#", {"Frau"}},
      {1, "#PatÜberwAnrBrief#", {"Sehr geehrte Frau"}},
      {1, "#PatÜberwAnrBriefP#", {"Sehr geehrte Frau Kollegin Klein"}},
      {1, "#PatÜberwPraxisname#", {"Praxis am Markt"}},
      {1, "#PatÜberwStrasse#", {"Marktplatz 1"}},
      {1, "#PatÜberwPlz#", {"54321"}},
      {1, "#PatÜberwOrt#", {"Kleinstadt"}},
      {1, "#PatÜberweiserT1#", {"0711 1"}},
      {1, "#PatÜberweiserT2#", {"0711 2"}},
      {1, "#PatÜberweiserF#", {"0711 9"}},
      // The column is asked for as "Email".
      {1, "#PatÜberwEMail#", {"klein@praxis.de"}},
      // "Herr Dr." is not "Herr": kept as stored, no letter between colleagues, and no
      // salutation row for it.
      {2, "#PatHausarzt#", {"Herr Dr.", "Dr. Karl Adler", "Am Hang 5", "20095 Hamburg"}},
      {2, "#PatHArztAnrBriefP#", {"-"}},
      {2, "#PatHArztAnrBrief#", {"Sehr geehrte[r]"}},
      // A title without a first name keeps both blanks inside.
      {3, "#PatHausarzt#", {"Frau", "Prof.  Adler", "Grünweg 1", "50667 Köln"}},
      {3, "#PatHArztTVName#", {"Prof.  Adler"}},
      {3, "#PatHArztTName#", {"Prof. Adler"}},
      {3, "#PatHArztAnrBriefP#", {"Sehr geehrte Frau Kollegin Adler"}},
  };
  // No case has patient -1, so the first case is sure to set a context.
  int pat = -1;
  for (const auto& c : cases) {
    // Cases of one patient share a context, so this also shows that one answer does not disturb
    // the next.
    if (c.patNr != pat) setContext(pat = c.patNr, 0);
    std::string lines;
    for (const auto l : c.lines) lines += std::string(l) + "\r\n";
    EXPECT_EQ(ask(Cp(c.name)), (Answer{1, Cp(lines)})) << c.patNr << " " << c.name;
    // Every answer has to leave the shared query closed, whichever field was asked for.
    EXPECT_FALSE(data().Query1.Active()) << c.name;
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(DoctorBlocks, APatientWithoutDoctorGetsEmptyLines) {
  // The fourth line is a single blank, not empty: postcode and town are joined by a blank even
  // when both are missing.
  const AnsiString leer = Crlf({"", "", "", " "});
  // Key 0, NULL, a number without a row, and no patient row at all.
  for (const int patNr : {4, 2, 5, 0, 42}) {
    setContext(patNr, 0);
    // Patient 2 is left out here because he does have a family doctor; only his referrer is
    // missing.
    if (patNr != 2) EXPECT_EQ(ask("#PatHausarzt#"), (Answer{1, leer})) << patNr;
    EXPECT_EQ(ask(Cp("#PatÜberweiser#")), (Answer{1, leer})) << patNr;
    EXPECT_EQ(ask(Cp("#PatÜberwTVName#")), (Answer{1, "\r\n"})) << patNr;
    EXPECT_EQ(ask(Cp("#PatÜberwEMail#")), (Answer{1, "\r\n"})) << patNr;
    // Without a salutation to choose "Kollege" or "Kollegin" by, the answer is "-", as for "Herr
    // Dr." above.
    EXPECT_EQ(ask(Cp("#PatÜberwAnrBriefP#")), (Answer{1, "-\r\n"})) << patNr;
    // No salutation row has the empty text.
    EXPECT_EQ(ask(Cp("#PatÜberwAnrBrief#")), (Answer{1, "Sehr geehrte[r]\r\n"})) << patNr;
  }
  // With one, its letter salutation answers.
  exec("INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief) VALUES (3, '', '', 'Guten Tag')");
  // The loop ended on patient 42. Patient 4 has family doctor key 0, so his salutation is the
  // empty text, which now matches the row just inserted.
  setContext(4, 0);
  EXPECT_EQ(ask("#PatHArztAnrBrief#"), (Answer{1, "Guten Tag\r\n"}));
  EXPECT_FALSE(data().Query1.Active());
  EXPECT_EQ(messages->size(), 0u);
}

// The insurer numbers are chosen by length: nine and twelve digits are found through the
// additional text, while the one with thirteen digits has a row of its own that must not be used.
// A wrong choice therefore shows as "Dreizehn" and not just as empty lines.
class InsurerBlock : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    if (HasFatalFailure()) return;
    exec(
        "INSERT INTO krankenkassen (kk_kassen_nr, kk_bezeichnung, kk_strasse, kk_plz, kk_ort) VALUES"
        " ('123456789', 'AOK Test', 'Kassenweg 1', '10115', 'Berlin'),"
        " ('104212505', 'BKK Zwei', 'Zweite Str. 2', '20095', 'Hamburg'),"
        " ('101234567890', U&'Zw\\00F6lf BKK', 'Lange Str. 12', '30159', 'Hannover'),"
        " ('1234567890123', 'Dreizehn', 'Nirgends 13', '99999', 'Nirgendwo'),"
        " ('555555555', 'Fremde Kasse', 'Andere Str. 5', '55555', 'Anderswo');"
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei'), (3, 'Drei');"
        // The latest row is inserted first: the order of the dates decides.
        "INSERT INTO versichertenstatus (vs_pat_nr, vs_ab_datum, vs_kas_nr) VALUES"
        " (1, '2023-04-01', '123456789'), (1, '2020-01-01', '104212505'),"
        " (2, '2024-01-01', '555555555')");
  }
};

// A usable additional text wins over the status rows. Without one, patient 1's row of 2023-04-01
// beats that of 2020-01-01 and gives "AOK Test". A short text such as "999" still counts as a
// number: it finds no insurer and does not fall back to the status row. Patient 0 gets the sample
// address whatever the text says.
TEST_F(InsurerBlock, TheAdditionalTextOrTheLatestStatusRowNamesTheInsurer) {
  const AnsiString aok = Crlf({"AOK Test", "Kassenweg 1", "10115 Berlin"});
  // Unlike the doctor's block, the last line is really empty here, without the joining blank.
  const AnsiString leer = Crlf({"", "", ""});
  const struct {
    int patNr;
    const char* zusatz;
    AnsiString lines;
  } cases[] = {
      {1, "104212505", Crlf({"BKK Zwei", "Zweite Str. 2", "20095 Hamburg"})},
      {1, "101234567890", Cp("Zwölf BKK\r\nLange Str. 12\r\n30159 Hannover\r\n")},
      // 13 characters are no insurer number: the status row decides.
      {1, "1234567890123", aok},
      {1, "", aok},
      {1, "999", leer},
      // Patient 3 has no status row; patient 2's is not his.
      {3, "", leer},
      {0, "", Crlf({"Musterkrankenkasse", "Musterstrasse 23", "01234 MusterOrt"})},
      {0, "123456789", Crlf({"Musterkrankenkasse", "Musterstrasse 23", "01234 MusterOrt"})},
  };
  for (const auto& c : cases) {
    setContext(c.patNr, 0, "abr1", c.zusatz);
    EXPECT_EQ(ask("#KasAnschr#"), (Answer{1, c.lines})) << c.patNr << " '" << c.zusatz << "'";
    // Both tables must be closed after every case, also after those that find no row.
    EXPECT_FALSE(data().TableVersStat.Active());
    EXPECT_FALSE(data().TableKrKassen.Active());
  }
  EXPECT_EQ(messages->size(), 0u);
}

TEST_F(InsurerBlock, TheRecordKeepsTheInsurerAndItsScratchEntry) {
  Vergleich& v = vergleich();
  // The marker tells entries that were emptied from entries that were never touched.
  v.KasAnschr.fill("alt");
  setContext(1, 0, "abr1", "104212505");
  ASSERT_EQ(ask("#KasAnschr#").kind, 1);
  for (std::size_t i = 0; i < v.KasAnschr.size(); ++i) {
    // The name, street and town lines land in entries 3 to 5. Entry 11 keeps the marker, and all
    // others must have been emptied, not left at "alt".
    const char* erwartet = i == 3    ? "BKK Zwei"
                           : i == 4  ? "Zweite Str. 2"
                           : i == 5  ? "20095 Hamburg"
                           : i == 11 ? "alt"
                                     : "";
    EXPECT_EQ(v.KasAnschr[i], erwartet) << "entry " << i;
  }
  // Clearing must empty entries 3 to 5 as well and still leave entry 11 alone.
  v.ClearKasAnschr();
  for (std::size_t i = 0; i < v.KasAnschr.size(); ++i) EXPECT_EQ(v.KasAnschr[i], i == 11 ? "alt" : "") << i;
}

// Adds nothing to the engine fixture; it only gives the test its own suite, without the doctor or
// insurer rows.
class AddressBlocks : public EngineFixture {};

TEST_F(AddressBlocks, ThePatientAndTheInvoiceRecipient) {
  // The address is spread over three tables: patient 1 points to address 10, which points to
  // postcode 1 and town 1 and carries the country "A", giving "A 1010 Wien". The recipient's
  // address 11 leads to "D 80331 München" in the same way.
  exec(
      "INSERT INTO anrede (num_anrede, anrede, anrede_adress, anrede_brief)"
      " VALUES (1, 'Herr', 'Herrn', 'Sehr geehrter Herr'), (2, 'Frau', 'Frau', 'Sehr geehrte Frau');"
      "INSERT INTO plz_liste (id_plz, plz) VALUES (1, '1010'), (2, '80331');"
      "INSERT INTO ort_liste (id_ort, ort) VALUES (1, 'Wien'), (2, U&'M\\00FCnchen');"
      "INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse, land_code)"
      " VALUES (10, 1, 1, 'c/o Firma Huber', 'Hauptstr. 1', 'A'), (11, 2, 2, '', 'Nebenweg 3', 'D');"
      "INSERT INTO patient (pa_pat_nr, pa_anrede, pa_titel, pa_vorname, pa_name, pa_id_adres,"
      "                     pa_rechn_an_name, pa_rechn_an_anrede, pa_rechn_an_vorname, pa_rechn_an_id_adres)"
      " VALUES (1, 1, 'Dr.', 'Max', 'Muster', 10, 'Zahler', 2, 'Erika', 11)");
  setContext(1, 0);
  EXPECT_EQ(ask("#PatAnschr#"), (Answer{1, Crlf({"Herrn", "Dr. Max Muster", "c/o Firma Huber", "Hauptstr. 1",
                                                 "A 1010 Wien"})}));
  // The recipient has no address addition: four lines.
  EXPECT_EQ(ask("#RechnAnAnschr#"), (Answer{1, Cp("Frau\r\nErika Zahler\r\nNebenweg 3\r\nD 80331 München\r\n")}));
  // Without a patient row, sample mode included: four empty lines.
  for (const int patNr : {0, 77}) {
    // Patient 0 gets no sample address here, unlike with "#KasAnschr#".
    setContext(patNr, 0);
    EXPECT_EQ(ask("#PatAnschr#"), (Answer{1, Crlf({"", "", "", ""})})) << patNr;
    EXPECT_EQ(ask("#RechnAnAnschr#"), (Answer{1, Crlf({"", "", "", ""})})) << patNr;
  }
  EXPECT_EQ(messages->size(), 0u);
}

}  // namespace
