// Owners of the handles that are not GDI's: a kernel handle (a thread, a
// file, an event) closed, a windows hook unhooked, a window the program
// made for itself destroyed, when the owner goes.
#pragma once

#include <windows.h>

#include "win32/scoped_gdi.h"

namespace win32 {

struct KernelHandleTraits {
  using Handle = HANDLE;
  static void Free(HANDLE handle) { CloseHandle(handle); }
};
using ScopedHandle = UniqueHandle<KernelHandleTraits>;

// CreateFile fails as INVALID_HANDLE_VALUE: this makes that null.
inline HANDLE ValidFile(HANDLE file) { return file == INVALID_HANDLE_VALUE ? nullptr : file; }

struct HookTraits {
  using Handle = HHOOK;
  static void Free(HHOOK hook) { UnhookWindowsHookEx(hook); }
};
using ScopedHook = UniqueHandle<HookTraits>;

struct WindowTraits {
  using Handle = HWND;
  static void Free(HWND window) { DestroyWindow(window); }
};
using ScopedWindow = UniqueHandle<WindowTraits>;

}  // namespace win32
