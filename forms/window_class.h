// Registering the toolkit's window classes.
#pragma once

#include <windows.h>

namespace forms {

// Registers a class of this module with the system's cursor `cursor` and a
// background brush of the system colour `backgroundColour` (COLOR_...).
// False when the system refuses it (a class of that name already counts as
// refused, as RegisterClassEx does).
bool RegisterFormsClass(const char* name, WNDPROC procedure, LPCSTR cursor, int backgroundColour,
                        UINT style = 0);

}  // namespace forms
