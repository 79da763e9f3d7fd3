// The windows the figures drive, through the same driver code: the drawn
// frame, set up as the program's main window is, and the native yardstick,
// a window whose frame the system draws and whose client is painted from a
// bitmap.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "win32/scoped_gdi.h"
#include "win32/scoped_handle.h"

namespace bench {

// The main window's caption (UTF-8), which every window of the figures
// carries.
inline constexpr char kMainWindowCaption[] = "穿越火线杀敌图标";

// The sizes the resize, memory and step figures are taken at: the main
// window's, a full-HD desktop's work area, and a 4K screen.
inline constexpr SIZE kFigureSizes[] = {{623, 462}, {1920, 1040}, {3840, 2160}};

// The pixel a figure reads back from a window of that size (window
// coordinates): inside the bottom-right corner, in what a new size changes,
// clear of the rounded corner and of any system frame.
inline POINT ProbeIn(int width, int height) {
  constexpr int kInset = 16;
  return {width - kInset, height - kInset};
}

struct Placement {
  int x, y, width, height;
};

class BenchWindow {
 public:
  virtual ~BenchWindow();
  HWND get() const { return window_.get(); }
  // What the window means to show at a point of the window (window
  // coordinates), read from its own back buffer; CLR_INVALID where the
  // system draws (the native frame).
  virtual COLORREF OwnPixel(POINT at) const = 0;
  // The box, in window coordinates, that lights up under the mouse.
  virtual RECT HoverBox() const = 0;

 protected:
  // The icons outlive the window that shows them.
  win32::ScopedIcon smallIcon_, bigIcon_;
  win32::ScopedWindow window_;
  // The program's caption and icons, as the main window has them.
  void TakeMainWindowLook();
};

// Caption, icons, status text, one tab with its icon and the background
// picture (set once for the process, see PrepareDrawnFrame), sized and
// shown. The frame's own button, the close button, is the hover box.
std::unique_ptr<BenchWindow> MakeDrawnWindow(const Placement& placement);

// The skin objects, the drawing resources and the background picture, once.
void PrepareDrawnFrame();

// How the native yardstick keeps its client bitmap.
enum class NativeBitmap {
  kKept,   // made once, as large as the largest size the figure uses
  kRemade  // a new one of the client's size at every size, filled anew
};

// A WS_OVERLAPPEDWINDOW window of the same caption and icons. With a
// hover button it holds an owner-drawn button at the top right of its
// client, drawn lit while the mouse is over it: the hover box.
std::unique_ptr<BenchWindow> MakeNativeWindow(const Placement& placement, NativeBitmap bitmap,
                                              SIZE largest, bool hoverButton = false);

// One kind of window as the figures name it.
struct Subject {
  const char* name;
  std::function<std::unique_ptr<BenchWindow>(const Placement&, SIZE largest)> make;
};
Subject DrawnSubject();
Subject NativeSubject(NativeBitmap bitmap);

}  // namespace bench
