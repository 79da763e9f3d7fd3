// Registering window classes of this module.
#pragma once

#include <windows.h>

namespace win32 {

// Registers a class of this module with the system's cursor `cursor` and a
// background brush of the system colour `backgroundColour` (COLOR_...).
// False when the system refuses it (a class of that name already counts as
// refused, as RegisterClassEx does).
bool RegisterWindowClass(const char* name, WNDPROC procedure, LPCSTR cursor, int backgroundColour,
                         UINT style = 0);

}  // namespace win32
