// Input the engine cannot trust: press messages that are no real press,
// posted by another program or arriving inside a loop already running;
// window texts of any claimed length; a title far longer than any banner;
// icon data that is not there; heights and minimum sizes out of all bounds.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "skin/core/drawing_resources.h"
#include "skin/core/frame_settings.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/attached_window.h"
#include "tests/support/import_patch.h"
#include "tests/support/peer_process.h"
#include "tests/support/test_windows.h"
#include "win32/dpi.h"
#include "win32/gdiplus_flat.h"

using namespace skin;

namespace {

using test::AttachedWindow;
using test::PeerPost;
using test::RunPeer;

LPARAM Point(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)),
                    static_cast<WORD>(static_cast<SHORT>(y)));
}

bool StartsMoveLoop(const test::RecordedMessage& m) {
  return m.message == WM_NCLBUTTONDOWN && m.wParam == HTCAPTION;
}

bool StartsSizeLoop(const test::RecordedMessage& m) {
  return m.message == WM_SYSCOMMAND && (m.wParam & 0xFFF0) == SC_SIZE;
}

// What would start the system's move or size loop in the window's own
// procedure: a non-client press on the caption or a border (which
// DefWindowProc turns into the loop), or the commands themselves.
bool StartsSystemLoop(const test::RecordedMessage& m) {
  if (m.message == WM_NCLBUTTONDOWN) {
    return m.wParam == HTCAPTION || (m.wParam >= HTLEFT && m.wParam <= HTBOTTOMRIGHT);
  }
  const WPARAM command = m.wParam & 0xFFF0;
  return m.message == WM_SYSCOMMAND && (command == SC_SIZE || command == SC_MOVE);
}

int CountWhere(const AttachedWindow& window, bool (*which)(const test::RecordedMessage&)) {
  const auto& messages = window.messages();
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), which));
}

