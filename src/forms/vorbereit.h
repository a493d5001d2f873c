// TFormVorbereit: the hidden form that carries the image into which the payment QR code
// is drawn. It is created with the engine object and never shown.
#pragma once

#include "platform/Barcode2D.h"
#include "platform/DialogDriver.h"

class TFormVorbereit : public TForm {
 public:
  // Looks up Syst_INI in the qxlocal.ini beside the host's executable; the value is not
  // used, but a missing file, section or key is reported to the user.
  explicit TFormVorbereit(void* owner);
  // Leaves FormVorbereit empty when it held this form, and withdraws its QR-code
  // component from the payment code when that is still the one offered.
  ~TFormVorbereit() override;

  TImage Image1{this};
  // Draws into Image1; the payment code of the engine reaches it through
  // GiroCodeKomponente() from the form's creation on.
  TBarcode2D_QRCode Barcode2D_QRCode1;
};

// The form while it exists. The host sees this variable as the data symbol _FormVorbereit.
extern "C" __attribute__((visibility("default"))) TFormVorbereit* FormVorbereit __asm__("_FormVorbereit");
