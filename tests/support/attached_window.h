// A real window attached to the skin, with a previous procedure that
// records what the frame procedure hands on to it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace test {

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A top-level window whose own procedure records every message it gets and
// passes it to DefWindowProc, except the ones that would start a modal loop
// or end the window (SC_SIZE, SC_MOVE, SC_CLOSE system commands and
// WM_NCLBUTTONDOWN), which it only records. Attach it with
// Attach(); it is destroyed at the end of the scope.
class AttachedWindow {
 public:
  explicit AttachedWindow(int x = 100, int y = 100, int width = 623, int height = 462,
                          DWORD style = WS_OVERLAPPEDWINDOW);
  ~AttachedWindow();
  AttachedWindow(const AttachedWindow&) = delete;
  AttachedWindow& operator=(const AttachedWindow&) = delete;

  HWND get() const { return window_; }
  // The render caches: the finished frame, and the frame without title and
  // items.
  HDC cache() const;
  HDC back() const;

  // AttachWindow through the skin object with these arguments.
  bool Attach(std::optional<std::int32_t> banner = std::nullopt,
              std::optional<std::int32_t> status = std::nullopt,
              std::optional<bool> minimize = std::nullopt,
              std::optional<bool> maximize = std::nullopt, bool help = false,
              bool mainMenu = false, bool sizable = false);

  // What reached the window's own procedure, oldest first.
  const std::vector<RecordedMessage>& messages() const;
  void ClearMessages();
  // The system commands that reached it (wParam of WM_SYSCOMMAND).
  std::vector<WPARAM> SystemCommands() const;
  int CountOf(UINT message) const;

 private:
  HWND window_;
};

// Sends a mouse message with client coordinates.
LRESULT SendMouse(HWND window, UINT message, int x, int y, WPARAM keys = 0);

}  // namespace test
