/* tplmerge-host: an example host in C. It loads the library at run time as the practice
 * program does (tplmerge.dll by ordinal on Windows, libtplmerge.so by name on Linux),
 * runs the requests of a case file and writes every answer into a transcript, so that the
 * answers of the two libraries can be compared byte for byte.
 *
 *   tplmerge-host --lib LIB --work DIR [--root PREFIX] CASES TRANSCRIPT
 *
 * A line of CASES is one request (blank lines and lines starting with "#" are skipped):
 *   open                                  OpenDB with DIR
 *   data PAT NR ABR FLAG FORM [ZUSATZ]    SetData
 *   template FILE                         every placeholder of the template FILE (beside
 *                                         CASES): GetText of each, then GetTextBlock of
 *                                         all in portions of 16
 *   text NAME                             GetText
 *   block NAME|NAME|...                   GetTextBlock, the names joined by CR LF
 *   patient N   email N   printer   search   close
 * The transcript holds per request "== " and its line, per answer "-- " with the name,
 * the result and the kind, then the answer's bytes and a line break. Paths differ between
 * the targets: with --root every PREFIX in an answer is written "<ROOT>" and the rest of
 * its line with "/" for the separator.
 *
 * Placeholders of a template: "#", a name of letters (ASCII and the letters of CP1252),
 * digits, "_", "<" and ">", then "#"; "#KOPF#", "#KOPF2#", "#FUSS#", "#KOPF_BILD#" and
 * "#BILD#" take the rest of their line with them. Each name is asked once. */
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "HostExports.h"

/* The answers carry no size: a buffer far larger than any answer of the cases. */
#define BUFFER_SIZE (16u << 20)
#define PORTION 16
#define MAX_NAMES 4096

static struct HostExports lib;
static char* buffer;
static FILE* out;
static const char* root = "";
static const char* work;

static void Fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fputs("tplmerge-host: ", stderr);
  vfprintf(stderr, format, args);
  fputc('\n', stderr);
  va_end(args);
  exit(1);
}

static char* ReadFile(const char* path, size_t* length) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) Fail("cannot read %s: %s", path, strerror(errno));
  size_t cap = 1 << 16, n = 0;
  char* data = malloc(cap + 1);
  for (;;) {
    if (data == NULL) Fail("out of memory");
    const size_t got = fread(data + n, 1, cap - n, f);
    n += got;
    if (n < cap) break;
    cap *= 2;
    data = realloc(data, cap + 1);
  }
  if (ferror(f)) Fail("cannot read %s", path);
  fclose(f);
  data[n] = '\0';
  *length = n;
  return data;
}

/* The answer's bytes, the root prefix and the separators after it made alike. */
static void WriteAnswer(const char* text) {
  const size_t rootLength = strlen(root);
  const char* p = text;
  while (*p != '\0') {
    if (rootLength > 0 && strncmp(p, root, rootLength) == 0) {
      fputs("<ROOT>", out);
      p += rootLength;
      for (; *p != '\0' && *p != '\r' && *p != '\n'; ++p) fputc(*p == '\\' ? '/' : *p, out);
      continue;
    }
    fputc(*p++, out);
  }
  fputc('\n', out);
}

static void Answer(const char* name, int ok, int kind, const char* text) {
  fprintf(out, "-- %s ok=%d kind=%d\n", name, ok, kind);
  WriteAnswer(text);
}

static void Untouched(void) { strcpy(buffer, "<untouched>"); }

static void AskText(const char* name) {
  int kind = -1;
  Untouched();
  const int ok = lib.GetText(name, buffer, &kind);
  Answer(name, ok, kind, buffer);
}

static void AskBlock(const char* names, const char* label) {
  Untouched();
  const int ok = lib.GetTextBlock(names, buffer);
  Answer(label, ok, -1, buffer);
}

