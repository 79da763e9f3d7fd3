// Helpers shared by the tests: the skin built once per test process, real
// windows that are destroyed at the end of a test, message pumping and
// pixel reading.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace skin {
struct SkinItem;
}  // namespace skin

namespace test {

// Creates the skin objects and the drawing resources once for the process.
void EnsureSkin();

// Registers a window class of the test programs once, and gives its name.
const char* RegisterTestClass(const char* name, WNDPROC procedure);

// The item's box and its hit rectangle are (left, top, width, height).
void ExpectBox(const skin::SkinItem& item, int left, int top, int width, int height);

// A top-level window of a plain class (DefWindowProc), destroyed with the
// object.
class TestWindow {
 public:
  TestWindow(int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW,
             const char* caption = "test window");
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

// The left button's byte of this thread's key state (what GetKeyState
// reads) set for the length of a scope; the state before is put back at the
// end. The high bit says the key is down, the low bit only that it was
// pressed an odd number of times (toggled).
inline constexpr BYTE kKeyDown = 0x80;
inline constexpr BYTE kKeyToggled = 0x01;

class LeftButtonKeyState {
 public:
  explicit LeftButtonKeyState(BYTE state);
  ~LeftButtonKeyState();
  LeftButtonKeyState(const LeftButtonKeyState&) = delete;
  LeftButtonKeyState& operator=(const LeftButtonKeyState&) = delete;

 private:
  BYTE saved_[256];
};

// The left button held down, so that a press a test sends counts as a real
// one.
class HeldLeftButton : public LeftButtonKeyState {
 public:
  HeldLeftButton() : LeftButtonKeyState(kKeyDown) {}
};

// The window's rectangle in the client coordinates of its parent.
RECT RectInParent(HWND window);

// Dispatches the messages waiting in the queue, and for at least the given
// time those that arrive.
void PumpMessages(DWORD milliseconds = 0);

// How long a test waits for a state before it gives up: generous for a cold
// Wine on a loaded machine, since a state that comes ends the wait at once.
constexpr DWORD kDefaultWaitLimit = 20000;  // ms

// Pumps this thread's messages until the condition holds or the limit is
// over; whether it holds. The tests' one way to wait: for a state, never
// for a time.
template <typename Condition>
bool PumpUntil(Condition condition, DWORD limitMilliseconds = kDefaultWaitLimit) {
  const DWORD start = GetTickCount();
  while (!condition() && GetTickCount() - start < limitMilliseconds) PumpMessages(10);
  return condition();
}

// Posts a marker to this thread's queue and pumps until it is dispatched:
// what was posted to the thread before it, and what that led to at once
// (a message box, say), has been handled by then. The way to show that
// something did not happen without waiting for a time. Whether the marker
// came within the limit.
bool PumpPastMarker(DWORD limitMilliseconds = kDefaultWaitLimit);

// Counts the WM_ERASEBKGND that one window of this thread is sent while it
// lives (BeginPaint sends it when the update region was invalidated with
// erase). One at a time.
class EraseCounter {
 public:
  explicit EraseCounter(HWND window)
      : hook_(SetWindowsHookExA(WH_CALLWNDPROC, Count, nullptr, GetCurrentThreadId())) {
    window_ = window;
    count_ = 0;
  }
  ~EraseCounter() { UnhookWindowsHookEx(hook_); }
  EraseCounter(const EraseCounter&) = delete;
  EraseCounter& operator=(const EraseCounter&) = delete;
  int count() const { return count_; }

 private:
  static LRESULT CALLBACK Count(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->hwnd == window_ && sent->message == WM_ERASEBKGND) ++count_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline HWND window_ = nullptr;
  static inline int count_ = 0;
  HHOOK hook_;
};

// The pixels of a DC's rectangle as 0x00RRGGBB values, row by row.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> data;
  std::uint32_t at(int x, int y) const { return data[static_cast<size_t>(y * width + x)]; }
};
Pixels ReadPixels(HDC dc, int x, int y, int width, int height);

// The pixels of a bitmap (not selected into any DC).
Pixels ReadBitmap(HBITMAP bitmap);

}  // namespace test

namespace test {

// A mark of the GDI objects in use: Wine reports no counts (GetGuiResources
// gives 0), so the mark is the highest slot of new objects made until every
// freed slot is taken. It grows by one for each object that leaks, and the
// order in which objects were freed does not move it.
unsigned GdiHandleHighWater();

// The process's private bytes (committed private memory).
size_t PrivateBytes();

}  // namespace test
