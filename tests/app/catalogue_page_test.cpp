// The catalogue page's cards, their links and the preview windows.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/preview_window.h"
#include "tests/app/app_fixture.h"
#include "tests/support/loopback_socket.h"
#include "win32/text_conversion.h"

using namespace skin;

namespace {

using CataloguePage = test::MainWindowTest;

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
  HWND tabs = test::FindChild(page(), "SysTabControl32", 0, 0);
  ASSERT_NE(tabs, nullptr);
  const RECT tabRect = RectIn(tabs, page());
  EXPECT_EQ(tabRect.right, 620);
  EXPECT_EQ(tabRect.bottom, 352);
  const std::string face = win32::Utf8ToAnsi("宋体");
  for (int i = 0; i < 8; ++i) {
    const int left = 16 + 152 * (i % 4);
    const int top = 16 + 168 * (i / 4);
    HWND card = test::FindChild(tabs, "KillIconCatalogueShapeBox", left, top);
    ASSERT_NE(card, nullptr) << "card " << i + 1;
    const RECT cardRect = RectIn(card, tabs);
    EXPECT_EQ(cardRect.right - cardRect.left, 130);
    EXPECT_EQ(cardRect.bottom - cardRect.top, 152);
    EXPECT_NE(test::FindChild(card, "KillIconCataloguePictureBox", 2, 2), nullptr);

    HWND preview = test::FindChild(card, "KillIconCatalogueHyperlink", 2, 104);
    HWND download = test::FindChild(card, "KillIconCatalogueHyperlink", 65, 104);
    HWND title = test::FindChild(card, "KillIconCatalogueHyperlink", 2, 128);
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
  HWND firstTitle = test::FindChild(test::FindChild(tabs, "KillIconCatalogueShapeBox", 16, 16),
                                    "KillIconCatalogueHyperlink", 2, 128);
  EXPECT_EQ(Text(firstTitle), L"糖果屋灵狐者杀敌图标");
}

TEST_F(CataloguePage, KeepsItsDownloadBrowserOutOfSight) {
  RECT page;
  GetClientRect(this->page(), &page);
  HWND browser = nullptr;
  for (HWND child = GetWindow(this->page(), GW_CHILD); child;
       child = GetWindow(child, GW_HWNDNEXT)) {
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

HWND PressPreviewLinkOfCard(HWND page, int card) {
  HWND link = test::LinkOfCard(page, card, test::kPreviewLink);
  test::PressLink(link);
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
// "下载安装" links fetch the card's own installer (missing here, which the
// user is told of with the card's title), "预览图片" opens its own article.
using CatalogueLinks = test::CatalogueSiteTest;

struct CardAddresses {
  int card;
  const char* title;
  const char* installer;
  const char* article;
};

std::wstring Wide(const std::string& utf8) {
  return win32::AnsiToWide(win32::Utf8ToAnsi(utf8.c_str()).c_str());
}

TEST_F(CatalogueLinks, FetchEachCardsOwnInstallerAndOpenEachCardsOwnArticle) {
  ASSERT_TRUE(shell_.installed());
  Answer([](const std::string&) {
    test::HttpAnswer answer;
    answer.status = 404;
    return answer;
  });
  const CardAddresses cards[] = {
      {1, "糖果屋灵狐者杀敌图标", "/pifu/tubiao/linghuzhe.exe", "/201209/1080748.shtml"},
      {2, "钢铁金属小翅杀敌图标", "/pifu/tubiao/vip.exe", "/201309/1150797.shtml"},
      {3, "血色刀锋二版杀敌图标", "/pifu/tubiao/daofeng3.exe", "/201309/1151261.shtml"},
      {4, "给力冰蓝之龙杀敌图标", "/pifu/tubiao/lanlong.exe", "/201308/1150759.shtml"},
      {5, "蝙蝠海豹突击杀敌图标", "/pifu/tubiao/baotou.exe", "/201308/1150734.shtml"},
      {6, "超帅海盗骷髅杀敌图标", "/pifu/tubiao/kl.exe", "/201307/1140603.shtml"},
      {7, "超可爱小面包杀敌图标", "/pifu/tubiao/mianbao.exe", "/201307/1140915.shtml"},
      {8, "冰龙蓝色冰晶杀敌图标", "/pifu/tubiao/huohuan.exe", "/201307/1146014.shtml"},
  };
  struct Link {
    const char* what;
    test::LinkPlace place;
    bool installer;  // else the article
  };
  const Link links[] = {{"title", test::kTitleLink, true},
                        {"下载安装", test::kDownloadLink, true},
                        {"预览图片", test::kPreviewLink, false}};
  const std::string base = server_.Address("");
  test::PumpMessages();
  EXPECT_TRUE(shell_.TakeAddresses().empty()) << "nothing is opened before a press";
  std::vector<std::string> installers;
  for (const CardAddresses& c : cards) {
    for (const Link& l : links) {
      HWND link = test::LinkOfCard(page(), c.card, l.place);
      ASSERT_NE(link, nullptr) << "card " << c.card << ", " << l.what;
      const size_t boxes = boxes_.Seen().size();
      test::PressLink(link);
      if (l.installer) {
        installers.push_back(c.installer);
        const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(boxes + 1, kWaitLimit);
        ASSERT_EQ(seen.size(), boxes + 1) << "card " << c.card << ", " << l.what;
        EXPECT_EQ(seen.back().text,
                  Wide(std::string("无法下载 ") + c.title + "。\n服务器上没有这个文件（404）"))
            << "card " << c.card << ", " << l.what;
        EXPECT_TRUE(shell_.TakeAddresses().empty()) << "card " << c.card << ", " << l.what;
      } else {
        test::PumpMessages();
        HWND preview = NewestPreviewWindow(main(), extraWindows_);
        EXPECT_NE(preview, nullptr) << "card " << c.card;
        if (preview) extraWindows_.push_back(preview);
        EXPECT_EQ(shell_.TakeAddresses(), std::vector<std::string>{base + c.article})
            << "card " << c.card << ", " << l.what << " link";
      }
    }
  }
  EXPECT_EQ(server_.RequestedPaths(), installers);
}

// A preview that cannot show its article says why over the whole viewport,
// above the browser box.
struct ShownNotice {
  bool visible = false;
  bool coversTheViewport = false;
  std::wstring text;
};

ShownNotice NoticeOf(HWND preview) {
  ShownNotice shown;
  const HWND label = FindWindowExA(preview, nullptr, "KillIconCatalogueLabel", nullptr);
  if (!label) return shown;
  shown.visible = IsWindowVisible(label) != 0;
  RECT client, box, both;
  GetClientRect(preview, &client);
  GetWindowRect(label, &box);
  MapWindowPoints(nullptr, preview, reinterpret_cast<POINT*>(&box), 2);
  const POINT middle = {client.right / 2, client.bottom / 2};
  // The client area lies wholly inside the notice, which is on top.
  IntersectRect(&both, &client, &box);
  shown.coversTheViewport =
      EqualRect(&both, &client) && ChildWindowFromPoint(preview, middle) == label;
  shown.text = Text(label);
  return shown;
}

std::wstring WideOf(const std::string& ansi) { return win32::AnsiToWide(ansi.c_str()); }

using CataloguePreviews = test::CatalogueSiteTest;

TEST_F(CataloguePreviews, SayOverTheViewportThatTheArticleWentToTheDefaultBrowser) {
  PressPreviewLinkOfCard(page(), 3);
  const HWND preview = NewestPreviewWindow(main(), extraWindows_);
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  const std::string address = server_.Address("/201309/1151261.shtml");
  const ShownNotice notice = NoticeOf(preview);
  EXPECT_TRUE(notice.visible);
  EXPECT_TRUE(notice.coversTheViewport) << "after the window took its size for card 3";
  EXPECT_EQ(notice.text, WideOf(win32::Utf8ToAnsi("已在默认浏览器中打开：\n") + address));
  shell_.TakeAddresses();
}

TEST_F(CataloguePage, APreviewOfAnArticleThatCannotBeReachedSaysSoOverItsViewport) {
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  test::ShellOpenRecorder shell;
  // A control that has not yet shown that it cannot show anything.
  forms::ForgetControlCannotShowForTests();
  SetCatalogueBaseAddressForTests(closed.Address(""));
  PressPreviewLinkOfCard(page(), 1);
  SetCatalogueBaseAddressForTests("");
  const HWND preview = NewestPreviewWindow(main(), extraWindows_);
  ASSERT_NE(preview, nullptr);
  extraWindows_.push_back(preview);
  constexpr DWORD kWaitLimit = 15000;
  EXPECT_TRUE(test::PumpUntil([&] { return NoticeOf(preview).visible; }, kWaitLimit));
  const ShownNotice notice = NoticeOf(preview);
  EXPECT_TRUE(notice.coversTheViewport);
  EXPECT_EQ(notice.text, WideOf(win32::Utf8ToAnsi("无法打开这篇文章：\n") +
                                closed.Address("/201209/1080748.shtml")));
  EXPECT_TRUE(shell.opens().empty()) << "a page that cannot be reached went to the browser";
}

}  // namespace
