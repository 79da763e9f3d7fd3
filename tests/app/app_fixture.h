// The application's main window loaded in the test process, as start-up
// loads it.
#pragma once

#include <ole2.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/catalogue_page.h"
#include "app/downloads.h"
#include "app/main_window.h"
#include "forms/form.h"
#include "forms/web_browser.h"
#include "skin/core/window_properties.h"
#include "skin/core/window_registry.h"
#include "tests/support/http_test_server.h"
#include "tests/support/message_box_answerer.h"
#include "tests/support/shell_open_recorder.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_windows.h"

namespace test {

// The window's child of that class at that place in it, or null.
inline HWND FindChild(HWND parent, const char* className, int left, int top) {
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

// Where a card's links lie in the card.
struct LinkPlace {
  int left, top;
};
inline constexpr LinkPlace kTitleLink = {2, 128};
inline constexpr LinkPlace kPreviewLink = {2, 104};
inline constexpr LinkPlace kDownloadLink = {65, 104};

// The link of a card (1 to 8) at its place in the card.
inline HWND LinkOfCard(HWND page, int card, LinkPlace place) {
  HWND tabs = FindChild(page, "SysTabControl32", 0, 0);
  HWND box = FindChild(tabs, "KillIconCatalogueShapeBox", 16 + 152 * ((card - 1) % 4),
                       16 + 168 * ((card - 1) / 4));
  return FindChild(box, "KillIconCatalogueHyperlink", place.left, place.top);
}

// A press on the link, as the mouse gives it.
inline void PressLink(HWND link) {
  SendMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
}

// The text the window's status bar shows.
inline std::string StatusText(HWND window) {
  const skin::WindowRecord* record = skin::FindRecord(window);
  if (!record || record->nStatusItem == 0) return "";
  return record->Item(record->nStatusItem).szText.value_or("");
}

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    EnsureSkin();
    main_ = &forms::LoadForm(MainWindowForm());
    PumpMessages(50);
  }
  void TearDown() override {
    for (HWND window : extraWindows_) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    if (IsWindow(main_->Window())) DestroyWindow(main_->Window());
    PumpMessages();
  }
  HWND main() const { return main_->Window(); }
  HWND page() const { return skin::ReadPropAs<HWND>(main(), skin::prop::kPageWindow); }

  forms::Form* main_ = nullptr;
  std::vector<HWND> extraWindows_;
};

// The main window on a machine whose web-browser control cannot be made:
// every browser box then hands its address to the default browser, where a
// ShellOpenRecorder sees it.
class MainWindowWithoutBrowserControlTest : public MainWindowTest {
 protected:
  void SetUp() override {
    forms::SetWebBrowserClassForTests(&kUnregisteredClass);
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    forms::SetWebBrowserClassForTests(nullptr);
  }

  // No class of that name exists.
  static constexpr CLSID kUnregisteredClass = {
      0x3d9a61c4, 0x2b7e, 0x4f15, {0x8c, 0x0a, 0x5e, 0x47, 0xd1, 0x93, 0x26, 0xb8}};
  ShellOpenRecorder shell_;
};

// That machine, with the catalogue at a server of the test's own and the
// downloads going to a folder of the test's own: the hidden box hands every
// installer straight to the downloader. Every message box is answered as
// boxes_ is told (No unless told), and the shell's opens are recorded.
class CatalogueSiteTest : public MainWindowWithoutBrowserControlTest {
 protected:
  static constexpr DWORD kWaitLimit = 20000;  // ms; generous for a cold Wine

  void SetUp() override {
    SetCatalogueBaseAddressForTests(server_.Address(""));
    SetDownloadFolderForTests(folder_.path());
    MainWindowWithoutBrowserControlTest::SetUp();
  }
  void TearDown() override {
    MainWindowWithoutBrowserControlTest::TearDown();
    SetDownloadFolderForTests(L"");
    SetCatalogueBaseAddressForTests("");
  }

  // How the server answers from now on.
  void Answer(std::function<HttpAnswer(const std::string& path)> answering) {
    std::lock_guard<std::mutex> lock(answeringLock_);
    answering_ = std::move(answering);
  }
  HttpAnswer Answering(const std::string& path) {
    std::lock_guard<std::mutex> lock(answeringLock_);
    return answering_ ? answering_(path) : HttpAnswer();
  }

  std::mutex answeringLock_;
  std::function<HttpAnswer(const std::string& path)> answering_;
  HttpTestServer server_{[this](const std::string& path) { return Answering(path); }};
  TemporaryFolder folder_;
  MessageBoxAnswerer boxes_{GetCurrentThreadId(), IDNO};
};

}  // namespace test
