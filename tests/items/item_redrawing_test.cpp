// Redrawing single items of real attached windows, read back off the screen:
// the window is blackened through its DC, so whatever a redraw copies onto
// it shows, and everything it leaves alone stays black.
#include <gtest/gtest.h>

#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/items/item_redrawing.h"
#include "tests/support/attached_window.h"
#include "tests/support/frame_items.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// Shifts the window's rectangle to the origin, so right and bottom double as width and height. A
// window at 100,120 sized 623 by 462 gives {0, 0, 623, 462}, the coordinates its window DC draws
// in.
RECT WindowBox(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  OffsetRect(&r, -r.left, -r.top);
  return r;
}

// Paints the screen only and leaves the cache DC alone. From here on the two differ wherever the
// cache isn't black, until something copies the cache out again.
void Blacken(HWND window) {
  HDC dc = GetWindowDC(window);
  const RECT all = WindowBox(window);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(window, dc);
}

test::Pixels Screen(HWND window) {
  const RECT all = WindowBox(window);
  HDC dc = GetWindowDC(window);
  test::Pixels pixels = test::ReadPixels(dc, 0, 0, all.right, all.bottom);
  ReleaseDC(window, dc);
  return pixels;
}

// The DC belongs to the window's property and is only borrowed, so it isn't released here. The
// area read is the same as in Screen, which lets the two be compared pixel by pixel.
test::Pixels Cache(HWND window) {
  const RECT all = WindowBox(window);
  return test::ReadPixels(ReadPropAs<HDC>(window, prop::kCacheDC), 0, 0, all.right, all.bottom);
}

// Right and bottom lie one past the item's last pixel, which is how PtInRect treats them too.
RECT BoxOf(const SkinItem& item) {
  return {item.nLeft, item.nTop, item.nLeft + item.nWidth, item.nTop + item.nHeight};
}

// Inside the box the screen shows the cache, outside it is still black;
// pixels outside the rounded window region are not the window's.
::testing::AssertionResult OnlyBoxRepainted(HWND window, const RECT& box) {
  const test::Pixels screen = Screen(window);
  const test::Pixels cache = Cache(window);
  // GetWindowRgn copies into a region that must already exist, hence the empty one. It returns
  // ERROR for a window without a region, and then every pixel is compared.
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const bool hasRegion = GetWindowRgn(window, region) != ERROR;
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // Both loops also test the result, so the scan stops at the first wrong pixel and reports that
  // one alone.
  for (int y = 0; y < screen.height && result; ++y) {
    for (int x = 0; x < screen.width && result; ++x) {
      if (hasRegion && !PtInRegion(region, x, y)) continue;
      const POINT p = {x, y};
      // An empty box contains no point, so passing RECT{} demands a screen that is black
      // throughout, meaning nothing was drawn.
      const std::uint32_t expected = PtInRect(&box, p) ? cache.at(x, y) : 0u;
      if (screen.at(x, y) != expected) {
        result = ::testing::AssertionFailure()
                 << "at " << x << "," << y << " the screen shows " << std::hex << screen.at(x, y)
                 << " instead of " << expected;
      }
    }
  }
  DeleteObject(region);
  return result;
}

// A visible window away from the cursor, so that the system sends it no
// mouse messages of its own: close 1, maximise 2, restore 3, minimise 4,
// status 5.
class ItemRedrawing : public ::testing::Test {
 protected:
  // Picks the half of the screen opposite the cursor on each axis, 4 pixels from the edge. With
  // the cursor at x 200 on a screen 1920 wide, the left edge becomes 1920 - 623 - 4 = 1293.
  static POINT AwayFromCursor() {
    POINT cursor;
    GetCursorPos(&cursor);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    return {cursor.x < screenWidth / 2 ? screenWidth - 623 - 4 : 4,
            cursor.y < screenHeight / 2 ? screenHeight - 462 - 4 : 4};
  }

