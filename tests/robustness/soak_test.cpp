// Long runs of what a session does to skinned windows: resizes, the mouse
// moving over caption buttons and tabs, tabs added, selected and removed,
// preview windows opened and closed. Each step is checked as it goes, and
// once the first uses have made what they keep, the process holds no more
// GDI objects, windows or memory at the end than at the start.
#include <winsock2.h>  // before windows.h, which would bring the old winsock.h
#include <windows.h>
#include <ole2.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/preview_window.h"
#include "forms/form.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/test_windows.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using test::AttachedWindow;

// SKIN_SOAK_SCALE multiplies every count (default 1).
int Scale() {
  const char* text = std::getenv("SKIN_SOAK_SCALE");
  const int scale = text ? std::atoi(text) : 1;
  return scale > 0 ? scale : 1;
}

// ---------------------------------------------------------------------------
// What the process holds.
//
// GDI objects: Wine reports no counts (GetGuiResources gives 0) but hands
// out freed handle slots again, so objects that leak show as a growing
// high-water mark of the slots in use.
//
// USER objects: Wine reports none either, and the slots of USER handles
// (windows, menus, icons) are no help here: their table belongs to the
// whole Wine session, and the tests that run beside this one make and free
// windows in it all the time. What the engine and the forms make of USER
// objects are windows, so the windows of this thread are counted instead:
// top-level, child and message-only ones. (Icons that leak hold GDI bitmaps
// and so show in the GDI mark.)

BOOL CALLBACK CountWindow(HWND, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM count) {
  ++*reinterpret_cast<int*>(count);
  EnumChildWindows(window, CountWindow, count);  // every descendant
  return TRUE;
}

// The message-only window of the system's URL code that a navigation
// holds: a loaded machine may keep one a long while after the navigation
// failed. It is the system's, not one the program leaks, and not counted.
constexpr char kUrlNotificationClass[] = "URL Moniker Notification Window";

bool IsUrlNotificationWindow(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return lstrcmpA(name, kUrlNotificationClass) == 0;
}

int WindowsOfThisThread() {
  int count = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountWindowAndChildren, reinterpret_cast<LPARAM>(&count));
  for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr); window;
       window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr)) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        !IsUrlNotificationWindow(window)) {
      CountWindowAndChildren(window, reinterpret_cast<LPARAM>(&count));
    }
  }
  return count;
}

// A navigation that is still under way holds a message-only window of the
// system's URL code, gone once the navigation has failed or finished.
bool NavigationUnderWay() {
  for (HWND window = FindWindowExA(HWND_MESSAGE, nullptr, kUrlNotificationClass, nullptr); window;
       window = FindWindowExA(HWND_MESSAGE, window, kUrlNotificationClass, nullptr)) {
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) return true;
  }
  return false;
}

// A fresh display has the pointer in its middle, over a soak's windows: a
// move under it at a moment of its own (a page shown there, say) would make
// the window's tooltip or load the hand cursor in the middle of the count.
// The pointer goes to the screen's last pixel, where no soak window lies.
void ParkPointerOffTheWindows() {
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
}

struct Levels {
  unsigned gdiSlots;
  int windows;
  std::size_t privateBytes;
};

// Pumps the messages until no navigation is under way (each one ends soon:
// the article's address is a port that refuses); whether none is.
bool SettleNavigations(DWORD limitMilliseconds = test::kDefaultWaitLimit) {
  return test::PumpUntil([] { return !NavigationUnderWay(); }, limitMilliseconds);
}

Levels Measure() {
  SettleNavigations();
  return {test::GdiHandleHighWater(), WindowsOfThisThread(), test::PrivateBytes()};
}

// Windows: no growth at all once warmed up. GDI objects: the system's own
// caches may still grow once by a few during the count, at a moment of
// their own (seen: 3 and 6 on a loaded machine), while a leak in every step
// adds up to as many objects as steps, a hundred at least. Memory: the heap
// grows in steps of its own (64 KB), so a fixed slack of a few hundred KB
// is allowed, far below what a leak in every step adds up to over the run
// (each test states its figures).
constexpr unsigned kSystemCacheGrowth = 8;

