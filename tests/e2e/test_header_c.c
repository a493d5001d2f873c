/* The public header compiled as C, and a C host that loads the library and calls it
 * before OpenDB: every answer is a failure or the empty text, and nothing is written into
 * the buffers that should stay untouched. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>

#include "tplmerge.h"

_Static_assert(sizeof(bool) == 1, "a bool result is one byte");

#define LOAD(var, name)                                          \
  var = (__typeof__(&name))dlsym(lib, #name);                    \
  if (var == NULL) {                                             \
    fprintf(stderr, "missing export %s\n", #name);               \
    return 1;                                                    \
  }

int main(void) {
  void* lib = dlopen(TPLMERGE_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 1;
  }
  __typeof__(&GetText) getText;
  __typeof__(&GetTextBlock) getTextBlock;
  __typeof__(&GetDruckerName) getDruckerName;
  __typeof__(&GetDruckerDuplex) getDruckerDuplex;
  __typeof__(&CloseDB) closeDB;
  LOAD(getText, GetText);
  LOAD(getTextBlock, GetTextBlock);
  LOAD(getDruckerName, GetDruckerName);
  LOAD(getDruckerDuplex, GetDruckerDuplex);
  LOAD(closeDB, CloseDB);
  if (dlsym(lib, "_DatModRText") == NULL || *(struct TDatModRText**)dlsym(lib, "_DatModRText") != NULL) {
    fprintf(stderr, "_DatModRText is not a null pointer before OpenDB\n");
    return 1;
  }

  char buf[64] = "unberuehrt";
  int typ = 77;
  int failures = 0;
  if (getText("#DUPLIKAT#", buf, &typ) || typ != 77 || strcmp(buf, "unberuehrt") != 0) ++failures;
  if (getTextBlock("#DUPLIKAT#", buf) || strcmp(buf, "unberuehrt") != 0) ++failures;
  getDruckerName(buf);
  if (strcmp(buf, "") != 0) ++failures;
  if (getDruckerDuplex()) ++failures;
  closeDB();
  if (failures != 0) fprintf(stderr, "%d answers before OpenDB were not failures\n", failures);
  return failures != 0;
}
