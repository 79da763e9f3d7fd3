// The downloader against a server of the test's own: the exact bytes under
// the address's name, the partial file until the body is whole, nothing
// left after a failure or a cancel, progress while the body arrives;
// redirects, loops and growing addresses, bodies too large, too slow,
// stalled or not a program, each ended once with its reason.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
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

// Runs real downloads against an HTTP server inside the test and checks both what the handlers are
// told and which files are in the folder. Start connects a download to an Outcome, and PumpUntil
// handles this thread's messages until the Outcome shows what the test waits for. Servers either
// answer whole, fail, or hold the body halfway, which gives the test a still moment to inspect;
// Release then lets the rest go.
constexpr DWORD kWaitLimit = 20000;  // ms; generous for a cold Wine
// The timeout the "never answered" case waits out.
constexpr DWORD kShortReceiveTimeout = 500;

// Every byte value, a few times over: nothing is translated on the way.
std::string Installer() {
  // The size is 2 + 40 * 256 = 10242 bytes. Zeros, carriage returns and line feeds are among them,
  // so a text-mode write or a stop at a zero byte would change the file.
  std::string bytes = "MZ";
  for (int round = 0; round < 40; ++round) {
    for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  }
  return bytes;
}

// What one download told its handlers.
struct Outcome {
  bool ended = false;
  int ends = 0;
  forms::DownloadResult result;
  std::vector<forms::DownloadProgress> progress;
};

// Starts the request (its address, folder and bounds) with handlers that
// fill the outcome.
forms::DownloadId StartRequest(forms::DownloadRequest request, Outcome& outcome) {
  request.progress = [&outcome](const forms::DownloadProgress& p) {
    outcome.progress.push_back(p);
  };
  request.finished = [&outcome](const forms::DownloadResult& r) {
    outcome.ended = true;
    ++outcome.ends;
    outcome.result = r;
  };
  return forms::StartDownload(std::move(request));
}

using test::PumpUntil;
forms::DownloadId Start(const std::string& address, const std::wstring& folder, Outcome& outcome,
                        DWORD receiveTimeout = forms::kReceiveTimeoutMilliseconds) {
  forms::DownloadRequest request;
  request.address = address;
  request.folder = folder;
  request.receiveTimeoutMilliseconds = receiveTimeout;
  return StartRequest(std::move(request), outcome);
}

// How many requests the server saw.
size_t RequestCount(const test::HttpTestServer& server) { return server.Requests().size(); }

// Turns each character outside ASCII into a question mark. That is enough here, where the file
// names are plain ASCII.
std::string Utf8(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Puts a folder's files into one text, such as " [x (2).exe] [x.exe]", so one comparison covers
// both the names and the absence of others. An empty folder gives " (none)".
std::string Names(const std::vector<std::wstring>& names) {
  std::string text;
  for (const std::wstring& name : names) text += " [" + Utf8(name) + "]";
  return text.empty() ? " (none)" : text;
}

// Whether the volume of the folder keeps named streams (NTFS on Windows;
// not Wine's drives).
bool HasStreams(const std::wstring& folder) {
  // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Reading attributes is all the
  // access the volume query needs here.
  HANDLE handle = CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  DWORD flags = 0;
  // If the folder cannot be opened or the query fails, the answer is no, and the check of the mark
  // is skipped.
  const bool known =
      handle != INVALID_HANDLE_VALUE &&
      GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return known && (flags & FILE_NAMED_STREAMS);
}

class Downloader : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too, and before folder_ is destroyed, so downloads are ended while
  // their folder still exists.
  void TearDown() override { forms::EndAllDownloads(kWaitLimit); }
  test::TemporaryFolder folder_;
};

// The same body sent with and without a stated length; without one, only the end of the connection
// tells that the body is complete.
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
    // EXPECT_TRUE on the comparison keeps ten thousand binary bytes out of the failure message,
    // which EXPECT_EQ would print.
    EXPECT_TRUE(folder.Read(L"linghuzhe.exe") == Installer()) << a.what << ": other bytes";
    // Where names cannot hold streams (Wine's drives), a mark written all
    // the same would be a file "linghuzhe.exe:Zone.Identifier" beside it.
    EXPECT_EQ(Names(folder.Files()), " [linghuzhe.exe]") << a.what;
    if (HasStreams(folder.path())) {
      // The mark is read as a named stream of the saved file. Zone 3 is the Internet zone, and
      // HostUrl holds the address as it was given, with the #top that the request left out.
      EXPECT_EQ(folder.Read(L"linghuzhe.exe:Zone.Identifier"),
                "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=" + address + "\r\n");
    }
  }
}

