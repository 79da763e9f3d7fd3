// Downloading a set's installer from the catalogue: what the status bar
// says meanwhile and at the end, the one message of a failure, the file in
// the Downloads folder, the installer run only after Yes, one download per
// set at a time, and nothing left when the window closes during one.
// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/downloads.h"
#include "tests/app/app_fixture.h"
#include "tests/support/loopback_socket.h"
#include "win32/text_conversion.h"

namespace {

// Wide goes through Ansi and not straight from UTF-8, so the expected text loses whatever the ANSI
// code page cannot hold, just as text passed through that code page does.
std::string Ansi(const std::string& utf8) { return win32::Utf8ToAnsi(utf8.c_str()); }
std::wstring Wide(const std::string& utf8) { return win32::AnsiToWide(Ansi(utf8).c_str()); }

constexpr char kTitle[] = "糖果屋灵狐者杀敌图标";
constexpr char kInstallerPath[] = "/pifu/tubiao/linghuzhe.exe";

struct ProgressCase {
  std::uint64_t received;
  std::int64_t total;  // -1: not told
  const char* shown;   // after "正在下载 <title>："
};

TEST(DownloadTexts, ProgressShowsTheShareAndBothSizesOrWhatArrivedWhenTheSizeIsUnknown) {
  constexpr std::uint64_t kKilobyte = 1024;
  constexpr std::uint64_t kMegabyte = kKilobyte * kKilobyte;
  constexpr std::uint64_t kGigabyte = kKilobyte * kMegabyte;
  const ProgressCase cases[] = {
      {3355443, 7444889, "45%（3.2 MB / 7.1 MB）"},
      {0, 100, "0%（0 B / 100 B）"},
      {99, 100, "99%（99 B / 100 B）"},
      {512, 512, "100%（512 B / 512 B）"},
      {1536, 10 * kKilobyte, "15%（1.5 KB / 10 KB）"},
      {kMegabyte - 1, 2 * kMegabyte, "49%（1 MB / 2 MB）"},
      {0, 0, "100%（0 B / 0 B）"},
      {200, 100, "100%（200 B / 100 B）"},
      {200 * kKilobyte, -1, "200 KB"},
      {1023, -1, "1023 B"},
      {kMegabyte - 50, -1, "1 MB"},  // 1023.95 KB rounds up to the next unit
      {5 * kGigabyte, -1, "5 GB"},
      {3 * kGigabyte / 2, -1, "1.5 GB"},
      {5 * kGigabyte / 4, -1, "1.25 GB"},
      {kGigabyte + 10 * kMegabyte, -1, "1.01 GB"},
      {3355443, -1, "3.2 MB"},
      {0, -1, "0 B"},
  };
  for (const ProgressCase& c : cases) {
    forms::DownloadProgress progress;
    progress.received = c.received;
    progress.total = c.total;
    EXPECT_EQ(ProgressText(Ansi(kTitle).c_str(), progress),
              Ansi(std::string("正在下载 ") + kTitle + "：" + c.shown))
        << c.received << " of " << c.total;
  }
}

// Each row fills at most the one code its end is explained by: httpStatus for kHttpStatus,
// systemError for the others. A lost connection needs neither.
struct FailureCase {
  forms::DownloadEnd end;
  DWORD httpStatus;
  DWORD systemError;
  const char* reason;
};

TEST(DownloadTexts, AFailureIsToldInPlainWordsNamingTheHost) {
  const FailureCase cases[] = {
      {forms::DownloadEnd::kHostNotFound, 0, 12007,
       "无法连接到 icons.example:8080：找不到这个服务器"},
      {forms::DownloadEnd::kCannotConnect, 0, 12029,
       "无法连接到 icons.example:8080：服务器拒绝了连接"},
      {forms::DownloadEnd::kTimedOut, 0, 12002, "连接 icons.example:8080 超时：服务器没有回应"},
      {forms::DownloadEnd::kStalled, 0, 0, "icons.example:8080 停止了发送，文件没有下载完整"},
      {forms::DownloadEnd::kTooSlow, 0, 0, "icons.example:8080 发送得太慢，下载已停止"},
      {forms::DownloadEnd::kTooLarge, 0, 0, "文件太大，不像是安装程序，下载已停止"},
      {forms::DownloadEnd::kRedirectLoop, 0, 0, "icons.example:8080 的跳转绕回了原处，下载已停止"},
      {forms::DownloadEnd::kTooManyRedirects, 0, 0,
       "icons.example:8080 跳转的次数太多，下载已停止"},
      {forms::DownloadEnd::kRedirectRefused, 0, 0,
       "icons.example:8080 跳转到了一个不是网址的地方，下载已停止"},
      {forms::DownloadEnd::kNotInstaller, 0, 0, "icons.example:8080 发来的不是安装程序"},
      {forms::DownloadEnd::kNotWebAddress, 0, 0,
       "这不是网址：https://user@icons.example:8080/pifu/x.exe?a=b"},
      {forms::DownloadEnd::kConnectionLost, 0, 0, "连接中断，文件没有下载完整"},
      {forms::DownloadEnd::kSecureConnectionFailed, 0, 12175,
       "无法与 icons.example:8080 建立安全连接"},
      {forms::DownloadEnd::kHttpStatus, 404, 0, "服务器上没有这个文件（404）"},
      {forms::DownloadEnd::kHttpStatus, 403, 0, "服务器拒绝提供这个文件（403）"},
      {forms::DownloadEnd::kHttpStatus, 503, 0, "服务器出错（503）"},
      {forms::DownloadEnd::kHttpStatus, 302, 0, "服务器没有给出这个文件（302）"},
      {forms::DownloadEnd::kCannotSave, 0, ERROR_DISK_FULL, "磁盘空间不足，无法保存文件"},
      {forms::DownloadEnd::kCannotSave, 0, ERROR_PATH_NOT_FOUND, "找不到下载文件夹"},
      {forms::DownloadEnd::kOtherFailure, 0, 12345, "下载失败（错误 12345）"},
  };
  for (const FailureCase& c : cases) {
    forms::DownloadResult result;
    result.end = c.end;
    result.httpStatus = c.httpStatus;
    result.systemError = c.systemError;
    EXPECT_EQ(FailureReason(result, "https://user@icons.example:8080/pifu/x.exe?a=b"),
              Ansi(c.reason));
  }
}

// The installer, half of it sent at once, the rest when the test says.
test::HttpAnswer HeldInstaller() {
  test::HttpAnswer answer;
  answer.body = "MZ" + std::string(100000, 'i');
  // The body is 100002 bytes, so the server stops after 50001 until Release is called. That gives
  // the tests a steady halfway point to look at.
  answer.holdAfter = answer.body.size() / 2;
  return answer;
}

// Counts the ends of downloads this thread takes from its queue: the
// downloader's messages to its hidden window other than its progress timer.
// Pumping until a count is reached means that end has been handled.
class DownloadEndsTaken {
 public:
  DownloadEndsTaken() {
    t_count = 0;
    hook_ = SetWindowsHookExW(WH_GETMESSAGE, Taken, nullptr, GetCurrentThreadId());
  }
  ~DownloadEndsTaken() {
    if (hook_) UnhookWindowsHookEx(hook_);
  }
  DownloadEndsTaken(const DownloadEndsTaken&) = delete;
  DownloadEndsTaken& operator=(const DownloadEndsTaken&) = delete;
  bool installed() const { return hook_ != nullptr; }
  int count() const { return t_count; }

