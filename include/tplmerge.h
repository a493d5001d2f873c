/* tplmerge: fills the raw-text templates of the practice program from the practice
 * database. The host loads the library, calls OpenDB once with its work folder, then per
 * document SetData and any number of GetText / GetTextBlock, and CloseDB at the end.
 *
 * Lifetimes: the library reads the strings the host passes only during the call and keeps
 * no pointer to them or to the host's buffers; it copies what it needs. Everything the
 * host receives is written into the host's own buffers. The window handle of
 * SetApplicationHandle is kept (not owned) until RestoreApplicationHandle. All functions
 * run on the calling thread, one at a time; nothing is locked.
 *
 * Strings are 8-bit text in the Windows-1252 code page, terminated by NUL. Output buffers
 * carry no size: the library writes the whole answer and its NUL and never truncates, so
 * the host provides buffers large enough for the largest answer it asks for (a table can
 * take many kilobytes). A bool result is one byte. No function throws; failures are shown
 * as messages and answered as false, an empty text or the result kind 2. Every function
 * is inert before OpenDB and after CloseDB, and a null pointer for a required argument is
 * answered as a failure with nothing written. */
#ifndef TPLMERGE_H
#define TPLMERGE_H

#include <stdbool.h>

#if defined(_WIN32)
#define TPLMERGE_CALL __stdcall
/* The library's .def file alone names its exports and their ordinals: marked dllexport as
 * well, the functions would also be exported under their decorated names (OpenDB@4). */
#ifdef TPLMERGE_BUILD
#define TPLMERGE_API
#else
#define TPLMERGE_API __declspec(dllimport)
#endif
#else
#define TPLMERGE_CALL
#define TPLMERGE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result kinds of GetText (and the digit in GetTextBlock's answer). */
enum {
  TPLMERGE_TEXT = 0,      /* one line, the value */
  TPLMERGE_BLOCK = 1,     /* the lines of a block placeholder */
  TPLMERGE_NOVAR = 2,     /* no such placeholder, or a failure */
  TPLMERGE_SIGNATURE = 3, /* the path of the signature bitmap the pad just saved */
  TPLMERGE_DOCUMENT = 4,  /* the path of a header or footer document */
  TPLMERGE_PICTURE = 5,   /* the path of a picture */
  TPLMERGE_DUPLICATE = 6, /* the duplicate mark: one empty line */
  TPLMERGE_GIROCODE = 7   /* the payment QR code was written */
};

/* Makes `window` the owner of the library's dialogs; the former handle is saved. The
 * library keeps the handle, it does not own the window. */
TPLMERGE_API void TPLMERGE_CALL SetApplicationHandle(void* window);
/* Puts the handle saved by SetApplicationHandle back (null when there was none). */
TPLMERGE_API void TPLMERGE_CALL RestoreApplicationHandle(void);

/* Reads qxlocal.ini and qxsyst.ini of the work folder and connects to the practice
 * database. The engine object stays in place after a false answer, and the other
 * functions run against it; call CloseDB before opening again (a second OpenDB closes
 * the engine object still open first). The database password comes from libpq's
 * PGPASSWORD or password file, never from the library. */
TPLMERGE_API bool TPLMERGE_CALL OpenDB(const char* arbVerz);
/* Closes the connection and deletes the engine object; a second call does nothing. */
TPLMERGE_API void TPLMERGE_CALL CloseDB(void);

/* The patient search is not offered: always false, nothing written. */
TPLMERGE_API bool TPLMERGE_CALL PatSuchen(int* patNr, char* name, char* vorname, char* gebDatum);

/* Sets the document context (patient 0: sample data) and loads it. */
TPLMERGE_API bool TPLMERGE_CALL SetData(int patNr, int rechnNr, const char* abrAbk, int flag,
                                        int formArt, const char* zusatzText);

