/* tplmerge.dll as the host reaches it, under Wine: every host function by ordinal is the
 * export of its undecorated name, a decorated name and an ordinal outside the table reach
 * nothing, the data symbols hold null pointers before OpenDB, the calls before OpenDB
 * answer their failure, and ProcessMessages empties the calling thread's queue but leaves
 * a request to quit in it for the host.
 *   test_exports.exe TPLMERGE.DLL */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tplmerge.h"

static int failures;

#define CHECK(cond)                                                  \
  do {                                                               \
    if (!(cond)) {                                                   \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                    \
    }                                                                \
  } while (0)

static const struct {
  int ordinal;
  const char* name;
} kExports[] = {
    {11, "_SucheIniEintrag"},      {12, "_SaveIniEintrag"},     {13, "_getm"},
    {14, "_RundeC"},               {15, "_RundeF"},             {20, "SetApplicationHandle"},
    {21, "RestoreApplicationHandle"}, {22, "OpenDB"},           {23, "CloseDB"},
    {24, "PatSuchen"},             {25, "SetData"},             {26, "GetText"},
    {27, "GetTextBlock"},          {28, "Create_Zantro_DocName"}, {29, "Create_QXArchiv_DocName"},
    {30, "AddKarteiEintrag"},      {31, "GetEmailAddresse"},    {32, "GetPatient"},
    {33, "GetDruckerName"},        {34, "GetDruckerSchacht1"},  {35, "GetDruckerSchacht2"},
    {36, "GetDruckerDuplex"},      {37, "ProcessMessages"},     {39, "_FormUnterschrift"},
    {40, "_FormEingText"},         {41, "_FormVorbereit"},      {42, "_DatModRText"},
};

static void* At(HMODULE lib, int ordinal) { return (void*)GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)); }

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: test_exports TPLMERGE.DLL\n");
    return 2;
  }
  HMODULE lib = LoadLibraryA(argv[1]);
  if (lib == NULL) {
    fprintf(stderr, "cannot load %s: error %lu\n", argv[1], (unsigned long)GetLastError());
    return 1;
  }

  for (size_t i = 0; i < sizeof kExports / sizeof kExports[0]; ++i) {
    void* byOrdinal = At(lib, kExports[i].ordinal);
    void* byName = (void*)GetProcAddress(lib, kExports[i].name);
    if (byOrdinal == NULL || byOrdinal != byName) {
      fprintf(stderr, "ordinal %d and %s differ or are missing\n", kExports[i].ordinal, kExports[i].name);
      ++failures;
    }
  }
  /* The decorated names of the compiler stay inside the library. */
  static const char* const decorated[] = {"OpenDB@4", "_OpenDB@4", "SetData@24", "_GetText@12",
                                          "__SucheIniEintrag", "SucheIniEintrag", "DatModRText"};
  for (size_t i = 0; i < sizeof decorated / sizeof decorated[0]; ++i) {
    if (GetProcAddress(lib, decorated[i]) != NULL) {
      fprintf(stderr, "the name %s resolves\n", decorated[i]);
      ++failures;
    }
  }
  static const int gaps[] = {10, 16, 17, 18, 19, 38, 43};
  for (size_t i = 0; i < sizeof gaps / sizeof gaps[0]; ++i) CHECK(At(lib, gaps[i]) == NULL);

  /* The four pointer variables exist and hold null before OpenDB. */
  for (int ordinal = 39; ordinal <= 42; ++ordinal) {
    void** variable = (void**)At(lib, ordinal);
    CHECK(variable != NULL && *variable == NULL);
  }

  /* The calls before OpenDB, by ordinal in the standard calling convention. */
  __typeof__(GetText)* getText = (__typeof__(GetText)*)At(lib, 26);
  __typeof__(GetTextBlock)* getTextBlock = (__typeof__(GetTextBlock)*)At(lib, 27);
  __typeof__(GetDruckerName)* getDruckerName = (__typeof__(GetDruckerName)*)At(lib, 33);
  __typeof__(GetDruckerDuplex)* getDruckerDuplex = (__typeof__(GetDruckerDuplex)*)At(lib, 36);
  __typeof__(PatSuchen)* patSuchen = (__typeof__(PatSuchen)*)At(lib, 24);
  __typeof__(CloseDB)* closeDB = (__typeof__(CloseDB)*)At(lib, 23);
  __typeof__(ProcessMessages)* processMessages = (__typeof__(ProcessMessages)*)At(lib, 37);
  if (failures != 0) return 1;
  char buf[64] = "unberuehrt";
  int typ = 77;
  CHECK(!getText("#DUPLIKAT#", buf, &typ) && typ == 77 && strcmp(buf, "unberuehrt") == 0);
  CHECK(!getTextBlock("#DUPLIKAT#", buf) && strcmp(buf, "unberuehrt") == 0);
  getDruckerName(buf);
  CHECK(strcmp(buf, "") == 0);
  CHECK(!getDruckerDuplex());
  int pat = 5;
  char name[16] = "n", vorname[16] = "v", geb[16] = "g";
  CHECK(!patSuchen(&pat, name, vorname, geb) && pat == 5 && strcmp(name, "n") == 0 && strcmp(vorname, "v") == 0 &&
        strcmp(geb, "g") == 0);
  closeDB();
  closeDB();

  /* ProcessMessages takes what waits in the thread's queue; a request to quit stays there
   * for the host's own loop, with its exit code. */
  MSG msg;
  PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE); /* the thread's queue exists from here */
  for (int i = 0; i < 5; ++i) CHECK(PostThreadMessageA(GetCurrentThreadId(), WM_APP + i, 0, 0));
  processMessages();
  CHECK(!PeekMessageA(&msg, NULL, WM_APP, WM_APP + 10, PM_NOREMOVE));
  PostQuitMessage(7);
  processMessages();
  CHECK(PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE) && msg.message == WM_QUIT && msg.wParam == 7);

  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  else printf("27 exports by ordinal and name, no decorated name, answers before OpenDB as the host expects\n");
  return failures != 0;
}
