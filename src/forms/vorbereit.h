// TFormVorbereit: the hidden form that carries the image into which the payment QR code
// is drawn. It is created with the engine object and never shown.
#pragma once

#include "platform/DialogDriver.h"

class TFormVorbereit : public TForm {
 public:
  // Looks up Syst_INI in the qxlocal.ini beside the host's executable; the value is not
  // used, but a missing file, section or key is reported to the user.
  explicit TFormVorbereit(void* owner);
  // Leaves FormVorbereit empty when it held this form.
  ~TFormVorbereit() override;

  TImage Image1{this};
};

// The form while it exists. The host sees this variable as the data symbol _FormVorbereit.
extern "C" __attribute__((visibility("default"))) TFormVorbereit* FormVorbereit __asm__("_FormVorbereit");
