// Tabs with their page windows, the status text and the button routines, on
// real attached windows; what they draw is read back from the render caches.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "assets/embedded_assets.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"
#include "skin/frame/rendering.h"
#include "skin/frame/sprite_cells.h"
#include "skin/items/tabs.h"
#include "tests/frame/frame_test_support.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// A page as the forms run time makes it: a visible top-level window with a
// caption, until a tab adopts it.
class Page : public test::TestWindow {
 public:
  // WS_OVERLAPPEDWINDOW brings the caption bits and WS_VISIBLE the shown state. Both must be there
  // at the start, or the checks that adoption strips the caption and hides the page would pass on
  // a window nobody touched.
  Page() : TestWindow(40, 40, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE, "page") {}
};

LONG StyleOf(HWND window) { return GetWindowLongA(window, GWL_STYLE); }

// Shown as far as the page itself goes; its parent may be hidden.
bool Shown(HWND page) { return (StyleOf(page) & WS_VISIBLE) != 0; }

// The page's rectangle in its parent's client coordinates, as MoveWindow
// takes it.
RECT PlacedAt(HWND page) {
  RECT r;
  GetWindowRect(page, &r);
  // A null source means screen coordinates, and a count of 2 treats the RECT as its two corner
  // points. For a page without a parent the target is null too, so the rectangle stays in screen
  // coordinates.
  MapWindowPoints(nullptr, GetParent(page), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// This is the page the window has on record as shown, which is separate from the page's own
// WS_VISIBLE bit; the tests check both, since one can change without the other.
HWND ShownPage(HWND window) { return ReadPropAs<HWND>(window, prop::kPageWindow); }

std::int32_t AddTab(HWND window, const char* caption, HWND page = nullptr,
                    EventRoutine routine = nullptr) {
  return Skin().AddTab(window, caption, nullptr, 0, page ? std::optional<HWND>(page) : std::nullopt,
                       routine ? std::optional<EventRoutine>(routine) : std::nullopt);
}

// The tabs of the window in item order.
std::vector<SkinItem*> Tabs(HWND window) {
  // The window must be attached, as the record is used without a null check. The pointers are
  // borrowed from the record's items: one to a removed tab dangles, so tests call this again after
  // RemoveTab.
  std::vector<SkinItem*> tabs;
  for (const auto& item : FindRecord(window)->Items) {
    if (item->nType == kTabItem) tabs.push_back(item.get());
  }
  return tabs;
}

std::vector<std::int32_t> TabLefts(HWND window) {
  std::vector<std::int32_t> lefts;
  for (const SkinItem* tab : Tabs(window)) lefts.push_back(tab->nLeft);
  return lefts;
}

// The cache holds the frame with its items drawn in; the back DC next to it serves as the
// reference for the same place with no tab on it.
HDC CacheOf(HWND window) { return ReadPropAs<HDC>(window, prop::kCacheDC); }
HDC BackOf(HWND window) { return ReadPropAs<HDC>(window, prop::kBackDC); }

test::Pixels Box(HDC dc, const SkinItem& item) {
  return test::ReadPixels(dc, item.nLeft, item.nTop, item.nWidth, item.nHeight);
}

// What the cache shows under a tab, judged at spots left of its icon and
// above its caption: the bare banner, or one of the sprite's tab cells.
enum class TabLook { kBare, kSelected, kHot, kOther };

const char* Name(TabLook look) {
  switch (look) {
    case TabLook::kBare: return "bare";
    case TabLook::kSelected: return "selected";
    case TabLook::kHot: return "hot";
    default: return "something else";
  }
}

TabLook LookOf(HWND window, const SkinItem& tab) {
  const test::Pixels front = test::ReadPixels(CacheOf(window), tab.nLeft, tab.nTop, 12, 32);
  const test::Pixels bare = test::ReadPixels(BackOf(window), tab.nLeft, tab.nTop, 12, 32);
  bool isBare = true, isSelected = true, isHot = true;
  for (int dy : {2, 9, 17, 25, 31}) {
    for (int dx : {1, 5, 11}) {
      const std::uint32_t f = front.at(dx, dy);
      const std::uint32_t b = bare.at(dx, dy);
      isBare = isBare && f == b;
      isSelected =
          isSelected &&
          test::Near(
              f, test::Over(test::SpritePixel(sprite::kTabPressedX + dx, sprite::kTabRow + dy), b));
      isHot = isHot &&
              test::Near(
                  f, test::Over(test::SpritePixel(sprite::kTabHotX + dx, sprite::kTabRow + dy), b));
    }
  }
  if (isBare) return TabLook::kBare;
  if (isSelected) return TabLook::kSelected;
  if (isHot) return TabLook::kHot;
  return TabLook::kOther;
}

// The routine is a plain function and can carry no state, so the count is global. It outlives a
// test, which is why a test that reads it sets it to 0 first.
int g_clicks = 0;
void CountClick() { ++g_clicks; }

TEST(AddTab, DrawsTheFirstTabSelectedAndAdoptsItsPageHidden) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  // Declared after the window, so its destructor runs first, while the adopting parent still
  // exists; Windows destroys child windows together with their parent.
  Page page;
  ASSERT_TRUE(Shown(page.get()));

  EXPECT_EQ(AddTab(window.get(), "tab", page.get()), 1);
  ASSERT_EQ(Tabs(window.get()).size(), 1u);
  const SkinItem& tab = *Tabs(window.get())[0];
  // Being selected and having the page shown are separate: the first tab is marked and drawn
  // selected at once, yet its page stays hidden until SelectTab, as the checks below show.
  EXPECT_EQ(tab.bSelected, 1);
  EXPECT_EQ(tab.hWndPage, page.get());
  EXPECT_EQ(LookOf(window.get(), tab), TabLook::kSelected) << Name(LookOf(window.get(), tab));

  // GetParent also returns the owner of a popup window, so this alone would not prove adoption;
  // the WS_CHILD and WS_POPUP checks below settle it.
  EXPECT_EQ(GetParent(page.get()), window.get());
  const LONG style = StyleOf(page.get());
  EXPECT_NE(style & WS_CHILD, 0);
  EXPECT_EQ(style & WS_POPUP, 0);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so comparing with 0 demands that
  // both are gone.
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_FALSE(Shown(page.get())) << "adding never shows the page";
  EXPECT_EQ(ShownPage(window.get()), nullptr);
}

TEST(SelectTab, ShowsThePageInTheClientPanel) {
  AttachedWindow window;  // 623 x 462, banner 80, status bar 26
  ASSERT_TRUE(window.Attach());
  Page page;
  ASSERT_EQ(AddTab(window.get(), "tab", page.get()), 1);

  EXPECT_EQ(Skin().SelectTab(window.get(), "tab"), 1);
  EXPECT_TRUE(Shown(page.get()));
  EXPECT_EQ(ShownPage(window.get()), page.get());
  const RECT placed = PlacedAt(page.get());
  // With 3 px left free at each side, the width is 623 - 2 * 3 = 617. The top is one below the
  // banner, 80 + 1 = 81, and the bottom 81 + 352 = 433 ends 3 px above the status bar, which
  // starts at 462 - 26 = 436.
  EXPECT_EQ(placed.left, 3);
  EXPECT_EQ(placed.top, 81);
  EXPECT_EQ(placed.right - placed.left, 617);
  EXPECT_EQ(placed.bottom - placed.top, 352);
}

struct BannerCase {
  std::int32_t banner;
  std::intptr_t bannerAfter;
  bool rendersAgain;
};

TEST(AddTab, RaisesALowBannerTo80AndRendersAgain) {
  // 26 lies below the minimum, 80 is exactly on it and must cause no render, and 100 shows that a
  // higher banner is not lowered to 80.
  const BannerCase cases[] = {{26, 80, true}, {80, 80, false}, {100, 100, false}};
  for (const BannerCase& c : cases) {
    SCOPED_TRACE(c.banner);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(c.banner)));
    // A whole render replaces the cache bitmap, so a changed handle after AddTab is the sign that
    // the frame was rendered again.
    const HBITMAP before = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);

    ASSERT_EQ(AddTab(window.get(), "tab"), 1);
    EXPECT_EQ(ReadProp(window.get(), prop::kBannerHeight), c.bannerAfter);
    EXPECT_EQ(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap) != before, c.rendersAgain);
    // Drawn after the render, so the new cache shows it.
    EXPECT_EQ(LookOf(window.get(), *Tabs(window.get())[0]), TabLook::kSelected);
  }
}

