// Answers the message boxes a thread shows, the way a user would click
// them, and keeps what they said and how they looked.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

struct SeenMessageBox {
  std::wstring caption;
  std::wstring text;
  HWND owner = nullptr;  // GW_OWNER: null for a box of no window
  RECT place = {};       // on the screen
  // Which of the system's icons it shows (IDI_ERROR, IDI_QUESTION, ...),
  // or null for none.
  LPCSTR icon = nullptr;
  std::vector<int> buttons;  // their ids (IDYES, IDNO, ...), in window order
  int defaultButton = 0;     // the id of the default push button
  bool ownerEnabled = true;  // while it was open
  // The thread's boxes that existed when it was seen, itself included (a
  // box shown from inside another's modal loop: 2).
  int boxesOfThread = 0;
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
  // While held, boxes are neither written down nor answered.
  void Hold(bool held) { held_ = held; }
  // A look at the program while each box is open: the function runs on
  // the thread that calls this (the boxes' thread, inside the box's modal
  // loop), with the box's number (0 for the first seen), before the box is
  // answered. It may pump messages.
  void SetLook(std::function<void(size_t box)> look);
  std::vector<SeenMessageBox> Seen() const;
  // Pumps the GUI thread's messages until this many boxes have been seen,
  // or for the limit at most; the boxes seen.
  std::vector<SeenMessageBox> WaitFor(size_t count, DWORD limitMilliseconds) const;

 private:
  void Watch();
  // Writes down a box seen for the first time and asks for its look.
  void Note(HWND box);
  bool MayAnswer(HWND box) const;
  static LRESULT CALLBACK LookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  DWORD thread_;
  std::atomic<int> button_;
  std::atomic<bool> held_{false};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<SeenMessageBox> seen_;
  std::vector<HWND> noted_;  // in the order seen
  std::vector<HWND> answered_;
  std::vector<size_t> looked_;  // the numbers of the boxes whose look is over
  std::function<void(size_t)> look_;
  HWND lookWindow_ = nullptr;  // of the boxes' thread: the looks are posted to it
  std::thread watcher_;
};

}  // namespace test
