/* Lists the windows of the Wine desktop it runs in, for the end-to-end
 * test, in UTF-8: for every visible top-level window a line
 *   window|CLASS|CAPTION
 * and for each of its child windows with a text
 *   child|CLASS|VISIBLE|TEXT
 * (VISIBLE is 1 or 0; a line end inside a text is written as \n), and last
 *   active|CAPTION
 * for the foreground window (an empty caption when there is none). */
#include <windows.h>
#include <stdio.h>

#define LONGEST_TEXT 4096

static void WriteUtf8(const wchar_t* text) {
  char utf8[LONGEST_TEXT * 3];
  wchar_t escaped[LONGEST_TEXT * 2];
  int out = 0;
  for (int i = 0; text[i] && out < LONGEST_TEXT * 2 - 2; ++i) {
    if (text[i] == L'\r') continue;
    if (text[i] == L'\n') {
      escaped[out++] = L'\\';
      escaped[out++] = L'n';
    } else {
      escaped[out++] = text[i];
    }
  }
  escaped[out] = 0;
  WideCharToMultiByte(CP_UTF8, 0, escaped, -1, utf8, sizeof utf8, NULL, NULL);
  fputs(utf8, stdout);
}

static BOOL CALLBACK ListChild(HWND window, LPARAM unused) {
  wchar_t name[256], text[LONGEST_TEXT];
  (void)unused;
  GetClassNameW(window, name, 256);
  if (GetWindowTextW(window, text, LONGEST_TEXT) <= 0) return TRUE;
  fputs("child|", stdout);
  WriteUtf8(name);
  printf("|%d|", IsWindowVisible(window) ? 1 : 0);
  WriteUtf8(text);
  fputs("\n", stdout);
  return TRUE;
}

static BOOL CALLBACK ListWindow(HWND window, LPARAM unused) {
  wchar_t name[256], caption[LONGEST_TEXT];
  (void)unused;
  if (!IsWindowVisible(window)) return TRUE;
  GetClassNameW(window, name, 256);
  GetWindowTextW(window, caption, LONGEST_TEXT);
  fputs("window|", stdout);
  WriteUtf8(name);
  fputs("|", stdout);
  WriteUtf8(caption);
  fputs("\n", stdout);
  EnumChildWindows(window, ListChild, 0);
  return TRUE;
}

int main(void) {
  wchar_t caption[LONGEST_TEXT] = L"";
  HWND active;
  EnumWindows(ListWindow, 0);
  active = GetForegroundWindow();
  if (active) GetWindowTextW(active, caption, LONGEST_TEXT);
  fputs("active|", stdout);
  WriteUtf8(caption);
  fputs("\n", stdout);
  return 0;
}
