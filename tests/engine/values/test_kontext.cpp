// The values of the context as the host receives them: names, streets, salutations and
// bank accounts of the loaded rows, the date and quarter values at a fixed clock, the last
// examination date and the free-text picker.
#include <gtest/gtest.h>

#include "Uhr.h"
#include "data/DatModRohT.h"
#include "engine/Vergleich_func.h"
#include "forms/form_textwahl.h"
#include "forms/form_unterschr.h"
#include "platform/Files.h"
#include "support/EngineFixture.h"

namespace {

// Test cases on the loaded database rows. EngineFixture supplies exec, setContext, ask and
// messages; this class adds only the form in which a value is expected back.
class ContextValues : public EngineFixture {
 protected:
  // The expected answer of a request that succeeds: kind 0 and the text in CP1252 with a line end.
  // An empty value therefore arrives as "\r\n" and differs from a failure, which the tests expect
  // as Answer{2, ""} without a line end.
  Answer text(const std::string& utf8) { return Answer{0, Cp(utf8) + "\r\n"}; }
};

// The four patients are alike and differ in the recipient only, so the recipient decides whether
// the line appears, while its wording comes from the patient. Patient 3 shows both: the recipient
// Eva Müller shares the surname, the first name differs, and the line still names Dr. Hans Peter
// Müller.
TEST_F(ContextValues, ForTextOnlyWhenSomeoneElseReceivesTheInvoice) {
  // Patient: title, first name and second name addition; "für" and those before the name.
  exec(
      "INSERT INTO patient (pa_pat_nr, pa_titel, pa_name, pa_vorname, pa_namzus2, pa_rechn_an_name,"
      " pa_rechn_an_vorname, pa_rechn_an_namzus) VALUES"
      " (1, 'Dr.', 'Müller', 'Hans', 'Peter', NULL, NULL, NULL),"
      " (2, 'Dr.', 'Müller', 'Hans', 'Peter', 'Schmidt', 'Hans', 'Peter'),"
      " (3, 'Dr.', 'Müller', 'Hans', 'Peter', 'Müller', 'Eva', NULL),"
      // A recorded recipient with the same name and first names counts as the patient.
      " (4, 'Dr.', 'Müller', 'Hans', 'Peter', 'Müller', 'Hans', 'Peter')");
  const struct {
    int patNr;
    const char* wert;
  } cases[] = {{1, ""}, {2, "für Dr. Hans Peter Müller"}, {3, "für Dr. Hans Peter Müller"}, {4, ""}};
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    EXPECT_EQ(ask("#PatTVNameL#"), text(c.wert)) << c.patNr;
  }
  setContext(2, 0);
  // The umlaut is checked as a raw byte: in CP1252 "für " is four bytes, whereas in UTF-8 it would
  // be five and the first four would end before the blank.
  EXPECT_EQ(ask("#PatTVNameL#").text.substr(0, 4), "f\xFCr ");
}

// The patient's street joins the addition with ", " and the recipient's with " / ". Patients 1 and
// 2 have no recipient, so their own address answers both values; patient 3 has one, and the two
// values come from different address rows.
TEST_F(ContextValues, StreetsWithAndWithoutAddressAddition) {
  // Address 11 has an empty addition, which must leave no separator in front of the street.
  exec(
      "INSERT INTO plz_liste VALUES (1, '12345'); INSERT INTO ort_liste VALUES (1, 'Musterstadt');"
      "INSERT INTO id_adres (id_adres, id_plz, id_ort, anschr_zus, strasse) VALUES"
      " (10, 1, 1, 'Hinterhaus', 'Hauptstr. 1'), (11, 1, 1, '', 'Hauptstr. 2'),"
      " (12, 1, 1, 'c/o Firma', 'Nebenweg 3');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_adres, pa_rechn_an_name, pa_rechn_an_id_adres) VALUES"
      " (1, 'Eins', 10, NULL, NULL), (2, 'Zwei', 11, NULL, NULL), (3, 'Drei', 11, 'Vater', 12)");
  const struct {
    int patNr;
    const char* pat;
    const char* rechnAn;
  } cases[] = {
      {1, "Hinterhaus, Hauptstr. 1", "Hinterhaus / Hauptstr. 1"},
      {2, "Hauptstr. 2", "Hauptstr. 2"},
      {3, "Hauptstr. 2", "c/o Firma / Nebenweg 3"},
  };
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    EXPECT_EQ(ask("#PatStrasse#"), text(c.pat)) << c.patNr;
    EXPECT_EQ(ask("#RechnAnStrasse#"), text(c.rechnAn)) << c.patNr;
  }
}

