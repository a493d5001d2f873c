// tplmerge-fill: an example host. It loads libtplmerge.so at run time, as the practice
// program does, opens it with a work folder, sets the context of one document, asks for
// the placeholders of a raw-text template in a few portions and writes the filled text.
//
//   tplmerge-fill --lib LIB --work DIR [--pat N] [--rechn N] [--abr ABK] [--flag N]
//                 [--form N] [--zusatz TEXT] [--report] TEMPLATE [OUTPUT]
//
// With --report it ends with a line on standard error that counts the placeholders asked
// for and answered (an answer of kind 2, or no answer, is not answered; an empty value or
// a block without lines is answered but empty), and one line per placeholder that was not
// answered or answered empty. The payment code picture that the library writes beside
// this program ("GiroCode.bmp") is moved beside OUTPUT, named after it.
//
// Placeholders: "#", a name of letters (ASCII and the letters of CP1252), digits, "_",
// "<" and ">", then "#". The header, footer and picture markers "#KOPF#", "#KOPF2#",
// "#FUSS#", "#KOPF_BILD#" and "#BILD#" take the rest of their line with them (the
// document name, or the picture path in angle brackets).
#include <dlfcn.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tplmerge.h"

namespace {

// The answers carry no size. So that no answer can ever be written past the buffer, the
// names are asked for in portions of bounded length, and the buffer of one portion's
// answer (16 MiB) is followed by a region that the process may not touch, larger than any
// answer the library could hold in memory: a longer answer stops at its first byte past
// the buffer, and the tool ends with a message instead of overwriting its own memory.
constexpr std::size_t kPufferGroesse = 16u << 20;
constexpr std::size_t kSperrGroesse = std::size_t{1} << 40;
// A portion: at most this many names, and names of at most this many bytes together (a
// single longer name goes alone). The answer of a marker name is about three times its
// length; a table answer takes what it takes.
constexpr std::size_t kPortionNamen = 16;
constexpr std::size_t kPortionBytes = 256u << 10;

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tplmerge-fill: %s\n", message.c_str());
  std::exit(1);
}

void Usage() {
  std::fprintf(stderr,
               "usage: tplmerge-fill --lib LIB --work DIR [--pat N] [--rechn N] [--abr ABK] [--flag N]\n"
               "                     [--form N] [--zusatz TEXT] [--report] TEMPLATE [OUTPUT]\n");
  std::exit(2);
}

struct Optionen {
  std::string lib, work, vorlage, ausgabe;
  int pat = 0, rechn = 0, flag = 0, form = 0;
  std::string abr = "abr1", zusatz;
  bool bericht = false;
};

int Zahl(const char* option, const char* text) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
    Fail(std::string(option) + " needs a whole number, not '" + text + "'");
  return static_cast<int>(v);
}

Optionen LiesOptionen(int argc, char** argv) {
  Optionen o;
  std::vector<std::string> frei;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    const auto wert = [&]() -> const char* {
      if (i + 1 >= argc) Fail(std::string(a) + " needs a value");
      return argv[++i];
    };
    if (a == "--lib") o.lib = wert();
    else if (a == "--work") o.work = wert();
    else if (a == "--pat") o.pat = Zahl("--pat", wert());
    else if (a == "--rechn") o.rechn = Zahl("--rechn", wert());
    else if (a == "--abr") o.abr = wert();
    else if (a == "--flag") o.flag = Zahl("--flag", wert());
    else if (a == "--form") o.form = Zahl("--form", wert());
    else if (a == "--zusatz") o.zusatz = wert();
    else if (a == "--report") o.bericht = true;
    else if (a == "--help" || a == "-h") Usage();
    else if (a.size() > 1 && a[0] == '-') Fail("unknown option " + std::string(a));
    else frei.emplace_back(a);
  }
  if (o.lib.empty() || o.work.empty() || frei.empty() || frei.size() > 2) Usage();
  o.vorlage = frei[0];
  if (frei.size() == 2) o.ausgabe = frei[1];
  return o;
}

std::string LiesDatei(const std::string& pfad) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(pfad.c_str(), "rb"), &std::fclose);
  if (!f) Fail("cannot read the template '" + pfad + "': " + std::strerror(errno));
  std::string bytes;
  char buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  if (std::ferror(f.get())) Fail("cannot read the template '" + pfad + "'");
  return bytes;
}

