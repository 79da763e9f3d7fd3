// Shared test helpers.
#include "tests/support/test_windows.h"

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_objects.h"

namespace test {

void EnsureSkin() {
  static bool built = false;
  if (built) return;
  built = true;
  CreateSkinObjects();
  InitDrawingResources();
}

namespace {

const char* TestWindowClass() {
  static const char kName[] = "SkinTestWindow";
  static bool registered = false;
  if (!registered) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    windowClass.lpszClassName = kName;
    registered = RegisterClassA(&windowClass) != 0;
  }
  return kName;
}

}  // namespace

TestWindow::TestWindow(int x, int y, int width, int height, DWORD style, const char* caption)
    : window_(CreateWindowExA(0, TestWindowClass(), caption, style, x, y, width, height, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr)) {}

TestWindow::~TestWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
}

void PumpMessages(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (milliseconds) Sleep(1);
  } while (GetTickCount() - start < milliseconds);
}

Pixels ReadPixels(HDC dc, int x, int y, int width, int height) {
  Pixels pixels;
  pixels.width = width;
  pixels.height = height;
  pixels.data.resize(static_cast<size_t>(width * height));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC copy = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(copy, section);
  BitBlt(copy, 0, 0, width, height, dc, x, y, SRCCOPY);
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  for (size_t i = 0; i < pixels.data.size(); ++i) pixels.data[i] = source[i] & 0xFFFFFF;
  SelectObject(copy, old);
  DeleteDC(copy);
  DeleteObject(section);
  return pixels;
}

Pixels ReadBitmap(HBITMAP bitmap) {
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  Pixels pixels = ReadPixels(dc, 0, 0, info.bmWidth, info.bmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

}  // namespace test
