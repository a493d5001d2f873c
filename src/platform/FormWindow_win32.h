// The Win32 windows of the forms (Windows only; FormWindow_win32.cpp): a top-level window
// of the library's module with the form's caption, client size, border, position and
// style, holding one system control per control model (button, button with glyph, panel,
// image, label, string grid, radio group, memo). It draws the models and turns the user's
// input into the models' events; all logic stays in the models. Texts go through the ANSI
// window functions: CP1252 is the system's ANSI code page.
//
// Window classes: the form's window is of the class named by the window file (the form's
// class name), panels, images, string grids and radio groups of "TPanel", "TImage",
// "TStringGrid" and "TRadioGroup", buttons and radio buttons "Button", labels "Static",
// memos "Edit".
#pragma once

#include <initializer_list>
#include <memory>

#include "platform/DialogDriver.h"

// The window of `form` under the window class `className`, with the windows of
// `controls` in tab order (each after its parent). `owned`: it belongs to the window of
// the application object (or of the dialog shown meanwhile), as the library's dialogs do.
// Null when the system made no window (Wine without a display).
std::unique_ptr<TFormWindow> MakeWin32FormWindow(TForm& form, const char* className,
                                                 std::initializer_list<TControl*> controls, bool owned);

// The window of the dialog the calling thread shows modally (the innermost), or null; a
// message box shown meanwhile belongs to it, so that it stands in front of the dialog.
void* ModalFormWindow();
