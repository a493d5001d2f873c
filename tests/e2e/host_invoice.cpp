// The fee-invoice tables through the loaded library: a host sets an invoice as context and
// gets the position table, the comparison with statutory positions and, when the stored
// amount differs, the message of the total check; the numbered factor justifications of the
// practice settings and the side file that a later block of the template reads back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <algorithm>

#include "HostDbFixture.h"

namespace {

using e2e::H;
using e2e::Message;
using e2e::Messages;
using Lines = std::vector<std::string>;

// Most calls go to the exports directly, because SetContext passes 0 as the fifth argument of
// SetData and these tests pass 11.
class HostInvoiceTest : public e2e::HostDbFixture {
 protected:
  void SetUp() override {
    HostDbFixture::SetUp();
    // The database folder is the work folder itself.
    e2e::WriteBytes(work + "qxlocal.ini", e2e::LocalIni(work, work));
    // Section 2 supplies the captions of the total lines, section 5 the words around the caption
    // in the message of the total check.
    e2e::WriteBytes(work + "sprache.ini",
                    "[2]\r\n200710=Rechnungsbetrag\r\n200713=Summe Honorar\r\n"
                    "[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n");
    // Two positions date from 2011 and one from 2012, and the first and third are otherwise alike,
    // so that a difference between their amounts comes from the date alone. The stored amount
    // 1055.78 equals the sum of the printed lines, which keeps the total check silent.
    pg->exec(
        "INSERT INTO patient (pa_pat_nr, pa_name) VALUES (1, 'Muster');"
        "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (100, 'abr1', 1055.78);"
        "INSERT INTO behandlung (be_pat_nr, be_rechnungs_nr, be_abr_abk, be_datum, be_uhrzeit, be_leistungsart,"
        " be_leistungsziffer, be_abrechnungs_art, be_einfachsatz_punkte, be_faktor, be_anzahl, be_zuschlag) VALUES"
        " (1, 100, '1', '2011-03-15', '2011-03-15 09:00', 0, '001', '1', 5.62, 2.3, 1, 0),"
        " (1, 100, '1', '2011-03-15', '2011-03-15 09:10', 0, '001', '1', 447.80, 2.3, 1, 0),"
        " (1, 100, '1', '2012-03-15', '2012-03-15 09:00', 0, '001', '1', 5.62, 2.3, 1, 0)");
  }

