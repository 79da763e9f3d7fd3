// Attaching real windows to the skin, and detaching them on destruction.
#include <gtest/gtest.h>

#include "skin/controls/control_discovery.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/attachment.h"
#include "skin/engine/frame_proc.h"
#include "skin/engine/skin_objects.h"
#include "tests/support/attached_window.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

std::vector<std::int32_t> ItemIds(HWND window) {
  std::vector<std::int32_t> ids;
  for (const auto& item : FindRecord(window)->Items) {
    ids.push_back(item->nType == kStatusTextItem ? 0 : item->nId);
  }
  return ids;
}

TEST(AttachWindow, WithNothingGivenUsesTheDefaultsAndTheWindowStyle) {
  AttachedWindow window;
  const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window.get(), GWLP_WNDPROC));
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  EXPECT_EQ(ReadProp(w, prop::kBannerHeight), 80);
  EXPECT_EQ(ReadProp(w, prop::kStatusHeight), 26);
  EXPECT_EQ(ReadProp(w, prop::kMinWidth), 150);
  EXPECT_EQ(ReadProp(w, prop::kMinHeight), 100);
  EXPECT_EQ(ReadProp(w, prop::kSizable), 0);
  // WS_OVERLAPPEDWINDOW has both boxes, and its system menu offers
  // maximising: close, maximise, restore, minimise, status; no help, no menu.
  EXPECT_EQ(ItemIds(w), (std::vector<std::int32_t>{1, 3, 2, 4, 0}));
  EXPECT_EQ(ReadProp(w, prop::kHasMaximizeBox), 1);

  const LONG style = GetWindowLongA(w, GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(FrameProc));
  EXPECT_EQ(ReadPropAs<WNDPROC>(w, prop::kPreviousProc), original);
  EXPECT_EQ(ReadProp(w, prop::kRegistryIndex), static_cast<std::intptr_t>(g_windowRegistry->records.size()));
  EXPECT_NE(ReadProp(w, prop::kCacheDC), 0) << "rendered";
}

TEST(AttachWindow, CreatesTheButtonsAskedForInTheirFixedOrder) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(std::nullopt, std::nullopt, true, true, true, true, false));
  EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 7, 0}));
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.nStatusItem, 7);
  EXPECT_EQ(record.Item(2).bVisible, 1) << "not maximised: maximise shows";
  EXPECT_EQ(record.Item(3).bVisible, 0);
}

struct HeightCase {
  std::optional<std::int32_t> banner, status;
  std::intptr_t storedBanner, storedStatus;
  std::int32_t statusItem;  // position, 0 for none
};

TEST(AttachWindow, KeepsTheBannerAtLeast26AndAZeroStatusBarHasNoItem) {
  const HeightCase cases[] = {
      {10, std::nullopt, 26, 26, 2},
      {0, std::nullopt, 26, 26, 2},
      {100, 0, 100, 0, 0},
      {std::nullopt, 40, 80, 40, 2},
  };
  for (const HeightCase& c : cases) {
    AttachedWindow window(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.Attach(c.banner, c.status));
    EXPECT_EQ(ReadProp(window.get(), prop::kBannerHeight), c.storedBanner);
    EXPECT_EQ(ReadProp(window.get(), prop::kStatusHeight), c.storedStatus);
    EXPECT_EQ(FindRecord(window.get())->nStatusItem, c.statusItem);
  }
}

TEST(AttachWindow, TakesTheMaximiseButtonFromTheSystemMenuAndAlwaysSetsTheMinimiseBox) {
  {
    // Without WS_MINIMIZEBOX neither button is made, yet the box is set.
    AttachedWindow window(100, 100, 400, 300, WS_POPUP | WS_SYSMENU | WS_VISIBLE);
    ASSERT_TRUE(window.Attach());
    EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 0}));
    EXPECT_NE(GetWindowLongA(window.get(), GWL_STYLE) & WS_MINIMIZEBOX, 0);
  }
  {
    // WS_MINIMIZEBOX without WS_MAXIMIZEBOX, but the system menu offers it.
    AttachedWindow window(100, 100, 400, 300, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX);
    EnableMenuItem(GetSystemMenu(window.get(), FALSE), SC_MAXIMIZE, MF_BYCOMMAND | MF_ENABLED);
    ASSERT_TRUE(window.Attach());
    EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 3, 2, 4, 0}));
    EXPECT_NE(GetWindowLongA(window.get(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
  }
  {
    // ... and when it is greyed there, no maximise button.
    AttachedWindow window(100, 100, 400, 300, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX);
    EnableMenuItem(GetSystemMenu(window.get(), FALSE), SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    ASSERT_TRUE(window.Attach());
    EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 4, 0}));
  }
}

TEST(AttachWindow, ASecondAttachChangesOnlyTheHeights) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(std::nullopt, std::nullopt, true, false, true));
  const size_t records = g_windowRegistry->records.size();
  const WNDPROC previous = ReadPropAs<WNDPROC>(window.get(), prop::kPreviousProc);
  const HBITMAP bitmap = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);

  ASSERT_TRUE(window.Attach(std::nullopt, std::nullopt, false, true, false, true, true));
  EXPECT_EQ(g_windowRegistry->records.size(), records);
  EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 4, 7, 0})) << "items kept";
  EXPECT_EQ(ReadProp(window.get(), prop::kSizable), 0);
  EXPECT_EQ(ReadPropAs<WNDPROC>(window.get(), prop::kPreviousProc), previous) << "subclassed once";
  EXPECT_EQ(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), bitmap)
      << "same heights, same size: no render";

  ASSERT_TRUE(window.Attach(60));
  EXPECT_EQ(ReadProp(window.get(), prop::kBannerHeight), 60);
  EXPECT_NE(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), bitmap) << "new height: render";
}