TEST(AddTab, PlacesTheShownPageIntoThePanelBelowTheRaisedBanner) {
  AttachedWindow window;  // 623 x 462, status bar 26
  ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(26)));
  Page page;
  // This first tab already raises the banner from 26 to 80, so the low banner has to be put back
  // by hand below before the second tab can raise it again.
  ASSERT_EQ(AddTab(window.get(), "first", page.get()), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "first"), 1);
  // A lower banner again, and the page placed below it, as a window might
  // have it before its first tab.
  WriteProp(window.get(), prop::kBannerHeight, 26);
  // Writing the property moves no window; this call lays the page out anew. Its top of 26 + 1 = 27
  // proves that the page really starts too high before the second tab is added.
  PlacePageWindow(window.get());
  ASSERT_EQ(PlacedAt(page.get()).top, 27);

  // The second tab has no page of its own and is not selected, so if the first page moves from 27
  // to 81, the raised banner is the cause.
  ASSERT_EQ(AddTab(window.get(), "second"), 1);
  const RECT placed = PlacedAt(page.get());
  EXPECT_EQ(placed.left, 3);
  EXPECT_EQ(placed.top, 81);
  EXPECT_EQ(placed.right - placed.left, 617);
  EXPECT_EQ(placed.bottom - placed.top, 352);
}