 private:
  static LRESULT CALLBACK Taken(int code, WPARAM removed, LPARAM message) {
    const auto* taken = reinterpret_cast<const MSG*>(message);
    if (code == HC_ACTION && removed == PM_REMOVE && taken->message != WM_TIMER) {
      char name[64] = {};
      GetClassNameA(taken->hwnd, name, sizeof name);
      if (std::string(name) == "FormsDownloadMessages") ++t_count;
    }
    return CallNextHookEx(nullptr, code, removed, message);
  }
  static thread_local int t_count;
  HHOOK hook_ = nullptr;
};
thread_local int DownloadEndsTaken::t_count = 0;

// The installer in three parts: a quarter at once, up to half after the
// first release, the rest after the second.
test::HttpAnswer InstallerInThreeParts() {
  test::HttpAnswer answer = HeldInstaller();
  answer.holdAfter = answer.body.size() / 4;
  answer.holdAgainAfter = answer.body.size() / 2;
  return answer;
}

forms::DownloadProgress Share(size_t received, size_t total) {
  forms::DownloadProgress progress;
  progress.received = received;
  progress.total = static_cast<std::int64_t>(total);
  return progress;
}

// A box belongs to the window: owned by it, the window disabled while it is
// open, and centred on it.
void ExpectOwnedBy(const test::SeenMessageBox& box, HWND window, const char* what) {
  EXPECT_EQ(box.owner, window) << what;
  EXPECT_FALSE(box.ownerEnabled) << what << ": the owner stays usable while its box is open";
  RECT r;
  GetWindowRect(window, &r);
  const LONG dx = (box.place.left + box.place.right) / 2 - (r.left + r.right) / 2;
  const LONG dy = (box.place.top + box.place.bottom) / 2 - (r.top + r.bottom) / 2;
  EXPECT_LE(std::abs(dx), 1) << what << ": not centred on its window";
  EXPECT_LE(std::abs(dy), 1) << what << ": not centred on its window";
}

// Whether the box asks whether to run the set's downloaded installer.
bool IsRunQuestion(const test::SeenMessageBox& box, const char* title) {
  const std::wstring start = Wide(std::string(title) + " 已下载到：\n");
  const std::wstring end = Wide("\n\n现在运行安装程序吗？");
  return box.text.size() > start.size() + end.size() && box.text.rfind(start, 0) == 0 &&
         box.text.compare(box.text.size() - end.size(), end.size(), end) == 0;
}

// Whether the window is a message box owned by the owner.
bool IsBoxOf(HWND window, HWND owner) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return lstrcmpW(name, L"#32770") == 0 && GetWindow(window, GW_OWNER) == owner;
}

