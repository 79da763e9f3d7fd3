// The owner of a window the program made for itself: destroyed when it goes.
#pragma once

#include <windows.h>

#include "win32/scoped_gdi.h"

namespace win32 {

struct WindowTraits {
  using Handle = HWND;
  static void Free(HWND window) { DestroyWindow(window); }
};
using ScopedWindow = UniqueHandle<WindowTraits>;

}  // namespace win32
