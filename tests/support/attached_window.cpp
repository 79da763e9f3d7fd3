// Attached test windows with a recording procedure.
#include "tests/support/attached_window.h"

#include <map>

#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace test {
namespace {

std::map<HWND, std::vector<RecordedMessage>>& Recordings() {
  static std::map<HWND, std::vector<RecordedMessage>> recordings;
  return recordings;
}

bool WouldStartModalLoopOrClose(UINT message, WPARAM wParam) {
  if (message == WM_SYSCOMMAND) {
    const WPARAM command = wParam & 0xFFF0;
    return command == SC_SIZE || command == SC_MOVE || command == SC_CLOSE;
  }
  // The system's own handling of a press on the caption or border starts
  // a move or size loop.
  return message == WM_NCLBUTTONDOWN;
}

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto found = Recordings().find(window);
  if (found != Recordings().end()) found->second.push_back({message, wParam, lParam});
  if (WouldStartModalLoopOrClose(message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

AttachedWindow::AttachedWindow(int x, int y, int width, int height, DWORD style) {
  EnsureSkin();
  window_ = CreateWindowExA(0, RegisterTestClass("SkinRecordingTestWindow", RecordingProc), "", style, x, y, width, height, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
  Recordings()[window_];
}

AttachedWindow::~AttachedWindow() {
  if (IsWindow(window_)) DestroyWindow(window_);
  Recordings().erase(window_);
}

bool AttachedWindow::Attach(const AttachOptions& o) {
  return Skin().AttachWindow(window_, o.banner, o.status, o.minimize, o.maximize, o.help,
                             o.mainMenu, o.sizable, std::nullopt, std::nullopt);
}

HDC AttachedWindow::cache() const { return ReadPropAs<HDC>(window_, prop::kCacheDC); }
HDC AttachedWindow::back() const { return ReadPropAs<HDC>(window_, prop::kBackDC); }

const std::vector<RecordedMessage>& AttachedWindow::messages() const {
  return Recordings()[window_];
}

void AttachedWindow::ClearMessages() { Recordings()[window_].clear(); }

std::vector<WPARAM> AttachedWindow::SystemCommands() const {
  std::vector<WPARAM> commands;
  for (const RecordedMessage& m : messages()) {
    if (m.message == WM_SYSCOMMAND) commands.push_back(m.wParam);
  }
  return commands;
}

int AttachedWindow::CountOf(UINT message) const {
  int count = 0;
  for (const RecordedMessage& m : messages()) count += m.message == message;
  return count;
}

LRESULT SendMouse(HWND window, UINT message, int x, int y, WPARAM keys) {
  return SendMessageA(window, message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

}  // namespace test
