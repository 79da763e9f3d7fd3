// Attaching real windows to the skin, and detaching them on destruction.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "skin/controls/control_discovery.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/attachment.h"
#include "skin/engine/frame_proc.h"
#include "skin/engine/skin_objects.h"
#include "tests/support/attached_window.h"
#include "tests/support/import_patch.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// Lists the ids of a window's items in the order its record holds them. The status text item is
// reported as 0 whatever its own id, so a test sees where it stands. The window must be attached:
// the record is used without a check.
std::vector<std::int32_t> ItemIds(HWND window) {
  std::vector<std::int32_t> ids;
  for (const auto& item : FindRecord(window)->Items) {
    ids.push_back(item->nType == kStatusTextItem ? 0 : item->nId);
  }
  return ids;
}

TEST(AttachWindow, WithNothingGivenUsesTheDefaultsAndTheWindowStyle) {
  AttachedWindow window;
  // Read before Attach, which puts FrameProc in its place; afterwards the old procedure is found
  // only in the kPreviousProc property.
  const WNDPROC original = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window.get(), GWLP_WNDPROC));
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  EXPECT_EQ(ReadProp(w, prop::kBannerHeight), 80);
  EXPECT_EQ(ReadProp(w, prop::kStatusHeight), 26);
  EXPECT_EQ(ReadProp(w, prop::kMinWidth), 150);
  EXPECT_EQ(ReadProp(w, prop::kMinHeight), 100);
  // The window is created with WS_THICKFRAME, yet it is not sizable unless that is asked for; the
  // style check below expects the bit to be gone as well.
  EXPECT_EQ(ReadProp(w, prop::kSizable), 0);
  // WS_OVERLAPPEDWINDOW has both boxes, and its system menu offers
  // maximising: close, maximise, restore, minimise, status; no help, no menu.
  EXPECT_EQ(ItemIds(w), (std::vector<std::int32_t>{1, 3, 2, 4, 0}));
  EXPECT_EQ(ReadProp(w, prop::kHasMaximizeBox), 1);

  const LONG style = GetWindowLongA(w, GWL_STYLE);
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so this demands that both are cleared.
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);
  EXPECT_EQ(GetWindowLongPtrA(w, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(FrameProc));
  EXPECT_EQ(ReadPropAs<WNDPROC>(w, prop::kPreviousProc), original);
  // Registry indexes count from 1: the window attached last has an index equal to the number of
  // records. That leaves 0 to mean "not attached".
  EXPECT_EQ(ReadProp(w, prop::kRegistryIndex),
            static_cast<std::intptr_t>(g_windowRegistry->records.size()));
  EXPECT_NE(ReadProp(w, prop::kCacheDC), 0) << "rendered";
}

TEST(AttachWindow, CreatesTheButtonsAskedForInTheirFixedOrder) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu()));
  // Help adds id 7 and the main menu id 5, and the order here does not follow the order of the
  // option calls. The status item comes last.
  EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 3, 2, 4, 5, 7, 0}));
  const WindowRecord& record = *FindRecord(window.get());
  // A position counted from 1, not an id: seven items with the status item at the end give 7.
  EXPECT_EQ(record.nStatusItem, 7);
  // Item() takes a position too. Position 2 holds id 3, the maximise button, and position 3 holds
  // id 2, the restore button. Both exist from the start and only their visibility changes.
  EXPECT_EQ(record.Item(2).bVisible, 1) << "not maximised: maximise shows";
  EXPECT_EQ(record.Item(3).bVisible, 0);
}

// An empty optional means the height is not given, which differs from giving 0: a banner not given
// becomes 80, a banner of 0 becomes 26.
struct HeightCase {
  std::optional<std::int32_t> banner, status;
  std::intptr_t storedBanner, storedStatus;
  std::int32_t statusItem;  // position, 0 for none
};

