// tplmerge-fill: an example host. It loads libtplmerge at run time, as the practice
// program does, opens it with a work folder, sets the context of one document, asks for
// the placeholders of a raw-text template in a few portions and writes the filled text.
//
//   tplmerge-fill [--lib LIB] --work DIR [--pat N] [--rechn N] [--abr ABK] [--flag N]
//                 [--form N] [--zusatz TEXT] [--report] TEMPLATE|- [OUTPUT|-]
//
// Every answer of kind 2 (a name the library does not know, or a request that failed and
// showed its message) is named on standard error, and the run then exits with 1, the
// filled text written all the same. --report adds a line per placeholder answered empty
// and a count. The payment code picture that the library writes beside this program
// ("GiroCode.bmp") is moved beside OUTPUT, named after it, under a lock file beside the
// picture, so that runs from one program folder never take each other's picture. A
// header or footer document that is a ".txt" file goes in with its text.
//
// Placeholders: "#", a name of letters (ASCII and the letters of CP1252), digits, "_",
// "<" and ">", then "#". The header, footer and picture markers "#KOPF#", "#KOPF2#",
// "#FUSS#", "#KOPF_BILD#" and "#BILD#" take the rest of their line with them (the
// document name, or the picture path in angle brackets).
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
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

#ifndef TPLMERGE_VERSION
#error "TPLMERGE_VERSION must give the project's version"
#endif
#ifndef TPLMERGE_SONAME
#error "TPLMERGE_SONAME must give the file name of the library (libtplmerge.so.1)"
#endif
#ifndef TPLMERGE_LIBDIR_FROM_BINDIR
#error "TPLMERGE_LIBDIR_FROM_BINDIR must give the library folder relative to this program's folder"
#endif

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
// The placeholder whose answer (kind 7) is the picture the library wrote beside this
// program; it is asked alone, under the lock.
constexpr std::string_view kGiroCode = "#GiroCode#";

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "tplmerge-fill: %s\n", message.c_str());
  std::exit(1);
}

std::string Grund() { return std::strerror(errno); }

constexpr char kAufruf[] =
    "usage: tplmerge-fill [--lib LIB] --work DIR [--pat N] [--rechn N] [--abr ABK] [--flag N]\n"
    "                     [--form N] [--zusatz TEXT] [--report] TEMPLATE|- [OUTPUT|-]\n";

// A usage error: its reason and the usage, exit status 2.
[[noreturn]] void Aufruffehler(const std::string& grund) {
  std::fprintf(stderr, "tplmerge-fill: %s\n%s", grund.c_str(), kAufruf);
  std::exit(2);
}

[[noreturn]] void Hilfe() {
  std::printf(
      "%s\n"
      "Fills the placeholders of the raw-text TEMPLATE (CP1252) from the practice database through\n"
      "libtplmerge and writes the text to OUTPUT; without OUTPUT, or with -, to standard output.\n"
      "A TEMPLATE of - is read from standard input.\n"
      "\n"
      "  --lib LIB      the library to load; default: %s beside this program, then in\n"
      "                 %s/ from its folder, else as the dynamic loader finds it\n"
      "  --work DIR     the work folder given to OpenDB (qxlocal.ini, qxsyst.ini)\n"
      "  --pat N        patient number (0: sample data), default 0\n"
      "  --rechn N      invoice or plan number, default 0\n"
      "  --abr ABK      biller abbreviation, default abr1\n"
      "  --flag N       the flag of SetData, default 0\n"
      "  --form N       form kind, default 0\n"
      "  --zusatz TEXT  the additional text of SetData\n"
      "  --report       name the placeholders answered empty and count them on standard error\n"
      "  --help         this text\n"
      "  --version      the version\n"
      "\n"
      "Exit status: 0 when every placeholder was answered; 1 when a placeholder was not answered\n"
      "(unknown, or its request failed: the text is written all the same) or on another failure;\n"
      "2 for a wrong command line.\n",
      kAufruf, TPLMERGE_SONAME, TPLMERGE_LIBDIR_FROM_BINDIR);
  std::exit(std::fflush(stdout) == 0 ? 0 : 1);
}

struct Optionen {
  std::string lib, work, vorlage, ausgabe;
  int pat = 0, rechn = 0, flag = 0, form = 0;
  std::string abr = "abr1", zusatz;
  bool bericht = false;
};

