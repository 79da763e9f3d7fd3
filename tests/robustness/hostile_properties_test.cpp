// Window properties written on our windows by another program. Any process
// on the desktop can set them, so the engine keeps what it acts on in its own
// memory: a property read back never names a procedure to call, a routine to
// run, a record to work on, a handle to draw into or delete, or a window to
// move. The writes come from the peer process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "skin/core/drawing_resources.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "skin/engine/frame_proc.h"
#include "tests/support/attached_window.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_windows.h"

using namespace skin;

namespace {

using test::AttachedWindow;
using test::PeerPost;
using test::PeerSet;
using test::RunPeer;

// Addresses where no code is, as a hostile program would write them.
constexpr std::intptr_t kNoCode = 0x41414141;
constexpr std::intptr_t kNoRoutine = 0x42424242;

LPARAM ClientPoint(POINT point) {
  return MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
}

POINT CentreOfButton(HWND window, std::int32_t id) {
  const WindowRecord* record = FindRecord(window);
  for (std::int32_t position = 1; record && position <= record->nItemCount; ++position) {
    const SkinItem& item = record->Item(position);
    if (item.nType == kCaptionButtonItem && item.nId == id) {
      return {item.rcItem->left + item.nWidth / 2, item.rcItem->top + item.nHeight / 2};
    }
  }
  ADD_FAILURE() << "no button " << id;
  return {-1, -1};
}

const SkinItem* ButtonOf(HWND window, std::int32_t id) {
  const WindowRecord* record = FindRecord(window);
  for (std::int32_t position = 1; record && position <= record->nItemCount; ++position) {
    const SkinItem& item = record->Item(position);
    if (item.nType == kCaptionButtonItem && item.nId == id) return &item;
  }
  return nullptr;
}

std::string StatusTextOf(HWND window) {
  const WindowRecord* record = FindRecord(window);
  if (!record || record->nStatusItem < 1 || record->nStatusItem > record->nItemCount) return "?";
  return record->Item(record->nStatusItem).szText.value_or("");
}

TEST(HostileProperties, APreviousProcedureWrittenFromOutsideIsNeverCalled) {
  const auto exitProcess = reinterpret_cast<std::intptr_t>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "ExitProcess"));
  struct Case {
    const char* what;
    std::intptr_t value;
  };
  const Case cases[] = {
      {"an address that holds no code", kNoCode},
      {"ExitProcess", exitProcess},
      {"the frame procedure itself", reinterpret_cast<std::intptr_t>(&FrameProc)},
      {"no procedure", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    ASSERT_EQ(RunPeer(PeerSet(w, prop::kPreviousProc, c.value)), 0);

    window.ClearMessages();
    constexpr UINT kProbe = WM_APP + 1;
    SendMessageA(w, kProbe, 0, 0);
    SetWindowPos(w, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(window.CountOf(kProbe), 1) << "the window's own procedure gets what is forwarded";
    EXPECT_EQ(window.CountOf(WM_SIZE), 1);
    EXPECT_TRUE(window.CloseButtonClicks());
    // Detaching puts back the procedure the engine kept, not the property's.
    DestroyWindow(w);
    EXPECT_FALSE(IsWindow(w));
  }
}

int g_helpRuns = 0, g_menuRuns = 0, g_strangerRuns = 0;
void CountHelp() { ++g_helpRuns; }
void CountMenu() { ++g_menuRuns; }
// A routine of ours that no setter was ever given.
void CountStranger() { ++g_strangerRuns; }

TEST(HostileProperties, ButtonRoutinesComeOnlyFromTheirSetters) {
  struct Case {
    const char* what;
    bool routinesSet;
    std::intptr_t written;
    int runs;  // of each set routine
  };
  const Case cases[] = {
      {"no routines, addresses of no code written", false, kNoRoutine, 0},
      {"routines set, addresses of no code written over them", true, kNoRoutine, 1},
      {"no routines, a routine of ours written", false,
       reinterpret_cast<std::intptr_t>(&CountStranger), 0},
      {"routines set, a routine of ours written over them", true,
       reinterpret_cast<std::intptr_t>(&CountStranger), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(
        window.Attach(test::AttachOptions().Minimize(false).Maximize(false).Help().MainMenu()));
    const HWND w = window.get();
    if (c.routinesSet) {
      Skin().SetHelpClickHandler(w, CountHelp);
      Skin().SetMainMenuClickHandler(w, CountMenu);
    }
    g_helpRuns = g_menuRuns = g_strangerRuns = 0;
    std::string commands =
        PeerSet(w, prop::kHelpRoutine, c.written) + PeerSet(w, prop::kMainMenuRoutine, c.written);
    // The clicks are posted by the other program too.
    for (std::int32_t id : {kHelpButton, kMainMenuButton}) {
      const LPARAM at = ClientPoint(CentreOfButton(w, id));
      commands += PeerPost(w, WM_LBUTTONDOWN, 0, at) + PeerPost(w, WM_LBUTTONUP, 0, at);
    }
    ASSERT_EQ(RunPeer(commands), 0);
    test::PumpMessages();
    EXPECT_EQ(g_helpRuns, c.runs);
    EXPECT_EQ(g_menuRuns, c.runs);
    EXPECT_EQ(g_strangerRuns, 0);
    EXPECT_TRUE(window.CloseButtonClicks());
  }
}

// Window "other" has maximise and restore buttons; "target", without them,
// gets the properties written.
TEST(HostileProperties, ARegistryIndexOrMaximiseFlagWrittenFromOutsideNamesNoOtherRecord) {
  struct Case {
    const char* what;
    std::optional<std::intptr_t> index;  // a number, or the other window's index
    bool othersIndex;
    bool maximizeFlag;
  };
  const Case cases[] = {
      {"index 0", 0, false, false},
      {"a negative index", -1, false, false},
      {"an index past the registry", 100000, false, false},
      {"the other window's index", std::nullopt, true, false},
      {"a maximise flag on a window without those buttons", std::nullopt, false, true},
      {"the other window's index and a maximise flag", std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow other, target(150, 150);
    ASSERT_TRUE(other.Attach(test::AttachOptions().Minimize(true).Maximize(true)));
    ASSERT_TRUE(target.Attach(test::AttachOptions().Minimize(false).Maximize(false)));
    const HWND o = other.get();
    const HWND t = target.get();
    std::string commands;
    if (c.index) commands += PeerSet(t, prop::kRegistryIndex, *c.index);
    if (c.othersIndex)
      commands += PeerSet(t, prop::kRegistryIndex, ReadProp(o, prop::kRegistryIndex));
    if (c.maximizeFlag) commands += PeerSet(t, prop::kHasMaximizeBox, 1);
    ASSERT_EQ(RunPeer(commands), 0);

    Skin().SetStatusText(t, "target's");
    SendMessageA(t, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessageA(t, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(StatusTextOf(t), "target's");

    // The other window's record is untouched.
    EXPECT_EQ(StatusTextOf(o), "");
    const SkinItem* maximize = ButtonOf(o, kMaximizeButton);
    const SkinItem* restore = ButtonOf(o, kRestoreButton);
    ASSERT_TRUE(maximize && restore);
    EXPECT_EQ(maximize->bVisible, 1);
    EXPECT_EQ(restore->bVisible, 0);
    EXPECT_EQ(ReadProp(o, prop::kMaximized), 0);

    EXPECT_TRUE(target.CloseButtonClicks());
    EXPECT_TRUE(other.CloseButtonClicks());
  }
}

// What a foreign handle looks like, so that a change to it shows.
struct HandleSnapshot {
  DWORD type;
  HGDIOBJ selected;     // a DC's bitmap
  test::Pixels pixels;  // all of a DC's bitmap

  static HandleSnapshot Of(HGDIOBJ handle) {
    HandleSnapshot s = {GetObjectType(handle), nullptr, {}};
    if (s.type == OBJ_MEMDC) {
      HDC dc = static_cast<HDC>(handle);
      s.selected = GetCurrentObject(dc, OBJ_BITMAP);
      BITMAP size = {};
      GetObjectA(s.selected, sizeof size, &size);
      s.pixels = test::ReadPixels(dc, 0, 0, size.bmWidth, size.bmHeight);
    }
    return s;
  }
  bool operator==(const HandleSnapshot& o) const {
    return type == o.type && selected == o.selected && pixels.data == o.pixels.data;
  }
};

TEST(HostileProperties, CacheHandlesWrittenFromOutsideAreNeitherDrawnIntoNorDeleted) {
  test::EnsureSkin();
  // The window is as small as the control sprite (160 x 55), so that its
  // caption buttons and status text lie inside every foreign bitmap: drawing
  // them into the wrong DC shows.
  constexpr int kWidth = 160, kHeight = 120;
  // A DC and a bitmap of the test's own, with a pattern in the DC.
  HDC ownDC = CreateCompatibleDC(nullptr);
  HBITMAP ownBitmap = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HBITMAP inOwnDC = CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  HGDIOBJ ownDisplaced = SelectObject(ownDC, inOwnDC);
  for (int i = 0; i < kHeight; ++i) SetPixel(ownDC, i, i, RGB(200, 2 * i, 30));

  struct Case {
    const char* what;
    const char* name;
    HGDIOBJ handle;
  };
  const Case cases[] = {
      {"the face brush as the cache bitmap", prop::kCacheBitmap, Resources().FaceBrush.get()},
      {"the control sprite's DC as the cache DC", prop::kCacheDC, Resources().SpriteDC},
      {"the frame sprite's DC as the back DC", prop::kBackDC, Resources().FrameSpriteDC},
      {"a bitmap of ours as the displaced bitmap", prop::kCacheOldBitmap, ownBitmap},
      {"a bitmap of ours as the back bitmap", prop::kBackBitmap, ownBitmap},
      {"the face brush as the back's displaced bitmap", prop::kBackOldBitmap,
       Resources().FaceBrush.get()},
      {"a DC of ours as the cache DC", prop::kCacheDC, ownDC},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HandleSnapshot before = HandleSnapshot::Of(c.handle);
    ASSERT_NE(before.type, 0u);
    {
      AttachedWindow window(100, 100, kWidth, kHeight, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
      ASSERT_TRUE(window.Attach(test::AttachOptions().Help()));
      const HWND w = window.get();
      ASSERT_EQ(RunPeer(PeerSet(w, c.name, reinterpret_cast<std::intptr_t>(c.handle))), 0);

      // Every road that draws from or into the caches, then a new render.
      const POINT close = CentreOfButton(w, kCloseButton);
      test::SendMouse(w, WM_MOUSEMOVE, close.x, close.y);
      test::SendMouse(w, WM_MOUSEMOVE, 10, 40);
      Skin().SetStatusText(w, "status");
      RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      SetWindowPos(w, nullptr, 0, 0, kWidth + 20, kHeight + 20,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      Skin().RedrawAllWindows();
      test::PumpMessages();
      EXPECT_TRUE(HandleSnapshot::Of(c.handle) == before) << "changed while the window lived";
      // Rendering named the real caches again: written once more, the
      // property is what the window's end finds.
      ASSERT_EQ(RunPeer(PeerSet(w, c.name, reinterpret_cast<std::intptr_t>(c.handle))), 0);
    }
    EXPECT_TRUE(HandleSnapshot::Of(c.handle) == before) << "changed when the window went";
  }
  SelectObject(ownDC, ownDisplaced);
  DeleteObject(inOwnDC);
  DeleteObject(ownBitmap);
  DeleteDC(ownDC);
}

TEST(HostileProperties, APageWindowWrittenFromOutsideIsNeverMovedOrAdopted) {
  test::PeerWindow peer;
  ASSERT_NE(peer.get(), nullptr);
  test::TestWindow bystander(50, 60, 200, 120, WS_OVERLAPPEDWINDOW);
  struct Case {
    const char* what;
    HWND written;
  };
  const Case cases[] = {
      {"another program's window", peer.get()},
      {"an unrelated window of ours", bystander.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach());
    const HWND w = window.get();
    test::TestWindow page(0, 0, 100, 100, WS_POPUP);
    ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, page.get(), std::nullopt), 1);
    ASSERT_EQ(Skin().SelectTab(w, "tab"), 1);
    RECT before;
    GetWindowRect(c.written, &before);
    const HWND parentBefore = GetAncestor(c.written, GA_PARENT);

    ASSERT_EQ(RunPeer(PeerSet(w, prop::kPageWindow, reinterpret_cast<std::intptr_t>(c.written))),
              0);
    constexpr int kWidth = 700, kHeight = 500;
    SetWindowPos(w, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(Skin().AddTab(w, "second", nullptr, 0, std::nullopt, std::nullopt), 1);
    test::PumpMessages();

    RECT after;
    GetWindowRect(c.written, &after);
    EXPECT_TRUE(EqualRect(&before, &after))
        << "moved to " << after.left << "," << after.top << " " << after.right - after.left << "x"
        << after.bottom - after.top;
    EXPECT_EQ(GetAncestor(c.written, GA_PARENT), parentBefore);
    // The page the engine showed is the one it keeps in the client panel:
    // 3 px in from the sides and the status bar, 1 px below the banner.
    constexpr int kInset = 3, kBanner = 80, kStatus = 26;
    ASSERT_EQ(GetParent(page.get()), w);
    const RECT placed = test::RectInParent(page.get());
    EXPECT_EQ(placed.left, kInset);
    EXPECT_EQ(placed.top, kBanner + 1);
    EXPECT_EQ(placed.right, kWidth - kInset);
    EXPECT_EQ(placed.bottom, kHeight - kStatus - kInset);
  }
}

// The frame's settings are the engine's own: written from outside, the
// banner and status heights, the minimum size and the sizing, maximised and
// minimised flags change neither the render of a new size, nor where the
// page goes, nor the size limits, nor the border's hit codes.
TEST(HostileProperties, FrameSettingsWrittenFromOutsideChangeNothingTheFrameDoes) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
  const HWND w = window.get();
  test::TestWindow page(0, 0, 100, 100, WS_POPUP);
  ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, page.get(), std::nullopt), 1);
  ASSERT_EQ(Skin().SelectTab(w, "tab"), 1);
  ASSERT_EQ(RunPeer(PeerSet(w, prop::kBannerHeight, 200) + PeerSet(w, prop::kStatusHeight, 0) +
                    PeerSet(w, prop::kMinWidth, 2000) + PeerSet(w, prop::kMinHeight, 2000) +
                    PeerSet(w, prop::kSizable, 0) + PeerSet(w, prop::kMaximized, 1) +
                    PeerSet(w, prop::kMinimized, 1)),
            0);
  constexpr int kWidth = 700, kHeight = 500;
  SetWindowPos(w, nullptr, 0, 0, kWidth, kHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  test::PumpMessages();

  EXPECT_EQ(ReadProp(w, prop::kCacheWidth), kWidth) << "the new size was rendered";
  constexpr int kInset = 3, kBanner = 80, kStatus = 26;
  const RECT placed = test::RectInParent(page.get());
  EXPECT_EQ(placed.top, kBanner + 1);
  EXPECT_EQ(placed.bottom, kHeight - kStatus - kInset);
  MINMAXINFO limits = {};
  SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, 150);
  EXPECT_EQ(limits.ptMinTrackSize.y, 100);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 1, r.top + 200)), HTLEFT);
}

}  // namespace
