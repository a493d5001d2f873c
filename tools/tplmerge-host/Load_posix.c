/* The loader of Linux: libtplmerge.so by dlopen, its exports by name (ELF has no
 * ordinals). */
#include <dlfcn.h>
#include <stdio.h>

#include "HostExports.h"

/* Fills the caller's table of pointers from a shared library and puts the first failure as text
   into the caller's buffer. HostLoad opens the library, then runs LOAD for one field after
   another. The macro uses HostLoad's own lib, e, error and size, and its return leaves HostLoad,
   so the fields after a missing export keep their old values. */
#define LOAD(field, name)                                                     \
  do {                                                                        \
    *(void**)(&e->field) = dlsym(lib, name);                                  \
    if (e->field == NULL) {                                                   \
      snprintf(error, size, "the library has no export %s", name);            \
      return -1;                                                              \
    }                                                                         \
  } while (0)

int HostLoad(const char* path, struct HostExports* e, char* error, size_t size) {
  /* RTLD_NOW resolves the library's undefined functions here, so a missing one fails the load and
     not a later call. */
  void* lib = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib == NULL) {
    snprintf(error, size, "cannot load %s: %s", path, dlerror());
    return -1;
  }
  LOAD(SetApplicationHandle, "SetApplicationHandle");
  LOAD(RestoreApplicationHandle, "RestoreApplicationHandle");
  LOAD(OpenDB, "OpenDB");
  LOAD(CloseDB, "CloseDB");
  LOAD(PatSuchen, "PatSuchen");
  LOAD(SetData, "SetData");
  LOAD(GetText, "GetText");
  LOAD(GetTextBlock, "GetTextBlock");
  LOAD(Create_Zantro_DocName, "Create_Zantro_DocName");
  LOAD(Create_QXArchiv_DocName, "Create_QXArchiv_DocName");
  LOAD(AddKarteiEintrag, "AddKarteiEintrag");
  LOAD(GetEmailAddresse, "GetEmailAddresse");
  LOAD(GetPatient, "GetPatient");
  LOAD(GetDruckerName, "GetDruckerName");
  LOAD(GetDruckerSchacht1, "GetDruckerSchacht1");
  LOAD(GetDruckerSchacht2, "GetDruckerSchacht2");
  LOAD(GetDruckerDuplex, "GetDruckerDuplex");
  LOAD(ProcessMessages, "ProcessMessages");
  /* This is the address of a pointer variable, not a function: the host dereferences it after
     OpenDB and CloseDB. */
  LOAD(DatModRText, "_DatModRText");
  return 0;
}
