// Messages, screen pixels and mouse input of the benchmark.
#include "bench/screen.h"

#include "bench/measuring.h"
#include "win32/dib_section.h"
#include "win32/scoped_gdi.h"

namespace bench {
namespace {

// Normalised absolute mouse coordinates span the primary screen in 65536
// steps.
constexpr int kAbsoluteSpan = 65536;

// The DC is fetched on the first call and shared by every later read, so callers must not release
// it.
HDC ScreenDC() {
  static HDC screen = GetDC(nullptr);
  return screen;
}

// Wine maps a normalised coordinate back by truncation: rounding up lands on
// the pixel meant.
LONG Normalised(LONG pixel, int extent) {
  // Pixel 1000 of 3840 gives 17066 + 1 = 17067, which truncates back to 1000; 17066 would land on
  // 999.
  return LONG(static_cast<long long>(pixel) * kAbsoluteSpan / extent + 1);
}

}  // namespace

void PumpMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

void PumpFor(DWORD milliseconds) {
  const double end = NowMs() + milliseconds;
  do {
    PumpMessages();
    // Sleeps until input arrives or 1 ms passes, so the loop neither spins nor overruns its end by
    // much.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  } while (NowMs() < end);
  PumpMessages();
}

COLORREF ScreenPixel(POINT at) { return GetPixel(ScreenDC(), at.x, at.y); }

std::vector<COLORREF> ScreenPixels(const RECT& box) {
  const int width = box.right - box.left;
  const int height = box.bottom - box.top;
  std::vector<COLORREF> pixels;
  if (width <= 0 || height <= 0) return pixels;
  void* bits = nullptr;
  win32::ScopedBitmap copy(win32::CreateTopDownSection(ScreenDC(), width, height, &bits));
  win32::ScopedMemoryDC dc(ScreenDC());
  {
    // The inner scope deselects the bitmap before its bits are read.
    win32::ScopedSelection selected(dc.get(), copy.get());
    BitBlt(dc.get(), 0, 0, width, height, ScreenDC(), box.left, box.top, SRCCOPY);
  }
  // GDI may batch the BitBlt; the flush completes it before the section's memory is read directly.
  GdiFlush();
  const auto* source = static_cast<const DWORD*>(bits);
  for (int i = 0; i < width * height; ++i) {
    // 0x00RRGGBB in the section, 0x00BBGGRR as a COLORREF.
    const DWORD p = source[i];
    // GetBValue takes bits 16 to 23, where the section keeps red: 0x00112233 becomes 0x00332211.
    pixels.push_back(RGB(GetBValue(p), GetGValue(p), GetRValue(p)));
  }
  return pixels;
}

double WaitForScreenPixel(POINT at, COLORREF colour, bool equal, double timeoutMs) {
  const double start = NowMs();
  for (;;) {
    PumpMessages();
    // The pixel is read before the time is checked, so even a zero timeout gets one look.
    if ((ScreenPixel(at) == colour) == equal) return NowMs() - start;
    if (NowMs() - start > timeoutMs) return -1;
  }
}

void MoveMouse(POINT to) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dx = Normalised(to.x, GetSystemMetrics(SM_CXSCREEN));
  input.mi.dy = Normalised(to.y, GetSystemMetrics(SM_CYSCREEN));
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof input);
}

void PostMouseMove(POINT to) {
  HWND window = WindowFromPoint(to);
  if (!window) return;
  POINT client = to;
  // WM_MOUSEMOVE carries client coordinates, not screen ones.
  ScreenToClient(window, &client);
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

SIZE DesktopSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

}  // namespace bench