// A whole number as the command line gives it: an optional "-" and decimal digits, nothing
// else (no blanks, no "+", no hexadecimal), within the 32-bit range.
int Zahl(std::string_view option, const char* text) {
  const std::string_view t = text;
  const std::size_t anfang = !t.empty() && t[0] == '-' ? 1 : 0;
  bool gut = t.size() > anfang && t.size() <= anfang + 10;
  long long v = 0;
  for (std::size_t i = anfang; gut && i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') gut = false;
    else v = v * 10 + (t[i] - '0');
  }
  if (anfang == 1) v = -v;
  if (!gut || v < INT32_MIN || v > INT32_MAX)
    Aufruffehler(std::string(option) + " needs a whole number, not '" + text + "'");
  return static_cast<int>(v);
}

Optionen LiesOptionen(int argc, char** argv) {
  Optionen o;
  std::vector<std::string> frei;
  bool optionenZuEnde = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (optionenZuEnde || a == "-" || a.empty() || a[0] != '-') {
      frei.emplace_back(a);
      continue;
    }
    const auto wert = [&]() -> const char* {
      if (i + 1 >= argc) Aufruffehler(std::string(a) + " needs a value");
      return argv[++i];
    };
    if (a == "--") optionenZuEnde = true;
    else if (a == "--lib") o.lib = wert();
    else if (a == "--work") o.work = wert();
    else if (a == "--pat") o.pat = Zahl(a, wert());
    else if (a == "--rechn") o.rechn = Zahl(a, wert());
    else if (a == "--abr") o.abr = wert();
    else if (a == "--flag") o.flag = Zahl(a, wert());
    else if (a == "--form") o.form = Zahl(a, wert());
    else if (a == "--zusatz") o.zusatz = wert();
    else if (a == "--report") o.bericht = true;
    else if (a == "--help" || a == "-h") Hilfe();
    else if (a == "--version") {
      std::printf("tplmerge-fill %s\n", TPLMERGE_VERSION);
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    } else {
      Aufruffehler("unknown option " + std::string(a));
    }
  }
  if (o.work.empty()) Aufruffehler("--work names no work folder");
  if (frei.empty()) Aufruffehler("no TEMPLATE");
  if (frei.size() > 2) Aufruffehler("more than TEMPLATE and OUTPUT: '" + frei[2] + "'");
  o.vorlage = frei[0];
  if (frei.size() == 2 && frei[1] != "-") o.ausgabe = frei[1];
  return o;
}

// The bytes of a file, or of standard input for "-".
bool LiesBytes(const std::string& pfad, std::string& bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(nullptr, &std::fclose);
  FILE* ein = stdin;
  if (pfad != "-") {
    f.reset(std::fopen(pfad.c_str(), "rb"));
    if (!f) return false;
    ein = f.get();
  }
  bytes.clear();
  char buf[65536];
  std::size_t n = 0;
  errno = 0;
  while ((n = std::fread(buf, 1, sizeof buf, ein)) > 0) bytes.append(buf, n);
  if (std::ferror(ein)) {
    if (errno == 0) errno = EIO;
    return false;
  }
  return true;
}