  void SetUp() override {
    ASSERT_TRUE(window_.Attach(test::AttachOptions().Minimize(true).Maximize(true)));
    // Handles messages still waiting after the attach, so that a late paint doesn't cover the
    // black a test is about to lay down.
    test::PumpMessages(100);
  }

  HWND w() const { return window_.get(); }
  // Dereferences the lookup unchecked, so it needs an attached window. SetUp asserts the attach,
  // and a test body doesn't run when that assertion fails.
  WindowRecord& record() const { return *FindRecord(w()); }

  // The size is repeated in AwayFromCursor, in the tab strip's expected box and in the mouse
  // points of the tests, so they have to change together.
  AttachedWindow window_{AwayFromCursor().x, AwayFromCursor().y, 623, 462,
                         WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX};
};

// A non-client mouse message at a point of the window (window coordinates).
void SendNonClient(HWND window, UINT message, WPARAM hitCode, POINT point) {
  // Non-client mouse messages carry screen coordinates, unlike the client ones, so the point is
  // converted first.
  SendMessageA(window, message, hitCode, test::ScreenLParam(test::ScreenPoint(window, point)));
}

// The members are plain function pointers, so the lambdas in the table can't capture anything and
// get the window as their argument.
struct ChangeCase {
  const char* what;
  void (*prepare)(HWND window);
  void (*change)(HWND window);
  RECT (*box)(HWND window);
};

void NoPreparation(HWND) {}

// No item pressed or lit: a release on the page, then the mouse gone.
void LetGoOfEveryItem(HWND window) {
  test::SendMouse(window, WM_LBUTTONUP, 300, 200);
  SendMessageA(window, WM_MOUSELEAVE, 0, 0);
}