static int NameChar(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return 1;
  if (c == '_' || c == '<' || c == '>') return 1;
  if (c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F) return 1;
  return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

static int RunsToLineEnd(const char* name, size_t length) {
  static const char* const markers[] = {"#KOPF#", "#KOPF2#", "#FUSS#", "#KOPF_BILD#", "#BILD#"};
  for (size_t i = 0; i < sizeof markers / sizeof markers[0]; ++i)
    if (strlen(markers[i]) == length && memcmp(markers[i], name, length) == 0) return 1;
  return 0;
}

static void Template(const char* path) {
  size_t length = 0;
  char* text = ReadFile(path, &length);
  static char* names[MAX_NAMES];
  size_t count = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] != '#') continue;
    size_t j = i + 1;
    while (j < length && NameChar((unsigned char)text[j])) ++j;
    if (j == i + 1 || j >= length || text[j] != '#') continue;
    size_t end = j + 1;
    if (RunsToLineEnd(text + i, end - i))
      while (end < length && text[end] != '\r' && text[end] != '\n') ++end;
    const size_t n = end - i;
    int seen = 0;
    for (size_t k = 0; k < count && !seen; ++k) seen = strlen(names[k]) == n && memcmp(names[k], text + i, n) == 0;
    if (!seen) {
      if (count == MAX_NAMES) Fail("more than %d placeholders in %s", MAX_NAMES, path);
      names[count] = malloc(n + 1);
      if (names[count] == NULL) Fail("out of memory");
      memcpy(names[count], text + i, n);
      names[count][n] = '\0';
      ++count;
    }
    i = end - 1;
  }
  for (size_t k = 0; k < count; ++k) AskText(names[k]);
  for (size_t k = 0; k < count; k += PORTION) {
    size_t total = 0;
    for (size_t m = k; m < count && m < k + PORTION; ++m) total += strlen(names[m]) + 2;
    char* list = malloc(total + 1);
    char label[64];
    if (list == NULL) Fail("out of memory");
    list[0] = '\0';
    for (size_t m = k; m < count && m < k + PORTION; ++m) {
      if (m > k) strcat(list, "\r\n");
      strcat(list, names[m]);
    }
    snprintf(label, sizeof label, "GetTextBlock %u-%u", (unsigned)k + 1,
             (unsigned)(k + PORTION < count ? k + PORTION : count));
    AskBlock(list, label);
    free(list);
  }
  for (size_t k = 0; k < count; ++k) free(names[k]);
  free(text);
}

static int Number(const char* text) {
  char* end = NULL;
  const long v = strtol(text, &end, 10);
  if (end == text || *end != '\0') Fail("not a number in the cases: %s", text);
  return (int)v;
}

