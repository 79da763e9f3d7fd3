/* The stand-in installer of the end-to-end test: when it runs it writes an
 * empty file named after itself with ".ran" added, and ends. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR line, int show) {
  wchar_t path[MAX_PATH + 8];
  HANDLE marker;
  (void)instance;
  (void)previous;
  (void)line;
  (void)show;
  if (!GetModuleFileNameW(NULL, path, MAX_PATH)) return 1;
  lstrcatW(path, L".ran");
  marker = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (marker == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(marker);
  return 0;
}
