// The line writer: Sprintf's measured formats against the C library's printf over many
// generated formats, a format buffer that is used again, and TStringList::AddF against
// Add(Sprintf(...)) in every state of the list.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Sprintf.h"
#include "platform/StringList.h"

namespace {

// A field of a generated format: its directive and the value given for it.
struct Feld {
  std::string directive;
  bool text = false;
  std::string s;
  long long n = 0;
};

std::string CPrintf(const std::string& format, const std::vector<Feld>& felder) {
  // printf itself, one directive at a time: its own output is the expected text.
  std::string out;
  std::size_t f = 0;
  std::size_t i = 0;
  while (i < format.size()) {
    if (format[i] != '%') {
      out.push_back(format[i++]);
      continue;
    }
    if (format[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    const Feld& x = felder[f++];
    char buf[512];
    const int n = x.text ? std::snprintf(buf, sizeof buf, x.directive.c_str(), x.s.c_str())
                         : x.directive.back() == 'c' ? std::snprintf(buf, sizeof buf, x.directive.c_str(),
                                                                     static_cast<int>(x.n))
                                                     : std::snprintf(buf, sizeof buf, x.directive.c_str(), x.n);
    out.append(buf, static_cast<std::size_t>(n));
    i += x.directive.size();
  }
  return out;
}

}  // namespace

TEST(LineWriter, GeneratedFormatsAsPrintfWritesThem) {
  std::mt19937_64 rnd(20261231);
  const char* const texte[] = {"", " ", "  ", ": ", "|", "x", "ab ", "%%", " %% ", "\t", "Summe "};
  for (int runde = 0; runde < 20000; ++runde) {
    std::string format;
    std::vector<Feld> felder;
    std::vector<SprintfArg> args;
    const int n = static_cast<int>(rnd() % 12);
    format += texte[rnd() % std::size(texte)];
    for (int k = 0; k < n; ++k) {
      Feld f;
      f.directive = "%";
      if (rnd() % 2) f.directive += '-';
      if (rnd() % 3) f.directive += std::to_string(rnd() % 40);
      switch (rnd() % 4) {
        case 0:
          f.directive += "lld";
          f.n = static_cast<long long>(rnd()) >> (rnd() % 64);
          break;
        case 1:
          f.directive += 'c';
          f.n = static_cast<long long>(rnd() % 255 + 1);
          break;
        default:
          if (rnd() % 4 == 0) f.directive.insert(f.directive.size(), "." + std::to_string(rnd() % 8));
          f.directive += 's';
          f.text = true;
          f.s.assign(rnd() % 45, 'a');
          for (char& c : f.s) c = static_cast<char>('!' + rnd() % 90);
          if (!f.s.empty() && rnd() % 4 == 0) f.s[rnd() % f.s.size()] = '\xE4';
          break;
      }
      format += f.directive;
      format += texte[rnd() % std::size(texte)];
      felder.push_back(f);
    }
    for (const Feld& f : felder) {
      if (f.text) args.emplace_back(std::string_view(f.s));
      else args.emplace_back(f.n);
    }
    // Our own format has "lld" only where printf needs it: Sprintf reads "ll" as a length.
    const std::string expected = CPrintf(format, felder);
    ASSERT_EQ(SprintfV(format, args), expected) << format;
    AnsiString line = "vorher";
    SprintfAppend(line, format, std::span<const SprintfArg>(args));
    ASSERT_EQ(line, "vorher" + expected) << format;
  }
}

TEST(LineWriter, ManyFieldsAndTheWriterForTheRest) {
  // More fields than the measured writer takes, and conversions it leaves to the other.
  std::string format;
  std::vector<SprintfArg> args;
  std::string expected;
  for (int i = 0; i < 40; ++i) {
    format += "%-3d|";
    args.emplace_back(static_cast<long long>(i));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%-3d|", i);
    expected += buf;
  }
  EXPECT_EQ(SprintfV(format, args), expected);
  EXPECT_EQ(Sprintf("%-6s|%5.2f|%05d|%x", "ab", 2.5, 42, 255), "ab    | 2.50|00042|ff");
}

TEST(LineWriter, FormatBufferUsedAgainIsReadAgain) {
  // A format built in a buffer: the same address with another text, or the same text
  // shortened, must give the new format's line.
  char buf[64];
  const auto mit = [&](const char* text) {
    std::strcpy(buf, text);
    return std::string_view(buf);
  };
  EXPECT_EQ(Sprintf(mit("%5s|"), "a"), "    a|");
  EXPECT_EQ(Sprintf(mit("%-5s|"), "a"), "a    |");
  EXPECT_EQ(Sprintf(mit("%-5s|%3d"), "a", 7), "a    |  7");
  EXPECT_EQ(Sprintf(std::string_view(buf, 4), "a"), "a    ");
  EXPECT_EQ(Sprintf(mit("%d%%"), 50), "50%");
  EXPECT_THROW(Sprintf(mit("%d %s"), 50), EConvertError);
  EXPECT_EQ(Sprintf(mit("%s"), "ok"), "ok");
}

TEST(LineWriter, ManyFormatsInTurn) {
  // More formats than the table of read formats holds, each at an address of its own,
  // used in turn and again: every line as its own format says.
  std::vector<std::string> formats;
  for (int i = 0; i < 600; ++i) formats.push_back("%" + std::to_string(i % 50) + "s|" + std::to_string(i));
  for (int runde = 0; runde < 3; ++runde)
    for (int i = 0; i < 600; ++i) {
      const std::string line = Sprintf(formats[static_cast<std::size_t>(i)], "x");
      const std::size_t breite = std::max<std::size_t>(1, static_cast<std::size_t>(i % 50));
      ASSERT_EQ(line, std::string(breite - 1, ' ') + "x|" + std::to_string(i)) << i;
    }
}

TEST(LineWriter, ErrorsOfTheMeasuredFormats) {
  const struct {
    const char* format;
    std::vector<SprintfArg> args;
  } cases[] = {
      {"%s %s", {std::string_view("a")}},
      {"%-8s %3d", {std::string_view("a"), std::string_view("b")}},
      {"%c", {std::string_view("x")}},
      {"%9s", {5LL}},
      {"%3d", {2.5}},
      {"%% %s", {}},
  };
  for (const auto& c : cases) {
    try {
      (void)SprintfV(c.format, c.args);
      ADD_FAILURE() << "no EConvertError for " << c.format;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message, "Format '" + std::string(c.format) + "' invalid or incompatible with argument");
    }
  }
}

namespace {

// The same lines added both ways.
void BeideWege(TStringList& a, TStringList& b, int i) {
  // Lines of many lengths, now and then one longer than is left in a piece of the buffer.
  const std::size_t laenge = i % 97 == 5 ? 3000 : static_cast<std::size_t>(i * 37 % 300);
  const std::string text(laenge, static_cast<char>('a' + i % 26));
  a.AddF("%-10s %5d|%s", text, i, i % 3 == 0 ? "\r\n" : "");
  b.Add(Sprintf("%-10s %5d|%s", text, i, i % 3 == 0 ? "\r\n" : ""));
}

std::vector<AnsiString> Zeilen(const TStringList& l) {
  std::vector<AnsiString> out;
  for (int i = 0; i < l.Count(); ++i) out.push_back(l.Strings(i));
  return out;
}

}  // namespace

TEST(LineWriter, LongListsInPieces) {
  // Lists far longer than one piece of the buffer, joined and cleared and filled again.
  TStringList a, b;
  for (int i = 0; i < 4000; ++i) BeideWege(a, b, i);
  ASSERT_EQ(a.Text(), b.Text());
  TStringList c, d;
  c.AddF("%s", "vorne");
  d.Add("vorne");
  c.AddStrings(a);
  d.AddStrings(b);
  EXPECT_EQ(c.Text(), d.Text());
  c.AddStrings(std::move(a));
  d.AddStrings(std::move(b));
  EXPECT_EQ(a.Count(), 0);
  for (int i = 0; i < 500; ++i) BeideWege(c, d, i);
  EXPECT_EQ(c.Count(), 8501);
  EXPECT_EQ(c.Text(), d.Text());
  EXPECT_EQ(c.IndexOf(d.Strings(7777)), d.IndexOf(d.Strings(7777)));
  const TStringList kopie = c;
  EXPECT_EQ(kopie.Lines(), d.Lines());
  c.Clear();
  a.Clear();
  b.Clear();
  for (int i = 0; i < 3000; ++i) BeideWege(c, b, i);
  EXPECT_EQ(c.Text(), b.Text());
  EXPECT_EQ(c.Lines(), b.Lines());
}

TEST(LineWriter, AddFAsAddOfSprintf) {
  TStringList a, b;
  for (int i = 0; i < 300; ++i) BeideWege(a, b, i);
  EXPECT_EQ(a.Count(), 300);
  EXPECT_EQ(a.Text(), b.Text());
  AnsiString vorne = "<x>";
  a.AppendText(vorne);
  EXPECT_EQ(vorne, "<x>" + b.Text());
  EXPECT_EQ(a.IndexOf("nicht darin"), -1);
  EXPECT_EQ(a.IndexOf(b.Strings(27)), 27);
  // Taken line by line, then added to again.
  EXPECT_EQ(Zeilen(a), Zeilen(b));
  EXPECT_EQ(a.Lines(), b.Lines());
  for (int i = 300; i < 320; ++i) BeideWege(a, b, i);
  EXPECT_EQ(a.Lines(), b.Lines());
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a.AddF("%s", "letzte"), 320);
}