// Ends whatever modal loop the thread is stuck in once a deadline has
// passed: a test that would hang fails instead. The loops of the system end
// on a button release, Escape or WM_CANCELMODE.
class LoopBreaker {
 public:
  LoopBreaker(HWND window, DWORD milliseconds)
      : window_(window),
        threadId_(GetCurrentThreadId()),
        milliseconds_(milliseconds),
        done_(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        thread_(CreateThread(nullptr, 0, Watch, this, 0, nullptr)) {}
  ~LoopBreaker() {
    SetEvent(done_);
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    CloseHandle(done_);
  }
  LoopBreaker(const LoopBreaker&) = delete;
  LoopBreaker& operator=(const LoopBreaker&) = delete;
  // Whether the deadline passed before the object went.
  bool broke() const { return broke_; }

 private:
  static constexpr DWORD kRepeatMilliseconds = 100;
  static DWORD WINAPI Watch(void* self) {
    auto* breaker = static_cast<LoopBreaker*>(self);
    DWORD wait = breaker->milliseconds_;
    while (WaitForSingleObject(breaker->done_, wait) == WAIT_TIMEOUT) {
      breaker->broke_ = true;
      PostMessageA(breaker->window_, WM_CANCELMODE, 0, 0);
      PostThreadMessageA(breaker->threadId_, WM_KEYDOWN, VK_ESCAPE, 0);
      PostThreadMessageA(breaker->threadId_, WM_LBUTTONUP, 0, 0);
      wait = kRepeatMilliseconds;
    }
    return 0;
  }
  HWND window_;
  DWORD threadId_;
  DWORD milliseconds_;
  HANDLE done_;
  HANDLE thread_;
  volatile bool broke_ = false;
};

// Pumping this long has every posted message handled many times over.
constexpr DWORD kDeadlineMilliseconds = 20000;

TEST(HostileInput, OnlyARealPressStartsTheMoveOrSizeLoopAndNeverInsideOne) {
  enum Press { kBanner, kBorder };
  // The left button as far as GetKeyState goes: up, held down, or up after
  // an odd number of presses (only the toggle bit set).
  enum Button { kUp, kHeld, kToggled };
  struct Case {
    const char* what;
    bool sizable;
    Button button;
    std::vector<Press> presses;
    int moves, sizings;
  };
  const Case cases[] = {
      {"banner presses posted with the button up", false, kUp, {kBanner, kBanner, kBanner}, 0, 0},
      {"banner presses posted with the button up but toggled", false, kToggled, {kBanner}, 0, 0},
      {"a banner press with the button held", false, kHeld, {kBanner}, 1, 0},
      {"banner presses with the button held: the later ones arrive inside the move loop",
       false,
       kHeld,
       {kBanner, kBanner, kBanner, kBanner, kBanner},
       1,
       0},
      {"border presses posted with the button up", true, kUp, {kBorder, kBorder}, 0, 0},
      {"a border press posted with the button up but toggled", true, kToggled, {kBorder}, 0, 0},
      {"a border press with the button held", true, kHeld, {kBorder}, 0, 1},
      {"border presses with the button held: the later ones arrive inside the size loop",
       true,
       kHeld,
       {kBorder, kBorder, kBorder},
       0,
       1},
      {"a banner press arriving inside the size loop", true, kHeld, {kBorder, kBanner}, 0, 1},
      {"a border press on a window that is not sizable", false, kHeld, {kBorder}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable(c.sizable)));
    const HWND w = window.get();
    // The window's own procedure stands in for the system's loops: it
    // dispatches what arrives meanwhile, as they do.
    int depth = 0, deepest = 0;
    window.SetHook([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
      const test::RecordedMessage m = {message, wParam, lParam};
      if (StartsMoveLoop(m) || StartsSizeLoop(m)) {
        deepest = std::max(deepest, ++depth);
        test::PumpMessages();
        --depth;
      }
      return std::nullopt;
    });
    RECT r;
    GetWindowRect(w, &r);
    std::string commands;
    for (Press press : c.presses) {
      commands += press == kBanner
                      ? PeerPost(w, WM_LBUTTONDOWN, MK_LBUTTON, Point(300, 40))
                      : PeerPost(w, WM_NCLBUTTONDOWN, HTLEFT, Point(r.left + 1, r.top + 200));
    }
    window.ClearMessages();
    ASSERT_EQ(RunPeer(commands), 0);
    {
      std::optional<test::LeftButtonKeyState> button;
      if (c.button != kUp) button.emplace(c.button == kHeld ? test::kKeyDown : test::kKeyToggled);
      const LoopBreaker breaker(w, kDeadlineMilliseconds);
      test::PumpMessages();
      EXPECT_FALSE(breaker.broke());
    }
    EXPECT_EQ(CountWhere(window, StartsMoveLoop), c.moves);
    EXPECT_EQ(CountWhere(window, StartsSizeLoop), c.sizings);
    EXPECT_LE(deepest, 1) << "a loop started inside another";
    EXPECT_TRUE(window.CloseButtonClicks());
  }
}

// What the buttons and tabs run when the random clicks hit them.
void Routine() {}

