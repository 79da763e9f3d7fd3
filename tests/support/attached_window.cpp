// Attached test windows with a recording procedure.
#include "tests/support/attached_window.h"

#include <algorithm>
#include <map>

#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace test {
namespace {

// Records the messages that reach a test window and lets a test step in before the default
// handling. The window procedure is a plain function, so it finds a window's message list and
// optional hook in two maps keyed by window handle, which the class methods read and change. The
// constructor opens a window's list and the destructor drops both entries, so a later window given
// the same handle value starts without them.
std::map<HWND, std::vector<RecordedMessage>>& Recordings() {
  static std::map<HWND, std::vector<RecordedMessage>> recordings;
  return recordings;
}

std::map<HWND, MessageHook>& Hooks() {
  static std::map<HWND, MessageHook> hooks;
  return hooks;
}

// The close button's box: 40 x 19 at (width - 45, 1).
constexpr int kCloseFromRight = 45, kCloseTop = 1, kCloseWidth = 40, kCloseHeight = 19;

// The low four bits of a WM_SYSCOMMAND wParam belong to the system, so they are masked off:
// 0xF012, a move begun on the caption, becomes 0xF010, SC_MOVE.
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
  const auto hook = Hooks().find(window);
  if (hook != Hooks().end()) {
    // A copy: the hook may replace or remove itself.
    const MessageHook run = hook->second;
    // The hook comes before the filter below, so it can also answer messages that would be
    // swallowed. An answer of 0 still counts as one; only an empty optional lets the message go
    // on.
    if (const std::optional<LRESULT> answer = run(window, message, wParam, lParam)) return *answer;
  }
  // The message is already recorded here, so a swallowed SC_CLOSE still shows in SystemCommands()
  // while the window stays open.
  if (WouldStartModalLoopOrClose(message, wParam)) return 0;
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

AttachedWindow::AttachedWindow(int x, int y, int width, int height, DWORD style) {
  EnsureSkin();
  window_ =
      CreateWindowExA(0, RegisterTestClass("SkinRecordingTestWindow", RecordingProc), "", style, x,
                      y, width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  // The entry is made only once the window exists, so messages sent during creation are not
  // recorded.
  Recordings()[window_];
}

AttachedWindow::~AttachedWindow() {
  // A test may have destroyed the window already. The entries go last, so messages sent during
  // destruction still reach the list and the hook.
  if (IsWindow(window_)) DestroyWindow(window_);
  Recordings().erase(window_);
  Hooks().erase(window_);
}

bool AttachedWindow::Attach(const AttachOptions& o) {
  return Skin().AttachWindow(window_, o.banner, o.status, o.minimize, o.maximize, o.help,
                             o.mainMenu, o.sizable, std::nullopt, std::nullopt);
}

HDC AttachedWindow::cache() const { return ReadPropAs<HDC>(window_, prop::kCacheDC); }
HDC AttachedWindow::back() const { return ReadPropAs<HDC>(window_, prop::kBackDC); }

// Refers to the live list: messages that arrive later extend it and ClearMessages() empties it.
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

void AttachedWindow::SetHook(MessageHook hook) {
  if (hook) {
    Hooks()[window_] = std::move(hook);
  } else {
    Hooks().erase(window_);
  }
}

bool AttachedWindow::CloseButtonClicks() {
  auto closes = [this] {
    const std::vector<WPARAM> commands = SystemCommands();
    return std::count(commands.begin(), commands.end(), static_cast<WPARAM>(SC_CLOSE));
  };
  // Counted before the click, so closes recorded earlier do not pass for a result of this one.
  const auto before = closes();
  RECT r;
  GetWindowRect(window_, &r);
  // The middle of the button: for a width of 623, x = 623 - 45 + 20 = 598 and y = 1 + 9 = 10.
  const int x = r.right - r.left - kCloseFromRight + kCloseWidth / 2;
  const int y = kCloseTop + kCloseHeight / 2;
  SendMouse(window_, WM_MOUSEMOVE, x, y);
  SendMouse(window_, WM_LBUTTONDOWN, x, y);
  SendMouse(window_, WM_LBUTTONUP, x, y);
  PumpMessages();  // the command is posted
  return closes() > before;
}

AttachedFrame::AttachedFrame(const Options& o)
    : AttachedWindow(o.x, o.y, o.width, o.height, WS_POPUP | WS_VISIBLE) {
  SetWindowTextA(get(), o.caption);
  Attach(AttachOptions()
             .Banner(o.banner)
             .Status(o.status)
             .Minimize(o.minimize)
             .Maximize(o.maximize)
             .Help(o.help)
             .MainMenu(o.mainMenu)
             .Sizable(o.sizable));
}

// Needs a record in the registry for this window; the pointer is not checked.
WindowRecord& AttachedFrame::record() const { return *FindRecord(get()); }

// Returns once the window has handled the message; the real pointer does not move. The WORD casts
// keep negative coordinates intact: -1 travels as 0xFFFF and reads back as -1 when taken as a
// signed short.
LRESULT SendMouse(HWND window, UINT message, int x, int y, WPARAM keys) {
  return SendMessageA(window, message, keys,
                      MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

}  // namespace test