TEST(AddTab, PlacesTabsInARowEvery62Pixels) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  for (const char* caption : {"one", "two", "three"}) ASSERT_EQ(AddTab(window.get(), caption), 1);

  const std::vector<SkinItem*> tabs = Tabs(window.get());
  ASSERT_EQ(tabs.size(), 3u);
  // A tab is 60 wide with a gap of 2, which gives the lefts 5, 5 + 62 = 67 and 67 + 62 = 129, and
  // 191 for the next one. The bottom, 27 + 52 = 79, stays inside a banner of 80.
  test::ExpectBox(*tabs[0], 5, 27, 60, 52);
  test::ExpectBox(*tabs[1], 67, 27, 60, 52);
  test::ExpectBox(*tabs[2], 129, 27, 60, 52);
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.nNextTabLeft, 191);
  EXPECT_EQ(record.nTabCount, 3);
  // A tab is selected on adding when the row was empty; later ones join at rest and leave the
  // selection alone.
  EXPECT_EQ(tabs[0]->bSelected, 1);
  EXPECT_EQ(tabs[1]->bSelected, 0);
  EXPECT_EQ(tabs[2]->bSelected, 0);
  EXPECT_EQ(LookOf(window.get(), *tabs[1]), TabLook::kBare) << "a tab at rest has no background";
}