TEST(HostileInput, ThousandsOfRandomMouseMessagesFromAnotherProgramStartNoLoop) {
  constexpr int kMessages = 2000;
  constexpr unsigned kSeed = 13;
  AttachedWindow window(100, 100, 623, 462, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(window.Attach(
      test::AttachOptions().Minimize(true).Maximize(true).Help().MainMenu().Sizable()));
  const HWND w = window.get();
  Skin().SetHelpClickHandler(w, Routine);
  Skin().SetMainMenuClickHandler(w, Routine);
  test::TestWindow page(0, 0, 100, 100, WS_POPUP);
  ASSERT_EQ(Skin().AddTab(w, "page", nullptr, 0, page.get(), Routine), 1);
  ASSERT_EQ(Skin().AddTab(w, "bare", nullptr, 0, std::nullopt, Routine), 1);

  // The same messages twice: the first time makes what first uses keep
  // (caches of other sizes), the second may add nothing.
  unsigned gdiAfterFirst = 0;
  for (const char* round : {"first round", "second round"}) {
    SCOPED_TRACE(round);
    window.ClearMessages();
    ASSERT_EQ(RunPeer(" mouse " + test::PeerArg(w) + " " + std::to_string(kMessages) + " " +
                      std::to_string(kSeed) + " 623 462"),
              0);
    {
      const LoopBreaker breaker(w, kDeadlineMilliseconds);
      test::PumpMessages();
      EXPECT_FALSE(breaker.broke()) << "a loop held the program";
    }
    EXPECT_EQ(CountWhere(window, StartsSystemLoop), 0);

    // The window still works, at its own size again.
    SendMessageA(w, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetWindowPos(w, nullptr, 100, 100, 623, 462, SWP_NOZORDER | SWP_NOACTIVATE);
    test::PumpMessages();
    ASSERT_TRUE(IsWindow(w));
    EXPECT_TRUE(window.CloseButtonClicks());
    if (!gdiAfterFirst) {
      gdiAfterFirst = test::GdiHandleHighWater();
    } else {
      EXPECT_LE(test::GdiHandleHighWater(), gdiAfterFirst) << "GDI objects piled up";
    }
  }
}

TEST(HostileInput, ADpiChangePostedByAnotherProgramRescalesNothingUnlessTheSystemReportsIt) {
  // The session is at 96 DPI: the system reports 96 for every window.
  constexpr int kSessionDpi = 96;
  AttachedWindow window(100, 100, 623, 462, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(window.Attach(test::AttachOptions().Banner(80)));
  const HWND w = window.get();
  ASSERT_EQ(win32::DpiOfWindow(w), kSessionDpi);
  RECT before;
  GetWindowRect(w, &before);
  struct Forgery {
    const char* what;
    int dpi;
    LPARAM rect;  // an address in this process, or none at all
  } forgeries[] = {
      {"200 % with the window's own rectangle", 192, reinterpret_cast<LPARAM>(&before)},
      {"500 % with the window's own rectangle", 480, reinterpret_cast<LPARAM>(&before)},
      {"200 % with an address nobody owns", 192, 0x10},
      {"the window's own DPI with an address nobody owns", kSessionDpi, 0x10},
  };
  for (const Forgery& f : forgeries) {
    SCOPED_TRACE(f.what);
    ASSERT_EQ(RunPeer(PeerPost(w, WM_DPICHANGED, MAKEWPARAM(f.dpi, f.dpi), f.rect)), 0);
    test::PumpMessages();
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &before));
    EXPECT_EQ(BannerHeightOf(w), 80);
    EXPECT_EQ(StatusHeightOf(w), 26);
  }
  EXPECT_TRUE(window.CloseButtonClicks());
}

// ---------------------------------------------------------------------------
// Texts.

// Far above any text a banner or button can show, far below the lengths
// windows claim here.
constexpr WPARAM kLargestSaneTextBuffer = 1 << 16;
constexpr char kHonestText[] = "short title";

// A window procedure's answers to text messages: a claimed length and the
// honest text, noting the largest buffer it was asked to fill.
struct LyingText {
  LRESULT claimedLength = 0;
  WPARAM largestAsked = 0;
  int asked = 0;

  std::optional<LRESULT> Answer(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETTEXTLENGTH) return claimedLength;
    if (message != WM_GETTEXT) return std::nullopt;
    ++asked;
    largestAsked = std::max(largestAsked, wParam);
    if (wParam == 0) return 0;
    const size_t copied = std::min<size_t>(wParam - 1, sizeof kHonestText - 1);
    std::copy(kHonestText, kHonestText + copied, reinterpret_cast<char*>(lParam));
    reinterpret_cast<char*>(lParam)[copied] = '\0';
    return static_cast<LRESULT>(copied);
  }
};

LyingText g_buttonText;
WNDPROC g_buttonProc = nullptr;

LRESULT CALLBACK LyingButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const std::optional<LRESULT> answer = g_buttonText.Answer(message, wParam, lParam)) {
    return *answer;
  }
  return CallWindowProcA(g_buttonProc, button, message, wParam, lParam);
}

TEST(HostileInput, AWindowTextOfAnyClaimedLengthIsReadIntoABoundedBuffer) {
  const LRESULT lies[] = {0x7FFFFFF0, -5, 400000000};
  for (const LRESULT lie : lies) {
    SCOPED_TRACE("claimed length " + std::to_string(lie));
    {
      SCOPED_TRACE("the title");
      AttachedWindow window;
      LyingText title;
      title.claimedLength = lie;
      window.SetHook([&title](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
        return title.Answer(message, wParam, lParam);
      });
      ASSERT_TRUE(window.Attach());
      Skin().RedrawAllWindows();
      EXPECT_GT(title.asked, 0) << "the render read the title";
      EXPECT_LE(title.largestAsked, kLargestSaneTextBuffer);
      EXPECT_TRUE(window.CloseButtonClicks());
    }
    {
      SCOPED_TRACE("a skinned push button's text");
      AttachedWindow window(100, 100, 623, 462, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
      ASSERT_TRUE(window.Attach());
      test::TestWindow page(0, 0, 100, 100, WS_POPUP);
      HWND button =
          CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24,
                          page.get(), nullptr, GetModuleHandleA(nullptr), nullptr);
      g_buttonText = LyingText{};
      g_buttonText.claimedLength = lie;
      g_buttonProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LyingButtonProc)));
      ASSERT_EQ(Skin().AddTab(window.get(), "tab", nullptr, 0, page.get(), std::nullopt), 1);
      ASSERT_EQ(Skin().SelectTab(window.get(), "tab"), 1);
      RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
      test::PumpMessages();
      EXPECT_GT(g_buttonText.asked, 0) << "the button's drawing read its text";
      EXPECT_LE(g_buttonText.largestAsked, kLargestSaneTextBuffer);
    }
  }
}

