// The downloader against a server of the test's own: the exact bytes under
// the address's name, the partial file until the body is whole, nothing
// left after a failure or a cancel, progress while the body arrives.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "forms/download_naming.h"
#include "forms/downloader.h"
#include "tests/support/http_test_server.h"
#include "tests/support/loopback_socket.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/test_windows.h"

namespace {

constexpr DWORD kWaitLimit = 20000;  // ms; generous for a cold Wine
// The timeout the "never answered" case waits out.
constexpr DWORD kShortReceiveTimeout = 500;

// Every byte value, a few times over: nothing is translated on the way.
std::string Installer() {
  std::string bytes = "MZ";
  for (int round = 0; round < 40; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

// What one download told its handlers.
struct Outcome {
  bool ended = false;
  forms::DownloadResult result;
  std::vector<forms::DownloadProgress> progress;
};

forms::DownloadId Start(
    const std::string& address, const std::wstring& folder, Outcome& outcome,
    DWORD receiveTimeout = forms::DownloadRequest().receiveTimeoutMilliseconds) {
  forms::DownloadRequest request;
  request.address = address;
  request.folder = folder;
  request.receiveTimeoutMilliseconds = receiveTimeout;
  request.progress = [&outcome](const forms::DownloadProgress& p) {
    outcome.progress.push_back(p);
  };
  request.finished = [&outcome](const forms::DownloadResult& r) {
    outcome.ended = true;
    outcome.result = r;
  };
  return forms::StartDownload(std::move(request));
}

using test::PumpUntil;

std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

std::string Names(const std::vector<std::wstring>& names) {
  std::string text;
  for (const std::wstring& name : names) text += " [" + Utf8(name) + "]";
  return text.empty() ? " (none)" : text;
}

// Whether the volume of the folder keeps named streams (NTFS on Windows;
// not Wine's drives).
bool HasStreams(const std::wstring& folder) {
  HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD flags = 0;
  const bool known =
      handle != INVALID_HANDLE_VALUE &&
      GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return known && (flags & FILE_NAMED_STREAMS);
}

class Downloader : public ::testing::Test {
 protected:
  void TearDown() override { forms::EndAllDownloads(kWaitLimit); }
  test::TemporaryFolder folder_;
};

struct WholeAnswer {
  const char* what;
  long long contentLength;
};

TEST_F(Downloader, SavesTheServersExactBytesUnderTheAddresssNameMarkedAsFromTheInternet) {
  const WholeAnswer answers[] = {
      {"with its length", test::HttpAnswer::kBodyLength},
      {"without a length, ended by the connection", test::HttpAnswer::kNoLength},
  };
  for (const WholeAnswer& a : answers) {
    test::HttpTestServer server([&a](const std::string&) {
      test::HttpAnswer answer;
      answer.body = Installer();
      answer.contentLength = a.contentLength;
      return answer;
    });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    const std::string address = server.Address("/pifu/tubiao/linghuzhe.exe?from=test#top");
    ASSERT_NE(Start(address, folder.path(), outcome), 0);
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << a.what;
    EXPECT_EQ(outcome.result.end, forms::DownloadEnd::kSaved) << a.what;
    EXPECT_EQ(Utf8(outcome.result.path), Utf8(folder.PathOf(L"linghuzhe.exe"))) << a.what;
    EXPECT_EQ(server.RequestedPaths(),
              std::vector<std::string>{"/pifu/tubiao/linghuzhe.exe?from=test"})
        << "the fragment stays at home";
    EXPECT_TRUE(folder.Read(L"linghuzhe.exe") == Installer()) << a.what << ": other bytes";
    // Where names cannot hold streams (Wine's drives), a mark written all
    // the same would be a file "linghuzhe.exe:Zone.Identifier" beside it.
    EXPECT_EQ(Names(folder.Files()), " [linghuzhe.exe]") << a.what;
    if (HasStreams(folder.path())) {
      EXPECT_EQ(folder.Read(L"linghuzhe.exe:Zone.Identifier"),
                "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=" + address + "\r\n");
    }
  }
}

struct FailedAnswer {
  const char* what;
  test::HttpAnswer answer;
  forms::DownloadEnd end;
  DWORD httpStatus;
};

test::HttpAnswer CutHalfway() {
  test::HttpAnswer answer;
  answer.body = Installer();
  answer.cutAfter = answer.body.size() / 2;
  return answer;
}

test::HttpAnswer NeverAnswered() {
  test::HttpAnswer answer;
  answer.answered = false;
  return answer;
}

TEST_F(Downloader, LeavesNoFileAndNoPartialFileWhenTheServerFails) {
  const FailedAnswer answers[] = {
      {"a body shorter than its length", CutHalfway(), forms::DownloadEnd::kConnectionLost, 0},
      {"not found", test::ErrorPage(404), forms::DownloadEnd::kHttpStatus, 404},
      {"a server error", test::ErrorPage(500), forms::DownloadEnd::kHttpStatus, 500},
      {"no answer at all", NeverAnswered(), forms::DownloadEnd::kTimedOut, 0},
  };
  for (const FailedAnswer& a : answers) {
    test::HttpTestServer server([&a](const std::string&) { return a.answer; });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    ASSERT_NE(Start(server.Address("/x.exe"), folder.path(), outcome, kShortReceiveTimeout), 0);
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << a.what;
    EXPECT_EQ(outcome.result.end, a.end)
        << a.what << ", system error " << outcome.result.systemError;
    EXPECT_EQ(outcome.result.httpStatus, a.httpStatus) << a.what;
    EXPECT_EQ(Names(folder.Files()), " (none)") << a.what;
  }
}

struct FailedStart {
  const char* what;
  std::string address;
  bool missingFolder;
  forms::DownloadEnd end;
};

TEST_F(Downloader, TellsWhyItCouldNotStartAndWritesNothing) {
  test::LoopbackSocket closed;  // bound, never listening: the port refuses
  ASSERT_NE(closed.port(), 0);
  test::HttpTestServer server([](const std::string&) {
    test::HttpAnswer answer;
    answer.body = Installer();
    return answer;
  });
  ASSERT_NE(server.port(), 0);
  const FailedStart starts[] = {
      {"a refused connection", closed.Address("/x.exe"), false, forms::DownloadEnd::kCannotConnect},
      // .invalid never resolves.
      {"an unknown host", "http://catalogue.invalid/x.exe", false,
       forms::DownloadEnd::kHostNotFound},
      {"a file address", "file:///C:/windows/notepad.exe", false,
       forms::DownloadEnd::kNotWebAddress},
      {"a folder that is not there", server.Address("/x.exe"), true,
       forms::DownloadEnd::kCannotSave},
  };
  for (const FailedStart& s : starts) {
    test::TemporaryFolder folder;
    Outcome outcome;
    const std::wstring target = s.missingFolder ? folder.PathOf(L"missing") : folder.path();
    ASSERT_NE(Start(s.address, target, outcome), 0) << s.what;
    EXPECT_FALSE(outcome.ended) << s.what << ": told inside StartDownload";
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << s.what;
    EXPECT_EQ(outcome.result.end, s.end)
        << s.what << ", system error " << outcome.result.systemError;
    EXPECT_EQ(Names(folder.Files()), " (none)") << s.what;
    EXPECT_EQ(GetFileAttributesW(folder.PathOf(L"missing").c_str()), INVALID_FILE_ATTRIBUTES)
        << s.what << ": a folder was made";
  }
}

// Half the body, then the server waits until the test releases it.
test::HttpAnswer HeldHalfway(long long contentLength) {
  test::HttpAnswer answer;
  answer.body = Installer();
  answer.contentLength = contentLength;
  answer.holdAfter = answer.body.size() / 2;
  return answer;
}

struct HeldAnswer {
  const char* what;
  long long contentLength;
  std::int64_t total;  // as progress tells it
};

TEST_F(Downloader, KeepsTheBodyInAPartialFileUntilItIsWholeAndTellsTheProgress) {
  const std::uint64_t half = Installer().size() / 2;
  const HeldAnswer answers[] = {
      {"with its length", test::HttpAnswer::kBodyLength,
       static_cast<std::int64_t>(Installer().size())},
      {"without a length", test::HttpAnswer::kNoLength, -1},
  };
  for (const HeldAnswer& a : answers) {
    test::HttpTestServer server([&a](const std::string&) { return HeldHalfway(a.contentLength); });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    const forms::DownloadId id = Start(server.Address("/x.exe"), folder.path(), outcome);
    ASSERT_NE(id, 0);
    ASSERT_TRUE(PumpUntil([&] {
      return !outcome.progress.empty() && outcome.progress.back().received == half;
    })) << a.what;
    EXPECT_EQ(outcome.progress.back().total, a.total) << a.what;
    EXPECT_TRUE(forms::IsDownloading(id));
    EXPECT_EQ(Names(folder.Files()), " [x.exe.part]") << a.what << ": only the partial file";
    EXPECT_TRUE(folder.Read(L"x.exe.part") == Installer().substr(0, half)) << a.what;

    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << a.what;
    EXPECT_FALSE(forms::IsDownloading(id));
    EXPECT_EQ(outcome.result.end, forms::DownloadEnd::kSaved) << a.what;
    EXPECT_EQ(Names(folder.Files()), " [x.exe]") << a.what;
    EXPECT_TRUE(folder.Read(L"x.exe") == Installer()) << a.what;
    for (size_t i = 1; i < outcome.progress.size(); ++i) {
      EXPECT_NE(outcome.progress[i].received, outcome.progress[i - 1].received)
          << a.what << ": the same progress told twice";
    }
  }
}

TEST_F(Downloader, ACancelledDownloadRemovesItsPartialFileAndTellsNoEnd) {
  test::HttpTestServer server(
      [](const std::string&) { return HeldHalfway(test::HttpAnswer::kBodyLength); });
  ASSERT_NE(server.port(), 0);
  Outcome outcome;
  const forms::DownloadId id = Start(server.Address("/x.exe"), folder_.path(), outcome);
  ASSERT_TRUE(PumpUntil([&] { return !outcome.progress.empty(); }));
  ASSERT_EQ(Names(folder_.Files()), " [x.exe.part]");

  forms::CancelDownload(id);
  EXPECT_FALSE(forms::IsDownloading(id));
  // The rest of the body wakes the thread, which sees the cancel.
  server.Release();
  EXPECT_TRUE(PumpUntil([&] { return folder_.Files().empty(); })) << Names(folder_.Files());
  test::PumpMessages(200);
  EXPECT_FALSE(outcome.ended) << "a cancelled download told its end";
}

// A program closed while a download's thread waits for a body that does
// not come: downloading_program.exe, built beside the test programs.
std::wstring ProgramBesideThisOne(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path);
  return program.substr(0, program.find_last_of(L"\\/") + 1) + name;
}

TEST_F(Downloader, AProgramClosedDuringADownloadEndsWithNothingLeftBehind) {
  test::HttpTestServer server(
      [](const std::string&) { return HeldHalfway(test::HttpAnswer::kBodyLength); });
  ASSERT_NE(server.port(), 0);
  const std::string address = server.Address("/x.exe");
  std::wstring line = L"\"" + ProgramBesideThisOne(L"downloading_program.exe") + L"\" \"" +
                      folder_.path() + L"\" " + std::wstring(address.begin(), address.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  const DWORD waited = WaitForSingleObject(child.hProcess, kWaitLimit);
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  DWORD exitCode = 1;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the program did not end";
  EXPECT_EQ(exitCode, 0u) << "2: the exit routine did not run once";
  EXPECT_EQ(server.HeldAnswers(), 1) << "the download was not stuck when the program ended";
  EXPECT_EQ(Names(folder_.Files()), " (none)");
}

TEST_F(Downloader, NeverSavesOverAFileAndGivesTwoDownloadsAtOnceTwoNames) {
  test::HttpTestServer server(
      [](const std::string&) { return HeldHalfway(test::HttpAnswer::kBodyLength); });
  ASSERT_NE(server.port(), 0);
  folder_.Write(L"x.exe", "the user's own file");
  Outcome first, second;
  ASSERT_NE(Start(server.Address("/x.exe"), folder_.path(), first), 0);
  ASSERT_NE(Start(server.Address("/x.exe"), folder_.path(), second), 0);
  ASSERT_TRUE(PumpUntil([&] { return !first.progress.empty() && !second.progress.empty(); }));
  EXPECT_EQ(Names(folder_.Files()), " [x (2).exe.part] [x (3).exe.part] [x.exe]");
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return first.ended && second.ended; }));
  EXPECT_EQ(Names(folder_.Files()), " [x (2).exe] [x (3).exe] [x.exe]");
  EXPECT_EQ(folder_.Read(L"x.exe"), "the user's own file");
  const std::set<std::string> paths = {Utf8(first.result.path), Utf8(second.result.path)};
  EXPECT_EQ(paths, (std::set<std::string>{Utf8(folder_.PathOf(L"x (2).exe")),
                                          Utf8(folder_.PathOf(L"x (3).exe"))}));
  EXPECT_TRUE(folder_.Read(L"x (2).exe") == Installer());
  EXPECT_TRUE(folder_.Read(L"x (3).exe") == Installer());
}

}  // namespace
