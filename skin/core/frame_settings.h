// The frame settings of an attached window (banner and status heights,
// minimum size, sizing, maximised and minimised state): the engine's own
// copies, which renders and the messages of a resize step read, and the
// window properties that name them for readers, written with them.
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

struct FrameSettings {
  std::int32_t banner = 0;
  std::int32_t status = 0;
  std::int32_t minWidth = 0;
  std::int32_t minHeight = 0;
  bool sizable = false;
  bool maximized = false;
  bool minimized = false;
};

// The engine's copies for the window; all 0 for a window it keeps none for.
// No property is read: under Wine each read is a round trip to the server,
// and any program can write one.
FrameSettings SettingsOf(HWND window);

inline std::int32_t BannerHeightOf(HWND window) { return SettingsOf(window).banner; }
inline std::int32_t StatusHeightOf(HWND window) { return SettingsOf(window).status; }

// Each stores the value (lengths held to 0 .. kLongestLength) and writes its
// property ("Quelt_BannerHeight", "Quelt_StatusHeight", "Quelt_MinWidth" and
// "Quelt_MinHeight", "Quelt_bSizeBox", "Quelt_Maximize", "Quelt_bMinimize")
// when the value changed. True when it changed.
bool SetBannerHeight(HWND window, std::int32_t height);
bool SetStatusHeight(HWND window, std::int32_t height);
void SetMinimumSize(HWND window, std::int32_t width, std::int32_t height);
void SetSizable(HWND window, bool sizable);
void SetMaximized(HWND window, bool maximized);
void SetMinimized(HWND window, bool minimized);

}  // namespace skin
