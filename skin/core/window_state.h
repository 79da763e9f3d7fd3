// What the engine keeps about each window it works on, in its own memory and
// keyed by window handle. Window properties name the same values for
// whoever reads them, but any program on the desktop can write a window's
// properties: the engine never calls, deletes, selects or indexes through a
// value it reads back from one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "skin/core/frame_settings.h"
#include "skin/core/render_cache.h"
#include "skin/core/window_registry.h"

namespace skin {

// What an item looked like when the caches were last rendered.
struct ItemLook {
  std::int32_t type, id, left, top, width, height, hot, down, selected, visible;
  HICON icon;
  std::optional<std::string> text;
};

inline bool operator==(const ItemLook& a, const ItemLook& b) {
  return a.type == b.type && a.id == b.id && a.left == b.left && a.top == b.top &&
         a.width == b.width && a.height == b.height && a.hot == b.hot && a.down == b.down &&
         a.selected == b.selected && a.visible == b.visible && a.icon == b.icon && a.text == b.text;
}

// What the caches show besides their size, as the last render drew them,
// and where in them lies what is anchored to an edge (frame/rendering.cpp):
// a new size of the same look is made by moving those parts.
struct KeptLook {
  bool valid = false;
  std::wstring title;
  HICON icon = nullptr;
  bool inactive = false;
  bool sizable = false;
  bool maximized = false;
  const void* picture = nullptr;
  std::vector<ItemLook> items;
  // Rows [0, top) are the banner band, the last `bottom` rows the status
  // band; between them every row is alike.
  int top = 0;
  int bottom = 0;
  // The banner band's columns [0, left) hold what is anchored to the left
  // edge, its last `right` columns what is anchored to the right edge; the
  // rows below it have their last `sideRight` columns anchored right, and
  // the status band its columns [0, statusLeft) anchored left (-1: the
  // status text follows the width).
  int left = 0;
  int right = 0;
  int sideRight = 0;
  int statusLeft = 0;
  // Where the title text may draw.
  RECT titleBox = {0, 0, 0, 0};
};

struct WindowState {
  // The procedure the window had before the engine subclassed it; null for
  // a window the engine never subclassed.
  WNDPROC previousProc = nullptr;
  // The routines of the help and main-menu buttons.
  EventRoutine helpRoutine = nullptr;
  EventRoutine mainMenuRoutine = nullptr;
  // The render caches ("QueltCacheDC" and "QueltBackDC") and the size they
  // were made for; empty until the window is rendered.
  RenderCache front;
  RenderCache back;
  int cacheWidth = 0;
  int cacheHeight = 0;
  // The banner and status heights the caches were rendered with.
  int cacheBanner = 0;
  int cacheStatus = 0;
  // The DPI they were rendered at.
  int cacheDpi = 0;
  // The frame settings (see frame_settings.h), and the names of the
  // properties written for them so far.
  FrameSettings settings;
  std::set<const char*> writtenSettings;
  // What the caches show.
  KeptLook look;
  // What the last render changed on the window, for the caller to repaint.
  win32::ScopedRegion changed;
  // The DPI the window is drawn at once a WM_DPICHANGED gave one; 0 until
  // then (the system's DPI of the window counts).
  int dpi = 0;
  // The lengths the window was attached with, at 96 DPI, for a new DPI to
  // scale again.
  int logicalBanner = 0;
  int logicalStatus = 0;
  int logicalMinWidth = 0;
  int logicalMinHeight = 0;
};

// The engine's state of the window, or null when it keeps none.
WindowState* FindWindowState(HWND window);

// The engine's state of the window, made empty when it keeps none.
WindowState& WindowStateOf(HWND window);

// Forgets the window's state: its caches are released.
void ForgetWindowState(HWND window);

// Gives the window `procedure` and keeps the procedure it replaces, once: a
// window the engine subclassed already keeps what it has. False when the
// window is not one to subclass: not a window of this thread, or the
// system refuses. "Pallidrex_WndProc" names the kept procedure for readers.
bool SubclassOnce(HWND window, WNDPROC procedure);

// Gives the window back the procedure SubclassOnce replaced, when
// `procedure` is still the window's one (a later subclass above it would be
// cut off otherwise). True when it did.
bool RestorePreviousProc(HWND window, WNDPROC procedure);

// Forgets the state of every window that no longer exists.
void ForgetStatesOfDeadWindows();

}  // namespace skin
