// A real window attached to the skin, with a previous procedure that
// records what the frame procedure hands on to it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace skin {
struct WindowRecord;
}

namespace test {

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Runs in the window's own procedure after a message is recorded: a value
// answers the message in place of the usual handling, nothing lets it run.
using MessageHook = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// The arguments of AttachWindow; what is not set is not given, as the
// engine's defaults have it.
struct AttachOptions {
  std::optional<std::int32_t> banner, status;
  std::optional<bool> minimize, maximize;
  bool help = false, mainMenu = false, sizable = false;

  AttachOptions& Banner(std::optional<std::int32_t> height) {
    banner = height;
    return *this;
  }
  AttachOptions& Status(std::optional<std::int32_t> height) {
    status = height;
    return *this;
  }
  AttachOptions& Minimize(std::optional<bool> wanted) {
    minimize = wanted;
    return *this;
  }
  AttachOptions& Maximize(std::optional<bool> wanted) {
    maximize = wanted;
    return *this;
  }
  AttachOptions& Help(bool wanted = true) {
    help = wanted;
    return *this;
  }
  AttachOptions& MainMenu(bool wanted = true) {
    mainMenu = wanted;
    return *this;
  }
  AttachOptions& Sizable(bool wanted = true) {
    sizable = wanted;
    return *this;
  }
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

  // AttachWindow through the skin object: window.Attach(), or with what a
  // test wants, window.Attach(AttachOptions().Sizable()).
  bool Attach(const AttachOptions& options = AttachOptions());

  // What reached the window's own procedure, oldest first.
  const std::vector<RecordedMessage>& messages() const;
  void ClearMessages();
  // The system commands that reached it (wParam of WM_SYSCOMMAND).
  std::vector<WPARAM> SystemCommands() const;
  int CountOf(UINT message) const;

  // What the window's own procedure does besides recording (see
  // MessageHook); an empty hook removes it.
  void SetHook(MessageHook hook);

  // Clicks the drawn close button, which the render places at the right end
  // of the banner, and tells whether the SC_CLOSE it posts arrived.
  bool CloseButtonClicks();

 private:
  HWND window_;
};

// A visible popup window attached with the main window's layout unless
// told otherwise (banner 80, status bar 26, minimise and help buttons, no
// maximise), for tests of what the frame draws and keeps.
class AttachedFrame : public AttachedWindow {
 public:
  struct Options {
    int x = 100, y = 100, width = 623, height = 462;
    int banner = 80, status = 26;
    bool minimize = true, maximize = false, help = true, mainMenu = false;
    bool sizable = false;
    const char* caption = "";
  };
  explicit AttachedFrame(const Options& options);
  // The window's entry in the registry.
  skin::WindowRecord& record() const;
};

// Sends a mouse message with client coordinates.
LRESULT SendMouse(HWND window, UINT message, int x, int y, WPARAM keys = 0);

}  // namespace test
