// What the engine keeps about each window it works on, in its own memory and
// keyed by window handle. Window properties name the same values for
// whoever reads them, but any program on the desktop can write a window's
// properties: the engine never calls, deletes, selects or indexes through a
// value it reads back from one.
#pragma once

#include <windows.h>

#include <set>

#include "skin/core/frame_settings.h"
#include "skin/core/render_cache.h"
#include "skin/core/window_registry.h"

namespace skin {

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
