// What only Windows paths have: drives and network shares as roots, the folder of the
// executable as the system names it, and the failures of the Win32 file calls told in the
// same words on both targets.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "support/TestSupport.h"

// After the library's headers: windows.h defines macros of their names.
#include <windows.h>
#undef DeleteFile

TEST(PathsWindows, DrivesAndSharesAreRoots) {
  EXPECT_TRUE(IsRootedPath("C:\\"));
  EXPECT_TRUE(IsRootedPath("d:\\praxis\\"));
  EXPECT_TRUE(IsRootedPath("\\\\server\\share\\x"));
  EXPECT_FALSE(IsRootedPath("C:praxis"));  // the current folder of drive C
  EXPECT_FALSE(IsRootedPath("\\praxis"));  // the root of the current drive
  EXPECT_FALSE(IsRootedPath("praxis\\"));
  EXPECT_EQ(ExtractFilePath("C:\\brief.rtf"), "C:\\");
  EXPECT_EQ(ExtractFileName("C:\\praxis\\brief.rtf"), "brief.rtf");
}

TEST(PathsWindows, RelativePathsStayOnTheirDrive) {
  const struct {
    AnsiString base, file, want;
  } cases[] = {
      {"C:\\a\\b\\", "C:\\a\\c\\x.txt", "..\\c\\x.txt"},
      {"c:\\A\\", "C:\\a\\b\\x", "b\\x"},            // drive and folders without regard to case
      {"C:\\a\\", "D:\\a\\x", "D:\\a\\x"},           // another drive: no relative path
      {"\\\\s\\share\\a\\", "\\\\s\\share\\b\\x", "..\\b\\x"},
      {"C:\\a\\", "\\\\s\\share\\x", "\\\\s\\share\\x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractRelativePath(c.base, c.file), c.want) << c.base << " | " << c.file;
}

TEST(PathsWindows, TheExecutablesFolderIsWhereTheSystemStartedIt) {
  const AnsiString folder = SystemExeFolder();
  ASSERT_GE(folder.size(), 3u);
  EXPECT_TRUE(IsRootedPath(folder)) << folder;
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_TRUE(FileExists(folder + "windows_paths.exe")) << folder;
}

TEST(PathsWindows, FailuresOfTheFileCallsInTheSameWordsOnBothTargets) {
  TempDir dir;
  std::string bytes;
  int err = 0;
  EXPECT_FALSE(ReadFileContent(dir.file("fehlt.txt"), bytes, err));
  EXPECT_EQ(err, ENOENT);
  EXPECT_FALSE(ReadFileContent(dir.path(), bytes, err));
  EXPECT_EQ(err, EISDIR);
  EXPECT_EQ(MessageOf<EInOutError>([&] { WriteFileContent(dir.file("fehlt\\a.txt"), "x"); }),
            "Cannot create file \"" + dir.file("fehlt\\a.txt") + "\". No such file or directory");
  // A drive letter is no folder to make; the folders below it are.
  const AnsiString deep = dir.file("a\\b\\c");
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(deep));
  EXPECT_TRUE(ForceDirectories("C:\\"));
}

TEST(PathsWindows, AFileHeldOpenByAnotherProgramKeepsItsBytes) {
  TempDir dir;
  const AnsiString file = dir.write("GiroCode.bmp", "alt");
  ReplaceFileContent(file, "neu");
  EXPECT_EQ(ReadFileBytes(file), "neu");
  // Held open without leave to delete or replace it, as a viewer may hold the picture.
  const HANDLE held = ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const std::string message = MessageOf<EInOutError>([&] { ReplaceFileContent(file, "neuer"); });
  ::CloseHandle(held);
  EXPECT_EQ(message.rfind("Cannot create file \"" + file + "\". ", 0), 0u) << message;
  EXPECT_EQ(ReadFileBytes(file), "neu");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 1u) << "a temporary file stayed beside the picture";
}

// A file made anew for a request that already holds the bytes stays as it is, even while a
// viewer holds it open; other bytes still need the replace, which the viewer refuses.
TEST(PathsWindows, AFileMadeAnewThatHoldsTheBytesAlreadyStays) {
  TempDir dir;
  const AnsiString file = dir.write("FktBegr.txt", "Zeile\r\n");
  const HANDLE held = ::CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ReplaceFileContent(file, "Zeile\r\n", Dauer::Fluechtig);
  const std::string message = MessageOf<EInOutError>([&] { ReplaceFileContent(file, "Zeile\r\r", Dauer::Fluechtig); });
  ::CloseHandle(held);
  EXPECT_EQ(message.rfind("Cannot create file \"" + file + "\". ", 0), 0u) << message;
  EXPECT_EQ(ReadFileBytes(file), "Zeile\r\n");
  ReplaceFileContent(file, "Zeile\r\r", Dauer::Fluechtig);
  EXPECT_EQ(ReadFileBytes(file), "Zeile\r\r");
  const AnsiString leer = dir.write("ELabPos.txt", "");
  ReplaceFileContent(leer, "", Dauer::Fluechtig);
  EXPECT_EQ(ReadFileBytes(leer), "");
}
