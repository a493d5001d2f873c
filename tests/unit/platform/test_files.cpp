// Files and folders: tests on the file system, path pieces and relative paths.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Files.h"
#include "support/System.h"
#include "support/TestSupport.h"

TEST(FileTests, TellFilesFromFolders) {
  TempDir dir;
  const AnsiString file = dir.write("a.txt", "x");
  const AnsiString sub = dir.mkdir("sub");
  const struct {
    AnsiString path;
    bool file, folder;
  } cases[] = {
      {file, true, false},
      {sub, false, true},
      {dir.file("sub"), false, true},
      {dir.file("missing"), false, false},
      {"", false, false},
      {std::string(file + std::string(1, '\0') + "x"), false, false},  // must not test "a.txt"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileExists(c.path), c.file) << c.path;
    EXPECT_EQ(DirectoryExists(c.path), c.folder) << c.path;
  }
}

// Linux: a symbolic link needs a privilege on Windows.
TEST(FileTests, ASymbolicLinkToAFileIsAFileLinux) {
  TempDir dir;
  const AnsiString file = dir.write("a.txt", "x");
  ASSERT_TRUE(MakeSymlink(file, dir.file("link")));
  EXPECT_TRUE(FileExists(dir.file("link")));
  EXPECT_FALSE(DirectoryExists(dir.file("link")));
}

TEST(FileTests, DeleteFileRemovesFilesOnly) {
  TempDir dir;
  const AnsiString file = dir.write("a.txt", "x");
  const AnsiString sub = dir.mkdir("sub");
  EXPECT_TRUE(DeleteFile(file));
  EXPECT_FALSE(FileExists(file));
  EXPECT_FALSE(DeleteFile(file));
  EXPECT_FALSE(DeleteFile(sub));
  EXPECT_TRUE(DirectoryExists(sub));
  EXPECT_FALSE(DeleteFile(""));
}

TEST(FileTests, ForceDirectoriesMakesTheWholePath) {
  TempDir dir;
  const AnsiString deep = dir.file(NativePath("a/b//c/"));
  EXPECT_TRUE(ForceDirectories(deep));
  EXPECT_TRUE(DirectoryExists(dir.file(NativePath("a/b/c"))));
  EXPECT_TRUE(ForceDirectories(dir.file(NativePath("a/b"))));  // already there
  EXPECT_TRUE(ForceDirectories(NativePath("/")));

  try {
    ForceDirectories("");
    ADD_FAILURE() << "no EInOutError";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message, "Unable to create directory");
  }
  const AnsiString file = dir.write("f", "x");
  const AnsiString through = file + NativePath("/sub");
  try {
    ForceDirectories(through);
    ADD_FAILURE() << "no EInOutError";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message.rfind("Unable to create directory \"" + through + "\". ", 0), 0u) << e.Message;
  }
  EXPECT_THROW(ForceDirectories(file), EInOutError);
  EXPECT_THROW(ForceDirectories(dir.file(std::string("n\0x", 3))), EInOutError);
  EXPECT_FALSE(DirectoryExists(dir.file("n")));
}

// The exclusive create: a new, empty file, or false when anything of the name is there
// (the file keeps its bytes); a name that cannot be made raises with the system's reason.
TEST(FileTests, CreateNewFileMakesANewEmptyFileOrAnswersThatTheNameIsTaken) {
  TempDir dir;
  const AnsiString file = dir.write("b1_250324140509.rtf", "Brief");
  dir.mkdir("b1_250324140510.rtf");
  const AnsiString sub = dir.file("b1_250324140510.rtf");
  const AnsiString fresh = dir.file("b1_250324140511.rtf");
  EXPECT_TRUE(CreateNewFile(fresh));
  EXPECT_TRUE(FileExists(fresh));
  EXPECT_EQ(ReadFileBytes(fresh), "");
  EXPECT_FALSE(CreateNewFile(fresh));
  EXPECT_FALSE(CreateNewFile(file));
  EXPECT_EQ(ReadFileBytes(file), "Brief");
  EXPECT_FALSE(CreateNewFile(sub));
  EXPECT_TRUE(DirectoryExists(sub));

  const AnsiString missing = dir.file(NativePath("fehlt/b1.rtf"));
  EXPECT_EQ(MessageOf<EInOutError>([&] { CreateNewFile(missing); }),
            "Cannot create file \"" + missing + "\". No such file or directory");
  EXPECT_THROW(CreateNewFile(""), EInOutError);
  EXPECT_THROW(CreateNewFile(dir.file(std::string("n\0x", 3))), EInOutError);
  EXPECT_FALSE(FileExists(dir.file("n")));
}