std::string Narrow(const std::wstring& text) { return win32::WideToAnsi(text.c_str()); }

using InstallerDownloads = test::CatalogueSiteTest;

struct Choice {
  const char* what;
  int button;
  const wchar_t* saved;  // the file's name in the folder
  bool runs;
};

TEST_F(InstallerDownloads, ShowProgressThenWhereTheFileIsAndRunTheInstallerOnlyAfterYes) {
  Answer([](const std::string&) { return HeldInstaller(); });
  const std::string body = HeldInstaller().body;
  ASSERT_TRUE(shell_.installedWide());
  const Choice choices[] = {
      {"No", IDNO, L"linghuzhe.exe", false},
      {"Yes, a second time", IDYES, L"linghuzhe (2).exe", true},
  };
  std::vector<std::string> statusWhileAsked;
  boxes_.SetLook([&](size_t) { statusWhileAsked.push_back(test::StatusText(main())); });
  for (const Choice& c : choices) {
    boxes_.SetButton(c.button);
    const size_t seenBefore = boxes_.Seen().size();
    test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
    forms::DownloadProgress half;
    half.received = body.size() / 2;
    half.total = static_cast<std::int64_t>(body.size());
    const std::string halfway = ProgressText(Ansi(kTitle).c_str(), half);
    EXPECT_TRUE(test::PumpUntil([&] { return test::StatusText(main()) == halfway; }, kWaitLimit))
        << c.what << ": " << test::StatusText(main());
    // Only the partial file, beside what the first round saved.
    std::vector<std::wstring> files = {std::wstring(c.saved) + L".part"};
    if (c.runs) files.push_back(L"linghuzhe.exe");
    EXPECT_EQ(folder_.Files(), files) << c.what;

    server_.Release();
    const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(seenBefore + 1, kWaitLimit);
    ASSERT_EQ(seen.size(), seenBefore + 1) << c.what;
    const std::string path = win32::WideToAnsi(folder_.PathOf(c.saved).c_str());
    const test::SeenMessageBox& box = seen.back();
    EXPECT_EQ(box.caption, L"信息：");
    EXPECT_EQ(box.text, Wide(std::string(kTitle) + " 已下载到：\n") +
                            win32::AnsiToWide(path.c_str()) + Wide("\n\n现在运行安装程序吗？"))
        << c.what;
    // A question: Yes and No, No the default, over the main window.
    EXPECT_EQ(box.icon, IDI_QUESTION) << c.what;
    EXPECT_EQ(box.buttons, (std::vector<int>{IDYES, IDNO})) << c.what;
    EXPECT_EQ(box.defaultButton, IDNO) << c.what;
    ExpectOwnedBy(box, main(), c.what);
    // Where the file went is in the status bar while the question is open,
    // and after it.
    ASSERT_EQ(statusWhileAsked.size(), seen.size()) << c.what;
    EXPECT_EQ(statusWhileAsked.back(), Ansi("已下载到 ") + path) << c.what;
    EXPECT_EQ(test::StatusText(main()), Ansi("已下载到 ") + path) << c.what;
    EXPECT_TRUE(folder_.Read(c.saved) == body) << c.what;
    const std::vector<test::ShellOpen> runs = shell_.wideOpens();
    ASSERT_EQ(runs.size(), c.runs ? 1u : 0u) << c.what;
    if (c.runs) {
      EXPECT_EQ(runs[0].verb, "open");
      EXPECT_EQ(win32::Utf8ToAnsi(runs[0].address.c_str()), path);
    }
  }
  EXPECT_TRUE(shell_.opens().empty()) << "the default browser was asked";
}

