// The registry's primitives on real windows: appending items to a record
// and editing window-style bits.
#include <gtest/gtest.h>

#include <string>

#include "skin/core/window_registry.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

// Exercises AddItem on a fresh record and SetStyleBits on real windows. The style test gives its
// windows a procedure that counts two messages in globals, since a window procedure has no other
// context here. It then compares the return value, the style read back and both counters with one
// expected flag, so a needless write shows even when the final style is right.
TEST(AddItem, NumbersTheItemsOfAnEmptyRecordFromOneAndBoxesThem) {
  WindowRecord record;
  // A system icon loaded with a null instance is shared, so the test does not destroy it.
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
  EXPECT_EQ(AddItem(record, kCaptionButtonItem, kCloseButton, 0, 1, 40, 19, nullptr, std::nullopt),
            1);
  EXPECT_EQ(AddItem(record, kTabItem, 0, 5, 30, 60, 52, "tab", icon), 2);
  EXPECT_EQ(AddItem(record, kStatusTextItem, 0, -7, 400, 27, 19, "", std::nullopt), 3);
  EXPECT_EQ(record.nItemCount, 3);
  ASSERT_EQ(record.Items.size(), 3u);

  test::ExpectBox(record.Item(1), 0, 1, 40, 19);
  test::ExpectBox(record.Item(2), 5, 30, 60, 52);
  test::ExpectBox(record.Item(3), -7, 400, 27, 19);
  // Positions start at 1, so the valid ones for three items are 1 to 3.
  for (std::int32_t position = 1; position <= 3; ++position) {
    EXPECT_EQ(record.Item(position).nIndex, position);
    EXPECT_EQ(record.Item(position).bVisible, 1);
  }
  EXPECT_EQ(record.Item(1).nType, kCaptionButtonItem);
  EXPECT_EQ(record.Item(1).nId, kCloseButton);
  EXPECT_FALSE(record.Item(1).szText.has_value()) << "no text stays absent";
  EXPECT_EQ(record.Item(1).hIcon, nullptr);
  EXPECT_EQ(record.Item(2).szText, std::string("tab"));
  EXPECT_EQ(record.Item(2).hIcon, icon);
  // An empty text is stored as a text; only the null one of the first item is absent.
  EXPECT_EQ(record.Item(3).szText, std::string(""));
}

// WM_STYLECHANGING and WM_NCCALCSIZE counts of a window: SetWindowLong of
// GWL_STYLE sends the first, SetWindowPos with SWP_FRAMECHANGED the second.
int g_styleChanging = 0;
int g_frameCalculations = 0;

LRESULT CALLBACK StyleWatchingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam tells GWL_STYLE from GWL_EXSTYLE, so changes of the extended style are not counted.
  if (message == WM_STYLECHANGING && wParam == static_cast<WPARAM>(GWL_STYLE)) ++g_styleChanging;
  if (message == WM_NCCALCSIZE) ++g_frameCalculations;
  return DefWindowProcA(window, message, wParam, lParam);
}

struct StyleCase {
  const char* what;
  // The bits of clear are taken away first and those of set added after, so a bit in both ends up
  // set: with WS_SYSMENU already there nothing changes, while a missing WS_MINIMIZEBOX is added.
  LONG clear, set;
  bool changes;
};

TEST(SetStyleBits, WritesOnlyWhenTheStyleChanges) {
  const StyleCase cases[] = {
      {"clearing nothing, setting nothing", 0, 0, false},
      {"setting a bit that is set", 0, WS_SYSMENU, false},
      {"clearing a bit that is clear", WS_MINIMIZEBOX, 0, false},
      {"clearing a set bit and setting it again", WS_SYSMENU, WS_SYSMENU, false},
      {"clearing a clear bit and setting it", WS_MINIMIZEBOX, WS_MINIMIZEBOX, true},
      {"setting a clear bit", 0, WS_MAXIMIZEBOX, true},
      {"clearing a set bit", WS_SYSMENU, 0, true},
  };
  const char* windowClass = test::RegisterTestClass("SkinStyleWatchingWindow", StyleWatchingProc);
  for (const UINT frameFlags : {0u, static_cast<UINT>(SWP_FRAMECHANGED)}) {
    for (const StyleCase& c : cases) {
      const std::string what = std::string(c.what) + (frameFlags ? ", with frame flags" : "");
      // Each case gets a new window, so no style carries over. It starts with WS_SYSMENU set and
      // both the minimise and maximise boxes clear, which the table relies on.
      HWND window = CreateWindowExA(0, windowClass, "", WS_POPUP | WS_SYSMENU, 0, 0, 200, 100,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
      ASSERT_NE(window, nullptr);
      const LONG before = GetWindowLongA(window, GWL_STYLE);
      // Creating the window sends WM_NCCALCSIZE too, so the counters are zeroed only now.
      g_styleChanging = 0;
      g_frameCalculations = 0;

      EXPECT_EQ(SetStyleBits(window, c.clear, c.set, frameFlags), c.changes) << what;
      const LONG after = GetWindowLongA(window, GWL_STYLE);
      EXPECT_EQ(after, (before & ~c.clear) | c.set) << what;
      EXPECT_EQ(after != before, c.changes) << what;
      EXPECT_EQ(g_styleChanging, c.changes ? 1 : 0) << what << ": style written";
      // The frame is recalculated only if the style changed and frame flags were given; a change
      // with flags 0 leaves this count at 0.
      EXPECT_EQ(g_frameCalculations, c.changes && frameFlags ? 1 : 0)
          << what << ": SetWindowPos with the frame flags";
      DestroyWindow(window);
    }
  }
}

}  // namespace