TEST(AttachWindow, KeepsTheBannerAtLeast26AndAZeroStatusBarHasNoItem) {
  // The minimum of 26 holds for the banner alone. A banner of 10 is stored as 26, while a status
  // height of 0 stays 0 and leaves the window without a status item.
  const HeightCase cases[] = {
      {10, std::nullopt, 26, 26, 2},
      {0, std::nullopt, 26, 26, 2},
      {100, 0, 100, 0, 0},
      {std::nullopt, 40, 80, 40, 2},
  };
  for (const HeightCase& c : cases) {
    // A popup without WS_MINIMIZEBOX gets the close button only, so a status item, where there is
    // one, stands at position 2.
    AttachedWindow window(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
    ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(c.banner).Status(c.status)));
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
    // This changes the window's own copy of the system menu and has to come before Attach, which
    // reads the state of SC_MAXIMIZE to decide on the button.
    EnableMenuItem(GetSystemMenu(window.get(), FALSE), SC_MAXIMIZE, MF_BYCOMMAND | MF_ENABLED);
    ASSERT_TRUE(window.Attach());
    EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 3, 2, 4, 0}));
    // The window was created without this style bit; attaching adds it along with the button.
    EXPECT_NE(GetWindowLongA(window.get(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
  }
  {
    // ... and when it is greyed there, no maximise button.
    AttachedWindow window(100, 100, 400, 300, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX);
    EnableMenuItem(GetSystemMenu(window.get(), FALSE), SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    ASSERT_TRUE(window.Attach());
    // Only the maximise and restore pair is left out; the minimise button, id 4, stays.
    EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 4, 0}));
  }
}

TEST(AttachWindow, ASecondAttachChangesOnlyTheHeights) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Minimize(true).Maximize(false).Help()));
  const size_t records = g_windowRegistry->records.size();
  // The procedure and bitmap are noted between the two calls. If the second Attach subclassed
  // again, FrameProc would be stored as its own previous procedure and forwarding a message would
  // never end.
  const WNDPROC previous = ReadPropAs<WNDPROC>(window.get(), prop::kPreviousProc);
  const HBITMAP bitmap = ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap);

  ASSERT_TRUE(
      window.Attach(test::AttachOptions().Minimize(false).Maximize(true).MainMenu().Sizable()));
  EXPECT_EQ(g_windowRegistry->records.size(), records);
  // Still the items of the first call: close, minimise, help and status. The maximise button and
  // the main menu asked for the second time are not added.
  EXPECT_EQ(ItemIds(window.get()), (std::vector<std::int32_t>{1, 4, 7, 0})) << "items kept";
  EXPECT_EQ(ReadProp(window.get(), prop::kSizable), 0);
  EXPECT_EQ(ReadPropAs<WNDPROC>(window.get(), prop::kPreviousProc), previous) << "subclassed once";
  EXPECT_EQ(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), bitmap)
      << "same heights, same size: no render";

  ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(60)));
  EXPECT_EQ(ReadProp(window.get(), prop::kBannerHeight), 60);
  EXPECT_NE(ReadPropAs<HBITMAP>(window.get(), prop::kCacheBitmap), bitmap) << "new height: render";
}

// Handles that may name no window. In a long-lived Wine server any number,
// and a destroyed window's handle too, can belong to a live window of
// another process by now: each is checked right before it is used.
std::vector<HWND> HandlesOfNoWindow() {
  HWND destroyed = nullptr;
  {
    // The window lives only in this block, so its handle is already stale when it joins the list.
    test::TestWindow window(0, 0, 100, 100);
    destroyed = window.get();
  }
  std::vector<HWND> handles;
  for (const UINT_PTR value :
       {UINT_PTR{0x12345}, UINT_PTR{0x7FFE1234}, UINT_PTR{0xFFFF0002}, UINT_PTR{0x0BAD0020}}) {
    handles.push_back(reinterpret_cast<HWND>(value));
  }
  handles.push_back(destroyed);
  return handles;
}