// Only the first letter is lowered; "Frau" and "Herr" keep their capitals. The one-letter
// salutation "X" stays as it is and an empty one stays empty. Patient 5 has a recipient with a
// salutation of its own, so the two values differ there, while the others fall back to the
// patient's.
TEST_F(ContextValues, LowerCaseFormsOfTheLetterSalutation) {
  exec(
      "INSERT INTO anrede (num_anrede, anrede, anrede_brief) VALUES"
      " (1, 'Frau', 'Äußerst geehrte Frau'), (2, 'Herr', 'Sehr geehrter Herr'), (3, 'X', 'X'),"
      " (4, 'Leer', ''), (5, 'Familie', 'Liebe Familie');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_anrede, pa_rechn_an_name, pa_rechn_an_anrede) VALUES"
      " (1, 'Eins', 1, NULL, NULL), (2, 'Zwei', 2, NULL, NULL), (3, 'Drei', 3, NULL, NULL),"
      " (4, 'Vier', 4, NULL, NULL), (5, 'Fuenf', 2, 'Anders', 5)");
  const struct {
    int patNr;
    const char* pat;
    const char* rechnAn;
  } cases[] = {
      {1, "äußerst geehrte Frau", "äußerst geehrte Frau"},  // the capital umlaut's lower-case letter
      {2, "sehr geehrter Herr", "sehr geehrter Herr"},
      {3, "X", "X"},
      {4, "", ""},
      {5, "sehr geehrter Herr", "liebe Familie"},
  };
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    EXPECT_EQ(ask("#PatBriefanredeKl#"), text(c.pat)) << c.patNr;
    EXPECT_EQ(ask("#RechnAnBriefanredeKl#"), text(c.rechnAn)) << c.patNr;
  }
  setContext(1, 0);
  // The lower-case umlaut has to be the single CP1252 byte E4. Lowering that handles ASCII letters
  // only would leave the capital C4 here.
  EXPECT_EQ(ask("#PatBriefanredeKl#").text.substr(0, 1), "\xE4");
  EXPECT_EQ(ask("#PatBriefanrede#"), text("Äußerst geehrte Frau"));
}

// The stored IBAN field holds only the first four characters. The full number is those followed by
// bank code and account: DE12, 50010517 and 0648489890 make 22 characters. The patient's value is
// answered in one piece, the biller's in blocks of four.
TEST_F(ContextValues, IbanOfThePatientAndOfTheBillerFromTheSameParts) {
  exec(
      "INSERT INTO bank_bez VALUES (1, 'Sparkasse'); INSERT INTO bank_blz VALUES (1, '50010517');"
      "INSERT INTO bank_kto VALUES (1, '0648489890');"
      "INSERT INTO id_bank (id_bank, id_bez, id_blz, id_kto_nr, iban, bic) VALUES (7, 1, 1, 1, 'DE12', 'SPKADE');"
      "INSERT INTO patient (pa_pat_nr, pa_name, pa_id_bank) VALUES (1, 'Eins', 7);"
      "INSERT INTO abrechner (ab_abk, ab_iban1, ab_bank_blz1, ab_bank_kto_nr1, ab_iban2) VALUES"
      " ('abr1', 'DE12', '50010517', '0648489890', 'DE99')");
  setContext(1, 0);
  EXPECT_EQ(ask("#PatIBAN#"), text("DE12500105170648489890"));
  EXPECT_EQ(ask("#PatIBAN4#"), text("DE12"));
  EXPECT_EQ(ask("#AbrIban1#"), text("DE12 5001 0517 0648 4898 90"));
  EXPECT_EQ(ask("#AbrIban2#"), text("DE99"));  // no bank code and account
  // The row was inserted without a third IBAN, so the value is empty; the sample number below
  // appears only when the biller has no row at all.
  EXPECT_EQ(ask("#AbrIban3#"), text(""));
  // A biller abbreviation without a row: its sample bank code and account, grouped.
  setContext(1, 0, "abr9");
  // Here no country part stands in front: the 18 digits give four blocks of four and one of two.
  // The third account answers the same sample as the first.
  EXPECT_EQ(ask("#AbrIban1#"), text("1234 5678 1234 5678 90"));
  EXPECT_EQ(ask("#AbrIban3#"), text("1234 5678 1234 5678 90"));
}