// The longest string handed to GDI+ to measure or draw while a StringWatch
// lives. Strings longer than any window is wide are recorded but not passed
// on, so that a render that would take the whole string stays quick.
class StringWatch {
 public:
  StringWatch() {
    longest_ = 0;
    starts_.clear();
    draw_ = drawPatch_.original<decltype(draw_)>();
    measure_ = measurePatch_.original<decltype(measure_)>();
  }
  StringWatch(const StringWatch&) = delete;
  StringWatch& operator=(const StringWatch&) = delete;

  bool installed() const { return drawPatch_.patched() && measurePatch_.patched(); }
  static size_t longest() { return longest_; }
  // Whether some string handed over began with `start`.
  static bool Began(const std::wstring& start) {
    return std::any_of(starts_.begin(), starts_.end(),
                       [&start](const std::wstring& s) { return s.rfind(start, 0) == 0; });
  }

 private:
  static constexpr size_t kPassedOn = 32767;
  static constexpr size_t kStartKept = 8;

  static size_t Note(const WCHAR* text, INT length) {
    const size_t n = length < 0 ? std::wcslen(text) : static_cast<size_t>(length);
    longest_ = std::max(longest_, n);
    starts_.emplace_back(text, std::min(n, kStartKept));
    return n;
  }
  static GpStatus WINGDIPAPI Draw(GpGraphics* graphics, const WCHAR* text, INT length,
                                  const GpFont* font, const Gdiplus::RectF* box,
                                  const GpStringFormat* format, const GpBrush* brush) {
    if (Note(text, length) > kPassedOn) return Gdiplus::Ok;
    return draw_(graphics, text, length, font, box, format, brush);
  }
  static GpStatus WINGDIPAPI Measure(GpGraphics* graphics, const WCHAR* text, INT length,
                                     const GpFont* font, const Gdiplus::RectF* box,
                                     const GpStringFormat* format, Gdiplus::RectF* bounds,
                                     INT* fitted, INT* lines) {
    if (Note(text, length) > kPassedOn) {
      *bounds = Gdiplus::RectF(0, 0, 0, 0);
      return Gdiplus::Ok;
    }
    return measure_(graphics, text, length, font, box, format, bounds, fitted, lines);
  }

  static inline size_t longest_ = 0;
  static inline std::vector<std::wstring> starts_;  // the first characters of each
  static inline decltype(&Draw) draw_ = nullptr;
  static inline decltype(&Measure) measure_ = nullptr;
  test::ImportPatch drawPatch_{"gdiplus.dll", "GdipDrawString",
                               reinterpret_cast<const void*>(&Draw)};
  test::ImportPatch measurePatch_{"gdiplus.dll", "GdipMeasureString",
                                  reinterpret_cast<const void*>(&Measure)};
};

