// The skin engine's public face: one object whose table holds the twenty
// operations the application calls, in a fixed slot order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "skin/core/window_registry.h"
#include "win32/gdiplus_flat.h"

namespace skin {

struct SkinManager;

// The colour SetFaceColor takes for "the system's button face".
inline constexpr COLORREF kSystemFaceColor = 0xFFFFFFFF;

// Optional arguments are std::optional: empty means "not given", and the
// operation's default replaces it. Texts are in the system code page.
struct SkinOperations {
  void (*Destroy)(SkinManager* self);                                          // 0
  SkinManager* (*Copy)(const SkinManager* self);                               // 1
  bool (*SetBackgroundImageFromBytes)(const void* data, std::size_t size);     // 2
  bool (*SetBackgroundImageFromFile)(const char* path);                        // 3
  void (*RefreshBackground)();                                                 // 4
  COLORREF (*GetImageAverageColor)(GpImage* image);                            // 5
  bool (*SetBackgroundColor)(COLORREF color);                                  // 6
  bool (*AttachWindow)(HWND window, std::optional<std::int32_t> bannerHeight,  // 7
                       std::optional<std::int32_t> statusHeight, std::optional<bool> minimizeBox,
                       std::optional<bool> maximizeBox, bool helpButton, bool mainMenuButton,
                       bool sizable, std::optional<std::int32_t> minWidth,
                       std::optional<std::int32_t> minHeight);
  void (*SkinChildControls)();                                                    // 8
  void (*RedrawAllWindows)();                                                     // 9
  void (*SetStatusText)(HWND window, const char* text);                           // 10
  std::int32_t (*AddTab)(HWND window, const char* caption, const void* iconData,  // 11
                         std::size_t iconSize, std::optional<HWND> page,
                         std::optional<EventRoutine> routine);
  std::int32_t (*SelectTab)(HWND window, const char* caption);                       // 12
  std::int32_t (*RemoveTab)(HWND window, const char* caption);                       // 13
  std::int32_t (*AddItem)(WindowRecord& record, std::int32_t type, std::int32_t id,  // 14
                          std::int32_t left, std::int32_t top, std::int32_t width,
                          std::int32_t height, const char* text, std::optional<HICON> icon);
  void (*SetHelpClickHandler)(HWND window, EventRoutine routine);          // 15
  void (*SetMainMenuClickHandler)(HWND window, EventRoutine routine);      // 16
  bool (*EnableSizing)(HWND window, std::optional<std::int32_t> minWidth,  // 17
                       std::optional<std::int32_t> minHeight);
  void (*SetFaceColor)(COLORREF color);  // 18
  COLORREF (*GetFaceColor)();            // 19
};

struct SkinManager {
  const SkinOperations* operations;
};

// The program's one skin object, made by CreateSkinObjects. The engine's own
// parts reach its other operations through it too (the background code asks
// it to redraw all windows): a lower layer calls what the layers above fill
// in, without including them.
extern SkinManager* g_skinManager;

// The operations of the one skin object: Skin().SetFaceColor(0xFFFFFF).
// Before the objects are made and after they are released every operation
// does nothing (and gives 0 or false).
const SkinOperations& Skin();

// Whether the program-wide skin objects exist (made and not yet released):
// the window procedures only pass messages on otherwise.
bool SkinObjectsExist();

}  // namespace skin
