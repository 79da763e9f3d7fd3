// Registering window classes.
#include "win32/window_class.h"

namespace win32 {

bool RegisterWindowClass(const char* name, WNDPROC procedure, LPCSTR cursor, int backgroundColour,
                         UINT style) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursorA(nullptr, cursor);
  // The system wants the colour index plus one in place of a brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(backgroundColour + 1));
  windowClass.lpszClassName = name;
  return RegisterClassExA(&windowClass) != 0;
}

}  // namespace win32