bool g_markerFired = false;
void CALLBACK MarkerFired(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_markerFired = true;
}

TEST_F(InstallerDownloads, WhereTheFileWentStaysInTheStatusBarAsLongAsTheQuestionIsOpen) {
  Answer([](const std::string&) { return HeldInstaller(); });
  // The question stays open past the time the place is shown after its
  // answer: a timer of the test's, set later and due later, marks that the
  // time has passed.
  constexpr UINT kPastTheTime = kDownloadEndShownMilliseconds + 1000;
  std::string statusLater;
  boxes_.SetLook([&](size_t) {
    g_markerFired = false;
    ASSERT_NE(SetTimer(nullptr, 0, kPastTheTime, MarkerFired), 0u);
    test::PumpUntil([] { return g_markerFired; }, kPastTheTime + kWaitLimit);
    statusLater = test::StatusText(main());
  });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  server_.Release();
  ASSERT_EQ(boxes_.WaitFor(1, kPastTheTime + kWaitLimit).size(), 1u);
  ASSERT_TRUE(g_markerFired);
  const std::string place =
      Ansi("已下载到 ") + win32::WideToAnsi(folder_.PathOf(L"linghuzhe.exe").c_str());
  EXPECT_EQ(statusLater, place) << "the place went while its question was open";
  EXPECT_EQ(test::StatusText(main()), place) << "the place went with the answer";
}

