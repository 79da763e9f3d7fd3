// The owner of a windows hook: unhooked when it goes.
#pragma once

#include <windows.h>

#include "win32/scoped_gdi.h"

namespace win32 {

struct HookTraits {
  using Handle = HHOOK;
  static void Free(HHOOK hook) { UnhookWindowsHookEx(hook); }
};
using ScopedHook = UniqueHandle<HookTraits>;

}  // namespace win32
