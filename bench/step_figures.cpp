// What each step a render needs costs alone, at the sizes of the resize
// figures: the platform's share of a render, below which no frame gets.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>

#include "bench/bench_windows.h"
#include "bench/figures.h"
#include "bench/measuring.h"
#include "bench/screen.h"
#include "skin/core/background.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/frame/frame_geometry.h"
#include "skin/frame/item_drawing.h"
#include "skin/frame/rendering.h"
#include "win32/scoped_handle.h"
#include "win32/text_conversion.h"
#include "win32/window_class.h"

namespace bench {
namespace {

constexpr int kRounds = 5;
// Each round repeats a step for about this long, and at least once.
constexpr double kRoundMs = 60;
constexpr int kMostRepetitions = 500;
constexpr char kPlainClass[] = "BenchPlainWindow";
constexpr int kBannerHeight = 80;
constexpr double kMicroseconds = 1000;

// Milliseconds per call, one value per round; the repetitions per round
// follow from one call timed first.
Series Step(const std::function<void()>& work) {
  const double start = NowMs();
  work();
  const double once = std::max(NowMs() - start, 0.001);
  const int repetitions = std::clamp(int(kRoundMs / once), 1, kMostRepetitions);
  Series series;
  series.values = MeasureRounds(kRounds, repetitions, work);
  return series;
}

// What a window that paints nothing is like besides, as bits: the drawn
// frame's window has the system frame's style, a client area covering all
// of it, and a rounded region set at every size.
using PlainKind = LONG_PTR;
constexpr PlainKind kPopup = 0;
constexpr PlainKind kFramedStyle = 1;
constexpr PlainKind kRoundRegion = 2;

void SetRoundRegion(HWND window, int width, int height) {
  HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, skin::frame::kCornerEllipse,
                                   skin::frame::kCornerEllipse);
  if (!SetWindowRgn(window, region, FALSE)) DeleteObject(region);
}

// A window that paints nothing: its paint only validates, nothing erases.
LRESULT CALLBACK PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrA(
          window, GWLP_USERDATA,
          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
      break;
    // The rectangle is left as it came: the client area is the whole window.
    case WM_NCCALCSIZE: return 0;
    case WM_NCPAINT: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE:
      if (GetWindowLongPtrA(window, GWLP_USERDATA) & kRoundRegion) {
        SetRoundRegion(window, LOWORD(lParam), HIWORD(lParam));
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

win32::ScopedWindow PlainWindow(SIZE size, PlainKind kind) {
  static const bool registered =
      win32::RegisterWindowClass(kPlainClass, PlainProc, IDC_ARROW, COLOR_BTNFACE);
  (void)registered;
  const DWORD style = kind & kFramedStyle ? WS_OVERLAPPEDWINDOW : WS_POPUP;
  HWND window = CreateWindowExA(0, kPlainClass, "", style, 0, 0, size.cx, size.cy, nullptr, nullptr,
                                GetModuleHandleA(nullptr), reinterpret_cast<void*>(kind));
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  PumpFor(100);
  return win32::ScopedWindow(window);
}

// The driver's resize step (new size, paint, pump, one pixel read) between
// (W-1)x(H-1) and WxH.
Series PlainResizeSteps(SIZE size, PlainKind kind) {
  win32::ScopedWindow window = PlainWindow(size, kind);
  const POINT probe = ProbeIn(size.cx, size.cy);
  bool smaller = false;
  return Step([&] {
    smaller = !smaller;
    SetWindowPos(window.get(), nullptr, 0, 0, size.cx - (smaller ? 1 : 0),
                 size.cy - (smaller ? 1 : 0), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(window.get());
    PumpMessages();
    ScreenPixel(probe);
  });
}

void PrintStep(const std::string& what, SIZE size, const Series& series) {
  PrintFigure("step " + what + " " + SizeText(size.cx, size.cy), "ms", series);
}

void StepsAt(SIZE size) {
  const int w = size.cx, h = size.cy;
  win32::ScopedWindow window = PlainWindow(size, kPopup);
  const win32::ScopedWindowDC screen(window.get());
  win32::ScopedMemoryDC memory(screen.get());
  win32::ScopedMemoryDC other(screen.get());
  win32::ScopedBitmap kept(CreateCompatibleBitmap(screen.get(), w, h));
  win32::ScopedBitmap keptOther(CreateCompatibleBitmap(screen.get(), w, h));
  win32::ScopedSelection selected(memory.get(), kept.get());
  win32::ScopedSelection selectedOther(other.get(), keptOther.get());
  PatBlt(memory.get(), 0, 0, w, h, WHITENESS);
  PatBlt(other.get(), 0, 0, w, h, BLACKNESS);
  win32::ScopedMemoryDC scratch(screen.get());

  PrintStep("new bitmap, never touched", size, Step([&] {
              win32::ScopedBitmap fresh(CreateCompatibleBitmap(screen.get(), w, h));
              win32::ScopedSelection in(scratch.get(), fresh.get());
            }));
  PrintStep("new bitmap, made and filled once", size, Step([&] {
              win32::ScopedBitmap fresh(CreateCompatibleBitmap(screen.get(), w, h));
              win32::ScopedSelection in(scratch.get(), fresh.get());
              PatBlt(scratch.get(), 0, 0, w, h, WHITENESS);
            }));
  PrintStep("fill of a kept bitmap", size,
            Step([&] { PatBlt(memory.get(), 0, 0, w, h, BLACKNESS); }));
  PrintStep("whole-size BitBlt, memory to memory", size,
            Step([&] { BitBlt(other.get(), 0, 0, w, h, memory.get(), 0, 0, SRCCOPY); }));
  PrintStep("GDI+ graphics on a DC, made and deleted", size,
            Step([&] { win32::ScopedGraphics graphics(memory.get()); }));
  PrintStep("SetWindowRgn, rounded corners", size,
            Step([&] { SetRoundRegion(window.get(), w, h); }));
  SetWindowRgn(window.get(), nullptr, FALSE);
  PrintStep("whole-window BitBlt to the window DC", size,
            Step([&] { BitBlt(screen.get(), 0, 0, w, h, memory.get(), 0, 0, SRCCOPY); }));
  const POINT probe = ProbeIn(w, h);
  PrintStep("whole-window BitBlt reaching the screen", size, Step([&] {
              BitBlt(screen.get(), 0, 0, w, h, memory.get(), 0, 0, SRCCOPY);
              PumpMessages();
              ScreenPixel(probe);
            }));
  window.reset();
  // The platform's own resize step, and what the drawn frame's kind of
  // window adds to it.
  PrintStep("resize step, window painting nothing", size, PlainResizeSteps(size, kPopup));
  PrintStep("resize step, framed style, all client, no paint", size,
            PlainResizeSteps(size, kFramedStyle));
  PrintStep("resize step, as above with rounded region", size,
            PlainResizeSteps(size, kFramedStyle | kRoundRegion));
}

// Steps whose cost does not grow with the window.
void FixedSteps() {
  const SIZE size = kFigureSizes[0];
  win32::ScopedWindowDC screen(nullptr);
  win32::ScopedMemoryDC memory(screen.get());
  win32::ScopedBitmap bitmap(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
  win32::ScopedSelection selected(memory.get(), bitmap.get());
  win32::ScopedGraphics graphics(memory.get());
  const std::wstring title = win32::AnsiToWide(win32::Utf8ToAnsi(kMainWindowCaption).c_str());
  PrintFigure("step one halo text, the title", "us",
              Scaled(Step([&] {
                       skin::DrawHaloText(memory.get(), graphics.get(), title,
                                          skin::Resources().CaptionFont,
                                          skin::frame::kTitleTextXAfterIcon,
                                          skin::frame::kTitleTextY, 0, 0, nullptr);
                       gdip::GdipFlush(graphics.get(), Gdiplus::FlushIntentionSync);
                     }),
                     kMicroseconds));
  GpImage* picture = skin::g_skinImage->operations->GetImage(skin::g_skinImage);
  const float pictureWidth = float(skin::g_background.BackgroundWidth);
  const float height = float(kBannerHeight + skin::frame::kBannerFadeHeight);
  PrintFigure("step banner picture, GDI+ unscaled", "us",
              Scaled(Step([&] {
                       skin::DrawImagePart(graphics.get(), picture, float(size.cx) - pictureWidth,
                                           0, pictureWidth, height, 0, 0, pictureWidth, height);
                       gdip::GdipFlush(graphics.get(), Gdiplus::FlushIntentionSync);
                     }),
                     kMicroseconds));
}

// The whole render the steps add up to, for comparison: the drawn frame
// rendered anew (new caches) at that size.
void ForcedRenderAt(SIZE size) {
  auto window = MakeDrawnWindow({0, 0, int(size.cx), int(size.cy)});
  PumpFor(100);
  PrintFigure("frame forced render " + SizeText(size.cx, size.cy), "ms",
              Step([&] { skin::RenderFrame(window->get(), true); }));
}

}  // namespace

void StepFigures() {
  PrepareDrawnFrame();
  FixedSteps();
  for (const SIZE size : kFigureSizes) {
    StepsAt(size);
    ForcedRenderAt(size);
  }
}

}  // namespace bench
