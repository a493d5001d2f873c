// Message boxes and modal dialogs. Every message of the library goes through MessageBox,
// whose sink is replaceable: the default is the target's own box (on Linux one line on
// standard error, on Windows MessageBoxA); tests install a recorder. The call answers as
// an OK click does.
#pragma once

#include <functional>

#include "AnsiString.h"

constexpr unsigned MB_OK = 0x00000000;
constexpr unsigned MB_OKCANCEL = 0x00000001;
constexpr unsigned MB_YESNO = 0x00000004;
constexpr unsigned MB_ICONSTOP = 0x00000010;  // MB_ICONHAND
constexpr unsigned MB_ICONERROR = MB_ICONSTOP;
constexpr unsigned MB_ICONQUESTION = 0x00000020;
constexpr unsigned MB_ICONWARNING = 0x00000030;
constexpr unsigned MB_ICONINFORMATION = 0x00000040;
constexpr unsigned MB_SETFOREGROUND = 0x00010000;
constexpr unsigned MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;

using MessageSink = std::function<void(const AnsiString& text, const AnsiString& caption, unsigned flags)>;

// The application object's modal message box.
int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);
// The class library's plain message dialog: the text with an OK button and the
// application's title as caption (here the empty caption).
void ShowMessage(const AnsiString& text);

// Installs a sink and answers the one it replaced; an empty sink restores the default.
MessageSink SetMessageSink(MessageSink sink);
// The default sink, in one file per target: on Linux (Dialogs_posix.cpp) the line of
// MessageLine on standard error; on Windows (Dialogs_win32.cpp) MessageBoxA with the text,
// the caption and the flags, owned by the application object's window.
void SystemMessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);
// The Linux sink's line: "tplmerge: <caption>: <text>", CR and LF in the text written
// as "\r" and "\n", the bytes as they are (CP1252).
AnsiString MessageLine(const AnsiString& text, const AnsiString& caption);
