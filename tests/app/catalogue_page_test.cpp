// The catalogue page's cards, their links and the preview windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/preview_window.h"
#include "app/settings.h"
#include "tests/app/app_fixture.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using CataloguePage = test::MainWindowTest;

HWND FindChild(HWND parent, const char* className, int left, int top) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char name[64] = {};
    GetClassNameA(child, name, sizeof name);
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    if (std::string(name) == className && r.left == left && r.top == top) return child;
  }
  return nullptr;
}

RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::wstring Text(HWND window) {
  wchar_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

LOGFONTA FontOf(HWND window) {
  LOGFONTA font = {};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

TEST_F(CataloguePage, LaysOutEightCardsWithTheirLinksAndFonts) {
  HWND tabs = FindChild(page(), "SysTabControl32", 0, 0);
  ASSERT_NE(tabs, nullptr);
  const RECT tabRect = RectIn(tabs, page());
  EXPECT_EQ(tabRect.right, 620);
  EXPECT_EQ(tabRect.bottom, 352);
  const std::string face = win32::Utf8ToAnsi("宋体");
  for (int i = 0; i < 8; ++i) {
    const int left = 16 + 152 * (i % 4);
    const int top = 16 + 168 * (i / 4);
    HWND card = FindChild(tabs, "KillIconCatalogueShapeBox", left, top);
    ASSERT_NE(card, nullptr) << "card " << i + 1;
    const RECT cardRect = RectIn(card, tabs);
    EXPECT_EQ(cardRect.right - cardRect.left, 130);
    EXPECT_EQ(cardRect.bottom - cardRect.top, 152);
    EXPECT_NE(FindChild(card, "KillIconCataloguePictureBox", 2, 2), nullptr);

    HWND preview = FindChild(card, "KillIconCatalogueHyperlink", 2, 104);
    HWND download = FindChild(card, "KillIconCatalogueHyperlink", 65, 104);
    HWND title = FindChild(card, "KillIconCatalogueHyperlink", 2, 128);
    ASSERT_TRUE(preview && download && title) << "card " << i + 1;
    EXPECT_EQ(Text(preview), L"预览图片");
    EXPECT_EQ(Text(download), L"下载安装");
    EXPECT_EQ(RectIn(title, card).right, 128);
    EXPECT_EQ(RectIn(download, card).bottom, 128);
    for (HWND link : {preview, download}) {
      const LOGFONTA font = FontOf(link);
      EXPECT_EQ(font.lfHeight, -12);
      EXPECT_EQ(font.lfWeight, 700);
      EXPECT_EQ(font.lfCharSet, 134);
      EXPECT_EQ(std::string(font.lfFaceName), face);
    }
    EXPECT_EQ(FontOf(title).lfWeight, FW_NORMAL) << "titles in the form's default font";
  }
  HWND firstTitle = FindChild(FindChild(tabs, "KillIconCatalogueShapeBox", 16, 16),
                              "KillIconCatalogueHyperlink", 2, 128);
  EXPECT_EQ(Text(firstTitle), L"糖果屋灵狐者杀敌图标");
}

TEST_F(CataloguePage, KeepsItsDownloadBrowserOutOfSight) {
  RECT page;
  GetClientRect(this->page(), &page);
  HWND browser = nullptr;
  for (HWND child = GetWindow(this->page(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const RECT r = RectIn(child, this->page());
    if (r.left == 232 && r.top == 392) browser = child;
  }
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(RectIn(browser, this->page()).right - 232, 192);
  EXPECT_GE(392, page.bottom) << "below what the main window shows of the page";
}

struct PreviewCase {
  int card;
  int height;
  int browserLeft, browserTop;
  const wchar_t* title;
};

// The link of a card (1 to 8) at its place in the card.
HWND LinkOfCard(HWND page, int card, int left, int top) {
  HWND tabs = FindChild(page, "SysTabControl32", 0, 0);
  HWND box = FindChild(tabs, "KillIconCatalogueShapeBox", 16 + 152 * ((card - 1) % 4),
                       16 + 168 * ((card - 1) / 4));
  return FindChild(box, "KillIconCatalogueHyperlink", left, top);
}

HWND PressPreviewLinkOfCard(HWND page, int card) {
  HWND link = LinkOfCard(page, card, 2, 104);
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  return link;
}

// The newest top-level window of this thread other than the main window.
HWND NewestPreviewWindow(HWND main, const std::vector<HWND>& known) {
  HWND found = nullptr;
  for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId() || window == main || !IsWindowVisible(window)) continue;
    if (std::find(known.begin(), known.end(), window) != known.end()) continue;
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    if (std::string(name) == "KillIconCatalogueForm") found = window;
  }
  return found;
}

TEST_F(CataloguePage, OpensAPreviewWindowSizedAndAimedForEachCard) {
  const PreviewCase cases[] = {
      {1, 417, -496, -1144, L"糖果屋灵狐者杀敌图标"},
      {3, 389, -504, -1144, L"血色刀锋二版杀敌图标"},
      {2, 417, -496, -1176, L"钢铁金属小翅杀敌图标"},
      {8, 417, -496, -1176, L"冰龙蓝色冰晶杀敌图标"},
  };
  for (const PreviewCase& c : cases) {
    PressPreviewLinkOfCard(page(), c.card);
    HWND preview = NewestPreviewWindow(main(), extraWindows_);
    ASSERT_NE(preview, nullptr) << "card " << c.card;
    extraWindows_.push_back(preview);
    EXPECT_EQ(Text(preview), c.title);
    RECT r;
    GetWindowRect(preview, &r);
    EXPECT_EQ(r.right - r.left, 587) << "card " << c.card;
    EXPECT_EQ(r.bottom - r.top, c.height) << "card " << c.card;
    EXPECT_NE(GetWindowLongA(preview, GWL_STYLE) & WS_CAPTION, 0) << "the system's frame";
    HWND browser = GetWindow(preview, GW_CHILD);
    ASSERT_NE(browser, nullptr);
    const RECT b = RectIn(browser, preview);
    EXPECT_EQ(b.left, c.browserLeft) << "card " << c.card;
    EXPECT_EQ(b.top, c.browserTop) << "card " << c.card;
    EXPECT_EQ(b.right - b.left, 1912);
    EXPECT_EQ(b.bottom - b.top, 10000);
  }
  // A second click on the same card opens a second window.
  PressPreviewLinkOfCard(page(), 1);
  HWND again = NewestPreviewWindow(main(), extraWindows_);
  EXPECT_NE(again, nullptr);
  extraWindows_.push_back(again);
}

// Every card's links, pressed as the forms press them: the title and
// "下载安装" links give the card's own installer, "预览图片" its own article.
using CatalogueLinks = test::MainWindowWithoutBrowserControlTest;

struct CardAddresses {
  int card;
  const char* installer;
  const char* article;
};

TEST_F(CatalogueLinks, OpenEachCardsOwnInstallerAndArticle) {
  ASSERT_TRUE(shell_.installed());
  const CardAddresses cards[] = {
      {1, "/pifu/tubiao/linghuzhe.exe", "/201209/1080748.shtml"},
      {2, "/pifu/tubiao/vip.exe", "/201309/1150797.shtml"},
      {3, "/pifu/tubiao/daofeng3.exe", "/201309/1151261.shtml"},
      {4, "/pifu/tubiao/lanlong.exe", "/201308/1150759.shtml"},
      {5, "/pifu/tubiao/baotou.exe", "/201308/1150734.shtml"},
      {6, "/pifu/tubiao/kl.exe", "/201307/1140603.shtml"},
      {7, "/pifu/tubiao/mianbao.exe", "/201307/1140915.shtml"},
      {8, "/pifu/tubiao/huohuan.exe", "/201307/1146014.shtml"},
  };
  struct Link {
    const char* what;
    int left, top;
    bool installer;  // else the article
  };
  const Link links[] = {
      {"title", 2, 128, true}, {"下载安装", 65, 104, true}, {"预览图片", 2, 104, false}};
  const std::string base = settings::kCatalogueBaseAddress;
  test::PumpMessages();
  EXPECT_TRUE(shell_.TakeAddresses().empty()) << "nothing is opened before a press";
  for (const CardAddresses& c : cards) {
    for (const Link& l : links) {
      HWND link = LinkOfCard(page(), c.card, l.left, l.top);
      ASSERT_NE(link, nullptr) << "card " << c.card << ", " << l.what;
      SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      test::PumpMessages();
      if (!l.installer) {
        HWND preview = NewestPreviewWindow(main(), extraWindows_);
        EXPECT_NE(preview, nullptr) << "card " << c.card;
        if (preview) extraWindows_.push_back(preview);
      }
      EXPECT_EQ(shell_.TakeAddresses(),
                std::vector<std::string>{base + (l.installer ? c.installer : c.article)})
          << "card " << c.card << ", " << l.what << " link";
    }
  }
}

}  // namespace