// The blocks of four are cut from the text as it comes, and only the joined result is trimmed.
// Trimming first would turn " DE12500105" into "DE12 5001 05" instead of the expected "DE1 2500
// 105", and removing inner blanks would change the "DE12 5001" case.
TEST_F(ContextValues, FormatIbanGroupsBeforeItTrims) {
  const struct {
    const char* iban;
    const char* wert;
  } cases[] = {
      {"DE12500105170648489890", "DE12 5001 0517 0648 4898 90"},  // 22: five blocks and one of two
      {"ABCDEFGH", "ABCD EFGH"},
      {"ABCDE", "ABCD E"},
      {"ABCD", "ABCD"},
      {"", ""},
      {" DE12500105", "DE1 2500 105"},  // the leading blank was grouped with the first three
      {"DE12 5001", "DE12  500 1"},     // a blank inside shifts the blocks after it
      {" AB ", "AB"},
      {"ABCDEFGH ", "ABCD EFGH"},
  };
  Vergleich& v = vergleich();
  for (const auto& c : cases) EXPECT_EQ(v.FormatIban(c.iban), c.wert) << '"' << c.iban << '"';
  // 22 characters in six blocks need five blanks between them, hence 27; a blank left after the
  // last block would make it 28.
  EXPECT_EQ(v.FormatIban("DE12500105170648489890").size(), 27u);
}

// Patient number 0 with no rows loaded is a valid context: the number answers "0" and the name is
// empty, not an error. The fee stays empty with a real patient as well.
TEST_F(ContextValues, SampleModeNumberAndAlwaysEmptyFee) {
  setContext(0, 0);
  EXPECT_EQ(ask("#PatNr#"), text("0"));
  EXPECT_EQ(ask("#PrGeb#"), text(""));
  EXPECT_EQ(ask("#PatName#"), text(""));
  exec("INSERT INTO patient (pa_pat_nr, pa_name) VALUES (4711, 'Muster')");
  setContext(4711, 0);
  EXPECT_EQ(ask("#PatNr#"), text("4711"));
  EXPECT_EQ(ask("#PrGeb#"), text(""));
}

// The context is set once and the clock is moved afterwards, so the date values have to be worked
// out at each request and not kept from the time the context was loaded.
TEST_F(ContextValues, DateAndTimeAtAFixedClock) {
  FesteUhr uhr(2024, 3, 25, 14, 5, 9);
  setContext(0, 0);
  const struct {
    const char* name;
    const char* wert;
  } cases[] = {
      {"#Zeit#", "14:05:09"},      {"#Datum#", "25.03.2024"},      {"#Tag_dd#", "25"},
      {"#Tag_dddd#", "Montag"},    {"#Monat_mm#", "03"},           {"#Monat_mmmm#", "März"},
      {"#Jahr#", "2024"},          {"#Datum_Zeit#", "25.03.2024 14:05:09"},
      {"#QuartalNr#", "I"},        {"#QuartalJahr#", "I/2024"},
  };
  for (const auto& c : cases) EXPECT_EQ(ask(c.name), text(c.wert)) << c.name;
  // The month name goes out in CP1252 too, with the umlaut as the one byte E4.
  EXPECT_EQ(ask("#Monat_mmmm#").text, "M\xE4rz\r\n");

  // At exactly midnight the combined value drops its time part; a single second past midnight
  // brings it back in full, as 00:00:01.
  uhr.stelle(2024, 3, 25, 0, 0, 0);
  EXPECT_EQ(ask("#Datum_Zeit#"), text("25.03.2024"));
  uhr.stelle(2024, 3, 25, 0, 0, 1);
  EXPECT_EQ(ask("#Datum_Zeit#"), text("25.03.2024 00:00:01"));
  // Single-digit day and hour, for the leading zeros: the 3rd answers "03" and seven o'clock
  // "07:08:09".
  uhr.stelle(2023, 12, 3, 7, 8, 9);
  EXPECT_EQ(ask("#Tag_dddd#"), text("Sonntag"));
  EXPECT_EQ(ask("#Monat_mmmm#"), text("Dezember"));
  EXPECT_EQ(ask("#Tag_dd#"), text("03"));
  EXPECT_EQ(ask("#Zeit#"), text("07:08:09"));
}

