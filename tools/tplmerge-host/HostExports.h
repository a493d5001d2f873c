/* The exports of the library as a C host holds them: one pointer per function of
 * tplmerge.h, of exactly the header's type. Filled by one loader per target: by ordinal
 * from tplmerge.dll (Load_win32.c), by name from libtplmerge.so (Load_posix.c). */
#ifndef TPLMERGE_HOST_EXPORTS_H
#define TPLMERGE_HOST_EXPORTS_H

#include <stddef.h>

#include "tplmerge.h"

struct HostExports {
  __typeof__(SetApplicationHandle)* SetApplicationHandle;
  __typeof__(RestoreApplicationHandle)* RestoreApplicationHandle;
  __typeof__(OpenDB)* OpenDB;
  __typeof__(CloseDB)* CloseDB;
  __typeof__(PatSuchen)* PatSuchen;
  __typeof__(SetData)* SetData;
  __typeof__(GetText)* GetText;
  __typeof__(GetTextBlock)* GetTextBlock;
  __typeof__(Create_Zantro_DocName)* Create_Zantro_DocName;
  __typeof__(Create_QXArchiv_DocName)* Create_QXArchiv_DocName;
  __typeof__(AddKarteiEintrag)* AddKarteiEintrag;
  __typeof__(GetEmailAddresse)* GetEmailAddresse;
  __typeof__(GetPatient)* GetPatient;
  __typeof__(GetDruckerName)* GetDruckerName;
  __typeof__(GetDruckerSchacht1)* GetDruckerSchacht1;
  __typeof__(GetDruckerSchacht2)* GetDruckerSchacht2;
  __typeof__(GetDruckerDuplex)* GetDruckerDuplex;
  __typeof__(ProcessMessages)* ProcessMessages;
  struct TDatModRText** DatModRText; /* the data symbol _DatModRText */
};

/* Loads the library at `path` and fills `e`; 0 on success, else -1 with the reason in
 * `error` (at most `size` bytes). The library stays loaded for the process's life. */
int HostLoad(const char* path, struct HostExports* e, char* error, size_t size);

#endif