/* Answers one placeholder: its lines, each followed by CR LF, into `puffer` and the
 * result kind into `*typ`. On false both are left as they were. "#<Zahn>#" (any case)
 * answers "Zahn" with kind 0. May show a modal dialog before it returns. */
TPLMERGE_API bool TPLMERGE_CALL GetText(const char* name, char* puffer, int* typ);
/* Answers the placeholders of `namen` (one per line: CR LF, LF or CR; a final break adds
 * no name; names are not trimmed) in one string: for each name "<" name ">" kind "|" text
 * "</" name ">", the text being lines each followed by CR LF. False when one of them
 * failed: that name has no entry, the others are answered all the same. */
TPLMERGE_API bool TPLMERGE_CALL GetTextBlock(const char* namen, char* puffer);

/* Path of a new document in the practice's document folder and its record-card text;
 * both buffers are written, empty on false. The path names a file that did not exist: the
 * call has created it empty, for the host to replace with the document. */
TPLMERGE_API bool TPLMERGE_CALL Create_Zantro_DocName(int patNr, const char* quelle, char* pfad,
                                                      char* karteiText);
/* Path of a document in the archive and its record-card text; `vorhanden`: the file
 * already lies in the archive (only its low byte is read). Both buffers are written,
 * empty on false. Without `vorhanden` the path names a new file created empty, as above. */
TPLMERGE_API bool TPLMERGE_CALL Create_QXArchiv_DocName(int patNr, const char* quelle, char* pfad,
                                                        char* karteiText, bool vorhanden);

/* Adds a record-card entry; `datum` and `zeit` are date-and-time texts of the locale
 * ("26.12.2026", "26.12.2026 09:30", "09:30:05"). */
TPLMERGE_API bool TPLMERGE_CALL AddKarteiEintrag(int patNr, const char* text, const char* datum,
                                                 const char* zeit, const char* benutzerAbk);
/* The patient's e-mail address, empty when there is none. */
TPLMERGE_API void TPLMERGE_CALL GetEmailAddresse(int patNr, char* puffer);
/* Name, first name and birth date ("dd.mm.yyyy") of a patient; false without a row, then
 * with empty names and "30.12.1899". */
TPLMERGE_API bool TPLMERGE_CALL GetPatient(int patNr, char* name, char* vorname, char* gebDatum);

/* Printer, trays and duplex setting for the form kind of the current context (section
 * DRUCKER of qxlocal.ini, read on every call). An empty or blank printer name gives the
 * print spooler's default printer. */
TPLMERGE_API void TPLMERGE_CALL GetDruckerName(char* puffer);
TPLMERGE_API void TPLMERGE_CALL GetDruckerSchacht1(char* puffer);
TPLMERGE_API void TPLMERGE_CALL GetDruckerSchacht2(char* puffer);
TPLMERGE_API bool TPLMERGE_CALL GetDruckerDuplex(void);

/* Lets the library process waiting window messages. */
TPLMERGE_API void TPLMERGE_CALL ProcessMessages(void);

/* Addresses of the library's variables that hold its forms and its data module (null
 * while the object does not exist). The objects belong to the library; the host must not
 * free them or keep their addresses beyond these lifetimes:
 *   _DatModRText       from OpenDB until CloseDB;
 *   _FormVorbereit     from OpenDB until the next OpenDB or until the library is unloaded;
 *   _FormEingText      only while the free-text picker is shown, inside GetText/GetTextBlock;
 *   _FormUnterschrift  only while the signature pad is shown, inside GetText/GetTextBlock. */
struct TFormUnterschrift;
struct TFormEingText;
struct TFormVorbereit;
struct TDatModRText;
extern TPLMERGE_API struct TFormUnterschrift* _FormUnterschrift;
extern TPLMERGE_API struct TFormEingText* _FormEingText;
extern TPLMERGE_API struct TFormVorbereit* _FormVorbereit;
extern TPLMERGE_API struct TDatModRText* _DatModRText;

#ifdef __cplusplus
}
#endif

#endif /* TPLMERGE_H */