// Of several threads asking for the same names at once, exactly one gets each name.
TEST(FileTests, CreateNewFileGivesEachNameToOneCallerOnly) {
  TempDir dir;
  constexpr int kThreads = 8, kNames = 100;
  std::atomic<int> got[kNames] = {};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int n = 0; n < kNames; ++n)
        if (CreateNewFile(dir.file("d" + std::to_string(n) + ".txt"))) ++got[n];
    });
  go = true;
  for (auto& t : threads) t.join();
  for (int n = 0; n < kNames; ++n) EXPECT_EQ(got[n].load(), 1) << "name " << n;
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path().c_str())) ++files;
  EXPECT_EQ(files, static_cast<std::size_t>(kNames));
}

// A link whose target is missing is a taken name: the create neither follows it nor makes
// its target. Linux: a symbolic link needs a privilege on Windows.
TEST(FileTests, CreateNewFileTakesADanglingLinkForATakenNameLinux) {
  TempDir dir;
  ASSERT_TRUE(MakeSymlink(dir.file("ziel.rtf"), dir.file("link.rtf")));
  EXPECT_FALSE(CreateNewFile(dir.file("link.rtf")));
  EXPECT_FALSE(FileExists(dir.file("ziel.rtf")));
}

TEST(PathPieces, SplitAtTheLastSeparator) {
  const struct {
    const char* path;
    const char* name;
    const char* folder;
    const char* ext;
  } cases[] = {
      {"/srv/doc/brief.rtf", "brief.rtf", "/srv/doc/", ".rtf"},
      {"/srv/doc/archiv.tar.gz", "archiv.tar.gz", "/srv/doc/", ".gz"},
      {"/srv/doc.d/liesmich", "liesmich", "/srv/doc.d/", ""},  // a dot in a folder name does not count
      {"/srv/doc/", "", "/srv/doc/", ""},
      {"brief.", "brief.", "", "."},
      {".profile", ".profile", "", ".profile"},
      {"name", "name", "", ""},
      {"", "", "", ""},
      {"/", "", "/", ""},
  };
  for (const auto& c : cases) {
    const AnsiString path = NativePath(c.path);
    EXPECT_EQ(ExtractFileName(path), c.name) << path;
    EXPECT_EQ(ExtractFilePath(path), NativePath(c.folder)) << path;
    EXPECT_EQ(ExtractFileExt(path), c.ext) << path;
  }
  EXPECT_EQ(IncludeTrailingPathDelimiter(NativePath("/srv")), NativePath("/srv/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(NativePath("/srv/")), NativePath("/srv/"));
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), NativePath("/"));
  // The separator is the one the target's root ends with: "/" here, "\" on Windows.
  EXPECT_EQ(AnsiString(1, PathDelim), FileSystemRoot().substr(FileSystemRoot().size() - 1));
}

