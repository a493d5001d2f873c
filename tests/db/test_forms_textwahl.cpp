// The free-text picker against the test server: the modules of a group in the grid, the
// memo assembled by double-clicks and typing, and what each way out answers.
#include <functional>
#include <utility>
#include <vector>

#include "forms/form_textwahl.h"
#include "platform/DialogDriver.h"
#include "platform/Exceptions.h"
#include "support/DataFixture.h"

namespace {

using Script = std::function<void(TFormEingText&)>;
using Grid = std::vector<std::pair<AnsiString, AnsiString>>;

Grid GridOf(const TStringGrid& grid) {
  Grid rows;
  for (int r = 0; r < grid.RowCount(); ++r) rows.emplace_back(grid.Cells(0, r), grid.Cells(1, r));
  return rows;
}

// Seeds text_kat and plays the user through a script, since GetEingText does not return until the
// dialog has ended.
class FreeTextPicker : public DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // INSERT below would still run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Group 1 out of order, groups 2 and 4 to 7 with one module each, group 3 empty; the
    // groups 0 and 8 lie outside the seven buttons.
    exec(
        "INSERT INTO text_kat (text_gruppe, text_abk, text_beschr) VALUES"
        " (1, 'b2', 'Zweiter Text. '), (1, 'c3', 'Dritter'), (1, 'a1', 'Erster Text für Sie'),"
        " (2, 'an', 'Anamnese-Text'), (4, 'th', 'Therapie-Text'), (5, 'ep', 'Epikrise-Text'),"
        " (6, 'mk', 'Freie Leistung'), (7, 'ka', 'Kartei-Text'),"
        " (0, 'n0', 'keine Gruppe'), (8, 'n8', 'keine Gruppe')");
  }

  // GetEingText with `script` as the user; the global pointer holds the dialog while it
  // is shown and nothing afterwards.
  AnsiString Pick(const Script& script, const AnsiString& fuer = "") {
    int shown = 0;
    ScopedDriver driver([&](TForm& form) {
      ++shown;
      auto* picker = dynamic_cast<TFormEingText*>(&form);
      ASSERT_NE(picker, nullptr);
      EXPECT_EQ(FormEingText, picker);
      script(*picker);
    });
    const AnsiString answer = dm->GetEingText(fuer);
    // Without this, a dialog that was not shown would pass, because the expectations inside the
    // script would not have run.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FormEingText, nullptr);
    EXPECT_FALSE(dm->Query1.Active());
    return answer;
  }

  // Expected in order of abbreviation, while the rows go in as b2, c3, a1. \xFC is the ü in the
  // module's single-byte text.
  const Grid group1 = {{"a1", "Erster Text f\xFCr Sie"}, {"b2", "Zweiter Text. "}, {"c3", "Dritter"}};
};

}  // namespace

TEST_F(FreeTextPicker, ShowsTheModulesOfTheFirstGroupOrderedByAbbreviation) {
  Pick([&](TFormEingText& p) {
    EXPECT_EQ(p.Caption, "Rohtextdruck: Textauswahl f\xFCr die freie Texteingabe");
    EXPECT_EQ(p.RadioGroup1.Caption, "Gruppe:");
    EXPECT_EQ(p.RadioGroup1.Items.Lines(),
              (std::vector<AnsiString>{"Bemerkungen", "Anamnese", "Diagnose", "Therapie", "Epikrise, Prognose",
                                       "(MKF) freie Leistung", "Kartei-Notizen"}));
    EXPECT_EQ(p.RadioGroup1.ItemIndex(), 0);
    EXPECT_EQ(p.Label1.Caption, "Ihr Text");
    EXPECT_EQ(p.BitBtn2.Caption, "OK");
    EXPECT_EQ(p.BitBtn1.Caption, "Abbrechen");
    EXPECT_EQ(p.Memo1.Text(), "");
    EXPECT_EQ(p.StrGrid1.ColCount(), 2);
    EXPECT_EQ(GridOf(p.StrGrid1), group1);
    // The grid holds its own copy of the rows, so the shared Query1 is already closed while the
    // dialog is open.
    EXPECT_FALSE(dm->Query1.Active());
    p.Close();
  });
}

TEST_F(FreeTextPicker, EachGroupButtonLoadsItsGroupAndAnEmptyGroupKeepsTheFirstRow) {
  // The steps build on each other. Item n loads text_gruppe n + 1, so item 2 is the empty group 3.
  // It is visited twice: after a one-row group the row just stays, and after the three rows of
  // group 1 the grid must shrink to the first.
  const struct {
    int item;
    Grid grid;
  } steps[] = {
      {1, {{"an", "Anamnese-Text"}}},
      {2, {{"an", "Anamnese-Text"}}},  // no modules: one row, holding what it held
      {3, {{"th", "Therapie-Text"}}},
      {4, {{"ep", "Epikrise-Text"}}},
      {5, {{"mk", "Freie Leistung"}}},
      {6, {{"ka", "Kartei-Text"}}},
      {0, {{"a1", "Erster Text f\xFCr Sie"}, {"b2", "Zweiter Text. "}, {"c3", "Dritter"}}},
      {2, {{"a1", "Erster Text f\xFCr Sie"}}},
  };
  Pick([&](TFormEingText& p) {
    for (const auto& s : steps) {
      SCOPED_TRACE(s.item);
      p.RadioGroup1.ClickItem(s.item);
      EXPECT_EQ(p.RadioGroup1.ItemIndex(), s.item);
      EXPECT_EQ(GridOf(p.StrGrid1), s.grid);
      EXPECT_FALSE(dm->Query1.Active());
    }
    // The row an empty group left behind still gives its text.
    p.StrGrid1.DblClickRow(0);
    EXPECT_EQ(p.Memo1.Text(), "Erster Text f\xFCr Sie");
    p.Close();
  });
}

