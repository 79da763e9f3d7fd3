// Storing an attached window's frame settings and naming them for readers.
#include "skin/core/frame_settings.h"

#include <algorithm>

#include "skin/core/window_properties.h"
#include "skin/core/window_state.h"

namespace skin {
namespace {

std::int32_t Sane(std::int32_t length) { return std::clamp(length, 0, kLongestLength); }

// Stores `value` in the window's copy and writes its property when the copy
// changes, and the first time the setting is stored (a property written as
// 0 is there for readers, an absent one is not).
template <typename Value>
bool Store(HWND window, Value FrameSettings::*field, Value value, const char* name) {
  WindowState& state = WindowStateOf(window);
  const bool first = state.writtenSettings.insert(name).second;
  const bool changed = state.settings.*field != value;
  if (!first && !changed) return false;
  state.settings.*field = value;
  WriteProp(window, name, static_cast<std::intptr_t>(value));
  return changed;
}

}  // namespace

FrameSettings SettingsOf(HWND window) {
  const WindowState* state = FindWindowState(window);
  return state ? state->settings : FrameSettings{};
}

bool SetBannerHeight(HWND window, std::int32_t height) {
  return Store(window, &FrameSettings::banner, Sane(height), prop::kBannerHeight);
}

bool SetStatusHeight(HWND window, std::int32_t height) {
  return Store(window, &FrameSettings::status, Sane(height), prop::kStatusHeight);
}

void SetMinimumSize(HWND window, std::int32_t width, std::int32_t height) {
  Store(window, &FrameSettings::minWidth, Sane(width), prop::kMinWidth);
  Store(window, &FrameSettings::minHeight, Sane(height), prop::kMinHeight);
}

void SetSizable(HWND window, bool sizable) {
  Store(window, &FrameSettings::sizable, sizable, prop::kSizable);
}

void SetMaximized(HWND window, bool maximized) {
  Store(window, &FrameSettings::maximized, maximized, prop::kMaximized);
}

void SetMinimized(HWND window, bool minimized) {
  Store(window, &FrameSettings::minimized, minimized, prop::kMinimized);
}

}  // namespace skin
