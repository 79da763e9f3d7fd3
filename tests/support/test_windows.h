// Helpers shared by the tests: the skin built once per test process, real
// windows that are destroyed at the end of a test, message pumping and
// pixel reading.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace test {

// Creates the skin objects and the drawing resources once for the process.
void EnsureSkin();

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

// Dispatches the messages waiting in the queue, and for at least the given
// time those that arrive.
void PumpMessages(DWORD milliseconds = 0);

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
