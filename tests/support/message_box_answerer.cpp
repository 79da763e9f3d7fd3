// The message-box answerer.
#include "tests/support/message_box_answerer.h"

#include <algorithm>

#include "tests/support/test_windows.h"

namespace test {
namespace {

constexpr int kMessageBoxTextId = 0xFFFF;  // the static control with the text
constexpr DWORD kLookEveryMilliseconds = 10;
constexpr int kLongestText = 4096;

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

std::wstring TextOf(HWND window) {
  std::vector<wchar_t> text(kLongestText);
  GetWindowTextW(window, text.data(), kLongestText);
  return text.data();
}

}  // namespace

MessageBoxAnswerer::MessageBoxAnswerer(DWORD thread, int button)
    : thread_(thread), button_(button), watcher_(&MessageBoxAnswerer::Watch, this) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  stop_ = true;
  watcher_.join();
}

std::vector<SeenMessageBox> MessageBoxAnswerer::Seen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

std::vector<SeenMessageBox> MessageBoxAnswerer::WaitFor(size_t count,
                                                        DWORD limitMilliseconds) const {
  PumpUntil([&] { return Seen().size() >= count; }, limitMilliseconds);
  return Seen();
}

void MessageBoxAnswerer::Watch() {
  while (!stop_) {
    std::vector<HWND> boxes;
    EnumThreadWindows(thread_, CollectDialog, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(answered_.begin(), answered_.end(), box) != answered_.end()) continue;
        answered_.push_back(box);
        seen_.push_back({TextOf(box), TextOf(GetDlgItem(box, kMessageBoxTextId))});
      }
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button_.load()), 0);
    }
    Sleep(kLookEveryMilliseconds);
  }
}

}  // namespace test
