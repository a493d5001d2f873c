// Placeholder names through the host's exports and the engine object, without a database:
// before OpenDB every export answers its failure; after an OpenDB that found no database
// the engine object stays and answers every name, for any context SetData gives it.
// Input: the context (patient, document, biller, flag, form, additional text), then
// requests: a name of the name table by its index, the same with bytes before or after it,
// any bytes as a name, or several names in one GetTextBlock.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "engine/NameTable.h"
#include "platform/StringList.h"
#include "tplmerge.h"

namespace {

// The host's buffer: the answers carry no size.
constexpr std::size_t kPuffer = 16u << 20;
std::vector<char> g_puffer(kPuffer);

constexpr const char* kMarken[] = {"#KOPF#", "#KOPF2#", "#FUSS#", "#KOPF_BILD#", "#BILD#", "#DUPLIKAT#", "#<Zahn>#"};

struct Antwort {
  bool ok = false;
  int typ = -1;
  AnsiString text;
};

Antwort Frage(const AnsiString& name) {
  Antwort a;
  g_puffer[0] = '\x7f';
  a.ok = GetText(name.c_str(), g_puffer.data(), &a.typ);
  if (!a.ok) {
    // Nothing written on false.
    FUZZ_CHECK(a.typ == -1 && g_puffer[0] == '\x7f');
    return a;
  }
  FUZZ_CHECK(a.typ >= TPLMERGE_TEXT && a.typ <= TPLMERGE_GIROCODE);
  a.text = g_puffer.data();
  // Every line of an answer ends with CR LF; the tooth marker's answer is the bare word.
  if (SameText(name, "#<Zahn>#")) {
    FUZZ_CHECK(a.typ == TPLMERGE_TEXT && a.text == "Zahn");
    return a;
  }
  if (!a.text.empty() && !a.text.ends_with("\r\n")) {
    std::fprintf(stderr, "name %s kind %d answer [%s]\n", Cp1252ToUtf8(name).c_str(), a.typ, Cp1252ToUtf8(a.text).c_str());
    FUZZ_CHECK(a.text.ends_with("\r\n"));
  }
  return a;
}

AnsiString OhneNul(AnsiString s) {
  std::erase(s, '\0');
  return s;
}

AnsiString Name(FuzzedDataProvider& in) {
  const auto tabelle = namen::Tabelle();
  switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      return AnsiString(tabelle[in.ConsumeIntegralInRange<std::size_t>(0, tabelle.size() - 1)].name);
    case 1: {
      const AnsiString vorn = in.ConsumeRandomLengthString(8);
      const AnsiString name(tabelle[in.ConsumeIntegralInRange<std::size_t>(0, tabelle.size() - 1)].name);
      return OhneNul(vorn + name + in.ConsumeRandomLengthString(8));
    }
    case 2: {
      const AnsiString marke = kMarken[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kMarken) - 1)];
      return OhneNul(marke + in.ConsumeRandomLengthString(64));
    }
    default:
      return OhneNul(in.ConsumeRandomLengthString(64));
  }
}

void Block(FuzzedDataProvider& in) {
  static constexpr const char* kUmbrueche[] = {"\r\n", "\n", "\r"};
  const int anzahl = in.ConsumeIntegralInRange<int>(0, 6);
  AnsiString namen;
  for (int i = 0; i < anzahl && in.remaining_bytes() > 0; ++i) {
    if (i > 0) namen += kUmbrueche[in.ConsumeIntegralInRange<std::size_t>(0, 2)];
    namen += Name(in);
  }
  if (in.ConsumeBool()) namen += "\r\n";
  g_puffer[0] = '\x7f';
  const bool ok = GetTextBlock(namen.c_str(), g_puffer.data());
  const AnsiString antwort = g_puffer.data();

  // The same names asked one by one give the entries of the block, in order.
  TStringList liste;
  liste.SetText(namen);
  AnsiString erwartet;
  bool alleOk = true;
  for (const AnsiString& name : liste.Lines()) {
    if (SameText(name, "#<Zahn>#")) return;  // answered by GetText itself, not by the engine
    const Antwort a = Frage(name);
    if (!a.ok) {
      alleOk = false;
      continue;
    }
    erwartet += "<" + name + ">" + IntToStr(a.typ) + "|" + a.text + "</" + name + ">";
  }
  FUZZ_CHECK(ok == alleOk);
  FUZZ_CHECK(antwort == erwartet);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  // Before OpenDB: inert, nothing written.
  int typ = -1;
  g_puffer[0] = '\x7f';
  FUZZ_CHECK(!GetText("#PatName#", g_puffer.data(), &typ) && typ == -1 && g_puffer[0] == '\x7f');
  FUZZ_CHECK(!GetTextBlock("#PatName#\r\n#Datum#", g_puffer.data()) && g_puffer[0] == '\x7f');
  FUZZ_CHECK(!SetData(0, 0, "abr1", 0, 0, ""));

  // A work folder whose database folder does not exist: OpenDB fails before it connects.
  const AnsiString& arb = fuzz::Folder();
  fuzz::PutFile("qxlocal.ini", "[DB_PATH]\r\nDatenBank=" + arb + "fehlt\r\nSyst_INI=" + arb + "\r\nRohtexte=" + arb +
                                   "\r\n");
  fuzz::PutFile("qxsyst.ini", "[DatenBank]\r\nAlias=praxis\r\n");
  fuzz::PutFile("sprache.ini",
                "[2]\r\n200699=Laborleistungen\r\n200701=Summe\r\n200702=Gesamtsumme, EUR\r\n200710=Rechnungsbetrag\r\n");
  FUZZ_CHECK(!OpenDB(arb.c_str()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const int patNr = in.ConsumeBool() ? 0 : in.ConsumeIntegral<int>();
  const int rechnNr = in.ConsumeBool() ? 0 : in.ConsumeIntegral<int>();
  const AnsiString abr = OhneNul(in.ConsumeRandomLengthString(8));
  const int flag = in.ConsumeIntegralInRange<int>(-1, 2);
  const int formArt = in.ConsumeIntegralInRange<int>(-1, 12);
  const AnsiString zusatz = OhneNul(in.ConsumeRandomLengthString(40));
  // Without a database the context is taken and its load fails.
  (void)SetData(patNr, rechnNr, abr.c_str(), flag, formArt, zusatz.c_str());

  for (int anfragen = 0; anfragen < 32 && in.remaining_bytes() > 0; ++anfragen) {
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) {
      Block(in);
    } else {
      (void)Frage(Name(in));
    }
  }
  return 0;
}
