// Failures that are not the class library's exceptions, through the loaded library: each
// export shows them in a message captioned with its name before it answers its failure.
// This host replaces the C library's fopen, which the library resolves to the host's, and
// makes it throw while reading INI files.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "HostSupport.h"

namespace {

std::atomic<bool> g_IniFehler{false};

template <typename F>
F Real(const char* name) {
  static_assert(sizeof(F) == sizeof(void*));
  void* p = ::dlsym(RTLD_NEXT, name);
  F f;
  std::memcpy(&f, &p, sizeof f);
  return f;
}

FILE* Oeffne(const char* name, const char* path, const char* mode) {
  if (g_IniFehler && path != nullptr && std::string_view(path).ends_with(".ini"))
    throw std::runtime_error("Datei gesperrt");
  using Fopen = FILE* (*)(const char*, const char*);
  static const Fopen real = Real<Fopen>(name);
  return real(path, mode);
}

}  // namespace

extern "C" FILE* fopen(const char* path, const char* mode) { return Oeffne("fopen", path, mode); }
extern "C" FILE* fopen64(const char* path, const char* mode) { return Oeffne("fopen64", path, mode); }

namespace {

using e2e::Buffer;
using e2e::H;
using e2e::Message;
using e2e::Messages;
using e2e::Str;
using Lines = std::vector<std::string>;

// Sets the failure while it lives.
struct IniFehler {
  IniFehler() { g_IniFehler = true; }
  ~IniFehler() { g_IniFehler = false; }
};

class ExportFailures : public ::testing::Test {
 protected:
  void SetUp() override {
    work = root.file("work/");
    e2e::MakeFolder(work);
    e2e::MakeFolder(work + "QXArchiv");
    e2e::MakeFolder(root.file("archiv"));
    e2e::WriteBytes(work + "qxlocal.ini", "[DB_PATH]\r\nSyst_INI=" + work + "\r\nDatenBank=" + root.file("db") +
                                              "\r\n[DRUCKER]\r\nDIN-A4=Laser\r\nDIN-A4b=Schacht\r\n");
    e2e::WriteBytes(work + "qxsyst.ini", "[DatenBank]\r\nAlias=nix\r\n");
    e2e::WriteBytes(work + "QXArchiv/configuration.ini", "[Archiv]\r\nPath=" + root.file("archiv") + "\r\n");
  }
  void TearDown() override { H().closeDB(); }

  // The engine object without a database: OpenDB fails at the database folder and leaves
  // it in place.
  void OpenWithoutDatabase() const {
    const Lines msgs = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
    ASSERT_EQ(msgs.size(), 2u);
  }

  e2e::TempFolder root;
  std::string work;
};

TEST_F(ExportFailures, OpenDBShowsAFailureOfItsPreparation) {
  Lines msgs;
  {
    IniFehler fehler;
    msgs = Messages([&] { EXPECT_FALSE(H().openDB(work.c_str())); });
  }
  EXPECT_EQ(msgs, Lines{Message("OpenDB(...) - Vorbereitung", "Datei gesperrt")});
}

TEST_F(ExportFailures, EveryExportShowsWhatItCouldNotAnswer) {
  OpenWithoutDatabase();
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"GetDruckerName",
       [] {
         auto b = Buffer();
         H().getDruckerName(b.data());
         EXPECT_EQ(Str(b), "");
       }},
      {"GetDruckerSchacht1",
       [] {
         auto b = Buffer();
         H().getDruckerSchacht1(b.data());
         EXPECT_EQ(Str(b), "");
       }},
      {"GetDruckerSchacht2",
       [] {
         auto b = Buffer();
         H().getDruckerSchacht2(b.data());
         EXPECT_EQ(Str(b), "");
       }},
      {"GetDruckerDuplex", [] { EXPECT_FALSE(H().getDruckerDuplex()); }},
      {"Create_Zantro_DocName",
       [] {
         auto p = Buffer(), k = Buffer();
         EXPECT_FALSE(H().createZantroDocName(5, "Brief.rtf", p.data(), k.data()));
         EXPECT_EQ(Str(p), "");
         EXPECT_EQ(Str(k), "");
       }},
      {"Create_QXArchiv_DocName",
       [] {
         auto p = Buffer(), k = Buffer();
         EXPECT_FALSE(H().createArchivDocName(5, "Brief.rtf", p.data(), k.data(), false));
         EXPECT_EQ(Str(p), "");
         EXPECT_EQ(Str(k), "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines msgs;
    {
      IniFehler fehler;
      msgs = Messages(c.call);
    }
    EXPECT_EQ(msgs, Lines{Message(c.name, "Datei gesperrt")});
  }
  // Without the failure the same exports answer again.
  auto b = Buffer();
  H().getDruckerSchacht1(b.data());
  EXPECT_EQ(Str(b), "Schacht");
}

}  // namespace
