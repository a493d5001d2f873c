/* The dialogs of tplmerge.dll as a host meets them, under Wine with a display (xvfb-run):
 * the exports reached by ordinal, a host window handed over with SetApplicationHandle,
 * OpenDB on a work folder of a prepared practice database. A thread of the test plays the
 * user with real input (SendInput): it draws on the signature pad and presses OK, it
 * double-clicks a text module in the free-text picker, types and presses OK. GetText then
 * answers "#BildUnterschrift#" with kind 3 and the path of the saved bitmap, and
 * "#EingabeText#" with kind 0 and the text. The hidden preparation form is a window of
 * the library that is never shown. One screenshot of each dialog goes to SCREENSHOTS.
 * On success the last line of the output starts with "passed:".
 *   test_dialogs_dll.exe TPLMERGE.DLL WORK_FOLDER SCREENSHOTS */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "real_input.h"
#include "tplmerge.h"

static volatile LONG failures;
static volatile LONG boxes;
static volatile LONG done;
static char shots[MAX_PATH];

#define CHECK(cond, ...)                                     \
  do {                                                       \
    if (!(cond)) {                                           \
      fprintf(stderr, "FAILED (line %d): ", __LINE__);       \
      fprintf(stderr, __VA_ARGS__);                          \
      fprintf(stderr, "\n");                                 \
      InterlockedIncrement(&failures);                       \
    }                                                        \
  } while (0)

/* No message box may come; one that does is counted and dismissed, so nothing hangs. */
static DWORD WINAPI BoxWatcher(LPVOID unused) {
  (void)unused;
  while (!done) {
    HWND box = ri_window("#32770");
    if (box != NULL) {
      char text[512] = "";
      HWND label = ri_child(box, "Static", NULL);
      if (label != NULL) GetWindowTextA(label, text, sizeof text);
      fprintf(stderr, "a message box came: %s\n", text);
      InterlockedIncrement(&boxes);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
      ri_wait_gone(box, 5000);
    }
    Sleep(50);
  }
  return 0;
}

static void Shot(HWND w, const char* name) {
  char path[MAX_PATH + 64];
  snprintf(path, sizeof path, "%s\\%s.bmp", shots, name);
  CHECK(ri_screenshot(w, path), "no screenshot %s", path);
}

/* Closes a dialog the script left open, so that the test ends. */
static void EnsureGone(HWND w) {
  if (!ri_wait_gone(w, 15000)) {
    CHECK(0, "the dialog is still open after the script");
    PostMessageA(w, WM_CLOSE, 0, 0);
  }
}

/* The signature: a stroke across the surface with the left button held, then OK. */
static DWORD WINAPI SignUser(LPVOID unused) {
  (void)unused;
  HWND pad = ri_wait_window("TFormUnterschrift", 15000);
  if (pad == NULL) {
    CHECK(0, "the signature pad did not come");
    return 0;
  }
  HWND surface = ri_child(pad, "TImage", NULL);
  HWND ok = ri_child(pad, "Button", "OK");
  CHECK(surface != NULL && ok != NULL, "the pad has no surface or no OK button");
  if (surface != NULL && ok != NULL) {
    CHECK(ri_move(surface, 20, 50), "the pointer did not reach the surface");
    ri_left_down();
    for (int x = 30; x <= 290; x += 10) ri_move(surface, x, 50);
    ri_left_up();
    ri_move(surface, 290, 50);
    Shot(pad, "dll-Unterschrift");
    ri_click_control(ok);
  }
  EnsureGone(pad);
  return 0;
}

/* The free text: a double-click on the first module, a few words typed, then OK. */
static DWORD WINAPI TextUser(LPVOID unused) {
  (void)unused;
  HWND picker = ri_wait_window("TFormEingText", 15000);
  if (picker == NULL) {
    CHECK(0, "the free-text picker did not come");
    return 0;
  }
  HWND grid = ri_child(picker, "TStringGrid", NULL);
  HWND memo = ri_child(picker, "Edit", NULL);
  HWND ok = ri_child(picker, "Button", "OK");
  CHECK(grid != NULL && memo != NULL && ok != NULL, "the picker lacks its grid, memo or OK button");
  if (grid != NULL && memo != NULL && ok != NULL) {
    ri_double_click(grid, 100, 10);
    char text[256] = "";
    const DWORD start = GetTickCount();
    while (GetWindowTextA(memo, text, sizeof text) == 0 && GetTickCount() - start < 5000) Sleep(20);
    CHECK(strcmp(text, "Guten Tag") == 0, "the memo shows \"%s\" after the double-click", text);
    ri_click_control(memo);
    ri_type(" und Danke");
    while (strcmp(text, "Guten Tag und Danke") != 0 && GetTickCount() - start < 10000) {
      Sleep(20);
      GetWindowTextA(memo, text, sizeof text);
    }
    Shot(picker, "dll-Textauswahl");
    ri_click_control(ok);
  }
  EnsureGone(picker);
  return 0;
}