void ExpectNoGrowth(const char* what, const Levels& before, std::size_t slackBytes) {
  const Levels after = Measure();
  std::printf("%s: GDI slots %u -> %u, windows %d -> %d, private KB %u -> %u\n", what,
              before.gdiSlots, after.gdiSlots, before.windows, after.windows,
              static_cast<unsigned>(before.privateBytes / 1024),
              static_cast<unsigned>(after.privateBytes / 1024));
  std::fflush(stdout);
  EXPECT_LE(after.gdiSlots, before.gdiSlots + kSystemCacheGrowth) << what << ": GDI objects leak";
  EXPECT_EQ(after.windows, before.windows) << what << ": windows leak";
  EXPECT_LT(after.privateBytes, before.privateBytes + slackBytes) << what << ": memory leaks";
}

void Report(const char* what, int count, DWORD startTicks) {
  std::printf("%s: %d done in %lu ms\n", what, count,
              static_cast<unsigned long>(GetTickCount() - startTicks));
  std::fflush(stdout);
  ::testing::Test::RecordProperty("count", count);
}

// Collects wrong results without a failure per step.
struct Mistakes {
  int count = 0;
  std::string first;
  void Add(const std::string& what) {
    if (count++ < 5) first += "\n  " + what;
  }
};

// ---------------------------------------------------------------------------
// Windows.

// 623 x 462 with help, minimise and close (no maximise).
bool AttachMainLike(AttachedWindow& window) {
  return window.Attach(test::AttachOptions().Minimize(true).Maximize(false).Help());
}

// The same with a maximise button as well.
bool AttachMaximisable(AttachedWindow& window) {
  return window.Attach(test::AttachOptions().Minimize(true).Maximize(true).Help());
}

WindowRecord& RecordOf(HWND window) { return *FindRecord(window); }

std::int32_t PositionOf(HWND window, std::int32_t type, std::int32_t id) {
  const WindowRecord& record = RecordOf(window);
  for (std::int32_t position = 1; position <= record.nItemCount; ++position) {
    const SkinItem& item = record.Item(position);
    if (item.nType == type && (type == kTabItem || item.nId == id)) return position;
  }
  return -1;
}

POINT CentreOf(HWND window, std::int32_t position) {
  const SkinItem& item = RecordOf(window).Item(position);
  return {item.rcItem->left + item.nWidth / 2, item.rcItem->top + item.nHeight / 2};
}

std::int32_t AddTab(HWND window, const char* caption, HWND page) {
  return Skin().AddTab(window, caption, nullptr, 0, page ? std::optional<HWND>(page) : std::nullopt,
                       std::nullopt);
}

// ---------------------------------------------------------------------------
// Resizing. A resize renders a frame of some 623 x 462 and paints it, about
// 10 ms under Wine: 10,000 resizes take some 100 s here.

constexpr int kResizes = 10000;

