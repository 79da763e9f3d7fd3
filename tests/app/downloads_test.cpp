// Downloading a set's installer from the catalogue: what the status bar
// says meanwhile and at the end, the one message of a failure, the file in
// the Downloads folder, the installer run only after Yes, one download per
// set at a time, and nothing left when the window closes during one.
// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/catalogue_page.h"
#include "app/downloads.h"
#include "tests/app/app_fixture.h"
#include "tests/support/loopback_socket.h"
#include "win32/text_conversion.h"

namespace {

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
  constexpr std::uint64_t kMegabyte = 1024 * 1024;
  const ProgressCase cases[] = {
      {3355443, 7444889, "45%（3.2 MB / 7.1 MB）"},
      {0, 100, "0%（0 B / 100 B）"},
      {99, 100, "99%（99 B / 100 B）"},
      {512, 512, "100%（512 B / 512 B）"},
      {1536, 10 * 1024, "15%（1.5 KB / 10.0 KB）"},
      {kMegabyte - 1, 2 * kMegabyte, "49%（1.0 MB / 2.0 MB）"},
      {0, 0, "100%（0 B / 0 B）"},
      {200, 100, "100%（200 B / 100 B）"},
      {5 * 1024 * kMegabyte, -1, "5.00 GB"},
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
  answer.holdAfter = answer.body.size() / 2;
  return answer;
}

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
    EXPECT_EQ(seen.back().caption, L"信息：");
    EXPECT_EQ(seen.back().text, Wide(std::string(kTitle) + " 已下载到：\n") +
                                    win32::AnsiToWide(path.c_str()) +
                                    Wide("\n\n现在运行安装程序吗？"))
        << c.what;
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

TEST_F(InstallerDownloads, ASecondPressWhileTheSetDownloadsStartsNothingAndSaysSo) {
  Answer([](const std::string&) { return HeldInstaller(); });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(server_.WaitForGet(kInstallerPath, kWaitLimit));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  // The title link of the same card, then its download link again.
  for (test::LinkPlace place : {test::kTitleLink, test::kDownloadLink}) {
    test::PressLink(test::LinkOfCard(page(), 1, place));
    EXPECT_EQ(test::StatusText(main()), Ansi(std::string(kTitle) + " 正在下载中，请稍候"));
  }
  // A second download would have named its file by the time the presses
  // are handled.
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe.part"});
  server_.Release();
  ASSERT_EQ(boxes_.WaitFor(1, kWaitLimit).size(), 1u);
  // The end of a second download would have been posted before the marker.
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_EQ(boxes_.Seen().size(), 1u);
  EXPECT_EQ(folder_.Files(), std::vector<std::wstring>{L"linghuzhe.exe"});
  EXPECT_EQ(server_.RequestedPaths(), std::vector<std::string>{kInstallerPath});
}

struct Failure {
  const char* what;
  test::HttpAnswer answer;
  bool refused;  // the site's port refuses connections
  const char* reason;
};

test::HttpAnswer CutHalfway() {
  test::HttpAnswer answer = HeldInstaller();
  answer.holdAfter = test::HttpAnswer::kWhole;
  answer.cutAfter = answer.body.size() / 2;
  return answer;
}

TEST_F(InstallerDownloads, AFailureTellsTheUserOnceNamingTheSetAndTheReasonAndLeavesNoFile) {
  test::LoopbackSocket closed;  // bound, never listening
  ASSERT_NE(closed.port(), 0);
  const Failure failures[] = {
      {"not found", test::ErrorPage(404), false, "服务器上没有这个文件（404）"},
      {"a server error", test::ErrorPage(500), false, "服务器出错（500）"},
      {"cut halfway", CutHalfway(), false, "连接中断，文件没有下载完整"},
      {"refused", test::HttpAnswer(), true, nullptr},
  };
  for (const Failure& f : failures) {
    Answer([&f](const std::string&) { return f.answer; });
    const std::string base = f.refused ? closed.Address("") : server_.Address("");
    SetCatalogueBaseAddressForTests(base);
    const std::string reason =
        f.reason ? f.reason : "无法连接到 " + base.substr(7) + "：服务器拒绝了连接";
    const size_t seenBefore = boxes_.Seen().size();
    test::PressLink(test::LinkOfCard(page(), 1, test::kTitleLink));
    const std::vector<test::SeenMessageBox> seen = boxes_.WaitFor(seenBefore + 1, kWaitLimit);
    ASSERT_EQ(seen.size(), seenBefore + 1) << f.what;
    EXPECT_EQ(seen.back().text, Wide(std::string("无法下载 ") + kTitle + "。\n" + reason))
        << f.what;
    EXPECT_EQ(test::StatusText(main()), Ansi(std::string(kTitle) + " 下载失败：" + reason))
        << f.what;
    // A second message would come before a marker posted after the first.
    ASSERT_TRUE(test::PumpPastMarker()) << f.what;
    EXPECT_EQ(boxes_.Seen().size(), seenBefore + 1) << f.what;
    EXPECT_TRUE(folder_.Files().empty()) << f.what;
  }
  SetCatalogueBaseAddressForTests(server_.Address(""));
}

TEST_F(InstallerDownloads, ClosingTheMainWindowDuringADownloadCancelsItAndLeavesNoFile) {
  Answer([](const std::string&) { return HeldInstaller(); });
  test::PressLink(test::LinkOfCard(page(), 1, test::kDownloadLink));
  ASSERT_TRUE(test::PumpUntil([&] { return server_.HeldAnswers() == 1; }, kWaitLimit));
  ASSERT_TRUE(test::PumpUntil(
      [&] { return folder_.Files() == std::vector<std::wstring>{L"linghuzhe.exe.part"}; },
      kWaitLimit));
  SendMessageA(main(), WM_CLOSE, 0, 0);
  ASSERT_FALSE(IsWindow(main()));
  // The rest of the body would complete the file, had the download gone on.
  server_.Release();
  EXPECT_TRUE(test::PumpUntil([&] { return folder_.Files().empty(); }, kWaitLimit));
  ASSERT_TRUE(test::PumpPastMarker());
  EXPECT_TRUE(folder_.Files().empty());
  EXPECT_TRUE(boxes_.Seen().empty()) << "a message about a download the user ended";
}

}  // namespace
