// The engine's per-window state.
#include "skin/core/window_state.h"

#include <unordered_map>

#include "skin/core/window_properties.h"

namespace skin {
namespace {

// Looked up on every forwarded message: a hash map. An entry keeps its
// address until it is erased, so callers keep no pointer to one across code
// that may forget windows (anything that sends a message).
std::unordered_map<HWND, WindowState>& States() {
  static std::unordered_map<HWND, WindowState> states;
  return states;
}

}  // namespace

WindowState* FindWindowState(HWND window) {
  auto& states = States();
  const auto found = states.find(window);
  return found == states.end() ? nullptr : &found->second;
}

WindowState& WindowStateOf(HWND window) { return States()[window]; }

void ForgetWindowState(HWND window) { States().erase(window); }

bool SubclassOnce(HWND window, WNDPROC procedure) {
  if (!IsWindowOfThisThread(window)) return false;
  if (const WindowState* state = FindWindowState(window); state && state->previousProc) return true;
  const auto current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  // Ours already, with the one before it unknown: forwarding to ourselves
  // would never end.
  if (current == procedure) return false;
  // SetWindowLongPtrA is SetWindowLongA on 32-bit and keeps the whole
  // address on 64-bit. No window has a null procedure: 0 is a refusal.
  const auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
  if (!previous) return false;
  WindowStateOf(window).previousProc = previous;
  WritePropAs(window, prop::kPreviousProc, previous);
  return true;
}

bool RestorePreviousProc(HWND window, WNDPROC procedure) {
  const WindowState* state = FindWindowState(window);
  if (!state || !state->previousProc) return false;
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC)) != procedure) return false;
  SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state->previousProc));
  return true;
}

void ForgetStatesOfDeadWindows() {
  auto& states = States();
  for (auto entry = states.begin(); entry != states.end();) {
    entry = IsWindow(entry->first) ? std::next(entry) : states.erase(entry);
  }
}

}  // namespace skin