TEST(SelectTab, OnTheSelectedTabStillHidesTheOthersAndPlacesItsPage) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page first, second;
  ASSERT_EQ(AddTab(window.get(), "first", first.get()), 1);
  ASSERT_EQ(AddTab(window.get(), "second", second.get()), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "first"), 1);

  // Disturb what selecting puts right, and mark the tab in the cache.
  ShowWindow(second.get(), SW_SHOWNA);
  // The selected page is hidden and misplaced while the other is visible, so each check below
  // fails unless selecting the already selected tab does the whole page work again.
  ShowWindow(first.get(), SW_HIDE);
  MoveWindow(first.get(), 50, 150, 100, 100, FALSE);
  const SkinItem& tab = *Tabs(window.get())[0];
  // A magenta pixel is planted in the cache inside the tab's box. Drawing the tab again would
  // cover it, so finding it later proves that no drawing took place.
  SetPixel(CacheOf(window.get()), tab.nLeft + 1, tab.nTop + 1, RGB(255, 0, 255));

  EXPECT_EQ(Skin().SelectTab(window.get(), "first"), 1);
  EXPECT_TRUE(Shown(first.get()));
  EXPECT_FALSE(Shown(second.get()));
  const RECT placed = PlacedAt(first.get());
  EXPECT_EQ(placed.left, 3);
  EXPECT_EQ(placed.top, 81);
  EXPECT_EQ(placed.right - placed.left, 617);
  EXPECT_EQ(placed.bottom - placed.top, 352);
  EXPECT_EQ(GetPixel(CacheOf(window.get()), tab.nLeft + 1, tab.nTop + 1), RGB(255, 0, 255))
      << "the selected tab is not drawn again";
  EXPECT_EQ(Tabs(window.get())[1]->bSelected, 0);
}

TEST(SelectTab, SelectsEveryTabOfTheCaptionWhileRemoveTabTakesOnlyTheFirst) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page pageA, pageB, pageC;
  ASSERT_EQ(AddTab(window.get(), "other", pageC.get()), 1);
  // The two twins are told apart by their pages alone: pageA belongs to the left one, pageB to the
  // right one.
  ASSERT_EQ(AddTab(window.get(), "twin", pageA.get()), 1);
  ASSERT_EQ(AddTab(window.get(), "twin", pageB.get()), 1);

  EXPECT_EQ(Skin().SelectTab(window.get(), "twin"), 1);
  std::vector<SkinItem*> tabs = Tabs(window.get());
  EXPECT_EQ(tabs[0]->bSelected, 0);
  EXPECT_EQ(tabs[1]->bSelected, 1);
  EXPECT_EQ(tabs[2]->bSelected, 1);
  EXPECT_EQ(LookOf(window.get(), *tabs[0]), TabLook::kBare);
  EXPECT_EQ(LookOf(window.get(), *tabs[1]), TabLook::kSelected);
  EXPECT_EQ(LookOf(window.get(), *tabs[2]), TabLook::kSelected);
  // The window keeps a single shown page though two tabs are selected, so pageA must end up hidden
  // even though its tab is drawn as selected.
  EXPECT_EQ(ShownPage(window.get()), pageB.get()) << "the later tab's page wins";
  EXPECT_TRUE(Shown(pageB.get()));
  EXPECT_FALSE(Shown(pageA.get()));
  EXPECT_FALSE(Shown(pageC.get()));

  // A caption that no tab bears changes nothing: no tab deselected, no
  // page hidden or shown.
  EXPECT_EQ(Skin().SelectTab(window.get(), "Twin"), 0);
  // The two near misses differ from the caption in letter case and in one trailing blank. Both
  // calls return 0, so captions are matched exactly.
  EXPECT_EQ(Skin().RemoveTab(window.get(), "twin "), 0);
  EXPECT_EQ(Tabs(window.get()).size(), 3u);
  EXPECT_EQ(ShownPage(window.get()), pageB.get());
  // The pointers fetched before are still good here, because the failed calls removed no item.
  EXPECT_EQ(tabs[1]->bSelected, 1);
  EXPECT_EQ(tabs[2]->bSelected, 1);
  EXPECT_EQ(LookOf(window.get(), *tabs[2]), TabLook::kSelected);
  EXPECT_TRUE(Shown(pageB.get()));
  EXPECT_FALSE(Shown(pageC.get()));

  EXPECT_EQ(Skin().RemoveTab(window.get(), "twin"), 1);
  // Fetched again, since the old list still points to the twin that was just removed.
  tabs = Tabs(window.get());
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[1]->hWndPage, pageB.get()) << "the first twin went";
  // The row closes up: the second twin moves from 129 to 67, the place of the first.
  EXPECT_EQ(TabLefts(window.get()), (std::vector<std::int32_t>{5, 67}));
  EXPECT_EQ(GetParent(pageA.get()), window.get()) << "the removed tab's page stays as it was";
}