TEST(Soak, ResizesRenderTheFrameAtEachSizeAndLeakNothing) {
  AttachedWindow window(60, 60, 623, 462);
  ASSERT_TRUE(AttachMainLike(window));
  ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  const HWND w = window.get();
  const SIZE sizes[] = {{623, 462}, {700, 520}, {540, 400}, {640, 480}, {623, 462}, {800, 300}};
  constexpr int kSizes = sizeof sizes / sizeof sizes[0];
  auto resize = [w, &sizes](int step) {
    const SIZE size = sizes[step % kSizes];
    SetWindowPos(w, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateWindow(w);
    return size;
  };
  for (int step = 1; step <= 4 * kSizes; ++step) resize(step);  // warm-up
  // The tooltip control is made at the first mouse message; a resize under
  // the mouse sends one sooner or later.
  SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(300, 200));
  test::PumpMessages();
  window.ClearMessages();
  const Levels before = Measure();

  const int count = kResizes * Scale();
  Mistakes mistakes;
  const DWORD start = GetTickCount();
  for (int step = 1; step <= count; ++step) {
    // Only a render writes the size it was made for (the caches themselves
    // are kept when they are large enough); no two sizes in a row agree.
    const SIZE size = resize(step);
    if (ReadProp(w, prop::kCacheWidth) != size.cx || ReadProp(w, prop::kCacheHeight) != size.cy) {
      mistakes.Add("resize " + std::to_string(step) + " to " + std::to_string(size.cx) + "x" +
                   std::to_string(size.cy) + " did not render at that size");
    }
    // The recording procedure keeps every message; its list is emptied now
    // and then (its storage stays, so it adds nothing once grown).
    if (step % 100 == 0) {
      window.ClearMessages();
      test::PumpMessages();
    }
  }
  Report("resizes", count, start);
  EXPECT_EQ(mistakes.count, 0) << mistakes.first;
  // The cache bitmaps are GDI objects; of what a render takes from the
  // process's own memory, even 1 KB left behind per resize would be 10 MB
  // over the run. 256 KB covers the heap's own steps (64 KB at most here).
  ExpectNoGrowth("resizes", before, 256 * 1024);
}

// ---------------------------------------------------------------------------
// Hover: the mouse moves to one item, to another, to the empty banner, and
// so on; every move lights or darkens one item and redraws it. A move takes
// some 0.4 ms under Wine: 100,000 moves take some 40 s here.

constexpr int kHoverTransitions = 100000;

struct HoverPair {
  bool maximisable;  // on the window with a maximise button
  std::int32_t firstType, firstId, secondType, secondId;
};

TEST(Soak, HoverMovesLightTheItemUnderTheMouseAndLeakNothing) {
  AttachedWindow plain(40, 40, 623, 462);
  AttachedWindow maximisable(80, 80, 623, 462);
  ASSERT_TRUE(AttachMainLike(plain));
  ASSERT_TRUE(AttachMaximisable(maximisable));
  for (AttachedWindow* window : {&plain, &maximisable}) {
    ShowWindow(window->get(), SW_SHOWNOACTIVATE);
    ASSERT_EQ(AddTab(window->get(), win32::Utf8ToAnsi("首页").c_str(), nullptr), 1);
    ASSERT_EQ(AddTab(window->get(), "tab", nullptr), 1);
  }
  test::PumpMessages();

  const HoverPair pairs[] = {
      {false, kCaptionButtonItem, kCloseButton, kCaptionButtonItem, kMinimizeButton},
      {false, kCaptionButtonItem, kHelpButton, kTabItem, 0},
      {true, kCaptionButtonItem, kMaximizeButton, kCaptionButtonItem, kCloseButton},
      {true, kTabItem, 0, kCaptionButtonItem, kMaximizeButton},
  };
  struct Stop {
    HWND window;
    POINT point;
    std::int32_t hot;  // the item lit there, -1 for none
  };
  // Per pair: first item, second item, the empty banner.
  std::vector<Stop> stops;
  for (const HoverPair& pair : pairs) {
    const HWND w = (pair.maximisable ? maximisable : plain).get();
    const std::int32_t first = PositionOf(w, pair.firstType, pair.firstId);
    const std::int32_t second = PositionOf(w, pair.secondType, pair.secondId);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    stops.push_back({w, CentreOf(w, first), first});
    stops.push_back({w, CentreOf(w, second), second});
    stops.push_back({w, POINT{300, 12}, -1});  // the title, no item
  }
  const int stopsPerPair = 3;
  // A stretch of moves within one pair before the next pair's turn.
  const int stretch = 999;
  auto move = [&stops, stretch, stopsPerPair](int step) {
    const int pair = (step / stretch) % (static_cast<int>(stops.size()) / stopsPerPair);
    const Stop& stop = stops[static_cast<size_t>(pair * stopsPerPair + step % stopsPerPair)];
    test::SendMouse(stop.window, WM_MOUSEMOVE, stop.point.x, stop.point.y);
    return stop;
  };
  for (int step = 0; step < 4 * stretch; ++step) move(step);  // warm-up
  plain.ClearMessages();
  maximisable.ClearMessages();
  const Levels before = Measure();

  const int count = kHoverTransitions * Scale();
  Mistakes mistakes;
  const DWORD start = GetTickCount();
  for (int step = 0; step < count; ++step) {
    const Stop& stop = move(step);
    if (RecordOf(stop.window).nHotItem != stop.hot) {
      mistakes.Add("move " + std::to_string(step) + ": item " +
                   std::to_string(RecordOf(stop.window).nHotItem) + " hot instead of " +
                   std::to_string(stop.hot));
    }
    if (step % 1000 == 0) {
      plain.ClearMessages();
      maximisable.ClearMessages();
    }
  }
  Report("hover transitions", count, start);
  EXPECT_EQ(mistakes.count, 0) << mistakes.first;
  // Every move redraws through a GDI+ graphics object and a window DC: a
  // DC left behind shows in the GDI mark, and even 16 bytes of memory per
  // move would be 800 KB over the run. 256 KB covers the heap's own steps.
  ExpectNoGrowth("hover transitions", before, 256 * 1024);
}

