/* The smoke test of a real message box of tplmerge.dll, under Wine with a display
 * (xvfb-run): a host window handed over with SetApplicationHandle, then OpenDB on a work
 * folder without qxlocal.ini. Every box the library shows is found from a thread of the
 * test by its dialog class, read back (caption, text, owner, icon) and dismissed with its
 * OK button. The first one is the warning that the host's folder has no qxlocal.ini.
 * On success the last line of its output starts with "passed:".
 *   test_messagebox.exe TPLMERGE.DLL WORK_FOLDER */
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "tplmerge.h"

#define MAX_BOXES 8

struct Box {
  char caption[256];
  char text[1024];
  HWND owner;
  int icon;
};

static struct Box boxes[MAX_BOXES];
static volatile LONG boxCount;
static volatile LONG done;
static HWND host;

struct Search {
  DWORD process;
  HWND found;
};

static BOOL CALLBACK FindBox(HWND w, LPARAM param) {
  struct Search* s = (struct Search*)param;
  DWORD process = 0;
  char cls[64];
  GetWindowThreadProcessId(w, &process);
  if (process == s->process && IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) > 0 &&
      strcmp(cls, "#32770") == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

struct Parts {
  char text[1024];
  int icon;
  HWND ok;
};

static BOOL CALLBACK ReadChild(HWND w, LPARAM param) {
  struct Parts* p = (struct Parts*)param;
  char cls[64], text[1024];
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  if (_stricmp(cls, "Static") == 0) {
    /* A box without an icon may keep the icon control, hidden and empty. */
    if ((GetWindowLongA(w, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      if (IsWindowVisible(w) && SendMessageA(w, STM_GETICON, 0, 0) != 0) p->icon = 1;
    }
    else if (text[0] != '\0' && p->text[0] == '\0') snprintf(p->text, sizeof p->text, "%s", text);
  } else if (_stricmp(cls, "Button") == 0 && GetDlgCtrlID(w) == IDOK) {
    p->ok = w;
  }
  return TRUE;
}

/* Finds each box of this process, records it and presses its OK button. */
static DWORD WINAPI Watcher(LPVOID unused) {
  (void)unused;
  const DWORD deadline = GetTickCount() + 60000;
  HWND last = NULL;
  while (!done && GetTickCount() < deadline) {
    struct Search s = {GetCurrentProcessId(), NULL};
    EnumWindows(FindBox, (LPARAM)&s);
    if (s.found == NULL || s.found == last) {
      Sleep(50);
      continue;
    }
    struct Parts p;
    memset(&p, 0, sizeof p);
    EnumChildWindows(s.found, ReadChild, (LPARAM)&p);
    if (boxCount < MAX_BOXES) {
      struct Box* b = &boxes[boxCount];
      GetWindowTextA(s.found, b->caption, sizeof b->caption);
      snprintf(b->text, sizeof b->text, "%s", p.text);
      b->owner = GetWindow(s.found, GW_OWNER);
      b->icon = p.icon;
      InterlockedIncrement(&boxCount);
    }
    last = s.found;
    if (p.ok != NULL) SendMessageA(p.ok, BM_CLICK, 0, 0);
    else PostMessageA(s.found, WM_COMMAND, IDOK, 0);
  }
  return 0;
}

static void* At(HMODULE lib, int ordinal) { return (void*)GetProcAddress(lib, MAKEINTRESOURCEA(ordinal)); }

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: test_messagebox TPLMERGE.DLL WORK_FOLDER\n");
    return 2;
  }
  HMODULE lib = LoadLibraryA(argv[1]);
  if (lib == NULL) {
    fprintf(stderr, "cannot load %s: error %lu\n", argv[1], (unsigned long)GetLastError());
    return 1;
  }
  __typeof__(SetApplicationHandle)* setApplicationHandle = (__typeof__(SetApplicationHandle)*)At(lib, 20);
  __typeof__(RestoreApplicationHandle)* restoreApplicationHandle = (__typeof__(RestoreApplicationHandle)*)At(lib, 21);
  __typeof__(OpenDB)* openDB = (__typeof__(OpenDB)*)At(lib, 22);
  __typeof__(CloseDB)* closeDB = (__typeof__(CloseDB)*)At(lib, 23);

  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(NULL);
  wc.lpszClassName = "TplmergeTestHost";
  RegisterClassA(&wc);
  host = CreateWindowExA(0, wc.lpszClassName, "Praxis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, NULL,
                         NULL, wc.hInstance, NULL);
  if (host == NULL) {
    fprintf(stderr, "no window: is there a display? (error %lu)\n", (unsigned long)GetLastError());
    return 1;
  }
  setApplicationHandle(host);

  HANDLE watcher = CreateThread(NULL, 0, Watcher, NULL, 0, NULL);
  const BOOL opened = openDB(argv[2]);
  done = 1;
  WaitForSingleObject(watcher, INFINITE);
  closeDB();
  restoreApplicationHandle();

  char exe[MAX_PATH];
  GetModuleFileNameA(NULL, exe, sizeof exe);
  *(strrchr(exe, '\\') + 1) = '\0';
  char warning[MAX_PATH + 64];
  snprintf(warning, sizeof warning, "%sqxlocal.ini wurde nicht gefunden!", exe);

  int failures = 0;
  for (LONG i = 0; i < boxCount; ++i)
    printf("box %ld: caption \"%s\", text \"%s\", owner %s, %s\n", (long)i + 1, boxes[i].caption, boxes[i].text,
           boxes[i].owner == host ? "the host's window" : "another window", boxes[i].icon ? "an icon" : "no icon");
  if (opened) {
    fprintf(stderr, "OpenDB answered true without qxlocal.ini\n");
    ++failures;
  }
  if (boxCount < 2) {
    fprintf(stderr, "%ld boxes shown, at least the warning and the failure of the start-up expected\n",
            (long)boxCount);
    return 1;
  }
  if (strcmp(boxes[0].caption, "Warnung") != 0 || strcmp(boxes[0].text, warning) != 0 || boxes[0].icon) {
    fprintf(stderr, "the first box is not the warning \"%s\" without an icon\n", warning);
    ++failures;
  }
  for (LONG i = 0; i < boxCount; ++i) {
    if (boxes[i].owner != host) {
      fprintf(stderr, "box %ld does not belong to the host's window\n", (long)i + 1);
      ++failures;
    }
  }
  /* The start-up's own failure (a work folder without qxlocal.ini names no database
   * folder) carries the stop icon. */
  const struct Box* last = &boxes[boxCount - 1];
  if (strcmp(last->caption, "TRohtextReplace::OpenDatabase") != 0 ||
      strncmp(last->text, "Das Datenbankverzeichnis existiert nicht!", 41) != 0 || !last->icon) {
    fprintf(stderr, "the last box is not the failure of the start-up with its icon\n");
    ++failures;
  }
  DestroyWindow(host);
  /* The program runs inside a desktop of its own, whose exit status is not its own. */
  if (failures == 0) printf("passed: %ld boxes read back and dismissed\n", (long)boxCount);
  return failures != 0;
}