// What the server does and what must be reported; httpStatus is 0 where the failure is not an HTTP
// status.
struct FailedAnswer {
  const char* what;
  test::HttpAnswer answer;
  forms::DownloadEnd end;
  DWORD httpStatus;
};

test::HttpAnswer CutHalfway() {
  test::HttpAnswer answer;
  answer.body = Installer();
  // The connection ends after 5121 of the 10242 bytes, so the download has part of a body and must
  // not keep it.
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
      // A site that sends its headers only after the wait looks the same.
      {"no answer within the wait", NeverAnswered(), forms::DownloadEnd::kTimedOut, 0},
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

// An address or folder that makes the download fail before any body arrives, with the reason to be
// told.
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
      // The address parser reads a host and a port from it, and WinINet
      // would ask that server for the path over HTTP.
      {"another scheme at a host and port that answer",
       "ftp://127.0.0.1:" + std::to_string(server.port()) + "/x.exe", false,
       forms::DownloadEnd::kNotWebAddress},
      {"an address longer than the longest",
       server.Address("/" + std::string(forms::kLongestDownloadAddress, 'g') + ".exe"), false,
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
  EXPECT_EQ(server.RequestedPaths(), std::vector<std::string>{"/x.exe"})
      << "only the missing folder's download may ask the server";
}

// Half the body, then the server waits until the test releases it.
test::HttpAnswer HeldHalfway(long long contentLength) {
  test::HttpAnswer answer;
  answer.body = Installer();
  answer.contentLength = contentLength;
  // The server stops after 5121 bytes and keeps the connection open, so the download is neither
  // finished nor failed.
  answer.holdAfter = answer.body.size() / 2;
  return answer;
}

struct HeldAnswer {
  const char* what;
  long long contentLength;
  // The size of the whole body, or -1 when the server did not state a length.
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
    // Waits for exactly half. The server sends no more until Release, so the checks that follow
    // look at a state that does not move.
    ASSERT_TRUE(PumpUntil([&] {
      return !outcome.progress.empty() && outcome.progress.back().received == half;
    })) << a.what;
    EXPECT_EQ(outcome.progress.back().total, a.total) << a.what;
    EXPECT_TRUE(forms::IsDownloading(id));
    // The final name must not appear yet: a file called x.exe is to be seen only once it is whole.
    EXPECT_EQ(Names(folder.Files()), " [x.exe.part]") << a.what << ": only the partial file";
    EXPECT_TRUE(folder.Read(L"x.exe.part") == Installer().substr(0, half)) << a.what;

    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << a.what;
    EXPECT_FALSE(forms::IsDownloading(id));
    EXPECT_EQ(outcome.result.end, forms::DownloadEnd::kSaved) << a.what;
    EXPECT_EQ(Names(folder.Files()), " [x.exe]") << a.what;
    EXPECT_TRUE(folder.Read(L"x.exe") == Installer()) << a.what;
    // Compares neighbours from the second entry on, so a list with fewer than two entries passes.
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

  // The thread waits in WinINet for the rest of the body, longer than this
  // test waits: the cancel alone removes the file.
  forms::CancelDownload(id);
  EXPECT_FALSE(forms::IsDownloading(id));
  EXPECT_TRUE(PumpUntil([&] { return folder_.Files().empty(); })) << Names(folder_.Files());
  EXPECT_EQ(server.HeldAnswers(), 1) << "the download was not waiting";
  // The rest of the body wakes the thread if nothing else did, which then
  // neither tells an end nor leaves a file.
  server.Release();
  test::PumpMessages(200);
  EXPECT_FALSE(outcome.ended) << "a cancelled download told its end";
  EXPECT_EQ(Names(folder_.Files()), " (none)");
}

// The installer's answer, whole.
test::HttpAnswer WholeInstaller() {
  test::HttpAnswer answer;
  answer.body = Installer();
  return answer;
}

// A site for one case: the answer to a path; port is the server's own.
using Site = test::HttpAnswer (*)(const std::string& path, int port);

struct RedirectCase {
  const char* what;
  Site site;
  std::vector<forms::DownloadEnd> ends;  // any of these
  size_t fewestRequests, mostRequests;
};

// Every path redirects to "/<n+1>" from "/<n>", and "/<last>" is the installer.
test::HttpAnswer ChainOf(const std::string& path, int last, int status) {
  const int hop = std::atoi(path.c_str() + 1);
  if (hop >= last) return WholeInstaller();
  return test::Redirect(status, std::to_string(hop + 1));
}

std::string LongPath(size_t length) { return "/" + std::string(length, 'g'); }

const RedirectCase kRedirects[] = {
    {"as many redirects as allowed, relative and absolute, to the installer",
     [](const std::string& path, int port) {
       const int hop = std::atoi(path.c_str() + 1);
       const int statuses[] = {301, 302, 303, 307, 308};
       if (hop >= forms::kLongestRedirectChain) return WholeInstaller();
       // Every other one absolute.
       const std::string next = std::to_string(hop + 1);
       return test::Redirect(
           statuses[hop], hop % 2 ? "http://127.0.0.1:" + std::to_string(port) + "/" + next : next);
     },
     {forms::DownloadEnd::kSaved},
     forms::kLongestRedirectChain + 1,
     forms::kLongestRedirectChain + 1},
    {"one redirect more than allowed",
     [](const std::string& path, int) {
       return ChainOf(path, forms::kLongestRedirectChain + 1, 302);
     },
     {forms::DownloadEnd::kTooManyRedirects},
     forms::kLongestRedirectChain + 1,
     forms::kLongestRedirectChain + 1},
    {"a loop of two",
     [](const std::string& path, int) { return test::Redirect(302, path == "/0" ? "/1" : "/0"); },
     {forms::DownloadEnd::kRedirectLoop},
     2,
     2},
    {"a redirect to itself",
     [](const std::string& path, int) { return test::Redirect(307, path); },
     {forms::DownloadEnd::kRedirectLoop},
     1,
     1},
    // A backslashed share name that the address functions may take as a
    // relative path, which grows at every hop (on Windows, a host: then it
    // comes back to itself).
    {"an address that grows at every hop",
     [](const std::string&, int port) {
       return test::Redirect(302, "\\\\127.0.0.1:" + std::to_string(port) + "\\share\\grow");
     },
     {forms::DownloadEnd::kTooManyRedirects, forms::DownloadEnd::kRedirectLoop,
      forms::DownloadEnd::kRedirectRefused},
     1,
     forms::kLongestRedirectChain + 1},
    {"an address that grows beyond the longest",
     // A relative folder of a third of the longest address: each hop adds it.
     [](const std::string&, int) {
       return test::Redirect(302, std::string(forms::kLongestDownloadAddress / 3, 'g') + "/");
     },
     {forms::DownloadEnd::kRedirectRefused},
     3,
     3},
    {"a Location longer than the longest address",
     [](const std::string&, int) {
       return test::Redirect(302, LongPath(forms::kLongestDownloadAddress + 1));
     },
     {forms::DownloadEnd::kRedirectRefused},
     1,
     1},
    {"to another scheme at this host and port",
     [](const std::string&, int port) {
       return test::Redirect(302, "ftp://127.0.0.1:" + std::to_string(port) + "/x.exe");
     },
     {forms::DownloadEnd::kRedirectRefused},
     1,
     1},
    {"to a file",
     [](const std::string&, int) { return test::Redirect(302, "file:///C:/windows/notepad.exe"); },
     {forms::DownloadEnd::kRedirectRefused},
     1,
     1},
    {"to a share",
     [](const std::string&, int) { return test::Redirect(301, "file://127.0.0.1/share/x.exe"); },
     {forms::DownloadEnd::kRedirectRefused},
     1,
     1},
    {"a redirect without a Location",
     [](const std::string&, int) { return test::Redirect(302, ""); },
     {forms::DownloadEnd::kHttpStatus},
     1,
     1},
};

TEST_F(Downloader, FollowsAFewRedirectsToWebAddressesAndEndsLoopsAndLongChainsAtOnce) {
  for (const RedirectCase& c : kRedirects) {
    int port = 0;
    test::HttpTestServer server(
        [&c, &port](const std::string& path) { return c.site(path, port); });
    port = server.port();
    ASSERT_NE(port, 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    ASSERT_NE(Start(server.Address("/0"), folder.path(), outcome), 0) << c.what;
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << c.what;
    EXPECT_NE(std::find(c.ends.begin(), c.ends.end(), outcome.result.end), c.ends.end())
        << c.what << ": ended as " << static_cast<int>(outcome.result.end);
    EXPECT_EQ(outcome.ends, 1) << c.what;
    const size_t requests = RequestCount(server);
    EXPECT_GE(requests, c.fewestRequests) << c.what;
    EXPECT_LE(requests, c.mostRequests) << c.what;
    const bool saved = outcome.result.end == forms::DownloadEnd::kSaved;
    // The name is the first address's, whatever the last one was.
    EXPECT_EQ(Names(folder.Files()), saved ? " [0]" : " (none)") << c.what;
    if (saved) {
      EXPECT_TRUE(folder.Read(L"0") == Installer()) << c.what;
    }
    if (outcome.result.end == forms::DownloadEnd::kHttpStatus) {
      EXPECT_EQ(outcome.result.httpStatus, 302u) << c.what;
    }
  }
}

struct NotInstallerCase {
  const char* what;
  test::HttpAnswer answer;
};

test::HttpAnswer Answer(int status, const char* type, std::string body,
                        long long contentLength = test::HttpAnswer::kBodyLength) {
  test::HttpAnswer answer;
  answer.status = status;
  answer.contentType = type;
  answer.body = std::move(body);
  answer.contentLength = contentLength;
  return answer;
}

test::HttpAnswer Endless(test::HttpAnswer answer) {
  answer.endless = true;
  answer.contentLength = test::HttpAnswer::kNoLength;
  return answer;
}

test::HttpAnswer Chunked(test::HttpAnswer answer) {
  answer.chunked = true;
  answer.burstBytes = answer.body.size() / 4 + 1;
  return answer;
}

const char kPage[] = "<!DOCTYPE html><html><body>the installer is elsewhere</body></html>";
const char kProgramType[] = "application/octet-stream";

TEST_F(Downloader, KeepsOnlyAWindowsProgramAndStopsAnythingElseEarly) {
  const std::string zip = "PK\x03\x04" + Installer().substr(4);
  const std::string shortProgram = Installer().substr(0, forms::kSmallestInstaller - 1);
  const NotInstallerCase cases[] = {
      {"an HTML page", Answer(200, "text/html; charset=utf-8", kPage)},
      {"an HTML page in capitals, chunked", Chunked(Answer(200, " TEXT/HTML", kPage))},
      {"plain text that starts as a program", Answer(200, "text/plain", Installer())},
      {"an XHTML page", Answer(200, "application/xhtml+xml", kPage)},
      {"no content", Answer(204, kProgramType, "")},
      {"an empty body", Answer(200, kProgramType, "")},
      {"an empty body without a length",
       Answer(200, kProgramType, "", test::HttpAnswer::kNoLength)},
      {"a page called a program", Answer(200, kProgramType, kPage)},
      {"a zip file", Answer(200, kProgramType, zip)},
      {"a zip file without a length", Answer(200, kProgramType, zip, test::HttpAnswer::kNoLength)},
      {"a program far too short", Answer(200, kProgramType, shortProgram)},
      {"a program far too short, without a length",
       Answer(200, kProgramType, shortProgram, test::HttpAnswer::kNoLength)},
      {"a program far too short, chunked", Chunked(Answer(200, kProgramType, shortProgram))},
      // Both end only because the downloader stops them.
      {"a page that never ends", Endless(Answer(200, "text/html", kPage))},
      {"a body without the signature that never ends", Endless(Answer(200, kProgramType, zip))},
  };
  for (const NotInstallerCase& c : cases) {
    test::HttpTestServer server([&c](const std::string&) { return c.answer; });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    ASSERT_NE(Start(server.Address("/x.exe"), folder.path(), outcome), 0) << c.what;
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << c.what;
    EXPECT_EQ(outcome.result.end, forms::DownloadEnd::kNotInstaller)
        << c.what << ": ended as " << static_cast<int>(outcome.result.end);
    EXPECT_EQ(outcome.ends, 1) << c.what;
    EXPECT_EQ(RequestCount(server), 1u) << c.what;
    EXPECT_LE(outcome.result.progress.received, Installer().size()) << c.what << ": read on";
    EXPECT_EQ(Names(folder.Files()), " (none)") << c.what;
  }
}

struct BoundCase {
  const char* what;
  test::HttpAnswer answer;
  forms::DownloadEnd end;
};

// Small bounds, so that no case waits long: a ceiling below the installer,
// a short stall and a rate that a paced body cannot reach.
constexpr std::uint64_t kSmallCeiling = 8 * 1024;
constexpr DWORD kShortStall = 500;
constexpr DWORD kHighRate = 200 * 1024;
constexpr DWORD kShortWindow = 500;

// 64 bytes every 50 ms: about 1.3 KB a second at the most, whatever the
// machine does.
test::HttpAnswer Paced(test::HttpAnswer answer) {
  answer.burstBytes = 64;
  answer.burstPauseMilliseconds = 50;
  return answer;
}

TEST_F(Downloader, StopsABodyBeyondTheCeilingOneThatStallsAndOneFarTooSlow) {
  ASSERT_GT(Installer().size(), kSmallCeiling);
  test::HttpAnswer stalled = WholeInstaller();
  stalled.holdAfter = stalled.body.size() / 2;
  test::HttpAnswer chunkedHeld = Chunked(stalled);
  const BoundCase cases[] = {
      {"a told length above the ceiling", WholeInstaller(), forms::DownloadEnd::kTooLarge},
      {"no length, above the ceiling",
       Answer(200, kProgramType, Installer(), test::HttpAnswer::kNoLength),
       forms::DownloadEnd::kTooLarge},
      {"chunked, never ending", Endless(Chunked(WholeInstaller())), forms::DownloadEnd::kTooLarge},
      {"no length, never ending", Endless(WholeInstaller()), forms::DownloadEnd::kTooLarge},
      {"half the body, then nothing", stalled, forms::DownloadEnd::kStalled},
      {"half the chunks, then nothing", chunkedHeld, forms::DownloadEnd::kStalled},
      {"a trickle that never ends", Paced(Endless(WholeInstaller())), forms::DownloadEnd::kTooSlow},
  };
  for (const BoundCase& c : cases) {
    test::HttpTestServer server([&c](const std::string&) { return c.answer; });
    ASSERT_NE(server.port(), 0);
    test::TemporaryFolder folder;
    Outcome outcome;
    forms::DownloadRequest request;
    request.address = server.Address("/x.exe");
    request.folder = folder.path();
    // The ceiling is below the installer where it is to be reached.
    if (c.end == forms::DownloadEnd::kTooLarge) request.largestBytes = kSmallCeiling;
    request.slowestBytesPerSecond = kHighRate;
    request.slowWindowMilliseconds = kShortWindow;
    // A stall is looked for only where one is made: elsewhere a busy
    // machine may pause a paced body longer than a short bound.
    if (c.end == forms::DownloadEnd::kStalled) request.receiveTimeoutMilliseconds = kShortStall;
    ASSERT_NE(StartRequest(std::move(request), outcome), 0) << c.what;
    ASSERT_TRUE(PumpUntil([&] { return outcome.ended; })) << c.what;
    EXPECT_EQ(outcome.result.end, c.end)
        << c.what << ": ended as " << static_cast<int>(outcome.result.end) << ", system error "
        << outcome.result.systemError;
    EXPECT_EQ(outcome.ends, 1) << c.what;
    EXPECT_LE(outcome.result.progress.received, kSmallCeiling) << c.what;
    if (c.answer.contentLength == test::HttpAnswer::kBodyLength && !c.answer.chunked &&
        c.end == forms::DownloadEnd::kTooLarge) {
      EXPECT_EQ(outcome.result.progress.received, 0u) << c.what << ": a told length is enough";
    }
    EXPECT_EQ(RequestCount(server), 1u) << c.what;
    EXPECT_EQ(Names(folder.Files()), " (none)") << c.what;
  }
}

TEST_F(Downloader, SavesABodyExactlyAtTheCeiling) {
  test::HttpTestServer server([](const std::string&) {
    test::HttpAnswer answer = WholeInstaller();
    answer.contentLength = test::HttpAnswer::kNoLength;
    return answer;
  });
  ASSERT_NE(server.port(), 0);
  Outcome outcome;
  forms::DownloadRequest request;
  request.address = server.Address("/x.exe");
  request.folder = folder_.path();
  request.largestBytes = Installer().size();
  ASSERT_NE(StartRequest(std::move(request), outcome), 0);
  ASSERT_TRUE(PumpUntil([&] { return outcome.ended; }));
  EXPECT_EQ(outcome.result.end, forms::DownloadEnd::kSaved);
  EXPECT_TRUE(folder_.Read(L"x.exe") == Installer());
}

// A program closed while a download's thread waits for a body that does
// not come: downloading_program.exe, built beside the test programs.
std::wstring ProgramBesideThisOne(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring program(path);
  // The separator is kept by the + 1. Without any separator npos + 1 wraps to 0, and the name
  // stands alone.
  return program.substr(0, program.find_last_of(L"\\/") + 1) + name;
}

TEST_F(Downloader, AProgramClosedDuringADownloadEndsWithNothingLeftBehind) {
  test::HttpTestServer server(
      [](const std::string&) { return HeldHalfway(test::HttpAnswer::kBodyLength); });
  ASSERT_NE(server.port(), 0);
  const std::string address = server.Address("/x.exe");
  // The program and the folder are quoted because their paths may hold blanks. The address is
  // widened character by character, which is right for ASCII.
  std::wstring line = L"\"" + ProgramBesideThisOne(L"downloading_program.exe") + L"\" \"" +
                      folder_.path() + L"\" " + std::wstring(address.begin(), address.end());
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
  // constant.
  ASSERT_TRUE(CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  const DWORD waited = WaitForSingleObject(child.hProcess, kWaitLimit);
  // A program that hangs is ended here so that it does not outlive the test; the failure is
  // reported only after both handles are closed.
  if (waited != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  // Starts as 1, so a failed query of the exit code does not pass for success.
  DWORD exitCode = 1;
  GetExitCodeProcess(child.hProcess, &exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "the program did not end";
  EXPECT_EQ(exitCode, 0u) << "2: the exit routine did not run once";
  // Without this the test could pass on a download that had simply finished or never begun.
  EXPECT_EQ(server.HeldAnswers(), 1) << "the download was not stuck when the program ended";
  EXPECT_EQ(Names(folder_.Files()), " (none)");
}

TEST_F(Downloader, NeverSavesOverAFileAndGivesTwoDownloadsAtOnceTwoNames) {
  test::HttpTestServer server(
      [](const std::string&) { return HeldHalfway(test::HttpAnswer::kBodyLength); });
  ASSERT_NE(server.port(), 0);
  // The plain name is taken from the start, so the two downloads must get the numbers 2 and 3.
  folder_.Write(L"x.exe", "the user's own file");
  Outcome first, second;
  ASSERT_NE(Start(server.Address("/x.exe"), folder_.path(), first), 0);
  ASSERT_NE(Start(server.Address("/x.exe"), folder_.path(), second), 0);
  // Waits for both, so that both partial files exist and each holds its name when the folder is
  // listed.
  ASSERT_TRUE(PumpUntil([&] { return !first.progress.empty() && !second.progress.empty(); }));
  EXPECT_EQ(Names(folder_.Files()), " [x (2).exe.part] [x (3).exe.part] [x.exe]");
  server.Release();
  ASSERT_TRUE(PumpUntil([&] { return first.ended && second.ended; }));
  EXPECT_EQ(Names(folder_.Files()), " [x (2).exe] [x (3).exe] [x.exe]");
  EXPECT_EQ(folder_.Read(L"x.exe"), "the user's own file");
  // Compared as a set, because either download may be the one that gets number 2.
  const std::set<std::string> paths = {Utf8(first.result.path), Utf8(second.result.path)};
  EXPECT_EQ(paths, (std::set<std::string>{Utf8(folder_.PathOf(L"x (2).exe")),
                                          Utf8(folder_.PathOf(L"x (3).exe"))}));
  EXPECT_TRUE(folder_.Read(L"x (2).exe") == Installer());
  EXPECT_TRUE(folder_.Read(L"x (3).exe") == Installer());
}

}  // namespace