TEST_F(InstallerDownloads, ASecondPressWhileTheSetDownloadsOffersToStopItAndNoKeepsItGoing) {
  Answer([](const std::string&) { return InstallerInThreeParts(); });
  const size_t size = InstallerInThreeParts().body.size();
  const std::string title = Ansi(kTitle);
  const std::string busy = Ansi(std::string(kTitle) + " 正在下载中，请稍候");
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil(
      [&] {
        return test::StatusText(main()) == ProgressText(title.c_str(), Share(size / 4, size));
      },
      kWaitLimit))
      << test::StatusText(main());
  std::vector<std::string> statusWhileAsked;
  boxes_.SetLook([&](size_t) {
    statusWhileAsked.push_back(test::StatusText(main()));
    // A press while the question is open asks nothing more.
    test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  });
  // The title link of the same card, then its download link: each asks,
  // and No keeps the download going.
  for (test::LinkPlace place : {test::kTitleLink, test::kDownloadLink}) {
    const size_t seenBefore = boxes_.Seen().size();
    test::PressLink(test::LinkOfCard(page(), 1, place));
    const std::vector<test::SeenMessageBox> seen = boxes_.Seen();
    ASSERT_EQ(seen.size(), seenBefore + 1) << "the press returns once its box is answered";
    EXPECT_EQ(seen.back().text, Wide(std::string(kTitle) + " 正在下载中，要停止下载吗？"));
    EXPECT_EQ(seen.back().icon, IDI_QUESTION);
    EXPECT_EQ(seen.back().defaultButton, IDNO);
    ExpectOwnedBy(seen.back(), main(), "the stop question");
    EXPECT_EQ(statusWhileAsked.back(), busy);
    EXPECT_EQ(test::StatusText(main()), busy);
  }
  // More of the body arrives: its progress waits under the busy text for
  // that text's seconds (a timer never fires early), then comes back.
  const DWORD answered = GetTickCount();
  server_.Release();
  const std::string half = ProgressText(title.c_str(), Share(size / 2, size));
  ASSERT_TRUE(test::PumpUntil([&] { return test::StatusText(main()) == half; }, kWaitLimit))
      << test::StatusText(main());
  constexpr DWORD kTimerSlack = 250;  // ms: a timer's tick may end a little early
  EXPECT_GE(GetTickCount() - answered, kBusyShownMilliseconds - kTimerSlack)
      << "the progress overwrote 正在下载中，请稍候";
  server_.Release();
  const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(3, kWaitLimit);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(IsRunQuestion(seen.back(), kTitle)) << Narrow(seen.back().text);
  EXPECT_EQ(server_.RequestedPaths(), std::vector<std::string>{kInstallerPath});
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
}

TEST_F(InstallerDownloads, YesToTheStopQuestionCancelsTheDownloadAndRemovesThePartialFile) {
  Answer([](const std::string&) { return HeldInstaller(); });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil(
      [&] { return folder_.Files() == std::vector<std::wstring>{L"linghuzhe.exe.part"}; },
      kWaitLimit));
  boxes_.SetButton(IDYES);
  test::PressLink(test::LinkOfCard(page(), 1, test::kTitleLink));
  ASSERT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(test::StatusText(main()), Ansi(std::string("已停止下载 ") + kTitle));
  // The rest of the body would complete the file, had the download gone on.
  server_.Release();
  EXPECT_TRUE(test::PumpUntil([&] { return folder_.Files().empty(); }, kWaitLimit));
  // The set is free again: a press starts a new download, told of once.
  boxes_.SetButton(IDNO);
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  server_.Release();
  const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(2, kWaitLimit);
  ASSERT_EQ(seen.size(), 2u) << "the cancelled download was told of";
  EXPECT_TRUE(IsRunQuestion(seen[1], kTitle)) << Narrow(seen[1].text);
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
  EXPECT_EQ(server_.RequestedPaths(), (std::vector<std::string>{kInstallerPath, kInstallerPath}));
}