TEST(AttachWindow, RefusesWhatIsNotAWindow) {
  test::EnsureSkin();
  const size_t records = g_windowRegistry->records.size();
  EXPECT_FALSE(Skin().AttachWindow(nullptr, {}, {}, {}, {}, false, false, false, {}, {}));
  int tried = 0;
  for (HWND notAWindow : HandlesOfNoWindow()) {
    // Checked at the moment of use, not when the list is made, because a handle value can come
    // into use in between.
    if (IsWindow(notAWindow)) continue;
    ++tried;
    EXPECT_FALSE(Skin().AttachWindow(notAWindow, {}, {}, {}, {}, false, false, false, {}, {}))
        << notAWindow;
  }
  // Of the five handles at most two may be skipped. Without this limit the test could pass having
  // tried none.
  EXPECT_GE(tried, 3) << "too few of the handles name no window";
  EXPECT_EQ(g_windowRegistry->records.size(), records);
}

// What a window's own procedure finds on the window when WM_DESTROY reaches
// it, which the frame procedure forwards after detaching.
struct SeenAtDestroy {
  // Both defaults are values the test rejects, so it also fails if WM_DESTROY never reaches the
  // window's own procedure.
  std::intptr_t index = -1;  // its "Quelt_DUIIndex"
  bool hasRecord = true;
};
std::map<HWND, SeenAtDestroy> g_seenAtDestroy;

// Being the class procedure, this is what Attach stores as the previous procedure, so it sees the
// window as the frame procedure leaves it after detaching.
LRESULT CALLBACK RecordIndexAtDestroyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    g_seenAtDestroy[window] = {ReadProp(window, prop::kRegistryIndex),
                               FindRecord(window) != nullptr};
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

TEST(DetachWindow, ClearsItsOwnIndexRenumbersTheOthersAndReleasesTheCaches) {
  test::EnsureSkin();
  for (const int others : {1, 2}) {
    HWND first = CreateWindowExA(
        0, test::RegisterTestClass("SkinIndexAtDestroyWindow", RecordIndexAtDestroyProc), "",
        WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr, GetModuleHandleA(nullptr),
        nullptr);
    ASSERT_TRUE(Skin().AttachWindow(first, {}, {}, {}, {}, false, false, false, {}, {}));
    std::vector<std::unique_ptr<AttachedWindow>> rest;
    for (int i = 0; i < others; ++i) {
      rest.push_back(std::make_unique<AttachedWindow>());
      ASSERT_TRUE(rest.back()->Attach());
    }
    // Fetched while the window still exists, since its properties cannot be read once it is
    // destroyed.
    const HDC cache = ReadPropAs<HDC>(first, prop::kCacheDC);
    ASSERT_EQ(GetObjectType(cache), static_cast<DWORD>(OBJ_MEMDC));
    // The rest of the test counts on an empty registry at the start: a record left over from
    // elsewhere would shift every index.
    ASSERT_EQ(ReadProp(first, prop::kRegistryIndex), 1);

    DestroyWindow(first);
    // Had the index stayed 1, it would now lead to the record of the first remaining window, which
    // has moved up from 2 to 1.
    EXPECT_EQ(g_seenAtDestroy[first].index, 0)
        << others + 1 << " windows: its old position names another window's record now";
    EXPECT_FALSE(g_seenAtDestroy[first].hasRecord) << others + 1 << " windows";
    for (int i = 0; i < others; ++i) {
      // With two others, indexes 2 and 3 become 1 and 2. The stored index and the record's place
      // must move together, which the next check confirms through FindRecord.
      EXPECT_EQ(ReadProp(rest[i]->get(), prop::kRegistryIndex), i + 1);
      EXPECT_EQ(FindRecord(rest[i]->get())->hWnd, rest[i]->get());
    }
    // GetObjectType returns 0 for a handle that no longer names a GDI object.
    EXPECT_EQ(GetObjectType(cache), 0u) << "the destroyed window's cache DC is deleted";
  }
}

// Counts the program's calls of GetSystemMenu, which gives a window a
// private copy of its system menu the first time.
int g_systemMenuCalls = 0;
// Set only while a patch is in place; CountingGetSystemMenu reaches the real function through it
// and must not be called when it is null.
test::ImportPatch* g_systemMenuPatch = nullptr;

HMENU WINAPI CountingGetSystemMenu(HWND window, BOOL revert) {
  ++g_systemMenuCalls;
  // Passes the call on, so that Attach still works with the real menu while being counted.
  return g_systemMenuPatch->original<decltype(&GetSystemMenu)>()(window, revert);
}