  // The answer's text and kind, and the messages shown meanwhile.
  static std::string Get(const char* name, int& typ, Lines& msgs) {
    // The base class has to be named, since this Get hides the inherited one. Whatever msgs held
    // before the call is replaced.
    const e2e::Antwort a = HostDbFixture::Get(name);
    typ = a.typ;
    msgs = a.meldungen;
    return a.text;
  }
};

std::string Crlf(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST_F(HostInvoiceTest, TheInvoiceTablesOfAContext) {
  // The ASSERT leaves only the lambda, so the test would run on after a failed OpenDB. The
  // captured lines, among them the warning about the executable's folder, are dropped.
  Messages([&] { ASSERT_TRUE(H().openDB(work.c_str())); });
  Lines msgs = Messages([&] { EXPECT_TRUE(H().setData(1, 100, "abr1", 0, 11, "")); });
  EXPECT_EQ(msgs, Lines{});

  int typ = -1;
  // 5.62 x 2.3 = 12.926 is cut to 12,92 on the 2011 line and rounded to 12,93 on the 2012 line.
  // The total adds the printed amounts: 12,92 + 1029,93 + 12,93 = 1055,78. A date equal to that of
  // the line above is left blank.
  const std::string tabelle = Crlf({
      "Datum      Z\xE4hne       Leistung Beschreibung/Begr\xFCndung         Einfach Fakt  Anz   Gesamt",
      std::string(90, '_'),
      "15.03.11               001                                         5,62 2,3     1    12,92",
      "                       001                                       447,80 2,3     1  1029,93",
      "15.03.12               001                                         5,62 2,3     1    12,93",
      std::string(82, ' ') + "--------",
      "Summe Honorar                                                                      1055,78",
      "",
      "Rechnungsbetrag                                                                    1055,78",
      std::string(82, ' ') + "========",
  });
  EXPECT_EQ(Get("#RechnLeistTab#", typ, msgs), tabelle);
  EXPECT_EQ(typ, 1);
  EXPECT_EQ(msgs, Lines{});

  // The comparison table gives single amounts that differ by a cent from those above, 1029,94 and
  // twice 12,92, and still reaches 1055,78. Without statutory positions the right half stays empty
  // and totals 0,00.
  EXPECT_EQ(Get("#RechnLeistTabV#", typ, msgs),
            Crlf({
                "Honorar-Rechnungspositionen             Analog-BEMA-Positionen",
                "Leistung Einfach Faktor Anz.  Gesamt    Leistung Punkte P.Wert Anz.  Gesamt",
                std::string(75, '_'),
                "001         5,62    2,3   1    12,92",
                "001       447,80    2,3   1  1029,94",
                "001         5,62    2,3   1    12,92",
                "                            --------                               --------",
                "                             1055,78                                   0,00",
            }));
  EXPECT_EQ(typ, 1);
  EXPECT_EQ(msgs, Lines{});

  // Another stored amount: the same table, and the host's user is told of the difference.
  pg->exec("UPDATE rechnung SET re_betrag = 1055.77");
  msgs = Messages([&] { EXPECT_TRUE(H().setData(1, 100, "abr1", 0, 11, "")); });
  EXPECT_EQ(Get("#RechnLeistTab#", typ, msgs), tabelle);
  // One cent is enough for the message. It names the stored amount first, then the sum of the
  // lines, and the table itself stays unchanged.
  EXPECT_EQ(msgs, (Lines{Message("", "Achtung\n\nRechnungsbetrag weicht ab\n\n(Rechn.Betrag) 1055,77 <> 1055,78 "
                                     "(Ges.Summe)")}));
}

TEST_F(HostInvoiceTest, NumberedJustificationsAndTheirFileForTheNextBlock) {
  // The UPDATE gives both 2011 positions justification 7 and the 2012 position justification 8, so
  // three positions share two numbers. Invoice 101 has no positions; it serves as the next
  // document at the end.
  pg->exec(
      "INSERT INTO qxsyst VALUES ('SYSTEM', 'BegruendR', '1'), ('SYSTEM', 'BegruendVZ', 'Bgr.');"
      "INSERT INTO fbegr_liste VALUES (7, 4, 'Schwierige Anatomie'), (8, 1, 'Zeitaufwand');"
      "UPDATE behandlung SET be_faktorbegr_id = CASE WHEN be_datum < '2012-01-01' THEN 7 ELSE 8 END;"
      "INSERT INTO rechnung (re_rechn_nr, re_abrechner_abk, re_betrag) VALUES (101, 'abr1', 0)");
  // Repeats the captions of SetUp and adds the total caption of the E form and, in section 6, the
  // word that later precedes justification 8.
  e2e::WriteBytes(work + "sprache.ini",
                  "[2]\r\n200710=Rechnungsbetrag\r\n200713=Summe Honorar\r\n200720=Honorar (E)\r\n"
                  "[5]\r\n500316=Achtung\r\n500317=weicht ab\r\n[6]\r\n600119=Kennz1\r\n");
  // Left by the invoice of another patient.
  e2e::WriteBytes(work + "FktBegr.txt", "1) alte Begr\xFCndung\r\n");
  Messages([&] { ASSERT_TRUE(H().openDB(work.c_str())); });
  Lines msgs = Messages([&] { EXPECT_TRUE(H().setData(1, 100, "abr1", 0, 11, "")); });
  EXPECT_EQ(msgs, Lines{});

  int typ = -1;
  // No table of invoice 100 has been requested yet, so the text left in the file must not appear.
  // The placeholder is still a block, kind 1, without lines.
  EXPECT_EQ(Get("#RechnBergruendungen#", typ, msgs), "");
  EXPECT_EQ(typ, 1);

  const std::string leer(32, ' ');
  const std::string kopf = "Bgr.      \tWeitere Ausf\xFChrungen, soweit in Spalte Begr\xFCndungen (Bgr.) Kennzeichen "
                           "gesetzt wurde";
  // The label fills 10 columns and, after a tab, the text 79. The label must not exceed 10
  // characters, or the subtraction wraps and the string constructor throws. The text is taken by
  // value because resize pads it in place; it would also cut a longer one.
  const auto liste = [](const std::string& label, std::string text) {
    text.resize(79, ' ');
    return label + std::string(10 - label.size(), ' ') + "\t" + text;
  };
  const std::string datei = Crlf({kopf, liste("1)", "Schwierige Anatomie"), liste("2)", "Kennz1: Zeitaufwand")});
  // The order of the names matters: the table numbers the justifications and writes the side file,
  // and the second placeholder of the same request reads it back.
  const e2e::Antwort block = GetBlock("#RechnLeistTabE#\r\n#RechnBergruendungen#");
  EXPECT_EQ(block.meldungen, Lines{});
  // Both 2011 lines carry 1) because they share a justification; the number belongs to the text,
  // not to the position.
  EXPECT_EQ(block.text,
            "<#RechnLeistTabE#>1|" +
                Crlf({
                    "15.03.11               001                                     1)       2,3     1    12,92",
                    "                       001                                     1)       2,3     1  1029,93",
                    "15.03.12               001                                     2)       2,3     1    12,93",
                    std::string(82, ' ') + "--------",
                    "Honorar (E)                                                                        1055,78",
                    std::string(82, ' ') + "--------",
                }) +
                "</#RechnLeistTabE#><#RechnBergruendungen#>1|" + datei + "</#RechnBergruendungen#>");
  // The file holds exactly the bytes the second placeholder answered, heading line included.
  EXPECT_EQ(e2e::ReadBytes(work + "FktBegr.txt"), datei);

  // The plain form lists them itself and leaves the file empty.
  const std::string plain = Get("#RechnLeistTab#", typ, msgs);
  EXPECT_EQ(typ, 1);
  EXPECT_EQ(msgs, Lines{});
  // Index 3 is the line below the first position, after header, rule and position. The number
  // follows the prefix set as BegruendVZ, and the CR remains because Lines splits at LF only.
  EXPECT_EQ(e2e::Lines(plain).at(3), leer + "Bgr.1\r");
  // If the heading were missing, find would return npos and substr would throw; the min turns that
  // into an empty string and thus an ordinary failed comparison.
  EXPECT_EQ(plain.substr(std::min(plain.size(), plain.find("BEGR\xDCNDUNGEN"))),
            "BEGR\xDCNDUNGEN\r\n" + liste("1)", "Schwierige Anatomie") + "\r\n" +
                liste("2)", "Kennz1: Zeitaufwand") + "\r\n");
  EXPECT_EQ(e2e::ReadBytes(work + "FktBegr.txt"), "");

  // The next document is another invoice: the file is not its own.
  EXPECT_TRUE(H().setData(1, 101, "abr1", 0, 11, ""));
  EXPECT_EQ(Get("#RechnBergruendungen#", typ, msgs), "");
  EXPECT_EQ(typ, 1);
}

}  // namespace
