/* Real input for the tests of the library's windows under Wine with a display: the
 * display's pointer moved by xdotool, the mouse buttons and the keys through SendInput, as
 * the user's hardware gives them, from a thread of
 * the test while the library's dialog runs its message loop on the main thread. Every
 * wait has a limit, so that a window that never comes fails the test instead of hanging.
 * Also the windows of the test's process found by their class, and a screenshot of a
 * window from the screen as a BMP file. C and C++. */
#ifndef TPLMERGE_TESTS_REAL_INPUT_H
#define TPLMERGE_TESTS_REAL_INPUT_H

#include <stdio.h>
#include <string.h>
#include <windows.h>

struct ri_search {
  const char* cls;
  HWND found;
};

static BOOL CALLBACK ri_find(HWND w, LPARAM param) {
  struct ri_search* s = (struct ri_search*)param;
  DWORD process = 0;
  char cls[64];
  GetWindowThreadProcessId(w, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(w) && GetClassNameA(w, cls, sizeof cls) > 0 &&
      strcmp(cls, s->cls) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

/* A visible top-level window of this process of class `cls`, or NULL. */
static inline HWND ri_window(const char* cls) {
  struct ri_search s = {cls, NULL};
  EnumWindows(ri_find, (LPARAM)&s);
  return s.found;
}

/* Waits up to `ms` for a visible window of class `cls` that is ready for input (the
 * dialog's loop reads its messages); NULL after the limit. */
static inline HWND ri_wait_window(const char* cls, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    HWND w = ri_window(cls);
    DWORD_PTR result;
    if (w != NULL && SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) return w;
    if (GetTickCount() - start > ms) return NULL;
    Sleep(20);
  }
}

/* Waits up to `ms` until `w` is hidden or gone; 0 after the limit. */
static inline int ri_wait_gone(HWND w, DWORD ms) {
  const DWORD start = GetTickCount();
  while (IsWindow(w) && IsWindowVisible(w)) {
    if (GetTickCount() - start > ms) return 0;
    Sleep(20);
  }
  return 1;
}

static inline void ri_send_mouse(DWORD flags) {
  INPUT in;
  memset(&in, 0, sizeof in);
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  SendInput(1, &in, sizeof in);
}

/* Moves the display's pointer to the screen point (x, y) with xdotool (named in
 * TPLMERGE_XDOTOOL as Wine names the Linux program; Wine starts it) and waits until Wine
 * has it there. The display's pointer is the one Wine reads back: a move through SendInput
 * alone would leave it behind, and its next reading would come in as a jump back. The
 * screen of the Wine desktop starts at the display's origin. */
static inline int ri_move_screen(int x, int y) {
  char tool[MAX_PATH] = "";
  if (GetEnvironmentVariableA("TPLMERGE_XDOTOOL", tool, sizeof tool) == 0 || tool[0] == '\0')
    snprintf(tool, sizeof tool, "Z:\\usr\\bin\\xdotool");
  char cmd[MAX_PATH + 64];
  snprintf(cmd, sizeof cmd, "\"%s\" mousemove %d %d", tool, x, y);
  STARTUPINFOA si;
  PROCESS_INFORMATION pi;
  memset(&si, 0, sizeof si);
  si.cb = sizeof si;
  if (!CreateProcessA(NULL, cmd, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) return 0;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  const DWORD start = GetTickCount();
  for (;;) {
    POINT p;
    if (GetCursorPos(&p) && p.x == x && p.y == y) break;
    if (GetTickCount() - start > 5000) return 0;
    Sleep(5);
  }
  /* GetCursorPos may answer the display's pointer before Wine's input has taken the move
   * in (the desktop's process turns the display's motion into input later, slowly on a busy
   * machine), and the buttons of SendInput go where Wine's input has the pointer: it is put
   * there too, at the same place, so the late motion moves it nowhere. */
  return SetCursorPos(x, y) != 0;
}

/* The point (x, y) of the client area of `w` on the screen. */
static inline POINT ri_screen_point(HWND w, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(w, &p);
  return p;
}

static inline int ri_move(HWND w, int x, int y) {
  const POINT p = ri_screen_point(w, x, y);
  return ri_move_screen(p.x, p.y);
}

static inline void ri_left_down(void) { ri_send_mouse(MOUSEEVENTF_LEFTDOWN); }
static inline void ri_left_up(void) { ri_send_mouse(MOUSEEVENTF_LEFTUP); }

/* A left click at the point (x, y) of the client area of `w`. */
static inline int ri_click(HWND w, int x, int y) {
  if (!ri_move(w, x, y)) return 0;
  ri_left_down();
  ri_left_up();
  return 1;
}

/* A click in the middle of the window `w` (a control). */
static inline int ri_click_control(HWND w) {
  RECT r;
  GetClientRect(w, &r);
  return ri_click(w, r.right / 2, r.bottom / 2);
}

/* A double-click at the point (x, y) of the client area of `w`: the two clicks in one
 * call, stamped with one time, so that a busy machine that delays the caller between them
 * cannot part them into two single clicks. */
static inline int ri_double_click(HWND w, int x, int y) {
  if (!ri_move(w, x, y)) return 0;
  INPUT in[4];
  memset(in, 0, sizeof in);
  const DWORD now = GetTickCount();
  for (int i = 0; i < 4; ++i) {
    in[i].type = INPUT_MOUSE;
    in[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    in[i].mi.time = now;
  }
  return SendInput(4, in, sizeof in[0]) == 4;
}

static inline void ri_key(WORD vk, int up) {
  INPUT in;
  memset(&in, 0, sizeof in);
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = (WORD)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

static inline void ri_press(WORD vk) {
  ri_key(vk, 0);
  ri_key(vk, 1);
}

/* Alt+F4, the keys of the window's close command. */
static inline void ri_alt_f4(void) {
  ri_key(VK_MENU, 0);
  ri_press(VK_F4);
  ri_key(VK_MENU, 1);
}

/* Types ASCII text on the keyboard of the layout in force (letters, digits, blanks and
 * the punctuation it has keys for). */
static inline void ri_type(const char* text) {
  for (; *text != '\0'; ++text) {
    const SHORT k = VkKeyScanA(*text);
    if (k == -1) continue;
    const WORD vk = (WORD)(k & 0xFF);
    const int shift = (k & 0x100) != 0;
    if (shift) ri_key(VK_SHIFT, 0);
    ri_press(vk);
    if (shift) ri_key(VK_SHIFT, 1);
  }
}

/* The window `w` as the screen shows it, written to `path` as a 24-bit BMP file; 0 when
 * the file could not be written. */
static inline int ri_screenshot(HWND w, const char* path) {
  RECT r;
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  HDC screen = GetDC(NULL);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi;
  memset(&bi, 0, sizeof bi);
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, NULL, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const DWORD stride = ((DWORD)width * 3 + 3) & ~3u, size = stride * (DWORD)height;
  BITMAPFILEHEADER fh;
  memset(&fh, 0, sizeof fh);
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof bi.bmiHeader;
  fh.bfSize = fh.bfOffBits + size;
  int ok = 0;
  FILE* f = fopen(path, "wb");
  if (f != NULL) {
    ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&bi.bmiHeader, sizeof bi.bmiHeader, 1, f) == 1 &&
         fwrite(bits, size, 1, f) == 1;
    ok = fclose(f) == 0 && ok;
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(NULL, screen);
  return ok;
}

/* A click on the close button of the caption of `w`: the point of the caption's row,
 * searched from the right, that the window reports as its close button (WM_NCHITTEST,
 * answered by the window's own thread); 0 when there is none. */
static inline int ri_click_close(HWND w) {
  RECT r;
  GetWindowRect(w, &r);
  /* The caption's middle row, just above the client area. */
  const int top = ri_screen_point(w, 0, 0).y - GetSystemMetrics(SM_CYCAPTION) / 2;
  for (int x = r.right - 1; x > r.left; --x) {
    DWORD_PTR hit = HTNOWHERE;
    if (!SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(x, top), SMTO_ABORTIFHUNG, 1000, &hit)) return 0;
    if (hit == HTCLOSE) {
      /* The middle of the button along the row. */
      int left = x;
      while (left > r.left && SendMessageTimeoutA(w, WM_NCHITTEST, 0, MAKELPARAM(left - 1, top), SMTO_ABORTIFHUNG,
                                                  1000, &hit) &&
             hit == HTCLOSE)
        --left;
      if (!ri_move_screen((left + x) / 2, top)) return 0;
      ri_left_down();
      ri_left_up();
      return 1;
    }
  }
  return 0;
}

/* Whether this process has a window of class `cls`, shown or hidden. */
static BOOL CALLBACK ri_find_any(HWND w, LPARAM param) {
  struct ri_search* s = (struct ri_search*)param;
  DWORD process = 0;
  char cls[64];
  GetWindowThreadProcessId(w, &process);
  if (process == GetCurrentProcessId() && GetClassNameA(w, cls, sizeof cls) > 0 && strcmp(cls, s->cls) == 0) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

static inline HWND ri_any_window(const char* cls) {
  struct ri_search s = {cls, NULL};
  EnumWindows(ri_find_any, (LPARAM)&s);
  return s.found;
}

/* The rectangle of the control `child` in the client area of its parent window. */
static inline RECT ri_place(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), (POINT*)&r, 2);
  return r;
}

struct ri_child_search {
  const char* cls;
  const char* text; /* NULL: any */
  HWND found;
};

static BOOL CALLBACK ri_find_child(HWND w, LPARAM param) {
  struct ri_child_search* s = (struct ri_child_search*)param;
  char cls[64], text[256];
  GetClassNameA(w, cls, sizeof cls);
  GetWindowTextA(w, text, sizeof text);
  if (_stricmp(cls, s->cls) == 0 && (s->text == NULL || strcmp(text, s->text) == 0)) {
    s->found = w;
    return FALSE;
  }
  return TRUE;
}

/* The first control below `parent` (at any depth) of class `cls` with the text `text`
 * (NULL: any text), or NULL. */
static inline HWND ri_child(HWND parent, const char* cls, const char* text) {
  struct ri_child_search s = {cls, text, NULL};
  EnumChildWindows(parent, ri_find_child, (LPARAM)&s);
  return s.found;
}

#endif