TEST(LineWriter, AddFThatRaisesAddsNothing) {
  TStringList l;
  l.AddF("%s", "eins");
  EXPECT_THROW(l.AddF("%s %s", "a"), EConvertError);
  EXPECT_THROW(l.AddF("%d", "a"), EConvertError);
  EXPECT_THROW(l.AddF("%5.2f %s", 1.5), EConvertError);  // the other writer, after a part
  EXPECT_THROW(l.AddF("abc%"), EConvertError);
  l.AddF("%s", "zwei");
  EXPECT_EQ(l.Count(), 2);
  EXPECT_EQ(l.Text(), "eins\r\nzwei\r\n");
  (void)l[0];
  EXPECT_THROW(l.AddF("%s %s", "a"), EConvertError);
  EXPECT_EQ(l.Text(), "eins\r\nzwei\r\n");
}

TEST(LineWriter, ListsInBothFormsTogether) {
  // A list kept in its buffer and one taken line by line, joined in every order.
  const auto gepackt = [] {
    TStringList l;
    l.AddF("%-3s|", "a");
    l.Add("b");
    l.Add(AnsiString("c"));
    l.Add(std::string_view("d"));
    return l;
  };
  const auto einzeln = [] {
    TStringList l;
    l.Add("x");
    (void)l.Lines();
    l.AddF("%3s|", "y");
    return l;
  };
  const std::vector<AnsiString> p{"a  |", "b", "c", "d"};
  const std::vector<AnsiString> e{"x", "  y|"};
  const auto plus = [](std::vector<AnsiString> a, const std::vector<AnsiString>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  {
    TStringList a = gepackt(), b = einzeln();
    a.AddStrings(b);
    EXPECT_EQ(a.Lines(), plus(p, e));
    TStringList c = einzeln(), d = gepackt();
    c.AddStrings(d);
    EXPECT_EQ(c.Lines(), plus(e, p));
    TStringList f = gepackt(), g = gepackt();
    f.AddStrings(g);
    EXPECT_EQ(f.Text(), "a  |\r\nb\r\nc\r\nd\r\na  |\r\nb\r\nc\r\nd\r\n");
    f.AddStrings(f);
    EXPECT_EQ(f.Count(), 16);
  }
  {
    TStringList a = gepackt(), b = einzeln(), c = gepackt(), leer;
    a.AddStrings(std::move(b));
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(a.Lines(), plus(p, e));
    leer.AddStrings(std::move(c));
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(leer.Lines(), p);
    TStringList d = einzeln(), f = gepackt();
    d.AddStrings(std::move(f));
    EXPECT_EQ(d.Lines(), plus(e, p));
  }
  {
    TStringList a = gepackt();
    a.Insert(1, "neu");
    a.Delete(0);
    a.SetStrings(0, "N");
    EXPECT_EQ(a.Text(), "N\r\nb\r\nc\r\nd\r\n");
    TStringList b = gepackt();
    b.SetText("1\r\n2\n3");
    EXPECT_EQ(b.Text(), "1\r\n2\r\n3\r\n");
    b.Clear();
    EXPECT_EQ(b.Count(), 0);
    EXPECT_EQ(b.Text(), "");
    const TStringList kopie = gepackt();
    TStringList zweite = kopie;
    zweite.Add("e");
    EXPECT_EQ(kopie.Count(), 4);
    EXPECT_EQ(zweite.Strings(4), "e");
    EXPECT_EQ(kopie.Strings(3), "d");
  }
}

namespace {

// WriteText and TextLength of `l` against the lines it was given, each followed by CR LF;
// the bytes around what is written stay as they were.
void ErwarteText(const TStringList& l, const std::vector<std::string>& zeilen, const char* wo) {
  std::string erwartet;
  for (const std::string& z : zeilen) erwartet += z + "\r\n";
  EXPECT_EQ(l.TextLength(), erwartet.size()) << wo;
  std::vector<char> puffer(erwartet.size() + 32, '#');
  char* const anfang = puffer.data() + 16;
  char* const ende = l.WriteText(anfang);
  ASSERT_EQ(ende - anfang, static_cast<std::ptrdiff_t>(erwartet.size())) << wo;
  EXPECT_EQ(std::string(anfang, ende), erwartet) << wo;
  EXPECT_EQ(std::string(puffer.data(), anfang), std::string(16, '#')) << wo;
  EXPECT_EQ(std::string(ende, puffer.data() + puffer.size()), std::string(16, '#')) << wo;
  EXPECT_EQ(l.Text(), erwartet) << wo;
}

}  // namespace

TEST(LineWriter, WriteTextInEveryFormOfTheList) {
  std::vector<std::string> zeilen;
  TStringList l;
  ErwarteText(l, zeilen, "empty");
  (void)l.Lines();
  ErwarteText(l, zeilen, "empty, line by line");
  TStringList kurz;
  for (const char* z : {"a", "", "bc"}) {
    kurz.Add(z);
    zeilen.emplace_back(z);
  }
  ErwarteText(kurz, zeilen, "short");
  kurz.Add("");
  zeilen.emplace_back("");
  ErwarteText(kurz, zeilen, "empty last line");
  (void)kurz[0];
  ErwarteText(kurz, zeilen, "short, line by line");

  // Long enough for many pieces of the buffer, with lines longer than is left in a piece.
  TStringList lang;
  zeilen.clear();
  for (int i = 0; i < 4000; ++i) {
    const std::size_t laenge = i % 97 == 5 ? 3000 : static_cast<std::size_t>(i * 37 % 300);
    const std::string text(laenge, static_cast<char>('a' + i % 26));
    lang.AddF("%s|%d", text, i);
    zeilen.push_back(text + "|" + std::to_string(i));
  }
  ErwarteText(lang, zeilen, "pieces");
  // Two lists in pieces joined, by copy and by move, after a short first piece.
  TStringList verbunden;
  verbunden.Add("vorne");
  verbunden.AddStrings(lang);
  TStringList zweite = lang;
  verbunden.AddStrings(std::move(zweite));
  std::vector<std::string> alle{"vorne"};
  alle.insert(alle.end(), zeilen.begin(), zeilen.end());
  alle.insert(alle.end(), zeilen.begin(), zeilen.end());
  ErwarteText(verbunden, alle, "joined pieces");
  verbunden.Add("hinten");
  alle.emplace_back("hinten");
  ErwarteText(verbunden, alle, "joined pieces, added to");
  (void)verbunden.Lines();
  ErwarteText(verbunden, alle, "joined pieces, line by line");
  verbunden.Clear();
  ErwarteText(verbunden, {}, "cleared");
  lang.Clear();
  lang.Add("neu");
  ErwarteText(lang, {"neu"}, "cleared and filled again");
}

// The room the writers write into: after a list was filled and cleared, copied, or moved,
// the padding of a line is blanks again; lines longer than any piece, and lines of every
// length around the ends of the pieces.
TEST(LineWriter, PaddingInEveryRoomOfTheBuffer) {
  constexpr auto z = kTextZeile<"%6s|%-5s|%s">;
  const auto zeile = [](const std::string& a, const std::string& b, const std::string& c) {
    std::string t = std::string(a.size() < 6 ? 6 - a.size() : 0, ' ') + a + "|" + b;
    if (b.size() < 5) t += std::string(5 - b.size(), ' ');
    return t + "|" + c;
  };
  std::vector<std::string> erwartet;
  TStringList l;
  std::mt19937 zufall(7);
  for (int runde = 0; runde < 3; ++runde) {
    for (int i = 0; i < 3000; ++i) {
      const std::string a(zufall() % 9, 'a'), b(zufall() % 8, 'b'), c(zufall() % 120, 'x');
      switch (zufall() % 4) {
        case 0:
          l.AddF(z, a, b, c);
          erwartet.push_back(zeile(a, b, c));
          break;
        case 1:
          l.AddF("%6s|%-5s|%s", a, b, c);
          erwartet.push_back(zeile(a, b, c));
          break;
        case 2:
          l.AddF("%3d|%-4d|%s", static_cast<int>(i), runde, c);
          erwartet.push_back(Sprintf("%3d|%-4d|%s", static_cast<int>(i), runde, c));
          break;
        default:
          l.Add(std::string(c.size(), 'y'));
          erwartet.emplace_back(c.size(), 'y');
      }
    }
    // A line far longer than a piece, and a view of the list's own line added to it.
    const std::string lang(70000, 'L');
    l.AddF(z, lang, "", "");
    erwartet.push_back(zeile(lang, "", ""));
    l.Add(lang);
    erwartet.push_back(lang);
    TStringList kopie = l;
    for (int i = 0; i < 5; ++i) {
      kopie.AddF(z, "k", "", "");
      l.AddF(z, "k", "", "");
      erwartet.push_back(zeile("k", "", ""));
    }
    ASSERT_EQ(l.Count(), static_cast<int>(erwartet.size()));
    ErwarteText(l, {erwartet.begin(), erwartet.end()}, "filled");
    ErwarteText(kopie, {erwartet.begin(), erwartet.end()}, "copied, then filled");
    TStringList genommen;
    genommen.AddStrings(std::move(kopie));
    genommen.AddF(z, "", "g", "");
    kopie.AddF(z, "", "", "nach");
    EXPECT_EQ(kopie.Text(), zeile("", "", "nach") + "\r\n");
    l.Clear();
    erwartet.clear();
  }
}

TEST(LineWriter, RoomOfListsThatAreGone) {
  // The room of a list that is gone is taken by the next lists: it holds the old list's
  // text, and the padding of the new lines must still be blanks. Lists of every length
  // (pieces of every size), filled without a blank, then lists of padded lines; and lists
  // freed by another thread, whose room this thread takes next.
  static constexpr auto z = kTextZeile<"%9s|%-7s|%s">;
  const auto zeile = [](const std::string& a, const std::string& b, const std::string& c) {
    std::string t = std::string(a.size() < 9 ? 9 - a.size() : 0, ' ') + a + "|" + b;
    if (b.size() < 7) t += std::string(7 - b.size(), ' ');
    return t + "|" + c;
  };
  const auto fuellen = [](int laenge) {
    std::vector<TStringList> listen(3);
    for (TStringList& l : listen)
      for (int n = 0; n < laenge; n += 100) l.Add(std::string(98, static_cast<char>('A' + n % 26)));
    return listen;
  };
  std::mt19937 zufall(11);
  for (const int laenge : {100, 300, 700, 1500, 3000, 7000, 15000, 30000, 70000, 300000}) {
    fuellen(laenge);
    std::vector<TStringList> neu(3);
    std::vector<std::string> erwartet;
    for (int n = 0; n < laenge; n += 30) {
      const std::string a(zufall() % 10, 'a'), b(zufall() % 8, 'b'), c(zufall() % 12, 'c');
      for (TStringList& l : neu) l.AddF(z, a, b, c);
      erwartet.push_back(zeile(a, b, c));
    }
    for (const TStringList& l : neu) ErwarteText(l, erwartet, "after a list that is gone");
  }
  std::vector<TStringList> uebergeben = fuellen(200000);
  std::thread anderer([&uebergeben] {
    uebergeben.clear();
    TStringList l;
    l.AddF(z, "x", "y", "z");
    EXPECT_EQ(l.Text(), "        x|y      |z\r\n");
  });
  anderer.join();
  TStringList l;
  l.AddF(z, "", "", "");
  EXPECT_EQ(l.Text(), "         |       |\r\n");
}
