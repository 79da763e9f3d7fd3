// The main window as start-up builds it.
#include <gtest/gtest.h>

#include <string>

#include "app/settings.h"
#include "forms/shell.h"
#include "skin/core/background.h"
#include "skin/core/drawing_resources.h"
#include "skin/core/skin_image.h"
#include "skin/core/skin_manager.h"
#include "skin/core/window_registry.h"
#include "skin/engine/skin_objects.h"
#include "tests/app/app_fixture.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using MainWindow = test::MainWindowTest;

// Checks the built main window from outside: its record, its properties, the position of its page
// and the pixels of its cache. The later tests then drive it with sent mouse messages at fixed
// client coordinates and pump the queue so that posted work and timers run. Expected texts are
// UTF-8 constants converted to the ANSI code page, because the window keeps ANSI text. The help
// and refusal tests put a recorder in place first and read back what would have been opened.
TEST_F(MainWindow, HasHelpMinimiseAndCloseButtonsAndTheCatalogueTabSelected) {
  const WindowRecord* record = FindRecord(main());
  ASSERT_NE(record, nullptr);
  std::vector<std::int32_t> buttons;
  int tabs = 0;
  for (const auto& item : record->Items) {
    if (item->nType == kCaptionButtonItem) buttons.push_back(item->nId);
    if (item->nType == kTabItem) {
      ++tabs;
      EXPECT_EQ(*item->szText, win32::Utf8ToAnsi(kCatalogueTabCaption));
      EXPECT_EQ(item->bSelected, 1);
      EXPECT_NE(item->hIcon, nullptr);
    }
  }
  EXPECT_EQ(buttons, (std::vector<std::int32_t>{kCloseButton, kMinimizeButton, kHelpButton}));
  EXPECT_EQ(tabs, 1);
  EXPECT_EQ(ReadProp(main(), prop::kSizable), 0) << "the border does not resize it";
  EXPECT_EQ(ReadProp(main(), prop::kBannerHeight), 80);
  EXPECT_EQ(ReadProp(main(), prop::kStatusHeight), 26);
}

TEST_F(MainWindow, ShowsTheCataloguePageInTheClientPanel) {
  ASSERT_TRUE(IsWindow(page()));
  EXPECT_EQ(GetParent(page()), main());
  EXPECT_TRUE(IsWindowVisible(page()));
  const LONG style = GetWindowLongA(page(), GWL_STYLE);
  EXPECT_NE(style & WS_CHILD, 0);
  EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), 0);
  RECT r;
  GetWindowRect(page(), &r);
  // A RECT is two adjacent POINTs, so mapping 2 points turns both corners from screen into main
  // window coordinates.
  MapWindowPoints(nullptr, main(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 3);
  // The 80 pixel banner and one more pixel above the panel.
  EXPECT_EQ(r.top, 81);
  EXPECT_EQ(r.right - r.left, 617);
  EXPECT_EQ(r.bottom - r.top, 352);
}

TEST_F(MainWindow, ShowsTheNoticeOverTheSkyOnAWhiteFace) {
  const WindowRecord* record = FindRecord(main());
  // An index of 0 stops the test here, before the item is looked up.
  ASSERT_NE(record->nStatusItem, 0);
  EXPECT_EQ(*record->Item(record->nStatusItem).szText,
            win32::Utf8ToAnsi(settings::kCommunityNotice));
  EXPECT_EQ(Skin().GetFaceColor(), 0xFFFFFFu);
  EXPECT_NE(g_skinImage->operations->GetImage(g_skinImage), nullptr);
  EXPECT_EQ(g_background.BackgroundWidth, 600);
  EXPECT_NE(g_background.BackgroundColor, kDefaultBackgroundColor);
  const HDC cache = ReadPropAs<HDC>(main(), prop::kCacheDC);
  // The point lies inside the panel, which spans x 3..620 and y 81..433. Reading the cache rather
  // than the screen keeps other windows out of the result.
  EXPECT_EQ(test::ReadPixels(cache, 300, 200, 1, 1).at(0, 0), 0xFFFFFFu) << "white client panel";
}

TEST_F(MainWindow, TheHelpButtonOpensTheHelpPageInTheDefaultBrowserOncePerClick) {
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  // The drawn help button, left of minimise and close: x 524..550.
  constexpr int kHelpX = 537, kButtonY = 10;
  // Two clicks tell one opening per click from an opening that happens just once.
  constexpr int kClicks = 2;
  for (int click = 0; click < kClicks; ++click) {
    SendMessageA(main(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kHelpX, kButtonY));
    SendMessageA(main(), WM_LBUTTONUP, 0, MAKELPARAM(kHelpX, kButtonY));
    test::PumpMessages();
  }
  ASSERT_EQ(shell.opens().size(), static_cast<size_t>(kClicks));
  for (const test::ShellOpen& open : shell.opens()) {
    EXPECT_EQ(open.verb, "open");
    EXPECT_EQ(open.address, settings::kHelpPageAddress) << "not the catalogue's address";
    EXPECT_EQ(open.show, SW_SHOWNORMAL);
  }
  EXPECT_TRUE(IsWindow(main()));
}

TEST_F(MainWindow, NamesARefusedAddressInItsStatusBarAndThenShowsTheNoticeAgain) {
  test::ShellOpenRecorder shell;
  ASSERT_TRUE(shell.installed());
  const std::string notice = win32::Utf8ToAnsi(settings::kCommunityNotice);
  ASSERT_EQ(test::StatusText(main()), notice);
  const std::string longAddress = "marker://" + std::string(71, 'x');  // 80 characters
  struct Case {
    std::string address;  // UTF-8
    std::string shown;
  } cases[] = {
      {"file:///C:/windows/temp/marker.exe", "已拒绝打开：file:///C:/windows/temp/marker.exe"},
      {"C:\\图标\\marker.exe", "已拒绝打开：C:\\图标\\marker.exe"},
      {"javascript:x\r\n\tnext line", "已拒绝打开：javascript:x???next line"},
      // Cut after 60 characters.
      {longAddress, "已拒绝打开：marker://" + std::string(51, 'x') + "\u2026"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(forms::OpenAddress(win32::Utf8ToAnsi(c.address.c_str()).c_str()));
    EXPECT_EQ(test::StatusText(main()), win32::Utf8ToAnsi(c.shown.c_str()));
  }
  EXPECT_TRUE(shell.opens().empty());

  // The notice comes back by the main window's timer.
  constexpr DWORD kMoreThanEnough = kRefusedAddressShownMilliseconds + 10000;
  test::PumpUntil([&] { return test::StatusText(main()) == notice; }, kMoreThanEnough);
  EXPECT_EQ(test::StatusText(main()), notice);
}

TEST_F(MainWindow, ClosingItEndsItsRecordAndReleasesItsCaches) {
  const HDC cache = ReadPropAs<HDC>(main(), prop::kCacheDC);
  const HWND window = main();
  const size_t before = g_windowRegistry->records.size();
  // The drawn close button: press and release over it.
  test::PumpMessages();
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(590, 10));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(590, 10));
  EXPECT_TRUE(test::PumpUntil([window] { return !IsWindow(window); }));
  EXPECT_EQ(g_windowRegistry->records.size(), before - 1);
  EXPECT_EQ(GetObjectType(cache), 0u);
}

}  // namespace