// A letter of CP1252 (ASCII and the accented letters), a digit, "_", "<" or ">".
bool NamensZeichen(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  if (c == '_' || c == '<' || c == '>') return true;
  switch (c) {
    case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F: return true;
    default: break;
  }
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

bool LaeuftBisZeilenende(std::string_view name) {
  return name == "#KOPF#" || name == "#KOPF2#" || name == "#FUSS#" || name == "#KOPF_BILD#" || name == "#BILD#";
}

// One piece of the template: literal text, or a placeholder.
struct Stueck {
  bool platzhalter;
  std::string text;
};

std::vector<Stueck> Zerlege(const std::string& vorlage) {
  std::vector<Stueck> stuecke;
  std::string literal;
  std::size_t i = 0;
  while (i < vorlage.size()) {
    if (vorlage[i] != '#') {
      literal.push_back(vorlage[i++]);
      continue;
    }
    std::size_t j = i + 1;
    while (j < vorlage.size() && NamensZeichen(static_cast<unsigned char>(vorlage[j]))) ++j;
    if (j == i + 1 || j >= vorlage.size() || vorlage[j] != '#') {
      literal.push_back(vorlage[i++]);
      continue;
    }
    std::size_t ende = j + 1;
    if (LaeuftBisZeilenende(std::string_view(vorlage).substr(i, ende - i))) {
      while (ende < vorlage.size() && vorlage[ende] != '\r' && vorlage[ende] != '\n') ++ende;
    }
    if (!literal.empty()) stuecke.push_back({false, std::move(literal)});
    literal.clear();
    stuecke.push_back({true, vorlage.substr(i, ende - i)});
    i = ende;
  }
  if (!literal.empty()) stuecke.push_back({false, std::move(literal)});
  return stuecke;
}

struct Antwort {
  int art = TPLMERGE_NOVAR;
  std::string text;
};

// The tagged answer: per name "<" name ">" kind "|" text "</" name ">", the text being
// lines each followed by CR LF. A name whose work failed has no entry and stays as it was.
std::map<std::string, Antwort> Zerlege(std::string_view antwort, const std::vector<std::string>& namen) {
  std::map<std::string, Antwort> ergebnis;
  std::size_t pos = 0;
  for (const std::string& name : namen) {
    const std::string auf = "<" + name + ">";
    if (antwort.compare(pos, auf.size(), auf) != 0) continue;
    std::size_t p = pos + auf.size();
    int art = 0;
    std::size_t ziffern = 0;
    while (p < antwort.size() && antwort[p] >= '0' && antwort[p] <= '9' && ziffern < 9) {
      art = art * 10 + (antwort[p++] - '0');
      ++ziffern;
    }
    if (ziffern == 0 || p >= antwort.size() || antwort[p] != '|') Fail("malformed answer for " + name);
    const std::size_t textAnfang = ++p;
    const std::string zu = "</" + name + ">";
    // The closing tag follows the bar or the CR LF of the text's last line.
    std::size_t z = antwort.find(zu, textAnfang);
    while (z != std::string_view::npos && z != textAnfang && antwort.substr(z - 2, 2) != "\r\n")
      z = antwort.find(zu, z + 1);
    if (z == std::string_view::npos) Fail("malformed answer for " + name);
    ergebnis[name] = {art, std::string(antwort.substr(textAnfang, z - textAnfang))};
    pos = z + zu.size();
  }
  return ergebnis;
}

// The buffer for the answers and the region behind it. The signal handler knows both, so
// that a write into the region ends the tool with a clear message.
struct Puffer {
  char* daten = nullptr;
  char* sperreAnfang = nullptr;
  char* sperreEnde = nullptr;
};
Puffer g_Puffer;

void BeiZugriffsfehler(int sig, siginfo_t* info, void* /*context*/) {
  const char* adresse = static_cast<const char*>(info->si_addr);
  if (adresse >= g_Puffer.sperreAnfang && adresse < g_Puffer.sperreEnde) {
    static const char text[] =
        "tplmerge-fill: the library's answer to a portion of the placeholders is longer than the "
        "host's buffer of 16 MiB; nothing was written\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, sizeof text - 1);
    ::_exit(1);
  }
  // Any other fault is a fault: as without this handler.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

Puffer LegePufferAn() {
  const std::size_t seite = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t nutzbar = (kPufferGroesse + seite - 1) / seite * seite;
  // Address space only: neither part takes memory until it is written.
  void* p = ::mmap(nullptr, nutzbar + kSperrGroesse, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) Fail(std::string("cannot reserve the answer buffer: ") + std::strerror(errno));
  if (::mprotect(p, nutzbar, PROT_READ | PROT_WRITE) != 0)
    Fail(std::string("cannot reserve the answer buffer: ") + std::strerror(errno));
  Puffer b;
  b.daten = static_cast<char*>(p);
  b.sperreAnfang = b.daten + nutzbar;
  b.sperreEnde = b.sperreAnfang + kSperrGroesse;
  // The handler runs on a stack of its own: the fault may come from deep in the library.
  static std::vector<char> stapel(1u << 16);
  stack_t alt{};
  stack_t neu{};
  neu.ss_sp = stapel.data();
  neu.ss_size = stapel.size();
  ::sigaltstack(&neu, &alt);
  struct sigaction sa {};
  sa.sa_sigaction = &BeiZugriffsfehler;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGSEGV, &sa, nullptr);
  ::sigaction(SIGBUS, &sa, nullptr);
  return b;
}

template <typename F>
F Symbol(void* lib, const char* name) {
  void* p = dlsym(lib, name);
  if (p == nullptr) Fail(std::string("the library has no function ") + name);
  F f;
  static_assert(sizeof f == sizeof p);
  std::memcpy(&f, &p, sizeof f);
  return f;
}

// The folder of this program, where the library writes the payment code picture.
std::string EigenerOrdner() {
  std::vector<char> buf(PATH_MAX + 1);
  const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string pfad(buf.data(), static_cast<std::size_t>(n));
  return pfad.substr(0, pfad.rfind('/') + 1);
}

// OUTPUT without its extension, followed by "-GiroCode.bmp".
std::string BildNebenAusgabe(const std::string& ausgabe) {
  const std::size_t schraeg = ausgabe.rfind('/');
  const std::size_t punkt = ausgabe.rfind('.');
  const bool hatEndung = punkt != std::string::npos && (schraeg == std::string::npos || punkt > schraeg + 1);
  return (hatEndung ? ausgabe.substr(0, punkt) : ausgabe) + "-GiroCode.bmp";
}

// Moves the picture; across file systems it is copied and the original removed.
bool Verschiebe(const std::string& von, const std::string& nach) {
  if (std::rename(von.c_str(), nach.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::string bytes;
  {
    std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(von.c_str(), "rb"), &std::fclose);
    if (!in) return false;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, in.get())) > 0) bytes.append(buf, n);
    if (std::ferror(in.get())) return false;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(nach.c_str(), "wb"), &std::fclose);
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  if (std::fclose(f.release()) != 0) return false;
  std::remove(von.c_str());
  return true;
}

