// The toolkit's message boxes: their icon, buttons and default button, what
// each answer returns, and a box with an owner modal to it and centred on
// it, inside the work area however far off the screen the owner stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "forms/shell.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/test_windows.h"

namespace {

struct BoxCase {
  const char* what;
  std::function<bool(HWND owner)> show;  // what the box returns; true for a box with no answer
  int answer;                            // the button pressed
  bool result;
  LPCSTR icon;
  std::vector<int> buttons;
  int defaultButton;
};

bool Shown(void (*show)(HWND, const char*), HWND owner) {
  show(owner, "text");
  return true;
}

TEST(MessageBoxes, ShowTheirKindsIconButtonsAndDefaultAndReturnTheAnswer) {
  const BoxCase cases[] = {
      {"ShowMessage",
       [](HWND owner) { return Shown(forms::ShowMessage, owner); },
       IDOK,
       true,
       nullptr,
       {IDOK},
       IDOK},
      {"ShowError",
       [](HWND owner) { return Shown(forms::ShowError, owner); },
       IDOK,
       true,
       IDI_ERROR,
       {IDOK},
       IDOK},
      {"AskRetry, Retry",
       [](HWND owner) { return forms::AskRetry(owner, "text"); },
       IDRETRY,
       true,
       IDI_ERROR,
       {IDRETRY, IDCANCEL},
       IDRETRY},
      {"AskRetry, Cancel",
       [](HWND owner) { return forms::AskRetry(owner, "text"); },
       IDCANCEL,
       false,
       IDI_ERROR,
       {IDRETRY, IDCANCEL},
       IDRETRY},
      {"AskYesNo, Yes",
       [](HWND owner) { return forms::AskYesNo(owner, "text"); },
       IDYES,
       true,
       IDI_QUESTION,
       {IDYES, IDNO},
       IDNO},
      {"AskYesNo, No",
       [](HWND owner) { return forms::AskYesNo(owner, "text"); },
       IDNO,
       false,
       IDI_QUESTION,
       {IDYES, IDNO},
       IDNO},
  };
  test::TestWindow owner(100, 80, 500, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  test::MessageBoxAnswerer boxes(GetCurrentThreadId(), IDOK);
  for (const BoxCase& c : cases) {
    boxes.SetButton(c.answer);
    EXPECT_EQ(c.show(owner.get()), c.result) << c.what;
    const std::vector<test::SeenMessageBox> seen = boxes.Seen();
    ASSERT_FALSE(seen.empty()) << c.what;
    const test::SeenMessageBox& box = seen.back();
    EXPECT_EQ(box.caption, L"信息：") << c.what;
    EXPECT_EQ(box.text, L"text") << c.what;
    EXPECT_EQ(box.icon, c.icon) << c.what;
    EXPECT_EQ(box.buttons, c.buttons) << c.what;
    EXPECT_EQ(box.defaultButton, c.defaultButton) << c.what;
    EXPECT_EQ(box.owner, owner.get()) << c.what;
    EXPECT_FALSE(box.ownerEnabled) << c.what << ": not modal to its owner";
    RECT r;
    GetWindowRect(owner.get(), &r);
    EXPECT_LE(std::abs((box.place.left + box.place.right) / 2 - (r.left + r.right) / 2), 1)
        << c.what;
    EXPECT_LE(std::abs((box.place.top + box.place.bottom) / 2 - (r.top + r.bottom) / 2), 1)
        << c.what;
  }
  EXPECT_EQ(boxes.Seen().size(), std::size(cases));
  EXPECT_TRUE(IsWindowEnabled(owner.get())) << "the owner stays disabled after its box";
}

TEST(MessageBoxes, ABoxOfAnOwnerMostlyOffTheScreenStaysInsideTheWorkArea) {
  test::TestWindow owner(-450, -350, 500, 400, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  test::MessageBoxAnswerer boxes(GetCurrentThreadId(), IDNO);
  forms::AskYesNo(owner.get(), "text");
  const std::vector<test::SeenMessageBox> seen = boxes.Seen();
  ASSERT_EQ(seen.size(), 1u);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(owner.get(), MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT& work = monitor.rcWork;
  const RECT& place = seen[0].place;
  EXPECT_GE(place.left, work.left);
  EXPECT_GE(place.top, work.top);
  EXPECT_LE(place.right, work.right);
  EXPECT_LE(place.bottom, work.bottom);
}

}  // namespace