TEST(RemoveTab, TakesTheSelectedTabsPageOutOfSightAndALaterLoneTabIsSelected) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page page;
  ASSERT_EQ(AddTab(window.get(), "first", page.get()), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "first"), 1);
  ASSERT_TRUE(Shown(page.get()));
  ASSERT_EQ(Skin().RemoveTab(window.get(), "first"), 1);
  EXPECT_TRUE(Tabs(window.get()).empty());
  // With the last tab gone the row starts over at 5 and the count is 0, which is what makes the
  // next tab the first one again.
  EXPECT_EQ(FindRecord(window.get())->nNextTabLeft, 5);
  EXPECT_EQ(FindRecord(window.get())->nTabCount, 0);
  // Its page is hidden and no longer kept in the client panel; it stays a
  // child of the window.
  EXPECT_EQ(ShownPage(window.get()), nullptr);
  EXPECT_FALSE(Shown(page.get()));
  EXPECT_EQ(GetParent(page.get()), window.get());
  // Taken in the parent's client coordinates, so the comparison after the resize sees a change of
  // the page's own place and size.
  const RECT before = PlacedAt(page.get());
  // A resize places the shown page anew in the panel. At 700 x 520 the panel has another size, so
  // a removed page that was still on record would visibly change.
  SetWindowPos(window.get(), nullptr, 0, 0, 700, 520, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT after = PlacedAt(page.get());
  EXPECT_TRUE(EqualRect(&before, &after)) << "a resize leaves the removed tab's page alone";

  ASSERT_EQ(AddTab(window.get(), "second"), 1);
  ASSERT_EQ(Tabs(window.get()).size(), 1u);
  const SkinItem& tab = *Tabs(window.get())[0];
  EXPECT_EQ(FindRecord(window.get())->nTabCount, 1);
  // The new tab is selected without a SelectTab call, as it is the only one; a stale count from
  // the removed tab would leave it at rest.
  EXPECT_EQ(tab.bSelected, 1);
  EXPECT_EQ(tab.nLeft, 5);
  EXPECT_EQ(LookOf(window.get(), tab), TabLook::kSelected);
}

TEST(RemoveTab, OfATabThatIsNotSelectedLeavesTheShownPageAlone) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page first, second;
  ASSERT_EQ(AddTab(window.get(), "first", first.get()), 1);
  ASSERT_EQ(AddTab(window.get(), "second", second.get()), 1);
  ASSERT_EQ(Skin().SelectTab(window.get(), "first"), 1);
  ASSERT_EQ(Skin().RemoveTab(window.get(), "second"), 1);
  // Hiding a page on removal is tied to the page on record as shown. The second page is not that
  // page, so the first stays both on record and visible.
  EXPECT_EQ(ShownPage(window.get()), first.get());
  EXPECT_TRUE(Shown(first.get()));
  EXPECT_EQ(FindRecord(window.get())->nTabCount, 1);
}

struct IconCase {
  const char* what;
  std::vector<unsigned char> data;
  bool isDefault;
};

// The handle is narrowed to its low 32 bits, which is enough because Windows keeps handles to 32
// significant bits even in 64-bit processes. This gives the four-byte form in which AddTab accepts
// an icon handle.
std::vector<unsigned char> HandleBytes(HICON icon) {
  const auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(icon));
  std::vector<unsigned char> bytes(4);
  std::memcpy(bytes.data(), &value, 4);  // little-endian, as the platform is
  return bytes;
}