std::string LiesVorlage(const std::string& pfad) {
  std::string bytes;
  if (!LiesBytes(pfad, bytes))
    Fail("cannot read the template '" + (pfad == "-" ? std::string("standard input") : pfad) + "': " + Grund());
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

// Without --lib: the library beside this program, then in the library folder of the
// installation this program belongs to, else the name alone for the dynamic loader's
// search (LD_LIBRARY_PATH, this program's run path, the system's folders).
std::string StandardBibliothek() {
  const std::string ordner = EigenerOrdner();
  if (!ordner.empty()) {
    for (const std::string& pfad :
         {ordner + TPLMERGE_SONAME, ordner + TPLMERGE_LIBDIR_FROM_BINDIR + "/" + TPLMERGE_SONAME}) {
      if (::access(pfad.c_str(), F_OK) == 0) return pfad;
    }
  }
  return TPLMERGE_SONAME;
}

// OUTPUT without its extension, followed by "-GiroCode.bmp".
std::string BildNebenAusgabe(const std::string& ausgabe) {
  const std::size_t schraeg = ausgabe.rfind('/');
  const std::size_t punkt = ausgabe.rfind('.');
  const bool hatEndung = punkt != std::string::npos && (schraeg == std::string::npos || punkt > schraeg + 1);
  return (hatEndung ? ausgabe.substr(0, punkt) : ausgabe) + "-GiroCode.bmp";
}

// Moves the picture; across file systems it is copied and the original removed. False with
// errno set when it could not.
bool Verschiebe(const std::string& von, const std::string& nach) {
  if (std::rename(von.c_str(), nach.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  std::string bytes;
  if (!LiesBytes(von, bytes)) return false;
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(nach.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) {
    if (errno == 0) errno = EIO;
    return false;
  }
  if (std::fclose(f.release()) != 0) return false;
  std::remove(von.c_str());
  return true;
}

// The exclusive lock of the payment code picture: the lock file "GiroCode.lock" beside it.
// Every run from this program folder takes it before it asks for the payment code and keeps
// it until the picture has been moved, so that no other run writes its own picture in the
// meantime. The file itself stays; only the lock on it matters.
class BildSperre {
 public:
  explicit BildSperre(std::string pfad) : pfad_(std::move(pfad)) {
    // Read access is enough for the lock, so that users who share the folder share the file.
    fd_ = ::open(pfad_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) fehler_ = "cannot open the lock file '" + pfad_ + "': " + Grund();
  }
  ~BildSperre() {
    if (fd_ >= 0) ::close(fd_);
  }
  BildSperre(const BildSperre&) = delete;
  BildSperre& operator=(const BildSperre&) = delete;

  const std::string& Fehler() const { return fehler_; }
  bool Sperren() {
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      fehler_ = "cannot lock '" + pfad_ + "': " + Grund();
      return false;
    }
    return true;
  }
  void Freigeben() { ::flock(fd_, LOCK_UN); }

 private:
  std::string pfad_;
  std::string fehler_;
  int fd_ = -1;
};

// A header or footer document that is plain text (a ".txt" file) goes in with its lines,
// each ended by CR LF; any other document keeps its path.
bool IstTextDokument(const std::string& pfad) {
  if (pfad.size() < 4) return false;
  std::string endung = pfad.substr(pfad.size() - 4);
  for (char& c : endung)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  struct stat st {};
  return endung == ".txt" && ::stat(pfad.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string MitCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) out += "\r\n";
  return out;
}

// A placeholder whose request failed has no entry; one the library does not know, or whose
// work failed inside, has kind 2. Both stay as they stood.
bool Unbeantwortet(const std::map<std::string, Antwort>& antworten, const std::string& name) {
  const auto it = antworten.find(name);
  return it == antworten.end() || it->second.art == TPLMERGE_NOVAR;
}

void Bericht(const std::vector<std::string>& namen, const std::map<std::string, Antwort>& antworten) {
  std::size_t beantwortet = 0, leer = 0;
  std::string zeilen;
  for (const std::string& name : namen) {
    if (Unbeantwortet(antworten, name)) continue;
    ++beantwortet;
    // A value without text, or a block whose answer holds no line.
    const Antwort& a = antworten.at(name);
    if (a.text.empty() || (a.art == TPLMERGE_TEXT && a.text == "\r\n")) {
      ++leer;
      zeilen += "tplmerge-fill: answered empty: " + name + "\n";
    }
  }
  std::fprintf(stderr, "%stplmerge-fill: %zu placeholders asked, %zu answered, %zu of them empty\n", zeilen.c_str(),
               namen.size(), beantwortet, leer);
}

void Schreibe(const std::string& ausgabe, const std::string& text) {
  if (ausgabe.empty()) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
      Fail("cannot write the filled text to standard output: " + (errno != 0 ? Grund() : std::string("I/O error")));
    return;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(ausgabe.c_str(), "wb"), &std::fclose);
  if (!f) Fail("cannot write '" + ausgabe + "': " + Grund());
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size())
    Fail("cannot write '" + ausgabe + "': " + (errno != 0 ? Grund() : std::string("I/O error")));
  if (std::fclose(f.release()) != 0) Fail("cannot write '" + ausgabe + "': " + Grund());
}

}  // namespace

