// The hidden preparation form: its look-up in the qxlocal.ini of the executable's folder
// and the image the payment code draws into.
#include <gtest/gtest.h>

#include <memory>

#include "forms/vorbereit.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

namespace {

class PreparationForm : public ::testing::Test {
 protected:
  void SetUp() override { SetExeFolder(exeDir.path()); }
  void TearDown() override { SetExeFolder(""); }
  TempDir exeDir;
  MessageRecorder messages;
};

}  // namespace

TEST_F(PreparationForm, WarnsWhenTheExecutablesFolderHoldsNoQxlocalIni) {
  // The look-up already happens in the constructor: the message is there without the form being
  // shown.
  const auto form = std::make_unique<TFormVorbereit>(nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages.messages()[0].text, exeDir.path() + "qxlocal.ini wurde nicht gefunden!");
  EXPECT_EQ(messages.messages()[0].caption, "Warnung");
  EXPECT_EQ(messages.messages()[0].flags, MB_OK);
}

TEST_F(PreparationForm, SaysNothingWhenTheKeyIsThereAndOffersA60PixelImage) {
  // This section and key are enough to keep the form silent; the value names a folder that the
  // test does not create.
  exeDir.write("qxlocal.ini", "[DB_PATH]\r\nSyst_INI=C:\\QX\\\r\n");
  // Assigned to the global pointer by hand, to see what the destructor does with it.
  FormVorbereit = new TFormVorbereit(nullptr);
  EXPECT_EQ(messages.size(), 0u);
  EXPECT_EQ(FormVorbereit->Image1.Left, 212);
  EXPECT_EQ(FormVorbereit->Image1.Top, 9);
  TCanvas& canvas = FormVorbereit->Image1.Canvas();
  EXPECT_EQ(FormVorbereit->Image1.Picture.Bitmap.Width(), 60);
  EXPECT_EQ(FormVorbereit->Image1.Picture.Bitmap.Height(), 60);
  EXPECT_EQ(canvas.Pixels(59, 59), clWhite);
  EXPECT_FALSE(FormVorbereit->Modal());
  // Deleting the form has to reset the global pointer as well; otherwise it would go on pointing
  // to a destroyed object.
  delete FormVorbereit;
  EXPECT_EQ(FormVorbereit, nullptr);
}
