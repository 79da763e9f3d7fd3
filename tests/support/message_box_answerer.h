// Answers the message boxes a thread shows, the way a user would click
// them, and keeps what they said.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
};

// While it lives, a watcher thread presses the button (IDOK, IDYES, IDNO,
// ...) of every message box (class #32770) the thread shows, once it has
// written down the box's caption and text.
class MessageBoxAnswerer {
 public:
  MessageBoxAnswerer(DWORD thread, int button);
  ~MessageBoxAnswerer();
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

  // The button for the boxes from now on.
  void SetButton(int button) { button_ = button; }
  std::vector<SeenMessageBox> Seen() const;
  // Pumps the GUI thread's messages until this many boxes have been seen,
  // or for the limit at most; the boxes seen.
  std::vector<SeenMessageBox> WaitFor(size_t count, DWORD limitMilliseconds) const;

 private:
  void Watch();

  DWORD thread_;
  std::atomic<int> button_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::vector<HWND> answered_;
  std::thread watcher_;
};

}  // namespace test
