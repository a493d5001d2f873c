// TFormUnterschrift: the signature pad. The user draws with the mouse on a white surface;
// OK saves the drawing as b_u.bmp beside the host's executable.
#pragma once

#include "platform/DialogDriver.h"

class TFormUnterschrift : public TForm {
 public:
  explicit TFormUnterschrift(void* owner);

  TPanel Panel1{this};
  TImage Image1{&Panel1};  // the drawing surface, 313 x 105
  TButton ButOK{this};
  TButton ButClear{this};

  void Image1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void Image1MouseMove(TObject* sender, TShiftState shift, int x, int y);
  void Image1MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ButClearClick(TObject* sender);
  // Replaces b_u.bmp in the executable's folder with the drawing and closes the dialog.
  void ButOKClick(TObject* sender);

  // The file OK saved the drawing to; empty until a save succeeded.
  AnsiString Gespeichert;

 private:
  bool drawing_ = false;  // a mouse button is held on the surface
};

// Makes the pad the data module's GetUnterschrift dialog.
void RegisterUnterschriftDialog();

// The form while the dialog runs. The host sees this variable as the data symbol
// _FormUnterschrift.
extern "C" __attribute__((visibility("default"))) TFormUnterschrift* FormUnterschrift __asm__("_FormUnterschrift");
