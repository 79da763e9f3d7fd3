// The downloader: WinINet on a worker thread per download, a hidden message
// window of the starting thread that hears of the end, and a timer on it
// that reports progress. The worker follows redirects itself and checks
// every answer and body against the request's bounds as it arrives.
//
// WinINet rather than URL Moniker: it is the stack the system's browser
// control fetches with (its proxy settings, its TLS), it gives the status
// code and Content-Length of the answer straight away, so an error page is
// never written to disk, and its blocking calls with a receive timeout keep
// a worker thread simple. WinHTTP would not follow the user's browser proxy
// settings by itself.
#include "forms/downloader.h"

#include <windows.h>
#include <knownfolders.h>
#include <process.h>
#include <shlobj.h>
#include <wininet.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "forms/download_naming.h"
#include "forms/shell.h"
#include "win32/scoped_gdi.h"
#include "win32/scoped_handle.h"
#include "win32/text_conversion.h"
#include "win32/window_class.h"

namespace forms {
namespace {

constexpr char kMessageWindowClass[] = "FormsDownloadMessages";
// Posted by a worker as its last act: wParam is the download's id.
constexpr UINT kDownloadEnded = WM_APP + 1;
constexpr UINT_PTR kProgressTimerId = 1;
// Progress is read four times a second: no more status updates than that.
constexpr UINT kProgressMilliseconds = 250;
constexpr DWORD kReadBufferBytes = 64 * 1024;
// A worker posts its end as the last thing it does; this is only a bound.
constexpr DWORD kEndedThreadWaitMilliseconds = 2000;
// A new name is tried this often when others take the chosen one meanwhile.
constexpr int kNamingAttempts = 8;
constexpr wchar_t kUserAgent[] = L"Mozilla/5.0 (compatible; Windows NT)";
constexpr wchar_t kZoneStream[] = L":Zone.Identifier";

struct InternetHandleTraits {
  using Handle = HINTERNET;
  static void Free(HINTERNET handle) { InternetCloseHandle(handle); }
};
using ScopedInternetHandle = win32::UniqueHandle<InternetHandleTraits>;

constexpr DWORD kFirstSuccess = 200, kLastSuccess = 299;
// 2xx answers that carry no body by definition.
constexpr DWORD kNoContent = 204, kResetContent = 205;
constexpr ULONGLONG kMillisecondsPerSecond = 1000;
// A Windows program's first two bytes.
constexpr char kProgramSignature[] = {'M', 'Z'};
constexpr size_t kSignatureBytes = sizeof kProgramSignature;

// What the worker and the starting thread share of one download.
struct Job {
  DownloadId id = 0;
  std::string address;
  std::wstring folder;
  DWORD connectTimeout = 0;
  DWORD receiveTimeout = 0;
  std::uint64_t largestBytes = 0;
  DWORD slowestBytesPerSecond = 0;
  DWORD slowWindow = 0;
  HWND window = nullptr;  // the message window the end is posted to