// ---------------------------------------------------------------------------
// Tabs: a page window made, added as a tab, selected, the tab removed and
// the page destroyed, again and again beside a tab that stays.

constexpr int kTabCycles = 1000;

// A page as the forms run time makes one: a visible top-level window with
// a caption, until the tab adopts it.
HWND MakePage() {
  return CreateWindowExA(0, "STATIC", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 150,
                         nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

TEST(Soak, TabCyclesAdoptShowAndLetGoOfTheirPagesAndLeakNothing) {
  ParkPointerOffTheWindows();
  AttachedWindow window(60, 60, 623, 462);
  ASSERT_TRUE(AttachMainLike(window));
  ShowWindow(window.get(), SW_SHOWNOACTIVATE);
  const HWND w = window.get();
  const HWND firstPage = MakePage();
  const std::string first = win32::Utf8ToAnsi("首页");
  ASSERT_EQ(AddTab(w, first.c_str(), firstPage), 1);
  ASSERT_EQ(Skin().SelectTab(w, first.c_str()), 1);
  const std::int32_t items = RecordOf(w).nItemCount;

  const char* captions[] = {"tab", "第二页", "a longer caption than fits"};
  std::vector<std::string> ansiCaptions;
  for (const char* caption : captions) ansiCaptions.push_back(win32::Utf8ToAnsi(caption));
  Mistakes mistakes;
  auto cycle = [w, items, &ansiCaptions, &mistakes](int step) {
    const std::string& caption = ansiCaptions[static_cast<size_t>(step) % ansiCaptions.size()];
    const HWND page = MakePage();
    const std::string at = "cycle " + std::to_string(step) + ": ";
    if (AddTab(w, caption.c_str(), page) != 1) mistakes.Add(at + "AddTab failed");
    if (GetParent(page) != w || IsWindowVisible(page)) mistakes.Add(at + "page not adopted hidden");
    if (Skin().SelectTab(w, caption.c_str()) != 1) mistakes.Add(at + "SelectTab failed");
    if (ReadPropAs<HWND>(w, prop::kPageWindow) != page || !IsWindowVisible(page)) {
      mistakes.Add(at + "page not shown");
    }
    if (Skin().RemoveTab(w, caption.c_str()) != 1) mistakes.Add(at + "RemoveTab failed");
    if (RecordOf(w).nItemCount != items) mistakes.Add(at + "items left behind");
    DestroyWindow(page);
  };
  for (int step = 0; step < 30; ++step) cycle(step);  // warm-up
  window.ClearMessages();
  const Levels before = Measure();

  const int count = kTabCycles * Scale();
  const DWORD start = GetTickCount();
  for (int step = 0; step < count; ++step) {
    cycle(step);
    if (step % 100 == 0) {
      window.ClearMessages();
      test::PumpMessages();
    }
  }
  Report("tab cycles", count, start);
  EXPECT_EQ(mistakes.count, 0) << mistakes.first;
  EXPECT_EQ(Skin().SelectTab(w, first.c_str()), 1) << "the first tab is still there";
  // An item left behind (with its caption and rectangle, some 150 bytes)
  // is too small to tell from the heap's own steps of 64 KB: the item count
  // is checked every cycle instead, and a page left behind is counted among
  // the windows. Anything of 256 bytes or more per cycle shows here.
  ExpectNoGrowth("tab cycles", before, 256 * 1024);
  DestroyWindow(firstPage);
}

// ---------------------------------------------------------------------------
// Preview windows: the application's form with its web-browser box, loaded
// and destroyed.

constexpr int kPreviewCycles = 100;
constexpr DWORD kCycleSettleLimit = 2000;  // ms

TEST(Soak, PreviewWindowsOpenAndCloseAndLeakNothing) {
  ParkPointerOffTheWindows();
  ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  test::EnsureSkin();
  Mistakes mistakes;
  // The design address of the browser box is the article page on the
  // internet; the soak stays on this machine, where a port that refuses
  // connections ends every navigation at once, whatever the network does.
  const test::LoopbackSocket refusing;
  forms::FormDescription description = PreviewWindowForm();
  for (forms::ControlDescription& control : description.controls) {
    if (control.kind == forms::ControlKind::kWebBrowserBox) {
      control.address = refusing.Address("/201308/1150759.shtml");
    }
  }
  // Whether a window shows what covers its viewport: the refused article
  // comes back while the window lives in some cycles and after it in others.
  auto coverShown = [](const forms::Form& preview) {
    const forms::Control* link = preview.Control(kPreviewReopenLinkName);
    return link && IsWindowVisible(link->Window());
  };
  auto cycle = [&mistakes, &description, &coverShown](int step, bool waitForCover) {
    forms::Form& preview = forms::LoadForm(description);
    const HWND window = preview.Window();
    if (!IsWindow(window) || !preview.Control(kPreviewBrowserName)) {
      mistakes.Add("preview " + std::to_string(step) + " has no window or no browser box");
    }
    test::PumpMessages();
    if (waitForCover) test::PumpUntil([&] { return coverShown(preview); });
    DestroyWindow(window);
    // The navigation to the article page ends, failed or not, before the
    // next window opens: navigations piling up (a slow name lookup) would
    // raise the heap's high-water mark, though nothing leaks. A notification
    // window may linger a while on a loaded machine: a cycle waits for it a
    // little, the measure at the end for as long as it takes.
    SettleNavigations(kCycleSettleLimit);
    if (IsWindow(window)) {
      mistakes.Add("preview " + std::to_string(step) + " outlives DestroyWindow");
    }
  };
  // The warm-up shows the cover once at least: what its first showing makes
  // for the whole process (some GDI objects under Wine) is counted before.
  for (int step = 0; step < 5; ++step) cycle(step, /*waitForCover=*/true);
  const Levels before = Measure();

  const int count = kPreviewCycles * Scale();
  const DWORD start = GetTickCount();
  for (int step = 0; step < count; ++step) cycle(step, /*waitForCover=*/false);
  Report("preview windows", count, start);
  EXPECT_EQ(mistakes.count, 0) << mistakes.first;
  // An open preview window (its form, browser box and the web-browser
  // control) holds some 8 KB of the process's own memory under Wine, the
  // rest lying with the window server: one left behind per cycle would be
  // 800 KB over the run, and its windows would be counted. 128 KB covers
  // the heap's own steps. Its two icons hold GDI bitmaps.
  ExpectNoGrowth("preview windows", before, 128 * 1024);
  OleUninitialize();
}

}  // namespace
