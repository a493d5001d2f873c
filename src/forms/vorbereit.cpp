// The hidden preparation form.
#include "forms/vorbereit.h"

#include "platform/IniFunc.h"
#include "platform/Files.h"

TFormVorbereit* FormVorbereit = nullptr;

TFormVorbereit::TFormVorbereit(void* owner) : TForm(owner) {
  Image1.SetBounds(212, 9, 60, 60);
  SucheIniEintrag(ExeFolder() + "qxlocal.ini", "DB_PATH", "Syst_INI");
}

TFormVorbereit::~TFormVorbereit() {
  if (FormVorbereit == this) FormVorbereit = nullptr;
}