void Bericht(const std::vector<std::string>& namen, const std::map<std::string, Antwort>& antworten) {
  std::size_t beantwortet = 0, leer = 0;
  std::string zeilen;
  for (const std::string& name : namen) {
    const auto it = antworten.find(name);
    if (it == antworten.end()) {
      zeilen += "tplmerge-fill: not answered (the request failed): " + name + "\n";
    } else if (it->second.art == TPLMERGE_NOVAR) {
      zeilen += "tplmerge-fill: not answered (no such placeholder): " + name + "\n";
    } else {
      ++beantwortet;
      // A value without text, or a block whose answer holds no line.
      const std::string& text = it->second.text;
      if (text.empty() || (it->second.art == TPLMERGE_TEXT && text == "\r\n")) {
        ++leer;
        zeilen += "tplmerge-fill: answered empty: " + name + "\n";
      }
    }
  }
  std::fprintf(stderr, "%stplmerge-fill: %zu placeholders asked, %zu answered, %zu of them empty\n", zeilen.c_str(),
               namen.size(), beantwortet, leer);
}

}  // namespace

int main(int argc, char** argv) {
  const Optionen o = LiesOptionen(argc, argv);
  const std::string vorlage = LiesDatei(o.vorlage);

  void* lib = dlopen(o.lib.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) Fail(std::string("cannot load the library: ") + dlerror());
  const auto openDB = Symbol<decltype(&OpenDB)>(lib, "OpenDB");
  const auto closeDB = Symbol<decltype(&CloseDB)>(lib, "CloseDB");
  const auto setData = Symbol<decltype(&SetData)>(lib, "SetData");
  const auto getTextBlock = Symbol<decltype(&GetTextBlock)>(lib, "GetTextBlock");

  if (!openDB(o.work.c_str())) {
    closeDB();
    Fail("OpenDB failed for the work folder '" + o.work + "' (see the messages above)");
  }
  if (!setData(o.pat, o.rechn, o.abr.c_str(), o.flag, o.form, o.zusatz.c_str())) {
    closeDB();
    Fail("SetData failed (see the messages above)");
  }

  const std::vector<Stueck> stuecke = Zerlege(vorlage);
  // Each name once, in the order of first appearance.
  std::vector<std::string> namen;
  std::unordered_set<std::string_view> gesehen;
  for (const Stueck& s : stuecke) {
    if (s.platzhalter && gesehen.insert(s.text).second) namen.push_back(s.text);
  }

  std::map<std::string, Antwort> antworten;
  bool allesGut = true;
  if (!namen.empty()) {
    g_Puffer = LegePufferAn();
    for (std::size_t i = 0; i < namen.size();) {
      std::vector<std::string> portion;
      std::string liste;
      while (i < namen.size() && portion.size() < kPortionNamen &&
             (portion.empty() || liste.size() + namen[i].size() + 2 <= kPortionBytes)) {
        liste += namen[i] + "\r\n";
        portion.push_back(namen[i++]);
      }
      g_Puffer.daten[0] = '\0';
      allesGut = getTextBlock(liste.c_str(), g_Puffer.daten) && allesGut;
      antworten.merge(Zerlege(std::string_view(g_Puffer.daten), portion));
    }
  }
  closeDB();

  // The payment code picture goes beside the output, and its path into the text.
  std::string giroBild;
  for (auto& [name, antwort] : antworten) {
    if (antwort.art != TPLMERGE_GIROCODE) continue;
    if (giroBild.empty()) {
      const std::string geschrieben = EigenerOrdner() + "GiroCode.bmp";
      giroBild = geschrieben;
      if (!o.ausgabe.empty()) {
        const std::string daneben = BildNebenAusgabe(o.ausgabe);
        // A picture that cannot move stays where it is, and the text names it there.
        if (Verschiebe(geschrieben, daneben))
          giroBild = daneben;
        else
          std::fprintf(stderr, "tplmerge-fill: cannot move the payment code picture '%s' to '%s': %s\n",
                       geschrieben.c_str(), daneben.c_str(), std::strerror(errno));
      }
    }
    antwort.text = giroBild + "\r\n";
  }

  std::string ausgabe;
  for (const Stueck& s : stuecke) {
    if (!s.platzhalter) {
      ausgabe += s.text;
      continue;
    }
    const auto it = antworten.find(s.text);
    if (it == antworten.end() || it->second.art == TPLMERGE_NOVAR) {
      ausgabe += s.text;
      continue;
    }
    std::string text = it->second.text;
    // A simple value goes into the running line; everything else as the library gave it.
    if (it->second.art == TPLMERGE_TEXT && text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
      text.resize(text.size() - 2);
    ausgabe += text;
  }

  if (o.ausgabe.empty()) {
    if (std::fwrite(ausgabe.data(), 1, ausgabe.size(), stdout) != ausgabe.size() || std::fflush(stdout) != 0)
      Fail("cannot write the filled text");
  } else {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(o.ausgabe.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(ausgabe.data(), 1, ausgabe.size(), f.get()) != ausgabe.size())
      Fail("cannot write '" + o.ausgabe + "': " + std::strerror(errno));
    if (std::fclose(f.release()) != 0) Fail("cannot write '" + o.ausgabe + "'");
  }
  if (o.bericht) Bericht(namen, antworten);
  if (!allesGut) Fail("some placeholders could not be answered and were left as they stood");
  return 0;
}