TEST_F(InstallerDownloads, PressesWhileTheSetsQuestionIsOpenStartNothingAndShowNoSecondBox) {
  Answer([](const std::string&) { return HeldInstaller(); });
  constexpr int kPresses = 50;
  std::vector<std::string> statusAfterPresses;
  bool otherInFront = false;
  bool questionInFront = false;
  boxes_.SetLook([&](size_t box) {
    if (box != 0) return;
    // Another window has come over the question; the presses bring the
    // question back to the front.
    const test::TestWindow other(0, 0, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetForegroundWindow(other.get());
    otherInFront = GetForegroundWindow() == other.get();
    for (int i = 0; i < kPresses; ++i) {
      test::PressLink(test::LinkOfCard(page(), 1, i % 2 ? test::kTitleLink : test::kDownloadLink));
    }
    questionInFront = IsBoxOf(GetForegroundWindow(), main());
    statusAfterPresses.push_back(test::StatusText(main()));
  });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  server_.Release();
  ASSERT_EQ(boxes_.WaitFor(1, kWaitLimit).size(), 1u);
  ASSERT_EQ(statusAfterPresses.size(), 1u);
  const std::string path = win32::WideToAnsi(folder_.PathOf(L"linghuzhe.exe").c_str());
  EXPECT_EQ(statusAfterPresses[0], Ansi("已下载到 ") + path) << "a press started a download";
  ASSERT_TRUE(otherInFront);
  EXPECT_TRUE(questionInFront) << "the question did not come forward";
  // A second download would have named its file, and a second box been
  // posted, before a marker posted now.
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
  EXPECT_EQ(server_.RequestedPaths(), std::vector<std::string>{kInstallerPath});
}

TEST_F(InstallerDownloads, TwoDownloadsShowTogetherAndTheirQuestionsComeOneAtATime) {
  Answer([](const std::string&) { return HeldInstaller(); });
  constexpr char kSecondTitle[] = "钢铁金属小翅杀敌图标";
  DownloadEndsTaken ends;
  ASSERT_TRUE(ends.installed());
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  test::PressLink(test::LinkOfCard(page(), 2, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 2; }, kWaitLimit));
  const std::string both =
      Ansi(std::string("正在下载 2 个文件：") + kTitle + " 50%，" + kSecondTitle + " 50%");
  EXPECT_TRUE(test::PumpUntil([&] { return test::StatusText(main()) == both; }, kWaitLimit))
      << test::StatusText(main());

  // The first question stays open until the second download's end has been
  // handled too.
  std::vector<std::string> statusWhileAsked;
  boxes_.SetLook([&](size_t) {
    test::PumpUntil([&] { return ends.count() >= 2; }, kWaitLimit);
    statusWhileAsked.push_back(test::StatusText(main()));
  });
  server_.Release();
  const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(2, kWaitLimit);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(ends.count(), 2);
  // The two ends come in either order.
  const bool firstIsFirst = IsRunQuestion(seen[0], kTitle);
  const std::wstring names[] = {firstIsFirst ? L"linghuzhe.exe" : L"vip.exe",
                                firstIsFirst ? L"vip.exe" : L"linghuzhe.exe"};
  const char* titles[] = {firstIsFirst ? kTitle : kSecondTitle,
                          firstIsFirst ? kSecondTitle : kTitle};
  ASSERT_EQ(statusWhileAsked.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].boxesOfThread, 1) << "box " << i << " came while another was open";
    const std::string path = win32::WideToAnsi(folder_.PathOf(names[i]).c_str());
    EXPECT_EQ(seen[i].text, Wide(std::string(titles[i]) + " 已下载到：\n") +
                                win32::AnsiToWide(path.c_str()) + Wide("\n\n现在运行安装程序吗？"));
    ExpectOwnedBy(seen[i], main(), "a run question");
    EXPECT_EQ(statusWhileAsked[i], Ansi("已下载到 ") + path);
  }
  EXPECT_EQ(folder_.Files(), (std::vector<std::wstring>{L"linghuzhe.exe", L"vip.exe"}));
}

struct Failure {
  const char* what;
  test::HttpAnswer answer;
  bool refused;  // the site's port refuses connections
  const char* reason;
  bool afterHost;  // the reason follows the site's host and port
};

test::HttpAnswer Reply(int status, const char* type, std::string body) {
  test::HttpAnswer answer;
  answer.status = status;
  answer.contentType = type;
  answer.body = std::move(body);
  return answer;
}

