// Downloading a file from a web address into a folder, in the background:
// the body goes into "<name>.part" and gets its name only once all of it
// has arrived; progress and the end are told on the thread that started it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace forms {

// Why a download ended.
enum class DownloadEnd {
  kSaved,                   // the whole body is in the file the result names
  kNotWebAddress,           // only http and https addresses are fetched
  kHostNotFound,            // the host name does not resolve
  kCannotConnect,           // refused, or no route to the host
  kTimedOut,                // no answer to the request for too long
  kStalled,                 // the site answered, then sent nothing for too long
  kTooSlow,                 // the body came far slower than any usable download
  kTooLarge,                // the body is larger than any installer (kLargestDownload)
  kRedirectLoop,            // a redirect led back to an address already visited
  kTooManyRedirects,        // more redirects in a row than a site needs
  kRedirectRefused,         // a redirect to an address that is not a web address, or too long
  kNotInstaller,            // the body is not a Windows program (a page, text, empty, no MZ)
  kConnectionLost,          // the connection broke, or the body ended short of its length
  kSecureConnectionFailed,  // the TLS handshake or the certificate failed
  kHttpStatus,              // an answer with a status other than 2xx (httpStatus)
  kCannotSave,              // the folder or the file could not be written (systemError)
  kCancelled,
  kOtherFailure,  // anything else (systemError)
};

struct DownloadProgress {
  std::uint64_t received = 0;
  // The Content-Length the server sent, or -1 when it sent none.
  std::int64_t total = -1;
};

struct DownloadResult {
  DownloadEnd end = DownloadEnd::kOtherFailure;
  DWORD httpStatus = 0;       // kHttpStatus
  DWORD systemError = 0;      // the WinINet or file-system error behind a failure, if any
  std::wstring path;          // kSaved: the finished file
  DownloadProgress progress;  // what had arrived by the end
};

using DownloadId = int;

// The program's bounds of a download (DownloadRequest's defaults, and the
// rules no request changes). An installer of a set is a few megabytes.
// Larger than this is no installer: the download stops (kTooLarge).
inline constexpr std::uint64_t kLargestDownload = 512ull * 1024 * 1024;
// A Windows program holds at least its headers and one section, each
// aligned to 512 bytes in the file: a shorter body is no installer.
inline constexpr std::uint64_t kSmallestInstaller = 1024;
// Redirects followed in a row at most; one more is kTooManyRedirects.
inline constexpr int kLongestRedirectChain = 5;
// The longest address a download starts from or is redirected to, in
// characters (the platform's own bound is INTERNET_MAX_URL_LENGTH).
inline constexpr std::size_t kLongestDownloadAddress = 2048;
inline constexpr DWORD kConnectTimeoutMilliseconds = 15000;
inline constexpr DWORD kReceiveTimeoutMilliseconds = 30000;
// Slower than this, averaged over the window, is kTooSlow: a 5 MB
// installer would take more than an hour and a half.
inline constexpr DWORD kSlowestBytesPerSecond = 1024;
inline constexpr DWORD kSlowWindowMilliseconds = 30000;

struct DownloadRequest {
  std::string address;  // system code page; http or https
  std::wstring folder;  // where the file goes; it must exist
  // Called on the starting thread a few times a second at most, while the
  // body arrives, and only when it has changed.
  std::function<void(const DownloadProgress&)> progress;
  // Called once on the starting thread when the download ends, unless it
  // was cancelled. Not called from inside StartDownload.
  std::function<void(const DownloadResult&)> finished;
  DWORD connectTimeoutMilliseconds = kConnectTimeoutMilliseconds;
  // The longest wait for the answer (kTimedOut) and, once the site has
  // answered, between two parts of the body (kStalled).
  DWORD receiveTimeoutMilliseconds = kReceiveTimeoutMilliseconds;
  // A body larger than this is stopped and removed (kTooLarge), before any
  // of it is read when the site tells its length.
  std::uint64_t largestBytes = kLargestDownload;
  // A body that brings fewer bytes a second than this over a whole window
  // is stopped (kTooSlow).
  DWORD slowestBytesPerSecond = kSlowestBytesPerSecond;
  DWORD slowWindowMilliseconds = kSlowWindowMilliseconds;
};

// Starts the download and returns at once. The file is saved under
// SafeFileName(address), made unique in the folder (UnusedFileName), never
// over an existing file. It gets its name only when the whole body has
// arrived with a 2xx status, as long as the server said it would be; on any
// failure or cancel the partial file is deleted. A saved file is marked as
// downloaded from the internet (its Zone.Identifier stream, ZoneId=3 and
// the address it came from) where the file system has streams.
//
// Redirects are followed here, never by the platform: at most
// kLongestRedirectChain in a row, each to an http or https address with a
// host, of at most kLongestDownloadAddress characters, never back to one
// visited. Only a Windows program is kept: a text type (a page), 204, a
// body that does not start with "MZ" or is shorter than kSmallestInstaller
// ends as kNotInstaller, the first bytes checked as they arrive.
//
// The work runs on a thread of its own, which only posts messages to a
// hidden window of the starting thread; that thread must run a message
// loop. Returns 0, with nothing started, when the thread or the window
// cannot be had (finished is not called then).
DownloadId StartDownload(DownloadRequest request);

// Whether the download was started and has neither ended nor been
// cancelled.
bool IsDownloading(DownloadId id);

// Cancels the download at once (its finished is not called): its network
// handles are closed, which ends a blocking call of its thread (under Wine
// only at that call's receive timeout), and its partial file is deleted.
void CancelDownload(DownloadId id);

// Cancels every download (as CancelDownload) and waits at most this long,
// in all, for their threads to end.
void EndAllDownloads(DWORD longestWaitMilliseconds);

// The user's Downloads folder (FOLDERID_Downloads), created if missing, or
// empty when there is none.
std::wstring DownloadsFolder();

}  // namespace forms
