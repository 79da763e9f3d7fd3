// Finding the DPI the engine draws a window at.
#include "skin/core/dpi.h"

#include "skin/core/window_state.h"

namespace skin {

int DpiOf(HWND window) {
  const WindowState* state = FindWindowState(window);
  if (state && state->dpi > 0) return state->dpi;
  return SystemDpiOfWindow(window);
}

}  // namespace skin