int main(int argc, char** argv) {
  const Optionen o = LiesOptionen(argc, argv);
  const std::string vorlage = LiesVorlage(o.vorlage);

  const std::string bibliothek = o.lib.empty() ? StandardBibliothek() : o.lib;
  void* lib = dlopen(bibliothek.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) Fail("cannot load the library '" + bibliothek + "': " + dlerror());
  const auto openDB = Symbol<decltype(&OpenDB)>(lib, "OpenDB");
  const auto closeDB = Symbol<decltype(&CloseDB)>(lib, "CloseDB");
  const auto setData = Symbol<decltype(&SetData)>(lib, "SetData");
  const auto getTextBlock = Symbol<decltype(&GetTextBlock)>(lib, "GetTextBlock");

  const std::vector<Stueck> stuecke = Zerlege(vorlage);
  // Each name once, in the order of first appearance.
  std::vector<std::string> namen;
  std::unordered_set<std::string_view> gesehen;
  for (const Stueck& s : stuecke) {
    if (s.platzhalter && gesehen.insert(s.text).second) namen.push_back(s.text);
  }
  const std::string ordner = EigenerOrdner();
  std::unique_ptr<BildSperre> sperre;
  if (gesehen.count(kGiroCode) != 0) {
    sperre = std::make_unique<BildSperre>(ordner + "GiroCode.lock");
    if (!sperre->Fehler().empty()) Fail(sperre->Fehler());
  }

  if (!openDB(o.work.c_str())) {
    closeDB();
    Fail("OpenDB failed for the work folder '" + o.work + "' (see the messages above)");
  }
  if (!setData(o.pat, o.rechn, o.abr.c_str(), o.flag, o.form, o.zusatz.c_str())) {
    closeDB();
    Fail("SetData failed (see the messages above)");
  }

  std::map<std::string, Antwort> antworten;
  std::vector<std::string> fehler;  // file errors, reported at the end
  std::string giroBild;             // where the payment code picture is now
  if (!namen.empty()) {
    g_Puffer = LegePufferAn();
    const auto frage = [&](const std::vector<std::string>& portion, const std::string& liste) {
      g_Puffer.daten[0] = '\0';
      getTextBlock(liste.c_str(), g_Puffer.daten);
      antworten.merge(Zerlege(std::string_view(g_Puffer.daten), portion));
    };
    for (std::size_t i = 0; i < namen.size();) {
      if (namen[i] == kGiroCode) {
        // From the request until the picture lies beside the output, no other run from
        // this folder may write its own.
        if (!sperre->Sperren()) {
          closeDB();
          Fail(sperre->Fehler());
        }
        frage({namen[i]}, namen[i] + "\r\n");
        const auto it = antworten.find(namen[i]);
        if (it != antworten.end() && it->second.art == TPLMERGE_GIROCODE) {
          const std::string geschrieben = ordner + "GiroCode.bmp";
          giroBild = geschrieben;
          if (!o.ausgabe.empty()) {
            const std::string daneben = BildNebenAusgabe(o.ausgabe);
            // A picture that cannot move stays where it is, and the text names it there.
            if (Verschiebe(geschrieben, daneben)) {
              giroBild = daneben;
            } else {
              const std::string grund = Grund();
              fehler.push_back("cannot move the payment code picture '" + geschrieben + "' to '" + daneben +
                               "': " + grund);
            }
          }
        }
        sperre->Freigeben();
        ++i;
        continue;
      }
      std::vector<std::string> portion;
      std::string liste;
      while (i < namen.size() && namen[i] != kGiroCode && portion.size() < kPortionNamen &&
             (portion.empty() || liste.size() + namen[i].size() + 2 <= kPortionBytes)) {
        liste += namen[i] + "\r\n";
        portion.push_back(namen[i++]);
      }
      frage(portion, liste);
    }
  }
  closeDB();

  // What goes in place of the answers that name a file.
  for (auto& [name, antwort] : antworten) {
    if (antwort.art == TPLMERGE_GIROCODE) {
      antwort.text = giroBild + "\r\n";
    } else if (antwort.art == TPLMERGE_DOCUMENT) {
      std::string pfad = antwort.text;
      if (pfad.size() >= 2 && pfad.compare(pfad.size() - 2, 2, "\r\n") == 0) pfad.resize(pfad.size() - 2);
      if (!IstTextDokument(pfad)) continue;
      std::string text;
      if (LiesBytes(pfad, text)) {
        antwort.text = MitCrLf(text);
      } else {
        const std::string grund = Grund();
        fehler.push_back("cannot read the document '" + pfad + "' of " + name + ": " + grund);
      }
    }
  }

  std::string ausgabe;
  for (const Stueck& s : stuecke) {
    if (!s.platzhalter || Unbeantwortet(antworten, s.text)) {
      ausgabe += s.text;
      continue;
    }
    const Antwort& a = antworten.at(s.text);
    std::string_view text = a.text;
    // A simple value goes into the running line; everything else as the library gave it.
    if (a.art == TPLMERGE_TEXT && text.size() >= 2 && text.substr(text.size() - 2) == "\r\n")
      text.remove_suffix(2);
    ausgabe += text;
  }
  Schreibe(o.ausgabe, ausgabe);

  std::size_t offen = 0;
  for (const std::string& name : namen) {
    if (antworten.count(name) == 0) {
      ++offen;
      std::fprintf(stderr, "tplmerge-fill: not answered (the request failed, see the message above): %s\n",
                   name.c_str());
    } else if (antworten.at(name).art == TPLMERGE_NOVAR) {
      ++offen;
      std::fprintf(stderr, "tplmerge-fill: unknown placeholder or failure (see the message above): %s\n",
                   name.c_str());
    }
  }
  for (const std::string& f : fehler) std::fprintf(stderr, "tplmerge-fill: %s\n", f.c_str());
  if (o.bericht) Bericht(namen, antworten);
  if (offen != 0)
    Fail(std::to_string(offen) + " of " + std::to_string(namen.size()) +
         " placeholders were not answered and were left as they stood");
  if (!fehler.empty()) Fail("the filled text was written, but a file could not be handled (see above)");
  return 0;
}