TEST(AddTab, TakesFourBytesAsAnIconHandleAndFallsBackToTheDefaultIcon) {
  test::EnsureSkin();
  const HICON system = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));  // IDI_APPLICATION
  ASSERT_NE(system, nullptr);
  ASSERT_NE(Resources().DefaultItemIcon, nullptr);
  const std::vector<unsigned char> handle = HandleBytes(system);
  const std::vector<unsigned char> ico(
      assets::kCatalogueTabIcon.data,
      assets::kCatalogueTabIcon.data + assets::kCatalogueTabIcon.size);
  const IconCase cases[] = {
      {"4 bytes", handle, false},
      {"4 zero bytes", {0, 0, 0, 0}, true},
      {"3 bytes", {handle[0], handle[1], handle[2]}, true},
      {"5 bytes", {handle[0], handle[1], handle[2], handle[3], 0}, true},
      {"no data", {}, true},
      {"an ICO file", ico, false},
  };
  for (const IconCase& c : cases) {
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    ASSERT_EQ(Skin().AddTab(window.get(), "tab", c.data.empty() ? nullptr : c.data.data(),
                            c.data.size(), std::nullopt, std::nullopt),
              1)
        << c.what;
    const HICON icon = Tabs(window.get())[0]->hIcon;
    if (c.isDefault) {
      EXPECT_EQ(icon, Resources().DefaultItemIcon) << c.what;
    } else {
      EXPECT_NE(icon, nullptr) << c.what;
      EXPECT_NE(icon, Resources().DefaultItemIcon) << c.what;
    }
  }
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  ASSERT_EQ(Skin().AddTab(window.get(), "tab", handle.data(), 4, std::nullopt, std::nullopt), 1);
  EXPECT_EQ(Tabs(window.get())[0]->hIcon, system) << "the very handle";
}

TEST(RemoveTab, MovesTheLaterTabsLeftAndBaresTheStripBehindThem) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page pageA, pageB, pageC;
  ASSERT_EQ(AddTab(window.get(), "one", pageA.get()), 1);
  ASSERT_EQ(AddTab(window.get(), "two", pageB.get()), 1);
  ASSERT_EQ(AddTab(window.get(), "three", pageC.get()), 1);
  const SkinItem& third = *Tabs(window.get())[2];
  const test::Pixels thirdBefore = Box(CacheOf(window.get()), third);
  ASSERT_NE(thirdBefore.data, Box(BackOf(window.get()), third).data) << "the third tab is drawn";

  EXPECT_EQ(Skin().RemoveTab(window.get(), "two"), 1);
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(TabLefts(window.get()), (std::vector<std::int32_t>{5, 67}));
  test::ExpectBox(*Tabs(window.get())[1], 67, 27, 60, 52);
  EXPECT_EQ(Tabs(window.get())[1]->hWndPage, pageC.get());
  EXPECT_EQ(record.nNextTabLeft, 129);
  EXPECT_EQ(record.nTabCount, 2);
  EXPECT_EQ(record.nItemCount, static_cast<std::int32_t>(record.Items.size()));

  // Where the third tab was, the bare banner; the banner is the same along
  // its rows, so the moved tab looks as it looked 62 px further right.
  const RECT wasThird = {129, 27, 129 + 60, 27 + 52};
  const test::Pixels strip =
      test::ReadPixels(CacheOf(window.get()), wasThird.left, wasThird.top, 60, 52);
  EXPECT_EQ(strip.data,
            test::ReadPixels(BackOf(window.get()), wasThird.left, wasThird.top, 60, 52).data);
  EXPECT_EQ(Box(CacheOf(window.get()), *Tabs(window.get())[1]).data, thirdBefore.data);
  EXPECT_EQ(LookOf(window.get(), *Tabs(window.get())[0]), TabLook::kSelected);
  for (HWND page : {pageA.get(), pageB.get(), pageC.get()}) {
    EXPECT_EQ(GetParent(page), window.get());
    EXPECT_FALSE(Shown(page));
  }
}

