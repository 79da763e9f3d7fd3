// Tracing failures for the debugger.
#include "win32/failure_trace.h"

#include <cstdio>

namespace win32 {

void TraceFailure(const char* what) {
  const DWORD error = GetLastError();
  char line[256];
  std::snprintf(line, sizeof line, "KillIconCatalogue: %s failed (error %lu)\n", what,
                static_cast<unsigned long>(error));
  OutputDebugStringA(line);
}

}  // namespace win32