  std::mutex lock;  // everything below, and the rename against a cancel
  bool cancelled = false;
  DownloadProgress progress;
  std::wstring partPath;  // while a partial file exists
  // The partial file, open while the body arrives. It is written and
  // closed under the lock only, so that a cancel can close and remove it
  // while the worker waits in a network call (Wine deletes an open file
  // only when its last handle goes).
  win32::ScopedHandle partFile;
  // The open network handles. Whoever closes them, the worker at the end of
  // a request or the cancelling side, takes them out first; the worker
  // makes no call once it has seen the cancel.
  ScopedInternetHandle session;
  ScopedInternetHandle connection;
  ScopedInternetHandle request;
  DownloadResult result;  // set before the end is posted
};

// The starting thread's side of one download.
struct Running {
  std::shared_ptr<Job> job;
  win32::ScopedHandle thread;
  std::function<void(const DownloadProgress&)> progress;
  std::function<void(const DownloadResult&)> finished;
  DownloadProgress told;
};

std::map<DownloadId, Running> g_running;
DownloadId g_lastId = 0;
HWND g_messageWindow = nullptr;

bool IsCancelled(Job& job) {
  std::lock_guard<std::mutex> hold(job.lock);
  return job.cancelled;
}

DownloadResult Ended(DownloadEnd end, DWORD systemError = 0) {
  DownloadResult result;
  result.end = end;
  result.systemError = systemError;
  return result;
}

// Keeps a new handle where the cancelling side can close it. False, with
// the handle closed, when the download was cancelled meanwhile.
bool Keep(Job& job, ScopedInternetHandle Job::*slot, HINTERNET handle) {
  ScopedInternetHandle owned(handle);
  std::lock_guard<std::mutex> hold(job.lock);
  if (job.cancelled) return false;
  job.*slot = std::move(owned);
  return true;
}

// The handles taken out of a job. Declared before the lock's guard, they
// are closed after it is released, the innermost first (members go in the
// reverse order of their declaration).
struct TakenHandles {
  ScopedInternetHandle session;
  ScopedInternetHandle connection;
  ScopedInternetHandle request;
};

// The worker's end of a request (and, with the session, of the download):
// closes what the cancelling side has not closed already.
void CloseRequest(Job& job, bool withSession) {
  TakenHandles taken;
  std::lock_guard<std::mutex> hold(job.lock);
  taken.request = std::move(job.request);
  taken.connection = std::move(job.connection);
  if (withSession) taken.session = std::move(job.session);
}

// A failure of WinINet's to connect, send or receive.
DownloadResult NetworkFailure(DWORD error, ULONGLONG waited, DWORD receiveTimeout) {
  switch (error) {
    case ERROR_INTERNET_NAME_NOT_RESOLVED: return Ended(DownloadEnd::kHostNotFound, error);
    case ERROR_INTERNET_CANNOT_CONNECT: return Ended(DownloadEnd::kCannotConnect, error);
    case ERROR_INTERNET_TIMEOUT:
    case WSAETIMEDOUT: return Ended(DownloadEnd::kTimedOut, error);
    case ERROR_INTERNET_SECURITY_CHANNEL_ERROR:
    case ERROR_INTERNET_INVALID_CA:
    case ERROR_INTERNET_SEC_CERT_CN_INVALID:
    case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
    case ERROR_INTERNET_SEC_CERT_REVOKED:
    case ERROR_INTERNET_SEC_CERT_ERRORS:
    case ERROR_INTERNET_SEC_INVALID_CERT: return Ended(DownloadEnd::kSecureConnectionFailed, error);
    case ERROR_INTERNET_CONNECTION_ABORTED:
      // Workaround: Wine's WinINet reports a receive timeout while waiting
      // for the answer as an aborted connection.
      if (waited >= receiveTimeout) return Ended(DownloadEnd::kTimedOut, error);
      return Ended(DownloadEnd::kConnectionLost, error);
    case ERROR_INTERNET_CONNECTION_RESET:
    case ERROR_HTTP_INVALID_SERVER_RESPONSE: return Ended(DownloadEnd::kConnectionLost, error);
    default: return Ended(DownloadEnd::kOtherFailure, error);
  }
}

// The Content-Length header as a number, or -1 when there is none or it is
// no plain decimal number.
std::int64_t ContentLength(HINTERNET request) {
  wchar_t text[32] = {};
  DWORD size = sizeof text;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) return -1;
  constexpr std::int64_t kLargest = INT64_MAX / 10;
  std::int64_t length = 0;
  if (!*text) return -1;
  for (const wchar_t* c = text; *c; ++c) {
    if (*c < L'0' || *c > L'9' || length > kLargest) return -1;
    length = length * 10 + (*c - L'0');
  }
  return length;
}

// Where the request goes: the host, the port, whether it is TLS and the
// path with its query (never the fragment, which stays with the browser).
struct Target {
  std::wstring host;
  INTERNET_PORT port = 0;
  bool secure = false;
  std::wstring pathAndQuery;
};

bool CrackAddress(const std::string& address, Target& target) {
  const std::wstring wide = win32::AnsiToWide(address.c_str());
  std::vector<wchar_t> host(INTERNET_MAX_HOST_NAME_LENGTH + 1);
  std::vector<wchar_t> path(INTERNET_MAX_URL_LENGTH + 1);
  std::vector<wchar_t> extra(INTERNET_MAX_URL_LENGTH + 1);
  URL_COMPONENTSW parts = {};
  parts.dwStructSize = sizeof parts;
  parts.lpszHostName = host.data();
  parts.dwHostNameLength = static_cast<DWORD>(host.size());
  parts.lpszUrlPath = path.data();
  parts.dwUrlPathLength = static_cast<DWORD>(path.size());
  parts.lpszExtraInfo = extra.data();
  parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
  if (!InternetCrackUrlW(wide.c_str(), 0, 0, &parts)) return false;
  target.host = host.data();
  target.port = parts.nPort;
  target.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  std::wstring query = extra.data();
  query = query.substr(0, query.find(L'#'));
  target.pathAndQuery = (*path.data() ? std::wstring(path.data()) : L"/") + query;
  return !target.host.empty();
}

// Marks a saved file as coming from the internet, as browsers do, so that
// the shell warns before running it. Only where the volume has named
// streams: elsewhere (Wine's drives) "name:stream" would make a second file.
void MarkAsFromTheInternet(const std::wstring& path, const std::string& address) {
  {
    const win32::ScopedHandle file(win32::ValidFile(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, 0, nullptr)));
    DWORD flags = 0;
    if (!file ||
        !GetVolumeInformationByHandleW(file.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr,
                                       0) ||
        !(flags & FILE_NAMED_STREAMS)) {
      return;
    }
  }
  const win32::ScopedHandle stream(win32::ValidFile(CreateFileW(
      (path + kZoneStream).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr)));
  if (!stream) return;
  const std::string text = "[ZoneTransfer]\r\nZoneId=3\r\nHostUrl=" + address + "\r\n";
  DWORD written = 0;
  WriteFile(stream.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// Closes and deletes the partial file; the job's lock is held.
void RemovePartialFile(Job& job) {
  job.partFile.reset();
  if (!job.partPath.empty()) DeleteFileW(job.partPath.c_str());
  job.partPath.clear();
}

// Makes "<name>.part" under a name no other file has, never opening one
// that exists, and keeps it open in the job. False with the error (0 when
// cancelled meanwhile).
bool CreatePartialFile(Job& job, const std::wstring& wanted, std::wstring& chosen, DWORD& error) {
  error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
    chosen = UnusedFileName(job.folder, wanted);
    if (chosen.empty()) return false;
    const std::wstring part = job.folder + L"\\" + chosen + kPartialFileSuffix;
    win32::ScopedHandle file(win32::ValidFile(
        CreateFileW(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (file) {
      std::lock_guard<std::mutex> hold(job.lock);
      job.partPath = part;
      job.partFile = std::move(file);
      if (!job.cancelled) return true;
      RemovePartialFile(job);
      error = 0;
      return false;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return false;
}

// Appends to the partial file. False with the error, 0 when the download
// was cancelled (the file is gone then).
bool WritePartialFile(Job& job, const char* bytes, DWORD count, DWORD& error) {
  std::lock_guard<std::mutex> hold(job.lock);
  error = 0;
  if (job.cancelled || !job.partFile) return false;
  DWORD written = 0;
  if (WriteFile(job.partFile.get(), bytes, count, &written, nullptr) && written == count) {
    return true;
  }
  error = GetLastError();
  return false;
}

void ClosePartialFile(Job& job) {
  std::lock_guard<std::mutex> hold(job.lock);
  job.partFile.reset();
}

void DeletePartialFile(Job& job) {
  std::lock_guard<std::mutex> hold(job.lock);
  RemovePartialFile(job);
}

// Gives the complete partial file its name, never replacing a file; false
// when cancelled meanwhile or no name could be had.
bool GiveFinalName(Job& job, const std::wstring& wanted, std::wstring chosen,
                   DownloadResult& result) {
  std::lock_guard<std::mutex> hold(job.lock);
  if (job.cancelled) return false;
  for (int attempt = 0; attempt < kNamingAttempts && !chosen.empty(); ++attempt) {
    const std::wstring path = job.folder + L"\\" + chosen;
    if (MoveFileExW(job.partPath.c_str(), path.c_str(), 0)) {
      job.partPath.clear();
      result.path = path;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) {
      result = Ended(DownloadEnd::kCannotSave, error);
      return false;
    }
    // Another program took the name while the body arrived.
    chosen = UnusedFileName(job.folder, wanted);
  }
  result = Ended(DownloadEnd::kCannotSave, ERROR_FILE_EXISTS);
  return false;
}

void SetProgress(Job& job, const DownloadProgress& progress) {
  std::lock_guard<std::mutex> hold(job.lock);
  job.progress = progress;
}

// A failure while the body arrives: the site answered, so a wait that ran
// out is a stall, not a site that never answered.
DownloadResult BodyFailure(DWORD error, ULONGLONG waited, DWORD receiveTimeout) {
  DownloadResult result = NetworkFailure(error, waited, receiveTimeout);
  if (result.end == DownloadEnd::kTimedOut) result.end = DownloadEnd::kStalled;
  return result;
}

// What the body's bytes have shown so far: the first ones must be a
// program's, and over every window enough of them must have come.
struct BodyWatch {
  char head[kSignatureBytes] = {};
  size_t headBytes = 0;
  ULONGLONG windowStart = 0;
  std::uint64_t windowReceived = 0;
};

// Takes the bytes that arrived; kSaved while the body may go on.
DownloadEnd Watch(const Job& job, BodyWatch& watch, const char* bytes, DWORD count,
                  std::uint64_t received) {
  for (DWORD i = 0; i < count && watch.headBytes < kSignatureBytes; ++i) {
    watch.head[watch.headBytes++] = bytes[i];
  }
  if (!std::equal(watch.head, watch.head + watch.headBytes, kProgramSignature)) {
    return DownloadEnd::kNotInstaller;
  }
  const ULONGLONG now = GetTickCount64();
  const ULONGLONG spent = now - watch.windowStart;
  if (spent >= job.slowWindow) {
    // Fewer bytes than the slowest rate brings in the time that passed.
    if ((received - watch.windowReceived) * kMillisecondsPerSecond <
        static_cast<std::uint64_t>(job.slowestBytesPerSecond) * spent) {
      return DownloadEnd::kTooSlow;
    }
    watch.windowStart = now;
    watch.windowReceived = received;
  }
  return DownloadEnd::kSaved;
}

// Copies the body into the partial file. Returns kSaved when all of it
// arrived as announced and it may be an installer.
DownloadResult CopyBody(Job& job, HINTERNET request, DownloadProgress& progress) {
  std::vector<char> buffer(kReadBufferBytes);
  BodyWatch watch;
  watch.windowStart = GetTickCount64();
  for (;;) {
    if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
    // Waits for some of the body, so that progress shows while a slow
    // server sends; a full-sized read would wait for a whole buffer.
    DWORD available = 0;
    const ULONGLONG asked = GetTickCount64();
    if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
      if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
      return BodyFailure(GetLastError(), GetTickCount64() - asked, job.receiveTimeout);
    }
    if (available == 0) break;
    if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
    DWORD got = 0;
    if (!InternetReadFile(request, buffer.data(), std::min<DWORD>(available, kReadBufferBytes),
                          &got)) {
      if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
      return BodyFailure(GetLastError(), GetTickCount64() - asked, job.receiveTimeout);
    }
    if (got == 0) break;
    // Not a byte past the ceiling, nor of a body that is no program,
    // reaches the disk.
    if (got > job.largestBytes - progress.received) return Ended(DownloadEnd::kTooLarge);
    const DownloadEnd seen = Watch(job, watch, buffer.data(), got, progress.received + got);
    if (seen != DownloadEnd::kSaved) return Ended(seen);
    DWORD error = 0;
    if (!WritePartialFile(job, buffer.data(), got, error)) {
      return Ended(error ? DownloadEnd::kCannotSave : DownloadEnd::kCancelled, error);
    }
    progress.received += got;
    SetProgress(job, progress);
  }
  if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
  // WinINet ends a body cut halfway as if it were complete.
  if (progress.total >= 0 && progress.received != static_cast<std::uint64_t>(progress.total)) {
    return Ended(DownloadEnd::kConnectionLost);
  }
  if (progress.received < kSmallestInstaller) return Ended(DownloadEnd::kNotInstaller);
  return Ended(DownloadEnd::kSaved);
}

void SetTimeouts(HINTERNET request, const Job& job) {
  // Set on the request itself: Wine's WinINet ignores them on the session.
  InternetSetOptionW(request, INTERNET_OPTION_CONNECT_TIMEOUT,
                     const_cast<DWORD*>(&job.connectTimeout), sizeof(DWORD));
  InternetSetOptionW(request, INTERNET_OPTION_SEND_TIMEOUT, const_cast<DWORD*>(&job.receiveTimeout),
                     sizeof(DWORD));
  InternetSetOptionW(request, INTERNET_OPTION_RECEIVE_TIMEOUT,
                     const_cast<DWORD*>(&job.receiveTimeout), sizeof(DWORD));
}

// Connects to the address's host and sends the request; the request's
// handle, kept in the job, or nullptr with the failure.
HINTERNET Ask(Job& job, const Target& target, DownloadResult& failure) {
  HINTERNET session = nullptr;
  {
    std::lock_guard<std::mutex> hold(job.lock);
    session = job.cancelled ? nullptr : job.session.get();
  }
  failure = Ended(DownloadEnd::kCancelled);
  if (!session) return nullptr;
  const HINTERNET connection = InternetConnectW(session, target.host.c_str(), target.port, nullptr,
                                                nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  if (!connection) {
    failure = NetworkFailure(GetLastError(), 0, job.receiveTimeout);
    return nullptr;
  }
  if (!Keep(job, &Job::connection, connection)) return nullptr;
  // Fresh from the server, nothing kept in the browser's cache, no dialog
  // of WinINet's own, and no redirect followed by WinINet: it follows any
  // chain, loops included, and an address that grows at each hop until
  // its own address handling faults.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI |
                      INTERNET_FLAG_NO_AUTO_REDIRECT | (target.secure ? INTERNET_FLAG_SECURE : 0);
  const HINTERNET request = HttpOpenRequestW(connection, L"GET", target.pathAndQuery.c_str(),
                                             nullptr, nullptr, nullptr, flags, 0);
  if (!request) {
    failure = NetworkFailure(GetLastError(), 0, job.receiveTimeout);
    return nullptr;
  }
  if (!Keep(job, &Job::request, request)) return nullptr;
  SetTimeouts(request, job);
  const ULONGLONG sent = GetTickCount64();
  if (!HttpSendRequestW(request, nullptr, 0, nullptr, 0)) {
    const DWORD error = GetLastError();
    if (!IsCancelled(job))
      failure = NetworkFailure(error, GetTickCount64() - sent, job.receiveTimeout);
    return nullptr;
  }
  if (IsCancelled(job)) return nullptr;
  return request;
}

bool IsRedirect(DWORD status) {
  constexpr DWORD kMoved = 301, kFound = 302, kSeeOther = 303, kTemporary = 307, kPermanent = 308;
  return status == kMoved || status == kFound || status == kSeeOther || status == kTemporary ||
         status == kPermanent;
}

std::string WithoutFragment(const std::string& address) {
  return address.substr(0, address.find('#'));
}

// Where a redirect leads: its Location resolved against the address it
// came from by the platform, or the reason it is not followed.
DownloadEnd RedirectTarget(HINTERNET request, const std::string& from, std::string& to) {
  std::vector<wchar_t> location(kLongestDownloadAddress + 1);
  // The buffer's length in bytes, as the platform takes it.
  DWORD size = static_cast<DWORD>(location.size()) * DWORD{sizeof(wchar_t)};
  if (!HttpQueryInfoW(request, HTTP_QUERY_LOCATION, location.data(), &size, nullptr)) {
    // No Location at all is an answer of its own (kHttpStatus); one too
    // long for the buffer is an address too long to follow.
    return GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND ? DownloadEnd::kHttpStatus
                                                         : DownloadEnd::kRedirectRefused;
  }
  // Room for the longest address followed: the platform refuses to write
  // a longer one.
  std::vector<wchar_t> combined(kLongestDownloadAddress + 1);
  DWORD length = static_cast<DWORD>(combined.size());
  const std::wstring base = win32::AnsiToWide(from.c_str());
  if (!InternetCombineUrlW(base.c_str(), location.data(), combined.data(), &length, 0)) {
    return DownloadEnd::kRedirectRefused;
  }
  to.clear();
  for (DWORD i = 0; i < length; ++i) {
    // The platform escapes what an address may not hold; anything left
    // beyond printable ASCII is no address of a site's to follow.
    constexpr wchar_t kFirstPrintable = 0x21, kLastPrintable = 0x7E;
    if (combined[i] < kFirstPrintable || combined[i] > kLastPrintable) {
      return DownloadEnd::kRedirectRefused;
    }
    to += static_cast<char>(combined[i]);
  }
  Target target;
  if (!IsWebAddress(to.c_str()) || !CrackAddress(to, target)) return DownloadEnd::kRedirectRefused;
  return DownloadEnd::kSaved;
}

// Whether the answer says it is text: a page, plain text and the like. A
// type too long for the buffer says nothing; the body's first bytes decide.
bool IsTextType(HINTERNET request) {
  wchar_t type[256] = {};
  DWORD size = sizeof type;
  if (!HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, type, &size, nullptr)) return false;
  std::wstring text(type);
  text.erase(0, text.find_first_not_of(L" \t"));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  static const std::wstring kTextTypes[] = {L"text/", L"application/xhtml+xml"};
  for (const std::wstring& kind : kTextTypes) {
    if (text.compare(0, kind.size(), kind) == 0) return true;
  }
  return false;
}

// Sends the request, following redirects, until an answer that is not
// one; the final request's handle (kept in the job) and its status, or
// nullptr with the failure. address becomes the address answered.
HINTERNET Answered(Job& job, std::string& address, DWORD& status, DownloadResult& failure) {
  std::vector<std::string> visited;
  for (int redirects = 0;; ++redirects) {
    Target target;
    if (!CrackAddress(address, target)) {
      failure = Ended(DownloadEnd::kNotWebAddress);
      return nullptr;
    }
    const HINTERNET request = Ask(job, target, failure);
    if (!request) return nullptr;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr) ||
        status == 0) {
      failure = Ended(DownloadEnd::kConnectionLost);
      return nullptr;
    }
    if (!IsRedirect(status)) return request;
    std::string next;
    const DownloadEnd refusal = RedirectTarget(request, address, next);
    if (refusal != DownloadEnd::kSaved) {
      failure = Ended(refusal);
      failure.httpStatus = refusal == DownloadEnd::kHttpStatus ? status : 0;
      return nullptr;
    }
    visited.push_back(WithoutFragment(address));
    if (std::find(visited.begin(), visited.end(), WithoutFragment(next)) != visited.end()) {
      failure = Ended(DownloadEnd::kRedirectLoop);
      return nullptr;
    }
    if (redirects == kLongestRedirectChain) {
      failure = Ended(DownloadEnd::kTooManyRedirects);
      return nullptr;
    }
    CloseRequest(job, false);
    address = next;
  }
}

// What the answer's head says before any of its body is read: kSaved when
// the body may be an installer.
DownloadEnd JudgeAnswer(const Job& job, HINTERNET request, DWORD status,
                        const DownloadProgress& progress) {
  if (status == kNoContent || status == kResetContent || IsTextType(request)) {
    return DownloadEnd::kNotInstaller;
  }
  if (progress.total < 0) return DownloadEnd::kSaved;
  const auto told = static_cast<std::uint64_t>(progress.total);
  if (told > job.largestBytes) return DownloadEnd::kTooLarge;
  if (told < kSmallestInstaller) return DownloadEnd::kNotInstaller;
  return DownloadEnd::kSaved;
}

DownloadResult Fetch(Job& job) {
  if (job.address.size() > kLongestDownloadAddress || !IsWebAddress(job.address.c_str())) {
    return Ended(DownloadEnd::kNotWebAddress);
  }
  const HINTERNET session =
      InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return Ended(DownloadEnd::kOtherFailure, GetLastError());
  if (!Keep(job, &Job::session, session)) return Ended(DownloadEnd::kCancelled);
  std::string address = job.address;
  DWORD status = 0;
  DownloadResult failure;
  const HINTERNET request = Answered(job, address, status, failure);
  if (!request) return failure;
  if (status < kFirstSuccess || status > kLastSuccess) {
    DownloadResult result = Ended(DownloadEnd::kHttpStatus);
    result.httpStatus = status;
    return result;
  }

  DownloadProgress progress;
  progress.total = ContentLength(request);
  SetProgress(job, progress);
  const DownloadEnd judged = JudgeAnswer(job, request, status, progress);
  if (judged != DownloadEnd::kSaved) {
    DownloadResult result = Ended(judged);
    result.progress = progress;
    return result;
  }
  const std::wstring wanted = SafeFileName(job.address.c_str());
  std::wstring chosen;
  DWORD createError = 0;
  if (!CreatePartialFile(job, wanted, chosen, createError)) {
    return Ended(createError ? DownloadEnd::kCannotSave : DownloadEnd::kCancelled, createError);
  }
  DownloadResult result = CopyBody(job, request, progress);
  ClosePartialFile(job);
  if (result.end == DownloadEnd::kSaved && GiveFinalName(job, wanted, chosen, result)) {
    MarkAsFromTheInternet(result.path, address);
  } else {
    if (result.end == DownloadEnd::kSaved) result.end = DownloadEnd::kCancelled;
    DeletePartialFile(job);
  }
  result.progress = progress;
  return result;
}

unsigned __stdcall DownloadThread(void* parameter) {
  const std::unique_ptr<std::shared_ptr<Job>> owned(static_cast<std::shared_ptr<Job>*>(parameter));
  Job& job = **owned;
  DownloadResult result = Fetch(job);
  CloseRequest(job, true);
  const HWND window = job.window;
  const DownloadId id = job.id;
  {
    std::lock_guard<std::mutex> hold(job.lock);
    job.result = std::move(result);
  }
  // Nothing but a post: the window and everything behind it belong to the
  // starting thread. After the end of the program's run it may be gone.
  PostMessageA(window, kDownloadEnded, static_cast<WPARAM>(id), 0);
  return 0;
}

void StopProgressTimerWhenIdle() {
  if (g_running.empty() && g_messageWindow) KillTimer(g_messageWindow, kProgressTimerId);
}

void TellProgress() {
  std::vector<DownloadId> ids;
  ids.reserve(g_running.size());
  for (const auto& entry : g_running) ids.push_back(entry.first);
  // A handler may start or cancel downloads: each is looked up again.
  for (DownloadId id : ids) {
    auto found = g_running.find(id);
    if (found == g_running.end()) continue;
    Running& running = found->second;
    DownloadProgress now;
    {
      std::lock_guard<std::mutex> hold(running.job->lock);
      now = running.job->progress;
    }
    if (now.received == running.told.received && now.total == running.told.total) continue;
    running.told = now;
    if (running.progress) {
      const auto progress = running.progress;
      progress(now);
    }
  }
}

void TellEnd(DownloadId id) {
  auto found = g_running.find(id);
  if (found == g_running.end()) return;  // cancelled meanwhile
  Running running = std::move(found->second);
  g_running.erase(found);
  StopProgressTimerWhenIdle();
  WaitForSingleObject(running.thread.get(), kEndedThreadWaitMilliseconds);
  DownloadResult result;
  {
    std::lock_guard<std::mutex> hold(running.job->lock);
    result = running.job->result;
  }
  if (running.finished) running.finished(result);
}

LRESULT CALLBACK MessageWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kProgressTimerId) TellProgress();
      return 0;
    case kDownloadEnded: TellEnd(static_cast<DownloadId>(wParam)); return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MessageWindow() {
  if (g_messageWindow && IsWindow(g_messageWindow)) return g_messageWindow;
  static bool registered = false;
  if (!registered) {
    registered =
        win32::RegisterWindowClass(kMessageWindowClass, MessageWindowProc, IDC_ARROW, COLOR_WINDOW);
  }
  g_messageWindow = CreateWindowExA(0, kMessageWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
  return g_messageWindow;
}

// From the starting thread: the worker stops at its next step, a blocking
// call of its ends when its handle is closed here (on Windows at once;
// Wine's WinINet finishes the call's wait first), and the partial file is
// closed and removed now.
void Cancel(Job& job) {
  TakenHandles taken;
  std::lock_guard<std::mutex> hold(job.lock);
  job.cancelled = true;
  taken.request = std::move(job.request);
  taken.connection = std::move(job.connection);
  taken.session = std::move(job.session);
  RemovePartialFile(job);
}

}  // namespace

DownloadId StartDownload(DownloadRequest request) {
  const HWND window = MessageWindow();
  if (!window) return 0;
  auto job = std::make_shared<Job>();
  job->id = ++g_lastId;
  job->address = request.address;
  job->folder = request.folder;
  job->connectTimeout = request.connectTimeoutMilliseconds;
  job->receiveTimeout = request.receiveTimeoutMilliseconds;
  job->largestBytes = request.largestBytes;
  job->slowestBytesPerSecond = request.slowestBytesPerSecond;
  job->slowWindow = request.slowWindowMilliseconds;
  job->window = window;
  // The thread owns a reference of its own, whatever becomes of the
  // starting side's.
  auto* threadReference = new std::shared_ptr<Job>(job);
  const uintptr_t thread = _beginthreadex(nullptr, 0, DownloadThread, threadReference, 0, nullptr);
  if (!thread) {
    delete threadReference;
    return 0;
  }
  Running running;
  running.job = job;
  running.thread.reset(reinterpret_cast<HANDLE>(thread));
  running.progress = std::move(request.progress);
  running.finished = std::move(request.finished);
  g_running.emplace(job->id, std::move(running));
  SetTimer(window, kProgressTimerId, kProgressMilliseconds, nullptr);
  return job->id;
}

bool IsDownloading(DownloadId id) { return g_running.count(id) != 0; }

void CancelDownload(DownloadId id) {
  auto found = g_running.find(id);
  if (found == g_running.end()) return;
  Cancel(*found->second.job);
  g_running.erase(found);
  StopProgressTimerWhenIdle();
}

void EndAllDownloads(DWORD longestWaitMilliseconds) {
  std::map<DownloadId, Running> ending;
  ending.swap(g_running);
  StopProgressTimerWhenIdle();
  for (auto& entry : ending) Cancel(*entry.second.job);
  const ULONGLONG start = GetTickCount64();
  for (auto& entry : ending) {
    const ULONGLONG spent = GetTickCount64() - start;
    const DWORD left =
        spent >= longestWaitMilliseconds ? 0 : static_cast<DWORD>(longestWaitMilliseconds - spent);
    // A thread still inside a network call then has nothing left to
    // remove: the cancel closed and deleted its partial file.
    WaitForSingleObject(entry.second.thread.get(), left);
  }
}

std::wstring DownloadsFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Downloads, KF_FLAG_CREATE, nullptr, &path)) && path) {
    folder = path;
  }
  CoTaskMemFree(path);
  return folder;
}

}  // namespace forms