// The cases sit on the borders of the quarters: 30 June is still II and 1 July already III. 31
// December 2023 next to 1 January 2025 checks that the year is taken from the same date as the
// quarter.
TEST_F(ContextValues, QuarterOfTodayAsRomanNumeral) {
  FesteUhr uhr(2024, 1, 1);
  setContext(0, 0);
  const struct {
    int jahr, monat, tag;
    const char* nr;
    const char* jahrText;
  } cases[] = {
      {2024, 3, 25, "I", "I/2024"},     {2024, 4, 1, "II", "II/2024"},   {2024, 6, 30, "II", "II/2024"},
      {2024, 7, 1, "III", "III/2024"},  {2024, 9, 30, "III", "III/2024"}, {2024, 10, 1, "IV", "IV/2024"},
      {2024, 11, 15, "IV", "IV/2024"},  {2023, 12, 31, "IV", "IV/2023"}, {2025, 1, 1, "I", "I/2025"},
  };
  for (const auto& c : cases) {
    uhr.stelle(c.jahr, c.monat, c.tag);
    EXPECT_EQ(ask("#QuartalNr#"), text(c.nr)) << c.monat << "/" << c.jahr;
    EXPECT_EQ(ask("#QuartalJahr#"), text(c.jahrText)) << c.monat << "/" << c.jahr;
  }
}

// The rejected rows of patient 1 are all newer than the genuine examination of 05.06.2023. A
// comparison that ignored case, trimmed blanks, accepted a prefix or stumbled over NULL would
// therefore show up as a July date.
TEST_F(ContextValues, LastExaminationIsTheNewestEntryMarkedExactlyB) {
  exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins'), (2, 'Zwei'), (3, 'Drei');"
      "INSERT INTO behandlung (be_pat_nr, be_datum, be_uhrzeit, be_bemerk) VALUES"
      " (1, '2023-02-01', '2023-02-01 09:00', '#B'), (1, '2023-06-05', '2023-06-05 10:00', '#B'),"
      " (1, '2023-07-10', '2023-07-10 09:00', '#b'), (1, '2023-07-11', '2023-07-11 09:00', '#B '),"
      " (1, '2023-07-12', '2023-07-12 09:00', '#BX'), (1, '2023-07-13', '2023-07-13 09:00', NULL),"
      " (1, '2023-07-14', '2023-07-14 09:00', ' #B'),"
      // Another patient's newer examination does not count.
      " (2, '2024-01-02', '2024-01-02 09:00', '#B'),"
      " (3, '2023-01-01', '2023-01-01 09:00', '#b'), (3, '2023-01-02', '2023-01-02 09:00', 'B')");
  // Patient 3 has only near misses and patient 4 has no row in either table; both answer the
  // dashes in place of a date.
  const struct {
    int patNr;
    const char* wert;
  } cases[] = {{1, "05.06.2023"}, {2, "02.01.2024"}, {3, "--.--.----"}, {4, "--.--.----"}};
  for (const auto& c : cases) {
    setContext(c.patNr, 0);
    EXPECT_EQ(ask("#LetzteUnters#"), text(c.wert)) << c.patNr;
    // The request closes the query itself, whether or not it found an entry.
    EXPECT_FALSE(data().TableBehandlungP.Active()) << c.patNr;
  }
  // The treatment query is opened afresh: a row added meanwhile counts.
  setContext(1, 0);
  EXPECT_EQ(ask("#LetzteUnters#"), text("05.06.2023"));
  // The new entry has no time of day and must still win by its date.
  exec("INSERT INTO behandlung (be_pat_nr, be_datum, be_uhrzeit, be_bemerk) VALUES (1, '2023-08-01', NULL, '#B')");
  EXPECT_EQ(ask("#LetzteUnters#"), text("01.08.2023"));
  // Finding no examination is an ordinary answer and reports nothing to the user.
  EXPECT_EQ(messages->size(), 0u);
}

// Renaming the column makes the reading of the field fail after the request has begun. The request
// must then answer kind 2 with an empty text, report exactly one message and still leave the query
// closed.
TEST_F(ContextValues, LastExaminationClosesTheTreatmentQueryAfterAFailure) {
  exec(
      "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Eins');"
      "INSERT INTO behandlung (be_pat_nr, be_datum, be_bemerk) VALUES (1, '2023-02-01', '#B');"
      "ALTER TABLE behandlung RENAME COLUMN be_bemerk TO be_bemerk_alt");
  setContext(1, 0);
  EXPECT_EQ(ask("#LetzteUnters#"), (Answer{2, ""}));
  ASSERT_EQ(messages->size(), 1u);
  EXPECT_EQ(messages->messages()[0].caption, "TRohtextReplace::Replace");
  EXPECT_EQ(messages->messages()[0].text, "TableBehandlungP: Field 'Be_bemerk' not found");
  EXPECT_FALSE(data().TableBehandlungP.Active());
}

