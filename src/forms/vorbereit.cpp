// The hidden preparation form.
#include "forms/vorbereit.h"

#include "platform/IniFunc.h"
#include "platform/Files.h"

TFormVorbereit* FormVorbereit = nullptr;

TFormVorbereit::TFormVorbereit(void* owner) : TForm(owner) {
  Image1.SetBounds(212, 9, 60, 60);
  SucheIniEintrag(ExeFolder() + "qxlocal.ini", "DB_PATH", "Syst_INI");
  Barcode2D_QRCode1.Image = &Image1;
  // Where the system has windows for forms, this one is made now and stays hidden.
  Handle();
  // Offered last, so that a form whose construction failed is never reachable.
  SetGiroCodeKomponente(&Barcode2D_QRCode1);
}

TFormVorbereit::~TFormVorbereit() {
  if (FormVorbereit == this) FormVorbereit = nullptr;
  if (GiroCodeKomponente() == &Barcode2D_QRCode1) SetGiroCodeKomponente(nullptr);
}