struct HiddenSearch {
  HWND found;
};

static BOOL CALLBACK FindPreparation(HWND w, LPARAM param) {
  DWORD process = 0;
  char cls[64];
  GetWindowThreadProcessId(w, &process);
  if (process == GetCurrentProcessId() && GetClassNameA(w, cls, sizeof cls) > 0 && strcmp(cls, "TFormVorbereit") == 0) {
    ((struct HiddenSearch*)param)->found = w;
    return FALSE;
  }
  return TRUE;
}

static void* At(HMODULE lib, int ordinal) { return (void*)GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)); }

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: test_dialogs_dll TPLMERGE.DLL WORK_FOLDER SCREENSHOTS\n");
    return 2;
  }
  snprintf(shots, sizeof shots, "%s", argv[3]);
  HMODULE lib = LoadLibraryA(argv[1]);
  if (lib == NULL) {
    fprintf(stderr, "cannot load %s: error %lu\n", argv[1], (unsigned long)GetLastError());
    return 1;
  }
  __typeof__(SetApplicationHandle)* setApplicationHandle = (__typeof__(SetApplicationHandle)*)At(lib, 20);
  __typeof__(RestoreApplicationHandle)* restoreApplicationHandle = (__typeof__(RestoreApplicationHandle)*)At(lib, 21);
  __typeof__(OpenDB)* openDB = (__typeof__(OpenDB)*)At(lib, 22);
  __typeof__(CloseDB)* closeDB = (__typeof__(CloseDB)*)At(lib, 23);
  __typeof__(SetData)* setData = (__typeof__(SetData)*)At(lib, 25);
  __typeof__(GetText)* getText = (__typeof__(GetText)*)At(lib, 26);

  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.lpszClassName = "TplmergeTestHost";
  RegisterClassA(&wc);
  HWND host = CreateWindowExA(0, wc.lpszClassName, "Praxis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                              NULL, NULL, wc.hInstance, NULL);
  if (host == NULL) {
    fprintf(stderr, "no window: is there a display? (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  setApplicationHandle(host);
  HANDLE watcher = CreateThread(NULL, 0, BoxWatcher, NULL, 0, NULL);

  CHECK(openDB(argv[2]), "OpenDB answered false");
  CHECK(setData(0, 0, "abr1", 0, 0, ""), "SetData answered false");

  /* The preparation form: a window of the library, never shown, without owner. */
  struct HiddenSearch hidden = {NULL};
  EnumWindows(FindPreparation, (LPARAM)&hidden);
  CHECK(hidden.found != NULL, "no window of the preparation form");
  if (hidden.found != NULL) {
    CHECK(!IsWindowVisible(hidden.found), "the preparation form is visible");
    CHECK(GetWindow(hidden.found, GW_OWNER) == NULL, "the preparation form has an owner");
    HWND image = ri_child(hidden.found, "TImage", NULL);
    CHECK(image != NULL, "the preparation form has no image");
    if (image != NULL) {
      const RECT r = ri_place(image);
      CHECK(r.left == 212 && r.top == 9 && r.right == 272 && r.bottom == 69, "Image1 at %ld,%ld-%ld,%ld", r.left,
            r.top, r.right, r.bottom);
    }
  }

  char exe[MAX_PATH];
  GetModuleFileNameA(NULL, exe, sizeof exe);
  *(strrchr(exe, '\\') + 1) = '\0';
  char want[MAX_PATH + 16];
  snprintf(want, sizeof want, "%sb_u.bmp\r\n", exe);
  char path[MAX_PATH + 16];
  snprintf(path, sizeof path, "%sb_u.bmp", exe);
  DeleteFileA(path);

  static char buffer[65536];
  int kind = -1;
  HANDLE user = CreateThread(NULL, 0, SignUser, NULL, 0, NULL);
  const BOOL gotSignature = getText("#BildUnterschrift#", buffer, &kind);
  WaitForSingleObject(user, 60000);
  CloseHandle(user);
  CHECK(gotSignature && kind == 3 && strcmp(buffer, want) == 0, "#BildUnterschrift#: %d, kind %d, \"%s\"",
        gotSignature, kind, buffer);
  printf("#BildUnterschrift#: kind %d, %s", kind, buffer);

  /* The saved bitmap: 313 x 105, the stroke's row black in the middle, white above. */
  FILE* f = fopen(path, "rb");
  CHECK(f != NULL, "no %s", path);
  if (f != NULL) {
    static unsigned char bmp[200000];
    const size_t n = fread(bmp, 1, sizeof bmp, f);
    fclose(f);
    CHECK(n > 54 && bmp[0] == 'B' && bmp[1] == 'M', "%s is no bitmap", path);
    if (n > 54) {
      const LONG w = *(LONG*)(bmp + 18), h = *(LONG*)(bmp + 22);
      const unsigned bits = *(unsigned short*)(bmp + 28), off = *(unsigned*)(bmp + 10);
      CHECK(w == 313 && h == 105 && bits == 24, "the bitmap is %ld x %ld x %u", w, h, bits);
      if (w == 313 && h == 105 && bits == 24) {
        const unsigned stride = (313 * 3 + 3) & ~3u;
        /* Rows bottom-up. */
        const unsigned char* mid = bmp + off + (size_t)(104 - 50) * stride + 150 * 3;
        const unsigned char* top = bmp + off + (size_t)(104 - 10) * stride + 150 * 3;
        CHECK(mid[0] == 0 && mid[1] == 0 && mid[2] == 0, "no black on the stroke");
        CHECK(top[0] == 255 && top[1] == 255 && top[2] == 255, "no white above the stroke");
      }
    }
  }

  kind = -1;
  buffer[0] = '\0';
  user = CreateThread(NULL, 0, TextUser, NULL, 0, NULL);
  const BOOL gotText = getText("#EingabeText#", buffer, &kind);
  WaitForSingleObject(user, 60000);
  CloseHandle(user);
  CHECK(gotText && kind == 0 && strcmp(buffer, "Guten Tag und Danke\r\n") == 0, "#EingabeText#: %d, kind %d, \"%s\"",
        gotText, kind, buffer);
  printf("#EingabeText#: kind %d, %s", kind, buffer);

  closeDB();
  restoreApplicationHandle();

  /* Unloaded, the library leaves no window and no window class behind; loaded again, it
   * makes its preparation form anew. */
  CHECK(FreeLibrary(lib), "FreeLibrary failed");
  CHECK(GetModuleHandleA("tplmerge.dll") == NULL, "the library is still loaded after FreeLibrary");
  CHECK(hidden.found == NULL || !IsWindow(hidden.found), "the preparation form outlived the library");
  static const char* const classes[] = {"TFormVorbereit", "TFormUnterschrift", "TFormEingText", "TPanel",
                                        "TImage", "TStringGrid", "TRadioGroup"};
  for (size_t i = 0; i < sizeof classes / sizeof classes[0]; ++i) {
    WNDCLASSA probe;
    CHECK(!GetClassInfoA(lib, classes[i], &probe), "the window class %s outlived the library", classes[i]);
  }
  lib = LoadLibraryA(argv[1]);
  CHECK(lib != NULL, "cannot load %s again", argv[1]);
  if (lib != NULL) {
    openDB = (__typeof__(OpenDB)*)At(lib, 22);
    closeDB = (__typeof__(CloseDB)*)At(lib, 23);
    CHECK(openDB(argv[2]), "OpenDB answered false after the reload");
    hidden.found = NULL;
    EnumWindows(FindPreparation, (LPARAM)&hidden);
    CHECK(hidden.found != NULL, "no window of the preparation form after the reload");
    closeDB();
    FreeLibrary(lib);
  }
  done = 1;
  WaitForSingleObject(watcher, 10000);
  CHECK(boxes == 0, "%ld message boxes came", (long)boxes);
  DestroyWindow(host);
  /* The program runs inside a desktop of its own, whose exit status is not its own. */
  if (failures == 0) printf("passed: both dialogs answered through the library\n");
  return failures != 0;
}
