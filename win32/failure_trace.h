// Failures the program goes on after: a creation call whose result it does
// not act on leaves a line for the debugger (OutputDebugString; under Wine
// WINEDEBUG=+debugstr shows it), and nothing else happens.
#pragma once

#include <windows.h>

namespace win32 {

// Writes "what failed (error N)" with the thread's last error.
void TraceFailure(const char* what);

// The handle, after tracing its absence when it is null.
template <typename Handle>
Handle Traced(Handle handle, const char* what) {
  if (!handle) TraceFailure(what);
  return handle;
}

}  // namespace win32
