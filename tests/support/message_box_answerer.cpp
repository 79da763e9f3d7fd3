// The message-box answerer.
#include "tests/support/message_box_answerer.h"

#include <algorithm>

#include "tests/support/test_windows.h"

namespace test {
namespace {

// Scans one thread's windows from a watcher thread, records each message box it finds and answers
// it with a posted button command. Watch passes a new box to Note, which stores its description
// and posts its number to a message-only window. LookProc runs the look there, on the thread that
// created that window, and then marks the number as looked. MayAnswer holds a box back until that
// mark is there; with no look, Note sets it itself. The lists and the look are shared between the
// threads under mutex_, while the button, hold and stop values are atomics.
constexpr int kMessageBoxTextId = 0xFFFF;  // the static control with the text
constexpr DWORD kScanEveryMilliseconds = 10;
constexpr int kLongestText = 4096;

constexpr UINT kLook = WM_APP + 0x4D42;  // "MB"
constexpr char kLookClass[] = "TestMessageBoxLook";

bool IsDialog(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpW(name, L"#32770") == 0;
}

// Hidden dialogs are passed over, so a box not yet shown is left for a later scan; CountDialog
// counts those too.
BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  if (IsDialog(window) && IsWindowVisible(window)) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  }
  return TRUE;
}

BOOL CALLBACK CountDialog(HWND window, LPARAM count) {
  if (IsDialog(window)) ++*reinterpret_cast<int*>(count);
  return TRUE;
}

std::wstring TextOf(HWND window) {
  std::vector<wchar_t> text(kLongestText);
  GetWindowTextW(window, text.data(), kLongestText);
  return text.data();
}

bool HasClass(HWND window, const wchar_t* wanted) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpW(name, wanted) == 0;
}

// The system's icons a box may show: the one whose shared handle its icon
// control holds.
LPCSTR IconOf(HWND iconControl) {
  const auto shown = reinterpret_cast<HICON>(SendMessageW(iconControl, STM_GETICON, 0, 0));
  if (!shown) return nullptr;
  // LoadIconA with a null module gives the same shared handle each time, so comparing handles
  // identifies the icon. Any other icon gives null, as no icon does.
  for (LPCSTR icon : {IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
    if (LoadIconA(nullptr, icon) == shown) return icon;
  }
  return nullptr;
}

SeenMessageBox Describe(HWND box) {
  SeenMessageBox seen;
  seen.caption = TextOf(box);
  seen.text = TextOf(GetDlgItem(box, kMessageBoxTextId));
  seen.owner = GetWindow(box, GW_OWNER);
  GetWindowRect(box, &seen.place);
  // Without an owner this becomes false, although the field starts as true.
  seen.ownerEnabled = seen.owner && IsWindowEnabled(seen.owner);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const auto style = static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE));
    if (HasClass(child, L"Button")) {
      seen.buttons.push_back(GetDlgCtrlID(child));
      // The button type is a number in the low bits, not a set of flags: BS_AUTOCHECKBOX (3)
      // contains the bit of BS_DEFPUSHBUTTON (1), so the whole masked value is compared.
      if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) seen.defaultButton = GetDlgCtrlID(child);
    } else if (HasClass(child, L"Static") && (style & SS_TYPEMASK) == SS_ICON) {
      seen.icon = IconOf(child);
    }
  }
  return seen;
}

}  // namespace

// The thread starts in the initializer list and uses the other members at once, so watcher_ must
// stay the last one declared.
MessageBoxAnswerer::MessageBoxAnswerer(DWORD thread, int button)
    : thread_(thread), button_(button), watcher_(&MessageBoxAnswerer::Watch, this) {}

MessageBoxAnswerer::~MessageBoxAnswerer() {
  stop_ = true;
  watcher_.join();
  // Only after the join, as Watch may still post to this window. DestroyWindow works only on the
  // thread that created it, so the object must end on the thread that called SetLook.
  if (lookWindow_) DestroyWindow(lookWindow_);
}

void MessageBoxAnswerer::SetLook(std::function<void(size_t box)> look) {
  static const bool registered = [] {
    WNDCLASSA type = {};
    type.lpfnWndProc = LookProc;
    type.hInstance = GetModuleHandleA(nullptr);
    type.lpszClassName = kLookClass;
    return RegisterClassA(&type) != 0;
  }();
  std::lock_guard<std::mutex> lock(mutex_);
  look_ = std::move(look);
  if (!lookWindow_ && registered) {
    lookWindow_ = CreateWindowExA(0, kLookClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(lookWindow_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
}

LRESULT CALLBACK MessageBoxAnswerer::LookProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message != kLook) return DefWindowProcA(window, message, wParam, lParam);
  auto* self = reinterpret_cast<MessageBoxAnswerer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return 0;
  std::function<void(size_t)> look;
  {
    std::lock_guard<std::mutex> lock(self->mutex_);
    // Copied so that the look runs without the lock: it may pump messages or call Seen(), and the
    // mutex is not recursive.
    look = self->look_;
  }
  const auto box = static_cast<size_t>(wParam);
  if (look) look(box);
  std::lock_guard<std::mutex> lock(self->mutex_);
  self->looked_.push_back(box);
  return 0;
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

void MessageBoxAnswerer::Note(HWND box) {
  // Read with no lock held: reading the icon sends a message to the boxes'
  // thread, which may be waiting for the lock in Seen().
  SeenMessageBox seen = Describe(box);
  EnumThreadWindows(thread_, CountDialog, reinterpret_cast<LPARAM>(&seen.boxesOfThread));
  HWND lookWindow = nullptr;
  size_t number = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Both lists grow under one lock, so a box's index in noted_ is also its index in seen_ and
    // the number its look gets.
    noted_.push_back(box);
    seen_.push_back(std::move(seen));
    number = seen_.size() - 1;
    if (look_) lookWindow = lookWindow_;
  }
  if (lookWindow) {
    // Posted, not sent, so the watcher keeps scanning while the look runs.
    PostMessageW(lookWindow, kLook, number, 0);
  } else {
    std::lock_guard<std::mutex> lock(mutex_);
    looked_.push_back(number);
  }
}

// With noted_ = {A, B} and looked_ = {1}, A (number 0) must wait and B (number 1) may be answered,
// until it is in answered_.
bool MessageBoxAnswerer::MayAnswer(HWND box) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (std::find(answered_.begin(), answered_.end(), box) != answered_.end()) return false;
  const auto noted = std::find(noted_.begin(), noted_.end(), box);
  if (noted == noted_.end()) return false;
  const auto number = static_cast<size_t>(noted - noted_.begin());
  return std::find(looked_.begin(), looked_.end(), number) != looked_.end();
}

void MessageBoxAnswerer::Watch() {
  while (!stop_) {
    std::vector<HWND> boxes;
    EnumThreadWindows(thread_, CollectDialog, reinterpret_cast<LPARAM>(&boxes));
    for (HWND box : boxes) {
      if (held_) break;
      bool noted = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        noted = std::find(noted_.begin(), noted_.end(), box) != noted_.end();
      }
      if (!noted) Note(box);
      // A box whose look is still running waits; the others are answered
      // meanwhile (a box shown inside a look's pumping among them).
      if (!MayAnswer(box)) continue;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the post, because the box can still be open at the next scan and must
        // not get a second press.
        answered_.push_back(box);
      }
      // The id in the low word with a zero high word (BN_CLICKED) is what a clicked button sends.
      // The button is read only now, so a look can still change it with SetButton.
      PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(button_.load()), 0);
    }
    Sleep(kScanEveryMilliseconds);
  }
}

}  // namespace test