TEST(PathPieces, ExtractRelativePath) {
  const struct {
    AnsiString base, file, want;
  } cases[] = {
      {"/a/b/", "/a/b/x.txt", "x.txt"},
      {"/a/b/", "/a/c/x.txt", "../c/x.txt"},
      {"/a/b/base.doc", "/a/B/c/x.txt", "c/x.txt"},  // base names a file; folders by case-free compare
      {"/a/b/c/", "/x.txt", "../../../x.txt"},
      {"/a/", "/a/b/c/x", "b/c/x"},
      {"/a//b/", "/a/b/x", "x"},
      {"/a/b", "/a/b/x", "b/x"},                     // "b" is the base file's name, not a folder
      {"/ä/"_cp, "/Ä/x"_cp, "x"},
      {"/a/", "/b/", "../b/"},
      {"rel/", "/a/x", "/a/x"},                      // no common root: unchanged
      {"/a/", "rel/x", "rel/x"},
      {"rel/", "rel/x", "rel/x"},
      {"", "/a/x", "/a/x"},
  };
  for (const auto& c : cases) {
    const AnsiString base = AbsolutePath(c.base), file = AbsolutePath(c.file);
    EXPECT_EQ(ExtractRelativePath(base, file), AbsolutePath(c.want)) << base << " | " << file;
  }
}

TEST(ExeFolderTest, IsReplaceableForTests) {
  const AnsiString real = ExeFolder();
  ASSERT_FALSE(real.empty());
  EXPECT_EQ(real.back(), PathDelim);
  EXPECT_TRUE(DirectoryExists(real));
  SetExeFolder(AbsolutePath("/opt/praxis"));
  EXPECT_EQ(ExeFolder(), AbsolutePath("/opt/praxis/"));
  SetExeFolder(AbsolutePath("/opt/praxis/"));
  EXPECT_EQ(ExeFolder(), AbsolutePath("/opt/praxis/"));
  SetExeFolder("");
  EXPECT_EQ(ExeFolder(), real);
}

#ifndef _WIN32
// Both ways of replacing a file: the new bytes under the name, the old file's permissions,
// a link followed to the file it names, and no temporary file left beside it.
TEST(FileTests, ReplaceFileContentLeavesTheNewBytesAndNothingElseLinux) {
  for (const Dauer dauer : {Dauer::Bestaendig, Dauer::Fluechtig}) {
    TempDir dir;
    const AnsiString neu = dir.file("neu.bmp");
    ReplaceFileContent(neu, "erste", dauer);
    EXPECT_EQ(ReadFileBytes(neu), "erste");

    const AnsiString alt = dir.write("alt.bmp", std::string(300000, 'a'));
    ASSERT_EQ(::chmod(alt.c_str(), 0640), 0);
    ReplaceFileContent(alt, "zweite", dauer);
    EXPECT_EQ(ReadFileBytes(alt), "zweite");
    struct stat st {};
    ASSERT_EQ(::stat(alt.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    ASSERT_TRUE(MakeSymlink(alt, dir.file("link.bmp")));
    ReplaceFileContent(dir.file("link.bmp"), "dritte", dauer);
    EXPECT_EQ(ReadFileBytes(alt), "dritte");
    struct stat lst {};
    ASSERT_EQ(::lstat(dir.file("link.bmp").c_str(), &lst), 0);
    EXPECT_TRUE(S_ISLNK(lst.st_mode));

    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().c_str()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"alt.bmp", "link.bmp", "neu.bmp"}));
  }
}

// The permissions of the replaced file whatever the umask takes away from a new one, and a
// file reached through a linked folder replaced in that folder.
TEST(FileTests, ReplaceFileContentKeepsThePermissionsAndTheFolderLinux) {
  for (const Dauer dauer : {Dauer::Bestaendig, Dauer::Fluechtig}) {
    TempDir dir;
    const mode_t vorher = ::umask(077);
    for (const mode_t modus : {0644u, 0600u, 0777u, 0400u, 0751u}) {
      const AnsiString datei = dir.write("rechte.bmp", "alt");
      ASSERT_EQ(::chmod(datei.c_str(), modus), 0);
      ReplaceFileContent(datei, "neu", dauer);
      EXPECT_EQ(ReadFileBytes(datei), "neu");
      struct stat st {};
      ASSERT_EQ(::stat(datei.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, modus) << std::oct << modus;
      ASSERT_EQ(::chmod(datei.c_str(), 0644), 0);
    }
    ::umask(vorher);

    ASSERT_EQ(::mkdir(dir.file("echt").c_str(), 0755), 0);
    ASSERT_TRUE(MakeSymlink(dir.file("echt"), dir.file("verweis")));
    const AnsiString echt = dir.write("echt/bild.bmp", "alt");
    ReplaceFileContent(dir.file("verweis") + "/bild.bmp", "neu", dauer);
    EXPECT_EQ(ReadFileBytes(echt), "neu");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("echt").c_str()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"bild.bmp"}));
  }
}