struct SystemMenuCase {
  const char* what;
  std::optional<bool> maximize;
  bool asks;
};

TEST(AttachWindow, AsksTheSystemMenuOnlyWhenTheMaximiseButtonIsNotGiven) {
  const SystemMenuCase cases[] = {
      {"maximise given as true", true, false},
      {"maximise given as false", false, false},
      {"maximise not given, on a window with WS_MINIMIZEBOX", std::nullopt, true},
  };
  for (const SystemMenuCase& c : cases) {
    // WS_MINIMIZEBOX is needed for the last case: without it neither button is made and the menu
    // would have no say.
    AttachedWindow window(100, 100, 400, 300, WS_OVERLAPPED | WS_SYSMENU | WS_MINIMIZEBOX);
    g_systemMenuCalls = 0;
    {
      test::ImportPatch patch("user32.dll", "GetSystemMenu",
                              reinterpret_cast<const void*>(&CountingGetSystemMenu));
      // If the import were not replaced, the counter would stay 0 and the two cases that expect no
      // call would prove nothing.
      ASSERT_TRUE(patch.patched()) << "the program imports GetSystemMenu";
      g_systemMenuPatch = &patch;
      ASSERT_TRUE(window.Attach(test::AttachOptions().Maximize(c.maximize)));
      g_systemMenuPatch = nullptr;
    }
    if (c.asks) {
      // At least one call, not an exact number: what matters is whether the menu is asked at all.
      EXPECT_GE(g_systemMenuCalls, 1) << c.what;
    } else {
      EXPECT_EQ(g_systemMenuCalls, 0) << c.what;
    }
  }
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
  // The height is not given, so the 100 set by Attach stays.
  EXPECT_EQ(ReadProp(window.get(), prop::kMinHeight), 100);
  // Attach took this style away; enabling sizing puts it back.
  EXPECT_NE(GetWindowLongA(window.get(), GWL_STYLE) & WS_THICKFRAME, 0);
}

TEST(UpdateMaximizeButtons, ShowsRestoreOnAMaximisedWindow) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  ShowWindow(window.get(), SW_MAXIMIZE);
  UpdateMaximizeButtons(window.get());
  const WindowRecord& record = *FindRecord(window.get());
  // Positions again: 2 is maximise and 3 is restore, the reverse of what a window that is not
  // maximised shows.
  EXPECT_EQ(record.Item(2).bVisible, 0);
  EXPECT_EQ(record.Item(3).bVisible, 1);
  EXPECT_EQ(ReadProp(window.get(), prop::kMaximized), 1);
}

TEST(SkinChildControls, SkinsTheButtonsOfWindowsAttachedLater) {
  test::EnsureSkin();
  // Called before the window and its button exist, so the button can only be skinned by the later
  // Attach.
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
    // For index 0 nothing is written, so that window has no index property at all; the other two
    // carry an index that fits no record.
    if (c.index) WriteProp(window.get(), prop::kRegistryIndex, c.index);
    Skin().SetStatusText(window.get(), "text");
    EXPECT_EQ(Skin().AddTab(window.get(), "tab", nullptr, 0, std::nullopt, std::nullopt), 0)
        << c.what;
    EXPECT_EQ(Skin().SelectTab(window.get(), "tab"), 0) << c.what;
    EXPECT_EQ(Skin().RemoveTab(window.get(), "tab"), 0) << c.what;
    EXPECT_FALSE(Skin().EnableSizing(window.get(), std::nullopt, std::nullopt)) << c.what;
    EXPECT_EQ(GetPropA(window.get(), prop::kBannerHeight), nullptr) << c.what;
    EXPECT_EQ(GetPropA(window.get(), prop::kSizable), nullptr) << c.what;
  }
  // AddTab on a wrongly resolved index would have added an item to this window's record, the one a
  // stray index could hit.
  EXPECT_EQ(FindRecord(attached.get())->Items.size(), items) << "no other window touched";
}

}  // namespace