TEST(RemoveTab, ForgetsTheHotAndPressedItemsSoALaterReleaseClicksNothing) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  Page page;
  ASSERT_EQ(AddTab(window.get(), "one"), 1);
  ASSERT_EQ(AddTab(window.get(), "two"), 1);
  ASSERT_EQ(AddTab(window.get(), "three", page.get(), CountClick), 1);
  g_clicks = 0;
  // Hover and press the third tab (at 129).
  test::SendMouse(window.get(), WM_MOUSEMOVE, 150, 50);
  // The point 150, 50 lies in the third tab's box, which spans 129 to 189 across and 27 to 79
  // down.
  test::SendMouse(window.get(), WM_LBUTTONDOWN, 150, 50);
  WindowRecord& record = *FindRecord(window.get());
  const std::int32_t pressed = record.nDownItem;
  // The hot and pressed items are kept as indices, with -1 for none. Removing an earlier item
  // shifts the later ones down by one, so a kept index would name a different item; that is why
  // RemoveTab must reset both.
  ASSERT_NE(pressed, -1);
  ASSERT_EQ(record.nHotItem, pressed);

  ASSERT_EQ(Skin().RemoveTab(window.get(), "two"), 1);
  EXPECT_EQ(record.nHotItem, -1);
  EXPECT_EQ(record.nDownItem, -1);
  SkinItem& moved = *Tabs(window.get())[1];
  // The flags on the item itself have to go along with the record's indices, or the moved tab
  // would still be drawn as hot.
  EXPECT_EQ(moved.bHot, 0);
  EXPECT_EQ(moved.bDown, 0);
  EXPECT_EQ(LookOf(window.get(), moved), TabLook::kBare);

  // Releasing over the tab's new place, or over whatever took its old
  // position, is no click.
  test::SendMouse(window.get(), WM_LBUTTONUP, 90, 50);
  // The release at 90 falls inside the tab's new box, 67 to 127. With the press forgotten it
  // neither runs the routine nor selects the tab, nor shows its page.
  EXPECT_EQ(g_clicks, 0);
  EXPECT_EQ(moved.bSelected, 0);
  EXPECT_FALSE(Shown(page.get()));
}

TEST(SetStatusText, ShowsTheNewTextWithoutRemainsOfTheOld) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  WindowRecord& record = *FindRecord(window.get());
  // Index 0 stands for a window without a status bar, as the next test relies on, so a real status
  // item is at 1 or later.
  ASSERT_GE(record.nStatusItem, 1);
  const SkinItem& status = record.Item(record.nStatusItem);
  const test::Pixels empty = Box(CacheOf(window.get()), status);

  // The first text is deliberately wide: the short one that follows covers only part of it, so
  // pixels that were not cleared would remain to the right.
  Skin().SetStatusText(window.get(), "A long first status text, WWWWWWWWWWWWWWWW");
  const test::Pixels first = Box(CacheOf(window.get()), status);
  EXPECT_NE(first.data, empty.data);

  Skin().SetStatusText(window.get(), "Short");
  ASSERT_TRUE(status.szText);
  EXPECT_EQ(*status.szText, "Short");
  const test::Pixels second = Box(CacheOf(window.get()), status);
  EXPECT_NE(second.data, first.data);
  // A whole render with only the new text draws the same box.
  RenderFrame(window.get(), true);
  EXPECT_EQ(second.data, Box(CacheOf(window.get()), status).data);

  Skin().SetStatusText(window.get(), "");
  // An empty text must bring back exactly the box seen before any text was set, so clearing the
  // text restores the background too.
  EXPECT_EQ(Box(CacheOf(window.get()), status).data, empty.data);
}

TEST(SetStatusText, DoesNothingWithoutAStatusBar) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(80).Status(0)));
  const WindowRecord& record = *FindRecord(window.get());
  ASSERT_EQ(record.nStatusItem, 0);
  const test::Pixels before = test::ReadPixels(CacheOf(window.get()), 0, 0, 623, 462);
  Skin().SetStatusText(window.get(), "text");
  // A text that is absent and one that is empty both pass; what must not happen is that some item,
  // such as the one at index 0, takes the text.
  for (const auto& item : record.Items) EXPECT_FALSE(item->szText && !item->szText->empty());
  EXPECT_EQ(test::ReadPixels(CacheOf(window.get()), 0, 0, 623, 462).data, before.data);
}

void HelpRoutine() {}
void MenuRoutine() {}