// A file made anew that already holds the same bytes stays the file it was (readers that
// hold it open keep reading it); a file with other bytes of the same length, a longer or a
// shorter one, or a durable write, gets a new file under the name.
TEST(FileTests, ReplaceFileContentLeavesAFileThatHoldsTheBytesAlreadyLinux) {
  const std::string lang(70000, 'x');
  std::string langAnders = lang;
  langAnders[69999] = 'y';
  struct Fall {
    const char* name;
    std::string alt, neu;
    Dauer dauer;
    bool bleibt;
  } faelle[] = {
      {"empty for empty", "", "", Dauer::Fluechtig, true},
      {"same text", "Zeile 1\r\nZeile 2\r\n", "Zeile 1\r\nZeile 2\r\n", Dauer::Fluechtig, true},
      {"same length, last byte differs", "abcdef", "abcdeg", Dauer::Fluechtig, false},
      {"same length, first byte differs", "abcdef", "xbcdef", Dauer::Fluechtig, false},
      {"empty for text", "", "neu", Dauer::Fluechtig, false},
      {"text for empty", "alt", "", Dauer::Fluechtig, false},
      {"longer", "abc", "abcd", Dauer::Fluechtig, false},
      {"long, last byte differs", lang, langAnders, Dauer::Fluechtig, false},
      {"durable write of the same bytes", "abc", "abc", Dauer::Bestaendig, false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    const AnsiString datei = dir.write("FktBegr.txt", f.alt);
    struct stat vorher {};
    ASSERT_EQ(::stat(datei.c_str(), &vorher), 0);
    ReplaceFileContent(datei, f.neu, f.dauer);
    EXPECT_EQ(ReadFileBytes(datei), f.neu);
    struct stat nachher {};
    ASSERT_EQ(::stat(datei.c_str(), &nachher), 0);
    EXPECT_EQ(nachher.st_ino == vorher.st_ino, f.bleibt);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().c_str()))
      names.push_back(e.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"FktBegr.txt"}));
  }
  // Through a link, the file it names is compared.
  TempDir dir;
  const AnsiString echt = dir.write("echt.txt", "gleich");
  ASSERT_TRUE(MakeSymlink(echt, dir.file("link.txt")));
  ReplaceFileContent(dir.file("link.txt"), "gleich", Dauer::Fluechtig);
  ReplaceFileContent(dir.file("link.txt"), "anders", Dauer::Fluechtig);
  EXPECT_EQ(ReadFileBytes(echt), "anders");
  struct stat lst {};
  ASSERT_EQ(::lstat(dir.file("link.txt").c_str(), &lst), 0);
  EXPECT_TRUE(S_ISLNK(lst.st_mode));
}

// A reader of a file replaced again and again always finds it whole: the old bytes or the
// new ones, never a missing or a partly written file.
TEST(FileTests, AReplacedFileIsAlwaysWholeForAReaderLinux) {
  TempDir dir;
  const AnsiString file = dir.file("GiroCode.bmp");
  const std::string a(200000, 'a'), b(100000, 'b');
  ReplaceFileContent(file, a, Dauer::Fluechtig);
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0}, reads{0};
  std::thread reader([&] {
    while (!stop.load()) {
      try {
        const std::string got = ReadFileBytes(file);
        if (got != a && got != b) ++bad;
      } catch (const std::exception&) {
        ++bad;  // not there at all
      }
      ++reads;
    }
  });
  for (int i = 0; i < 300; ++i) ReplaceFileContent(file, i % 2 ? a : b, Dauer::Fluechtig);
  stop = true;
  reader.join();
  EXPECT_EQ(bad.load(), 0) << "of " << reads.load() << " reads";
  EXPECT_GT(reads.load(), 0);
}
#endif
