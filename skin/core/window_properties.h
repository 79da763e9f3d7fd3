// The window properties the engine keeps its per-window state in: the names,
// and reading and writing them as pointer-sized integers (absent reads 0).
#pragma once

#include <windows.h>

#include <cstdint>

namespace skin {

namespace prop {

// On every window the engine subclassed: its previous window procedure.
inline constexpr char kPreviousProc[] = "Pallidrex_WndProc";

// On attached windows.
inline constexpr char kBannerHeight[] = "Quelt_BannerHeight";
inline constexpr char kStatusHeight[] = "Quelt_StatusHeight";
inline constexpr char kRegistryIndex[] = "Quelt_DUIIndex";
inline constexpr char kHasMaximizeBox[] = "Quelt_MaximizeBox";
inline constexpr char kMaximized[] = "Quelt_Maximize";
inline constexpr char kSizable[] = "Quelt_bSizeBox";
inline constexpr char kMinWidth[] = "Quelt_MinWidth";
inline constexpr char kMinHeight[] = "Quelt_MinHeight";
inline constexpr char kMinimized[] = "Quelt_bMinimize";
inline constexpr char kPageWindow[] = "Quelt_hWndChild";
inline constexpr char kTrackingLeave[] = "Quelt_bTracking";
inline constexpr char kHelpRoutine[] = "Quelt_Event_HelpClick";
inline constexpr char kMainMenuRoutine[] = "Quelt_Event_MainMenuClick";

// The render caches of attached windows and the size they were made for.
inline constexpr char kCacheDC[] = "QueltCacheDC";
inline constexpr char kCacheBitmap[] = "QueltCacheBitmap";
inline constexpr char kCacheOldBitmap[] = "QueltCacheOldBitmap";
inline constexpr char kBackDC[] = "QueltBackDC";
inline constexpr char kBackBitmap[] = "QueltBackBitmap";
inline constexpr char kBackOldBitmap[] = "QueltBackOldBitmap";
inline constexpr char kCacheWidth[] = "Quelt_nWidth";
inline constexpr char kCacheHeight[] = "Quelt_nHeight";

// On skinned buttons.
inline constexpr char kControlKind[] = "Quelt_WindowType";
inline constexpr char kChecked[] = "Quelt_bCheck";
inline constexpr char kTrackingHover[] = "Quelt_bTrackMouseEvent";
inline constexpr char kDrawState[] = "Quelt_DrawState";

}  // namespace prop

// The key to pass for a property name: its global atom. A property set by
// name is the property of that atom, and passing the atom saves the atom
// lookup each call by name makes (a server round trip under Wine, where it
// doubled the cost of every read). Falls back to the name when no atom can
// be had.
LPCSTR PropKey(const char* name);

inline std::intptr_t ReadProp(HWND window, const char* name) {
  return reinterpret_cast<std::intptr_t>(GetPropA(window, PropKey(name)));
}

inline void WriteProp(HWND window, const char* name, std::intptr_t value) {
  SetPropA(window, PropKey(name), reinterpret_cast<HANDLE>(value));
}

inline void DeleteProp(HWND window, const char* name) { RemovePropA(window, PropKey(name)); }

// The longest length a window's property may give: the largest coordinate
// a window can have.
inline constexpr std::int32_t kLongestLength = 32767;

// A length kept in a property (a height, a minimum size), held to 0 ..
// kLongestLength: any program can write the property, and sums of lengths
// must not overflow.
inline std::int32_t ReadLengthProp(HWND window, const char* name) {
  const std::intptr_t value = ReadProp(window, name);
  if (value < 0) return 0;
  return value > kLongestLength ? kLongestLength : static_cast<std::int32_t>(value);
}

// A handle or routine kept in a property.
template <typename Handle>
Handle ReadPropAs(HWND window, const char* name) {
  return reinterpret_cast<Handle>(GetPropA(window, PropKey(name)));
}

template <typename Handle>
void WritePropAs(HWND window, const char* name, Handle value) {
  SetPropA(window, PropKey(name), reinterpret_cast<HANDLE>(value));
}

}  // namespace skin