test::HttpAnswer CutHalfway() {
  test::HttpAnswer answer = HeldInstaller();
  // HeldInstaller sets a hold at the same halfway byte; it is lifted here so that the connection
  // is cut there instead of waiting for a Release.
  answer.holdAfter = test::HttpAnswer::kWhole;
  answer.cutAfter = answer.body.size() / 2;
  return answer;
}

TEST_F(InstallerDownloads, AFailureTellsTheUserOnceNamingTheSetAndTheReasonAndLeavesNoFile) {
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  const Failure failures[] = {
      {"not found", test::ErrorPage(404), false, "服务器上没有这个文件（404）", false},
      {"a server error", test::ErrorPage(500), false, "服务器出错（500）", false},
      {"cut halfway", CutHalfway(), false, "连接中断，文件没有下载完整", false},
      {"refused", test::HttpAnswer(), true, nullptr, false},
      // The site turned against the user: none of it is kept or offered to run.
      {"a redirect back to itself", test::Redirect(302, kInstallerPath), false,
       " 的跳转绕回了原处，下载已停止", true},
      {"a page", Reply(200, "text/html", "<html><body>elsewhere</body></html>"), false,
       " 发来的不是安装程序", true},
      {"no content", Reply(204, "application/octet-stream", ""), false, " 发来的不是安装程序",
       true},
      {"a body that is no program",
       Reply(200, "application/octet-stream", "PK" + std::string(100000, 'z')), false,
       " 发来的不是安装程序", true},
  };
  for (const Failure& f : failures) {
    Answer([&f](const std::string&) { return f.answer; });
    const std::string base = f.refused ? closed.Address("") : server_.Address("");
    SetCatalogueBaseAddressForTests(base);
    const std::string host = base.substr(7);  // after "http://"
    const std::string reason = !f.reason ? "无法连接到 " + host + "：服务器拒绝了连接"
                               : f.afterHost ? host + f.reason
                                             : f.reason;
    const size_t seenBefore = boxes_.Seen().size();
    test::PressLink(test::LinkOfCard(page(), 1, test::kTitleLink));
    const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(seenBefore + 1, kWaitLimit);
    ASSERT_EQ(seen.size(), seenBefore + 1) << f.what;
    EXPECT_EQ(seen.back().text, Wide(std::string("无法下载 ") + kTitle + "。\n" + reason))
        << f.what;
    // A failure: the error icon, Retry (the default) and Cancel.
    EXPECT_EQ(seen.back().icon, IDI_ERROR) << f.what;
    EXPECT_EQ(seen.back().buttons, (std::vector<int>{IDRETRY, IDCANCEL})) << f.what;
    EXPECT_EQ(seen.back().defaultButton, IDRETRY) << f.what;
    ExpectOwnedBy(seen.back(), main(), f.what);
    EXPECT_EQ(test::StatusText(main()), Ansi(std::string(kTitle) + " 下载失败：" + reason))
        << f.what;
    // A second message would come before a marker posted after the first.
    ASSERT_TRUE(test::PumpPastMarker()) << f.what;
    EXPECT_EQ(boxes_.Seen().size(), seenBefore + 1) << f.what;
    EXPECT_TRUE(folder_.Files().empty()) << f.what;
  }
  SetCatalogueBaseAddressForTests(server_.Address(""));
}

TEST_F(InstallerDownloads, RetryInAFailureBoxStartsTheSameDownloadAgain) {
  int answered = 0;
  Answer([&answered](const std::string&) {
    return answered++ == 0 ? test::ErrorPage(503) : HeldInstaller();
  });
  boxes_.SetLook([this](size_t box) { boxes_.SetButton(box == 0 ? IDRETRY : IDNO); });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit))
      << "no second request after Retry";
  EXPECT_EQ(test::StatusText(main()).rfind(Ansi(std::string("正在下载 ") + kTitle), 0), 0u)
      << test::StatusText(main());
  server_.Release();
  const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(2, kWaitLimit);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].text, Wide(std::string("无法下载 ") + kTitle + "。\n服务器出错（503）"));
  EXPECT_TRUE(IsRunQuestion(seen[1], kTitle)) << Narrow(seen[1].text);
  EXPECT_EQ(server_.RequestedPaths(), (std::vector<std::string>{kInstallerPath, kInstallerPath}));
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
}

