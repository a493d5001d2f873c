/* The loader of Windows: tplmerge.dll by LoadLibraryA, its exports by ordinal, as the
 * practice program reaches them. */
#include <stdio.h>
#include <windows.h>

#include "HostExports.h"

/* Binds the caller's table of pointers to a DLL's exports and returns -1 with a message at the
   first failure. HostLoad gets the module handle, and LOAD hands GetProcAddress a number in place
   of a name, returning from HostLoad itself when nothing is found. The DLL has to stay loaded for
   as long as the table is used. */
#define LOAD(field, ordinal)                                                          \
  do {                                                                                \
    FARPROC p = GetProcAddress(lib, MAKEINTRESOURCEA(ordinal));                       \
    if (p == NULL) {                                                                  \
      snprintf(error, size, "the library has no export at ordinal %d", ordinal);      \
      return -1;                                                                      \
    }                                                                                 \
    *(void**)(&e->field) = (void*)p;                                                  \
  } while (0)

int HostLoad(const char* path, struct HostExports* e, char* error, size_t size) {
  HMODULE lib = LoadLibraryA(path);
  if (lib == NULL) {
    snprintf(error, size, "cannot load %s: error %lu", path, (unsigned long)GetLastError());
    return -1;
  }
  /* LOAD notices only an ordinal without an export: with 21 here the load would still succeed, but
     calls through SetApplicationHandle would reach RestoreApplicationHandle. */
  LOAD(SetApplicationHandle, 20);
  LOAD(RestoreApplicationHandle, 21);
  LOAD(OpenDB, 22);
  LOAD(CloseDB, 23);
  LOAD(PatSuchen, 24);
  LOAD(SetData, 25);
  LOAD(GetText, 26);
  LOAD(GetTextBlock, 27);
  LOAD(Create_Zantro_DocName, 28);
  LOAD(Create_QXArchiv_DocName, 29);
  LOAD(AddKarteiEintrag, 30);
  LOAD(GetEmailAddresse, 31);
  LOAD(GetPatient, 32);
  LOAD(GetDruckerName, 33);
  LOAD(GetDruckerSchacht1, 34);
  LOAD(GetDruckerSchacht2, 35);
  LOAD(GetDruckerDuplex, 36);
  LOAD(ProcessMessages, 37);
  /* Ordinal 42 does not follow on from 37, and it yields a variable's address, not a function. */
  LOAD(DatModRText, 42);
  return 0;
}
