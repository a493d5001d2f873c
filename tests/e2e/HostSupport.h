// The host interface of the loaded library for the end-to-end tests: the exports of
// tplmerge.h as function pointers, the lines the library writes for its messages, and
// work folders with their configuration files.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "tplmerge.h"

namespace e2e {

struct Host {
  decltype(SetApplicationHandle)* setApplicationHandle = Export<decltype(SetApplicationHandle)>("SetApplicationHandle");
  decltype(RestoreApplicationHandle)* restoreApplicationHandle =
      Export<decltype(RestoreApplicationHandle)>("RestoreApplicationHandle");
  decltype(OpenDB)* openDB = Export<decltype(OpenDB)>("OpenDB");
  decltype(CloseDB)* closeDB = Export<decltype(CloseDB)>("CloseDB");
  decltype(PatSuchen)* patSuchen = Export<decltype(PatSuchen)>("PatSuchen");
  decltype(SetData)* setData = Export<decltype(SetData)>("SetData");
  decltype(GetText)* getText = Export<decltype(GetText)>("GetText");
  decltype(GetTextBlock)* getTextBlock = Export<decltype(GetTextBlock)>("GetTextBlock");
  decltype(Create_Zantro_DocName)* createZantroDocName = Export<decltype(Create_Zantro_DocName)>("Create_Zantro_DocName");
  decltype(Create_QXArchiv_DocName)* createArchivDocName =
      Export<decltype(Create_QXArchiv_DocName)>("Create_QXArchiv_DocName");
  decltype(AddKarteiEintrag)* addKarteiEintrag = Export<decltype(AddKarteiEintrag)>("AddKarteiEintrag");
  decltype(GetEmailAddresse)* getEmailAddresse = Export<decltype(GetEmailAddresse)>("GetEmailAddresse");
  decltype(GetPatient)* getPatient = Export<decltype(GetPatient)>("GetPatient");
  decltype(GetDruckerName)* getDruckerName = Export<decltype(GetDruckerName)>("GetDruckerName");
  decltype(GetDruckerSchacht1)* getDruckerSchacht1 = Export<decltype(GetDruckerSchacht1)>("GetDruckerSchacht1");
  decltype(GetDruckerSchacht2)* getDruckerSchacht2 = Export<decltype(GetDruckerSchacht2)>("GetDruckerSchacht2");
  decltype(GetDruckerDuplex)* getDruckerDuplex = Export<decltype(GetDruckerDuplex)>("GetDruckerDuplex");
  decltype(ProcessMessages)* processMessages = Export<decltype(ProcessMessages)>("ProcessMessages");
};

inline const Host& H() {
  static const Host host;
  return host;
}

// One message as the default sink writes it: "tplmerge: <caption>: <text>", CR and LF of
// the text written as \r and \n.
inline std::string Message(const std::string& caption, const std::string& text) {
  std::string line = "tplmerge: " + caption + ": ";
  for (const char c : text) {
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line += c;
  }
  return line;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The messages written while `f` runs.
template <typename F>
std::vector<std::string> Messages(F&& f) {
  StderrCapture capture;
  f();
  return Lines(capture.Text());
}

// Every engine object reads the qxlocal.ini beside the host's executable, which the test
// binaries' folder lacks: this warning opens every OpenDB.
inline std::string WarnungExeIni() {
  return Message("Warnung", ExecutableFolder() + "qxlocal.ini wurde nicht gefunden!");
}

inline void MakeFolder(const std::string& path) { std::filesystem::create_directories(path); }

// A buffer that shows whether the library wrote into it.
constexpr char kUnberuehrt[] = "unberuehrt";
inline std::vector<char> Buffer(std::size_t size = 4096) {
  std::string b(kUnberuehrt);
  b.resize(std::max(size, b.size() + 1), 'x');
  b[sizeof kUnberuehrt - 1] = '\0';
  return std::vector<char>(b.begin(), b.end());
}

// The CP1252 text of the buffer up to its NUL.
inline std::string Str(const std::vector<char>& b) { return std::string(b.data()); }

}  // namespace e2e