TEST(AttachWindow, RefusesWhatIsNotAWindow) {
  test::EnsureSkin();
  const size_t records = g_windowRegistry->records.size();
  HWND destroyed = nullptr;
  {
    test::TestWindow window(0, 0, 100, 100);
    destroyed = window.get();
  }
  for (HWND notAWindow : {HWND{}, destroyed, reinterpret_cast<HWND>(0x12345)}) {
    EXPECT_FALSE(Skin().AttachWindow(notAWindow, {}, {}, {}, {}, false, false, false, {}, {}));
  }
  EXPECT_EQ(g_windowRegistry->records.size(), records);
}

TEST(DetachWindow, RenumbersTheOthersAndReleasesTheCaches) {
  auto first = std::make_unique<AttachedWindow>();
  AttachedWindow second;
  AttachedWindow third;
  ASSERT_TRUE(first->Attach());
  ASSERT_TRUE(second.Attach());
  ASSERT_TRUE(third.Attach());
  const HDC cache = ReadPropAs<HDC>(first->get(), prop::kCacheDC);
  ASSERT_EQ(GetObjectType(cache), static_cast<DWORD>(OBJ_MEMDC));

  first.reset();  // destroys the window
  EXPECT_EQ(ReadProp(second.get(), prop::kRegistryIndex), 1);
  EXPECT_EQ(ReadProp(third.get(), prop::kRegistryIndex), 2);
  EXPECT_EQ(FindRecord(second.get())->hWnd, second.get());
  EXPECT_EQ(FindRecord(third.get())->hWnd, third.get());
  EXPECT_EQ(GetObjectType(cache), 0u) << "the destroyed window's cache DC is deleted";
}

TEST(EnableSizing, WorksOnAttachedWindowsOnly) {
  test::EnsureSkin();
  test::TestWindow plain(0, 0, 300, 200);
  EXPECT_FALSE(Skin().EnableSizing(plain.get(), std::nullopt, std::nullopt));
  EXPECT_EQ(GetPropA(plain.get(), prop::kSizable), nullptr);
  EXPECT_EQ(GetPropA(plain.get(), prop::kMinWidth), nullptr);

  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  EXPECT_TRUE(Skin().EnableSizing(window.get(), 300, std::nullopt));
  EXPECT_EQ(ReadProp(window.get(), prop::kSizable), 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMinWidth), 300);
  EXPECT_EQ(ReadProp(window.get(), prop::kMinHeight), 100);
  EXPECT_NE(GetWindowLongA(window.get(), GWL_STYLE) & WS_THICKFRAME, 0);
}

TEST(UpdateMaximizeButtons, ShowsRestoreOnAMaximisedWindow) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  ShowWindow(window.get(), SW_MAXIMIZE);
  UpdateMaximizeButtons(window.get());
  const WindowRecord& record = *FindRecord(window.get());
  EXPECT_EQ(record.Item(2).bVisible, 0);
  EXPECT_EQ(record.Item(3).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 1);
}

TEST(SkinChildControls, SkinsTheButtonsOfWindowsAttachedLater) {
  test::EnsureSkin();
  Skin().SkinChildControls();
  AttachedWindow window;
  HWND button = CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 100,
                                80, 24, window.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(window.Attach());
  EXPECT_EQ(ReadProp(button, prop::kControlKind), 5);
  EXPECT_EQ(GetWindowLongPtrA(button, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(ControlProc));
  EXPECT_EQ(GetWindowLongPtrA(window.get(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(FrameProc))
      << "the frame keeps its own procedure";
}

struct StaleIndexCase {
  const char* what;
  std::intptr_t index;
};

TEST(SkinOperations, DoNothingOnWindowsThatAreNotAttached) {
  AttachedWindow attached;
  ASSERT_TRUE(attached.Attach());
  const size_t items = FindRecord(attached.get())->Items.size();
  const StaleIndexCase cases[] = {
      {"never attached", 0}, {"negative index", -1}, {"past the registry", 99}};
  for (const StaleIndexCase& c : cases) {
    test::TestWindow window(0, 0, 300, 200);
    if (c.index) WriteProp(window.get(), prop::kRegistryIndex, c.index);
    Skin().SetStatusText(window.get(), "text");
    EXPECT_EQ(Skin().AddTab(window.get(), "tab", nullptr, 0, std::nullopt, std::nullopt), 0) << c.what;
    EXPECT_EQ(Skin().SelectTab(window.get(), "tab"), 0) << c.what;
    EXPECT_EQ(Skin().RemoveTab(window.get(), "tab"), 0) << c.what;
    EXPECT_FALSE(Skin().EnableSizing(window.get(), std::nullopt, std::nullopt)) << c.what;
    EXPECT_EQ(GetPropA(window.get(), prop::kBannerHeight), nullptr) << c.what;
    EXPECT_EQ(GetPropA(window.get(), prop::kSizable), nullptr) << c.what;
  }
  EXPECT_EQ(FindRecord(attached.get())->Items.size(), items) << "no other window touched";
}

}  // namespace