TEST(HostileInput, AHugeTitleSetFromAnotherProgramIsCutToTheBannerBeforeItIsMeasured) {
  constexpr int kTitleLength = 1000000;
  constexpr int kWidth = 623;
  AttachedWindow window(100, 100, kWidth, 462, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  ASSERT_EQ(RunPeer(" text " + test::PeerArg(w) + " " + std::to_string(kTitleLength),
                    test::PeerWait::kPumping),
            0);
  ASSERT_EQ(GetWindowTextLengthA(w), kTitleLength);
  {
    const StringWatch watch;
    ASSERT_TRUE(watch.installed());
    Skin().RedrawAllWindows();
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // No glyph is narrower than a pixel: more characters than that cannot
    // show in the banner.
    EXPECT_LE(StringWatch::longest(), static_cast<size_t>(kWidth));
    EXPECT_TRUE(StringWatch::Began(L"WWW")) << "the title's beginning is drawn";
  }
  EXPECT_TRUE(window.CloseButtonClicks());
}

// ---------------------------------------------------------------------------
// Tab icons and lengths.

TEST(HostileInput, NullIconDataOfAnySizeGivesTheTabTheDefaultIcon) {
  AttachedWindow window;
  ASSERT_TRUE(window.Attach());
  const HWND w = window.get();
  for (const size_t size :
       {size_t{4}, size_t{1}, size_t{3}, size_t{5}, size_t{22}, size_t{1} << 20}) {
    SCOPED_TRACE("size " + std::to_string(size));
    ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, size, std::nullopt, std::nullopt), 1);
    const WindowRecord* record = FindRecord(w);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Item(record->nItemCount).hIcon, Resources().DefaultItemIcon);
  }
  EXPECT_TRUE(window.CloseButtonClicks());
}

// 32767 is the largest coordinate a window can have.
constexpr LONG kLongest = 32767;

TEST(HostileInput, HeightsAndMinimumSizesOutOfBoundsAreHeldToSaneOnesWhereverTheyComeFrom) {
  enum From { kAttaching, kEnableSizing, kAnotherProgram };
  struct Case {
    const char* what;
    From from;
    std::int32_t banner, status, minWidth, minHeight;
  };
  const Case cases[] = {
      {"attaching: the largest values", kAttaching, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {"attaching: the most negative values", kAttaching, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {"attaching: just below 0 and past 32767", kAttaching, -5, 40000, -5, 40000},
      {"attaching: past 32767 and just below 0", kAttaching, 40000, -5, 40000, -5},
      {"EnableSizing: the largest and the most negative", kEnableSizing, 80, 26, INT_MAX, INT_MIN},
      {"another program: the largest values", kAnotherProgram, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {"another program: negative values", kAnotherProgram, -5, INT_MIN, INT_MIN, -5},
      {"another program: past 32767", kAnotherProgram, 40000, 40000, 40000, 40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttachedWindow window;
    const HWND w = window.get();
    if (c.from == kAttaching) {
      ASSERT_TRUE(Skin().AttachWindow(w, c.banner, c.status, false, false, false, false, true,
                                      c.minWidth, c.minHeight));
    } else {
      ASSERT_TRUE(window.Attach(test::AttachOptions().Sizable()));
    }
    if (c.from == kEnableSizing) {
      ASSERT_TRUE(Skin().EnableSizing(w, c.minWidth, c.minHeight));
    }
    if (c.from == kAnotherProgram) {
      ASSERT_EQ(RunPeer(test::PeerSet(w, prop::kBannerHeight, c.banner) +
                        test::PeerSet(w, prop::kStatusHeight, c.status) +
                        test::PeerSet(w, prop::kMinWidth, c.minWidth) +
                        test::PeerSet(w, prop::kMinHeight, c.minHeight)),
                0);
    }
    test::TestWindow page(0, 0, 100, 100, WS_POPUP);
    ASSERT_EQ(Skin().AddTab(w, "tab", nullptr, 0, page.get(), std::nullopt), 1);
    ASSERT_EQ(Skin().SelectTab(w, "tab"), 1);
    // The size asked for, or the minimum size where that is larger.
    SetWindowPos(w, nullptr, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    test::PumpMessages();
    int windowWidth = 0, windowHeight = 0;
    GetWindowSize(w, &windowWidth, &windowHeight);

    // The page lies in the window, or is empty: no sum overflowed.
    const RECT placed = test::RectInParent(page.get());
    const LONG width = placed.right - placed.left;
    const LONG height = placed.bottom - placed.top;
    EXPECT_GE(placed.top, 0);
    EXPECT_GE(width, 0);
    EXPECT_LE(width, windowWidth);
    EXPECT_GE(height, 0);
    EXPECT_LE(height, windowHeight);
    if (height > 0) {
      EXPECT_LE(placed.bottom, windowHeight);
    }

    MINMAXINFO limits = {};
    SendMessageA(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    for (const LONG size : {limits.ptMinTrackSize.x, limits.ptMinTrackSize.y}) {
      EXPECT_GE(size, 0);
      EXPECT_LE(size, kLongest);
    }
    EXPECT_TRUE(window.CloseButtonClicks());
  }
}

}  // namespace
