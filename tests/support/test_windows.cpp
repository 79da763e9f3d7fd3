// Shared test helpers.
#include "tests/support/test_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin/core/drawing_resources.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"

using namespace skin;

namespace test {

// Builds the skin's shared objects once per test program. The flag is set before the work, so a
// call made during it returns at once.
void EnsureSkin() {
  static bool built = false;
  if (built) return;
  built = true;
  CreateSkinObjects();
  InitDrawingResources();
}

const char* RegisterTestClass(const char* name, WNDPROC procedure) {
  WNDCLASSA windowClass = {};
  // Only the first call for a name registers it; later ones keep the first procedure and ignore
  // the one passed. The name is returned so that the call can stand inside CreateWindowExA's
  // arguments.
  if (!GetClassInfoA(GetModuleHandleA(nullptr), name, &windowClass)) {
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    windowClass.lpszClassName = name;
    RegisterClassA(&windowClass);
  }
  return name;
}

TestWindow::TestWindow(int x, int y, int width, int height, DWORD style, const char* caption)
    : window_(CreateWindowExA(0, RegisterTestClass("SkinTestWindow", DefWindowProcA), caption,
                              style, x, y, width, height, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr)) {}

TestWindow::~TestWindow() {
  // The test may have destroyed the window itself already.
  if (IsWindow(window_)) DestroyWindow(window_);
}

LeftButtonKeyState::LeftButtonKeyState(BYTE state) {
  GetKeyboardState(saved_);
  BYTE changed[256];
  std::copy(std::begin(saved_), std::end(saved_), changed);
  changed[VK_LBUTTON] = state;
  SetKeyboardState(changed);
}

LeftButtonKeyState::~LeftButtonKeyState() { SetKeyboardState(saved_); }

RECT RectInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // The rectangle is mapped as two points, its corners. With the parent's client area at 100,50 on
  // the screen, a window at 110,70 gives left 10 and top 20. Without a parent the screen
  // coordinates stay.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void PumpMessages(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  // The body runs before the time is checked, so 0 milliseconds still empties the queue once,
  // without sleeping.
  do {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (milliseconds) Sleep(1);
  } while (GetTickCount() - start < milliseconds);
}

namespace {

constexpr UINT kMarkerMessage = WM_APP + 0x2A7;
bool g_markerSeen = false;

LRESULT CALLBACK MarkerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kMarkerMessage) {
    g_markerSeen = true;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool PumpPastMarker(DWORD limitMilliseconds) {
  // A message-only window of the first thread that asks, for the process.
  static const HWND window =
      CreateWindowExA(0, RegisterTestClass("SkinTestMarkerWindow", MarkerProc), "", 0, 0, 0, 0, 0,
                      HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
  g_markerSeen = false;
  if (!PostMessageA(window, kMarkerMessage, 0, 0)) return false;
  return PumpUntil([] { return g_markerSeen; }, limitMilliseconds);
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
  // Copying into a 32-bit section gives one pixel layout whatever the format of dc, and bits
  // points straight at its memory.
  HBITMAP section = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC copy = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(copy, section);
  BitBlt(copy, 0, 0, width, height, dc, x, y, SRCCOPY);
  // GDI may batch the BitBlt; without the flush the memory could be read before the copy has been
  // made.
  GdiFlush();
  const auto* source = static_cast<const std::uint32_t*>(bits);
  // The top byte carries no colour and is cleared so that pixels compare equal. The result is
  // 0xRRGGBB, so pure red is 0xFF0000, the reverse of a COLORREF.
  for (size_t i = 0; i < pixels.data.size(); ++i) pixels.data[i] = source[i] & 0xFFFFFF;
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(copy, old);
  DeleteDC(copy);
  DeleteObject(section);
  return pixels;
}

Pixels ReadBitmap(HBITMAP bitmap) {
  BITMAP info;
  GetObjectA(bitmap, sizeof info, &info);
  HDC dc = CreateCompatibleDC(nullptr);
  // A bitmap can be in one DC at a time, so the caller must not have it selected elsewhere. It is
  // taken out again below for later use.
  HGDIOBJ old = SelectObject(dc, bitmap);
  Pixels pixels = ReadPixels(dc, 0, 0, info.bmWidth, info.bmHeight);
  SelectObject(dc, old);
  DeleteDC(dc);
  return pixels;
}

}  // namespace test

namespace test {

void ExpectBox(const SkinItem& item, int left, int top, int width, int height) {
  EXPECT_EQ(item.nLeft, left);
  EXPECT_EQ(item.nTop, top);
  EXPECT_EQ(item.nWidth, width);
  EXPECT_EQ(item.nHeight, height);
  // rcItem can be empty, and the lines below dereference it. A failed ASSERT leaves only this
  // function; the calling test goes on.
  ASSERT_TRUE(item.rcItem);
  EXPECT_EQ(item.rcItem->left, left);
  EXPECT_EQ(item.rcItem->top, top);
  EXPECT_EQ(item.rcItem->right, left + width);
  EXPECT_EQ(item.rcItem->bottom, top + height);
}

unsigned GdiHandleHighWater() {
  // Wine hands out the freed slots first, the last freed first, and fresh
  // ones above every slot used so far only when none is free. A few probes
  // would land on whichever slots were freed last; probes enough to use up
  // every free slot end on fresh ones, whose highest is then the number in
  // use (plus the probes) whatever order the slots were freed in.
  constexpr int kProbes = 4096;  // far above the slots a test program frees
  std::vector<HBRUSH> brushes(kProbes);
  unsigned highest = 0;
  for (HBRUSH& brush : brushes) {
    brush = CreateSolidBrush(RGB(1, 2, 3));
    highest = std::max(highest, static_cast<unsigned>(LOWORD(reinterpret_cast<UINT_PTR>(brush))));
  }
  for (HBRUSH brush : brushes) DeleteObject(brush);
  return highest;
}

// Committed private memory, summed over the address space. Wine 8 reports
// no PrivateUsage, and its PagefileUsage is the resident memory of the whole
// Unix process, whose own allocator keeps freed large blocks.
size_t PrivateBytes() {
  size_t total = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* address = nullptr;
  while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
    // Image and mapped file regions are left out, as are pages that are merely reserved.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    // Stops if the end of the region wraps round the address space, which would otherwise start
    // the walk over.
    if (next <= address) break;
    address = next;
  }
  return total;
}

}  // namespace test