TEST_F(FreeTextPicker, OkAnswersTheMemoWithDoubleClickedTextsRunTogether) {
  const AnsiString answer = Pick([](TFormEingText& p) {
    // The texts are joined as stored: the blank after "Zweiter Text." belongs to the module, and
    // texts without one run together, as the answer below shows.
    p.StrGrid1.DblClickRow(1);
    p.StrGrid1.DblClickRow(0);
    EXPECT_EQ(p.Memo1.Text(), "Zweiter Text. Erster Text f\xFCr Sie");
    p.StrGrid1.DblClickRow(7);  // below the last row: the selected row again
    p.Memo1.Type("\r\nZeile zwei");
    p.BitBtn2.Click();
    EXPECT_EQ(p.ModalResult, mrOk);
  });
  EXPECT_EQ(answer, "Zweiter Text. Erster Text f\xFCr SieErster Text f\xFCr Sie\r\nZeile zwei");
}

TEST_F(FreeTextPicker, EveryOtherWayOutAnswersTheEmptyText) {
  const struct {
    const char* what;
    bool driver;
    std::function<void(TFormEingText&)> leave;
  } cases[] = {
      {"Abbrechen", true, [](TFormEingText& p) { p.BitBtn1.Click(); }},
      {"close button", true, [](TFormEingText& p) { p.Close(); }},
      {"the driver stops", true, [](TFormEingText&) {}},
      {"no driver", false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Pick installs a driver, so the case without one calls GetEingText directly; its leave is
    // empty and must not be called.
    if (!c.driver) {
      EXPECT_EQ(dm->GetEingText(""), "");
      EXPECT_EQ(FormEingText, nullptr);
      continue;
    }
    const AnsiString answer = Pick([&](TFormEingText& p) {
      // The memo is filled first, so the empty answer proves that the text was dropped and not
      // just that none was entered.
      p.StrGrid1.DblClickRow(2);
      p.Memo1.Type(" und mehr");
      ASSERT_EQ(p.Memo1.Text(), "Dritter und mehr");
      c.leave(p);
    });
    EXPECT_EQ(answer, "");
  }
}

TEST_F(FreeTextPicker, NamesTheAddresseeWhenOneIsGiven) {
  const struct {
    AnsiString fuer, label;
  } cases[] = {{"", ""}, {"Herrn M\xFCller", "f\xFCr Herrn M\xFCller"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Pick([&](TFormEingText& p) {
      // Without an addressee the label is empty, with no bare "für" left standing.
      EXPECT_EQ(p.LabelTextFor.Caption, c.label);
      EXPECT_TRUE(p.LabelTextFor.Font.Bold);
      EXPECT_EQ(p.LabelTextFor.Font.Color, clGreen);
    }, c.fuer);
  }
}

TEST_F(FreeTextPicker, AFailingReloadIsReportedAndTheDialogGoesOn) {
  const AnsiString answer = Pick([&](TFormEingText& p) {
    p.StrGrid1.DblClickRow(0);
    // The first load has succeeded by now, so it is the next click on a group that meets the
    // missing table.
    exec("DROP TABLE text_kat");
    p.RadioGroup1.ClickItem(1);
    ASSERT_EQ(messages->size(), 1u);
    EXPECT_NE(messages->messages()[0].text.find("text_kat"), AnsiString::npos) << messages->messages()[0].text;
    EXPECT_EQ(messages->messages()[0].caption, "");
    EXPECT_EQ(messages->messages()[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_FALSE(dm->Query1.Active());
    // mrNone means that the error has not ended the dialog; the memo is kept, so OK can still
    // answer it.
    EXPECT_EQ(p.ModalResult, mrNone);
    p.BitBtn2.Click();
  });
  EXPECT_EQ(answer, "Erster Text f\xFCr Sie");
}

TEST_F(FreeTextPicker, AFailingFirstLoadLeavesNoFormBehind) {
  exec("DROP TABLE text_kat");
  // Loading comes before showing: here the error leaves GetEingText as an exception, while a
  // failed reload becomes a message. The driver turns a shown dialog into a test failure.
  ScopedDriver driver([](TForm&) { ADD_FAILURE() << "the dialog should not be shown"; });
  EXPECT_THROW(dm->GetEingText(""), EDatabaseError);
  EXPECT_EQ(FormEingText, nullptr);
  EXPECT_FALSE(dm->Query1.Active());
}