struct CloseChoice {
  const char* what;
  int button;
  bool closes;
};

TEST_F(InstallerDownloads, ClosingTheMainWindowDuringADownloadAsksAndYesEndsItLeavingNoFile) {
  Answer([](const std::string&) { return HeldInstaller(); });
  const CloseChoice choices[] = {{"No", IDNO, false}, {"Yes", IDYES, true}};
  const HWND window = main();  // the form goes with its window
  for (const CloseChoice& c : choices) {
    const size_t seenBefore = boxes_.Seen().size();
    const std::vector<std::wstring> before = folder_.Files();
    test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
    ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit)) << c.what;
    ASSERT_TRUE(
        test::PumpUntil([&] { return folder_.Files().size() == before.size() + 1; }, kWaitLimit))
        << c.what;
    boxes_.SetButton(c.button);
    SendMessageA(window, WM_CLOSE, 0, 0);
    std::vector<test::SeenMessageBox> seen = boxes_.Seen();
    ASSERT_EQ(seen.size(), seenBefore + 1) << c.what << ": no question";
    EXPECT_EQ(seen.back().text, Wide(std::string("正在下载 ") + kTitle +
                                     "，确定退出吗？\n退出会停止下载，并删除没有下载完的文件。"))
        << c.what;
    EXPECT_EQ(seen.back().icon, IDI_QUESTION) << c.what;
    EXPECT_EQ(seen.back().defaultButton, IDNO) << c.what;
    EXPECT_EQ(seen.back().owner, window) << c.what;
    EXPECT_FALSE(seen.back().ownerEnabled) << c.what;
    EXPECT_EQ(IsWindow(window) == FALSE, c.closes) << c.what;
    if (!c.closes) ExpectOwnedBy(seen.back(), window, c.what);
    boxes_.SetButton(IDNO);
    server_.Release();
    if (c.closes) {
      // The rest of the body would complete the file, had the download gone on.
      EXPECT_TRUE(test::PumpUntil([&] { return folder_.Files() == before; }, kWaitLimit));
      // The cancel closed the download's handles: an end already on its way
      // would come before a marker posted now.
      ASSERT_TRUE(test::PumpPastMarker());
      EXPECT_EQ(folder_.Files(), before) << c.what;
      EXPECT_EQ(boxes_.Seen().size(), seenBefore + 1)
          << "a message about a download the user ended";
    } else {
      // The download went on to its end and its question.
      seen = boxes_.WaitFor(seenBefore + 2, kWaitLimit);
      ASSERT_EQ(seen.size(), seenBefore + 2) << c.what;
      EXPECT_TRUE(IsRunQuestion(seen.back(), kTitle)) << Narrow(seen.back().text);
      EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
    }
  }
  // With no download running, the window closes without a question.
}

TEST_F(InstallerDownloads, TheEndOfTheSessionAsksNothingAndRemovesThePartialFile) {
  Answer([](const std::string&) { return HeldInstaller(); });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  ASSERT_TRUE(test::PumpUntil(
      [&] { return folder_.Files() == std::vector<std::wstring>{L"linghuzhe.exe.part"}; },
      kWaitLimit));
  EXPECT_EQ(SendMessageA(main(), WM_QUERYENDSESSION, 0, 0), TRUE);
  SendMessageA(main(), WM_ENDSESSION, TRUE, 0);
  // The process may be ended now: the partial file is deleted (the system
  // removes it when the download's handle goes, at the latest with the
  // process), and the download does not go on to complete it.
  server_.Release();
  EXPECT_TRUE(test::PumpUntil([&] { return folder_.Files().empty(); }, kWaitLimit));
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_TRUE(folder_.Files().empty());
  EXPECT_TRUE(boxes_.Seen().empty()) << "a question at the end of the session";
}

}  // namespace