static void Request(char* line, const char* folder) {
  char* args = strchr(line, ' ');
  if (args != NULL) *args++ = '\0';
  else args = line + strlen(line);
  fprintf(out, "== %s%s%s\n", line, *args != '\0' ? " " : "", args);
  if (strcmp(line, "open") == 0) {
    fprintf(out, "-- OpenDB ok=%d\n", lib.OpenDB(work));
    fprintf(out, "-- _DatModRText set=%d\n", *lib.DatModRText != NULL);
  } else if (strcmp(line, "close") == 0) {
    lib.CloseDB();
    fprintf(out, "-- _DatModRText set=%d\n", *lib.DatModRText != NULL);
  } else if (strcmp(line, "data") == 0) {
    char *pat = strtok(args, " "), *nr = strtok(NULL, " "), *abr = strtok(NULL, " "), *flag = strtok(NULL, " "),
         *form = strtok(NULL, " "), *zusatz = strtok(NULL, "");
    if (form == NULL) Fail("data needs PAT NR ABR FLAG FORM");
    fprintf(out, "-- SetData ok=%d\n",
            lib.SetData(Number(pat), Number(nr), abr, Number(flag), Number(form), zusatz != NULL ? zusatz : ""));
  } else if (strcmp(line, "template") == 0) {
    char path[4096];
    snprintf(path, sizeof path, "%s%s", folder, args);
    Template(path);
  } else if (strcmp(line, "text") == 0) {
    AskText(args);
  } else if (strcmp(line, "block") == 0) {
    for (char* p = args; *p != '\0'; ++p) {
      if (*p != '|') continue;
      /* Room for the CR LF in place of the bar: the line was read with its own end. */
      memmove(p + 2, p + 1, strlen(p + 1) + 1);
      p[0] = '\r';
      p[1] = '\n';
      ++p;
    }
    AskBlock(args, "GetTextBlock");
  } else if (strcmp(line, "patient") == 0) {
    char name[4096] = "<untouched>", vorname[4096] = "<untouched>", geb[4096] = "<untouched>";
    const int ok = lib.GetPatient(Number(args), name, vorname, geb);
    fprintf(out, "-- GetPatient ok=%d\n", ok);
    WriteAnswer(name);
    WriteAnswer(vorname);
    WriteAnswer(geb);
  } else if (strcmp(line, "email") == 0) {
    Untouched();
    lib.GetEmailAddresse(Number(args), buffer);
    Answer("GetEmailAddresse", 1, -1, buffer);
  } else if (strcmp(line, "printer") == 0) {
    Untouched();
    lib.GetDruckerName(buffer);
    Answer("GetDruckerName", 1, -1, buffer);
    lib.GetDruckerSchacht1(buffer);
    Answer("GetDruckerSchacht1", 1, -1, buffer);
    lib.GetDruckerSchacht2(buffer);
    Answer("GetDruckerSchacht2", 1, -1, buffer);
    fprintf(out, "-- GetDruckerDuplex ok=%d\n", lib.GetDruckerDuplex());
  } else if (strcmp(line, "search") == 0) {
    int pat = 77;
    char name[64] = "<untouched>", vorname[64] = "<untouched>", geb[64] = "<untouched>";
    const int ok = lib.PatSuchen(&pat, name, vorname, geb);
    fprintf(out, "-- PatSuchen ok=%d pat=%d\n", ok, pat);
    WriteAnswer(name);
    WriteAnswer(vorname);
    WriteAnswer(geb);
  } else {
    Fail("unknown request in the cases: %s", line);
  }
  lib.ProcessMessages();
}

static void Usage(void) {
  fputs("usage: tplmerge-host --lib LIB --work DIR [--root PREFIX] CASES TRANSCRIPT\n", stderr);
  exit(2);
}

int main(int argc, char** argv) {
  const char* library = NULL;
  const char* files[2] = {NULL, NULL};
  int free_args = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--lib") == 0 && i + 1 < argc) library = argv[++i];
    else if (strcmp(argv[i], "--work") == 0 && i + 1 < argc) work = argv[++i];
    else if (strcmp(argv[i], "--root") == 0 && i + 1 < argc) root = argv[++i];
    else if (argv[i][0] == '-' || free_args == 2) Usage();
    else files[free_args++] = argv[i];
  }
  if (library == NULL || work == NULL || free_args != 2) Usage();

  char error[512];
  if (HostLoad(library, &lib, error, sizeof error) != 0) Fail("%s", error);
  buffer = malloc(BUFFER_SIZE);
  if (buffer == NULL) Fail("out of memory");
  out = fopen(files[1], "wb");
  if (out == NULL) Fail("cannot write %s: %s", files[1], strerror(errno));

  /* The case file's folder, for the templates it names. */
  char folder[4096];
  snprintf(folder, sizeof folder, "%s", files[0]);
  char* slash = strrchr(folder, '/');
  char* backslash = strrchr(folder, '\\');
  if (backslash != NULL && (slash == NULL || backslash > slash)) slash = backslash;
  if (slash != NULL) slash[1] = '\0';
  else folder[0] = '\0';

  size_t length = 0;
  char* cases = ReadFile(files[0], &length);
  for (char* line = cases; line != NULL && *line != '\0';) {
    char* next = strchr(line, '\n');
    if (next != NULL) *next++ = '\0';
    const size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\r') line[n - 1] = '\0';
    if (line[0] != '\0' && line[0] != '#') {
      /* A copy with room for the CR LF that replace the bars of a block request. */
      char* copy = malloc(2 * strlen(line) + 1);
      if (copy == NULL) Fail("out of memory");
      strcpy(copy, line);
      Request(copy, folder);
      free(copy);
    }
    line = next;
  }
  free(cases);
  if (fclose(out) != 0) Fail("cannot write %s", files[1]);
  return 0;
}