TEST(ClickHandlers, AreSetOnAnyWindowAttachedOrNot) {
  test::EnsureSkin();
  test::TestWindow plain(0, 0, 300, 200);
  // Compared again at the end, to show that setting a handler registers nothing: the routines live
  // in properties of the window itself and need no record.
  const size_t records = g_windowRegistry->records.size();

  Skin().SetHelpClickHandler(plain.get(), HelpRoutine);
  Skin().SetMainMenuClickHandler(plain.get(), MenuRoutine);
  EXPECT_EQ(ReadPropAs<EventRoutine>(plain.get(), prop::kHelpRoutine), HelpRoutine);
  EXPECT_EQ(ReadPropAs<EventRoutine>(plain.get(), prop::kMainMenuRoutine), MenuRoutine);

  Skin().SetHelpClickHandler(plain.get(), MenuRoutine);
  EXPECT_EQ(ReadPropAs<EventRoutine>(plain.get(), prop::kHelpRoutine), MenuRoutine) << "replaced";
  Skin().SetMainMenuClickHandler(plain.get(), nullptr);
  EXPECT_EQ(ReadProp(plain.get(), prop::kMainMenuRoutine), 0) << "removed";

  EXPECT_EQ(FindRecord(plain.get()), nullptr);
  EXPECT_EQ(g_windowRegistry->records.size(), records);
  EXPECT_EQ(ReadProp(plain.get(), prop::kRegistryIndex), 0);
}

struct UnattachedCase {
  const char* what;
  // Without a value the property is not written at all, which differs from writing 0; both must
  // count as not attached.
  std::optional<std::intptr_t> index;  // written as "Quelt_DUIIndex"
  bool destroyed;                      // attached, then destroyed
};

TEST(TabOperations, DoNothingOnWindowsThatAreNotAttached) {
  AttachedWindow attached;  // the registry's one record
  ASSERT_TRUE(attached.Attach());
  ASSERT_EQ(AddTab(attached.get(), "tab"), 1);
  Skin().SetStatusText(attached.get(), "kept");
  ASSERT_EQ(g_windowRegistry->records.size(), 1u);
  const WindowRecord& record = *FindRecord(attached.get());
  const size_t items = record.Items.size();

  const UnattachedCase cases[] = {
      {"never attached", std::nullopt, false}, {"index 0", 0, false},
      {"negative index", -1, false},           {"index past the registry", 2, false},
      {"destroyed", std::nullopt, true},
  };
  for (const UnattachedCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = std::make_unique<AttachedWindow>(0, 0, 300, 200);
    const HWND w = window->get();
    if (c.index) WriteProp(w, prop::kRegistryIndex, *c.index);
    if (c.destroyed) {
      ASSERT_TRUE(window->Attach());
      window.reset();
      ASSERT_FALSE(IsWindow(w));
    }
    Page page;

    Skin().SetStatusText(w, "text");
    EXPECT_EQ(Skin().AddTab(w, "tab", nullptr, 0, page.get(), CountClick), 0);
    EXPECT_EQ(Skin().SelectTab(w, "tab"), 0);
    EXPECT_EQ(Skin().RemoveTab(w, "tab"), 0);

    EXPECT_EQ(GetParent(page.get()), nullptr) << "page not adopted";
    EXPECT_TRUE(Shown(page.get()));
    EXPECT_NE(StyleOf(page.get()) & WS_CAPTION, 0);
    if (!c.destroyed) {
      EXPECT_EQ(GetPropA(w, prop::kBannerHeight), nullptr);
      EXPECT_EQ(GetPropA(w, prop::kCacheDC), nullptr);
      EXPECT_EQ(GetPropA(w, prop::kPageWindow), nullptr);
    }
  }
  // The attached window's record, which a wrong lookup would reach, is as
  // it was.
  EXPECT_EQ(record.Items.size(), items);
  EXPECT_EQ(record.nTabCount, 1);
  EXPECT_EQ(record.nNextTabLeft, 67);
  EXPECT_EQ(*record.Item(record.nStatusItem).szText, "kept");
  EXPECT_EQ(Tabs(attached.get())[0]->bSelected, 1);
  EXPECT_EQ(ShownPage(attached.get()), nullptr);
}

}  // namespace