// All cases run in order on one window, so tabs and button states carry over from one to the next.
// Moving a case can change what it starts from.
TEST_F(ItemRedrawing, AnItemChangeRepaintsOnlyItsBox) {
  const ChangeCase cases[] = {
      {"a new status text", NoPreparation,
       [](HWND window) { Skin().SetStatusText(window, "new status text"); },
       [](HWND window) {
         const WindowRecord& r = *FindRecord(window);
         return BoxOf(r.Item(r.nStatusItem));
       }},
      {"a new tab", NoPreparation,
       [](HWND window) { Skin().AddTab(window, "tab", nullptr, 0, std::nullopt, std::nullopt); },
       [](HWND window) {
         const WindowRecord& r = *FindRecord(window);
         // Item numbers start at 1, so the count is also the number of the last item, where the
         // added tab is expected.
         return BoxOf(r.Item(r.nItemCount));
       }},
      {"a removed tab: the whole strip",
       [](HWND window) {
         // Three tabs are added so that the removed one has a neighbour behind it. The expected
         // change is therefore the full width of the strip, from y 27 to 79, rather than one
         // item's box.
         for (const char* caption : {"one", "two", "three"}) {
           Skin().AddTab(window, caption, nullptr, 0, std::nullopt, std::nullopt);
         }
       },
       [](HWND window) { Skin().RemoveTab(window, "two"); },
       [](HWND) {
         return RECT{0, 27, 623, 27 + 52};
       }},
      {"hovering the close button", NoPreparation,
       [](HWND window) { test::SendMouse(window, WM_MOUSEMOVE, 598, 10); },
       [](HWND window) { return BoxOf(FindRecord(window)->Item(1)); }},
      {"pressing the minimise button", NoPreparation,
       [](HWND window) { test::SendMouse(window, WM_LBUTTONDOWN, 537, 10); },
       [](HWND window) { return BoxOf(FindRecord(window)->Item(4)); }},
      {"hovering the maximise button as the system's HTMAXBUTTON", LetGoOfEveryItem,
       [](HWND window) {
         SendNonClient(window, WM_NCMOUSEMOVE, HTMAXBUTTON, {564, 10});
       },
       [](HWND window) { return BoxOf(FindRecord(window)->Item(2)); }},
      {"pressing the close button as the system's HTCLOSE", LetGoOfEveryItem,
       [](HWND window) {
         SendNonClient(window, WM_NCLBUTTONDOWN, HTCLOSE, {598, 10});
         // No button release follows this press, so any mouse capture it took is ended here.
         ReleaseCapture();
       },
       [](HWND window) { return BoxOf(FindRecord(window)->Item(1)); }},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Preparation comes before the blackening, so whatever it repaints is wiped out and only the
    // change itself can show.
    c.prepare(w());
    Blacken(w());
    c.change(w());
    // The box is looked up after the change, because a new tab has no item before it.
    EXPECT_TRUE(OnlyBoxRepainted(w(), c.box(w())));
    // The next case starts from what the cache shows.
    RedrawWindow(w(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
}

TEST_F(ItemRedrawing, HoveringShowsTheLitButtonFromTheCache) {
  // Comparing screen with cache alone would also pass if the button were redrawn unlit. This
  // earlier copy of the cache proves that its look changed.
  const test::Pixels before = Cache(w());
  Blacken(w());
  test::SendMouse(w(), WM_MOUSEMOVE, 598, 10);
  const RECT close = BoxOf(record().Item(1));
  EXPECT_TRUE(OnlyBoxRepainted(w(), close));
  // Only the close box changed in the cache, too.
  const test::Pixels after = Cache(w());
  bool changed = false;
  for (int y = 0; y < after.height; ++y) {
    for (int x = 0; x < after.width; ++x) {
      const POINT p = {x, y};
      if (PtInRect(&close, p)) {
        // One differing pixel inside the box is enough, while outside it the first difference ends
        // the test.
        changed = changed || after.at(x, y) != before.at(x, y);
      } else {
        ASSERT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_TRUE(changed) << "the close button is drawn lit";
}

TEST_F(ItemRedrawing, PositionsOutsideTheItemsDrawNothing) {
  const test::Pixels before = Cache(w());
  const std::int32_t count = record().nItemCount;
  // Valid positions run from 1 to the count, so these are the two nearest misses and a negative
  // number.
  for (std::int32_t position : {0, -1, count + 1}) {
    SCOPED_TRACE(position);
    Blacken(w());
    RedrawItem(w(), position);
    EXPECT_TRUE(OnlyBoxRepainted(w(), RECT{}));
    EXPECT_EQ(Cache(w()).data, before.data);
  }
  // Nor does a window that is not attached.
  test::TestWindow plain(0, 0, 100, 100);
  // There is nothing to compare for this window. The test only requires that both calls return.
  RedrawItem(plain.get(), 1);
  RelayoutTabs(plain.get());
}

TEST_F(ItemRedrawing, TheHiddenMaximiseButtonDrawsNothingOverTheRestoreButton) {
  SendMessageA(w(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  test::PumpMessages(100);
  ASSERT_TRUE(IsZoomed(w()));
  const SkinItem& maximise = record().Item(2);
  const SkinItem& restore = record().Item(3);
  // These checks establish the setup the test depends on: two items share one place and only the
  // restore button is visible. Drawing item 2 there would paint over item 3.
  ASSERT_EQ(maximise.bVisible, 0);
  ASSERT_EQ(restore.bVisible, 1);
  ASSERT_EQ(maximise.nLeft, restore.nLeft) << "one slot";
  const test::Pixels before = Cache(w());

  Blacken(w());
  RedrawItem(w(), 2);
  EXPECT_TRUE(OnlyBoxRepainted(w(), RECT{}));
  EXPECT_EQ(Cache(w()).data, before.data) << "the restore button is as it was";

  // The restore button itself redraws in that place.
  RedrawItem(w(), 3);
  // The window needs no second blackening, since the redraw of the hidden button has just been
  // shown to leave it black.
  EXPECT_TRUE(OnlyBoxRepainted(w(), BoxOf(restore)));
}

}  // namespace