// The driver operates the dialog in place of a user. It holds the local variables by reference, so
// setting ok to false between the two requests changes which button is pressed.
TEST_F(ContextValues, FreeTextPickerWithoutForLine) {
  setContext(0, 0);
  int gezeigt = 0;
  // The literal is split because "c" is also a hexadecimal digit: unsplit, the escape would
  // swallow it and no longer mean the byte FC.
  AnsiString tippen = "Bitte n\xFC" "chtern erscheinen";
  bool ok = true;
  ScopedDriver driver([&](TForm& form) {
    ++gezeigt;
    auto* picker = dynamic_cast<TFormEingText*>(&form);
    ASSERT_NE(picker, nullptr);
    // No line of the dialog begins with "für ".
    EXPECT_EQ(picker->LabelTextFor.Caption, "");
    EXPECT_NE(picker->Label1.Caption.substr(0, 4), "f\xFCr ");
    picker->Memo1.Type(tippen);
    if (ok) picker->BitBtn2.Click();
    else picker->BitBtn1.Click();
  });
  EXPECT_EQ(ask("#EingabeText#"), (Answer{0, tippen + "\r\n"}));
  // The same text is typed again before the cancel button is pressed, so the empty answer shows
  // that typed text is discarded.
  ok = false;
  EXPECT_EQ(ask("#EingabeText#"), text(""));  // cancelled
  EXPECT_EQ(gezeigt, 2);
  EXPECT_EQ(vergleich().EingTextFuer, "");
}

TEST_F(ContextValues, SignaturePadAnswersTheEmptyValue) {
  setContext(0, 0);
  int gezeigt = 0;
  ScopedDriver driver([&](TForm&) { ++gezeigt; });  // closed without a drawing
  // The engine is asked directly here and returns the bare value; the line end is present only in
  // the answer of ask. The count is checked before the second request, which shows the pad again.
  EXPECT_EQ(vergleich().GetVarText("#BildUnterschrift#"), "");
  EXPECT_EQ(gezeigt, 1);
  // Nothing was saved, so nothing is inserted.
  EXPECT_EQ(ask("#BildUnterschrift#"), text(""));
}

// The signature answers kind 3 only when the pad saved a drawing in this request, with the
// path of the file it saved: beside the host's executable, which need not be the work
// folder. A pad closed without OK leaves an earlier file and answers the empty text.
TEST_F(ContextValues, SignatureOnlyWhenThePadSavedItWithThePathItSaved) {
  TempDir exe;
  SetExeFolder(exe.path());
  // Resets the executable folder on every way out, including a failed ASSERT, which returns early.
  // Declared after the temporary folder, it is destroyed first, so the setting is withdrawn before
  // the folder object goes.
  struct Zurueck {
    ~Zurueck() { SetExeFolder(""); }
  } zurueck;
  // With both folders the same, the checks below could not tell which of them the pad saved to.
  ASSERT_NE(exe.path(), workDir());
  setContext(0, 0);
  // Recognisable content for the earlier file: if it is still there after the request, nothing was
  // saved over it.
  const AnsiString alt = "Unterschrift eines anderen Patienten";
  bool ok = true;
  // A stroke is drawn in both cases, so the only difference between them is whether OK is pressed.
  ScopedDriver driver([&](TForm& form) {
    auto* pad = dynamic_cast<TFormUnterschrift*>(&form);
    ASSERT_NE(pad, nullptr);
    pad->Image1.MouseDown(TMouseButton::mbLeft, ssLeft, 10, 10);
    pad->Image1.MouseMove(ssLeft, 200, 90);
    pad->Image1.MouseUp(TMouseButton::mbLeft, 0, 200, 90);
    if (ok) pad->ButOK.Click();
    else pad->Close();
  });
  const struct {
    const char* was;
    bool ok;
    Answer antwort;
  } cases[] = {
      {"OK", true, Answer{3, exe.path() + "b_u.bmp\r\n"}},
      {"closed after a drawing", false, text("")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.was);
    // Both files are put back for each case, since OK overwrites the one beside the executable and
    // the next case has to start from the earlier content again.
    WriteFileBytes(exe.file("b_u.bmp"), alt);
    WriteFileBytes(workDir() + "b_u.bmp", alt);
    ok = c.ok;
    EXPECT_EQ(ask("#BildUnterschrift#"), c.antwort);
    // OK has replaced the earlier file beside the executable with the drawing.
    EXPECT_EQ(ReadFileBytes(exe.file("b_u.bmp")) == alt, !c.ok);
    // The file of the same name in the work folder is left alone in both cases.
    EXPECT_EQ(ReadFileBytes(workDir() + "b_u.bmp"), alt);
  }
}

}  // namespace
