// The downloader: WinINet on a worker thread per download, a hidden message
// window of the starting thread that hears of the end, and a timer on it
// that reports progress.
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

// What the worker and the starting thread share of one download.
struct Job {
  DownloadId id = 0;
  std::string address;
  std::wstring folder;
  DWORD connectTimeout = 0;
  DWORD receiveTimeout = 0;
  HWND window = nullptr;  // the message window the end is posted to

  std::mutex lock;  // everything below, and the rename against a cancel
  bool cancelled = false;
  DownloadProgress progress;
  std::wstring partPath;  // while a partial file exists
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

// Makes "<name>.part" under a name no other file has, never opening one
// that exists. The partial file may be deleted by name while it is open.
win32::ScopedHandle CreatePartialFile(Job& job, const std::wstring& wanted, std::wstring& chosen,
                                      DWORD& error) {
  error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kNamingAttempts; ++attempt) {
    chosen = UnusedFileName(job.folder, wanted);
    if (chosen.empty()) return win32::ScopedHandle();
    const std::wstring part = job.folder + L"\\" + chosen + kPartialFileSuffix;
    win32::ScopedHandle file(win32::ValidFile(
        CreateFileW(part.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr)));
    if (file) {
      std::lock_guard<std::mutex> hold(job.lock);
      job.partPath = part;
      return file;
    }
    error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  return win32::ScopedHandle();
}

void DeletePartialFile(Job& job) {
  std::lock_guard<std::mutex> hold(job.lock);
  if (!job.partPath.empty()) DeleteFileW(job.partPath.c_str());
  job.partPath.clear();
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

// Copies the body into the partial file. Returns kSaved when all of it
// arrived as announced.
DownloadResult CopyBody(Job& job, HINTERNET request, HANDLE file, DownloadProgress& progress) {
  std::vector<char> buffer(kReadBufferBytes);
  for (;;) {
    if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
    // Waits for some of the body, so that progress shows while a slow
    // server sends; a full-sized read would wait for a whole buffer.
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request, &available, 0, 0)) {
      return NetworkFailure(GetLastError(), 0, job.receiveTimeout);
    }
    if (available == 0) break;
    DWORD got = 0;
    if (!InternetReadFile(request, buffer.data(), std::min<DWORD>(available, kReadBufferBytes),
                          &got)) {
      return NetworkFailure(GetLastError(), 0, job.receiveTimeout);
    }
    if (got == 0) break;
    DWORD written = 0;
    if (!WriteFile(file, buffer.data(), got, &written, nullptr) || written != got) {
      return Ended(DownloadEnd::kCannotSave, GetLastError());
    }
    progress.received += got;
    SetProgress(job, progress);
  }
  if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);
  // WinINet ends a body cut halfway as if it were complete.
  if (progress.total >= 0 && progress.received != static_cast<std::uint64_t>(progress.total)) {
    return Ended(DownloadEnd::kConnectionLost);
  }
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

DownloadResult Fetch(Job& job) {
  Target target;
  if (!IsWebAddress(job.address.c_str()) || !CrackAddress(job.address, target)) {
    return Ended(DownloadEnd::kNotWebAddress);
  }
  const ScopedInternetHandle session(
      InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!session) return Ended(DownloadEnd::kOtherFailure, GetLastError());
  const ScopedInternetHandle connection(InternetConnectW(session.get(), target.host.c_str(),
                                                         target.port, nullptr, nullptr,
                                                         INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return NetworkFailure(GetLastError(), 0, job.receiveTimeout);
  // Fresh from the server, nothing kept in the browser's cache, no dialog
  // of WinINet's own.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_UI |
                      (target.secure ? INTERNET_FLAG_SECURE : 0);
  const ScopedInternetHandle request(HttpOpenRequestW(
      connection.get(), L"GET", target.pathAndQuery.c_str(), nullptr, nullptr, nullptr, flags, 0));
  if (!request) return NetworkFailure(GetLastError(), 0, job.receiveTimeout);
  SetTimeouts(request.get(), job);
  const ULONGLONG sent = GetTickCount64();
  if (!HttpSendRequestW(request.get(), nullptr, 0, nullptr, 0)) {
    return NetworkFailure(GetLastError(), GetTickCount64() - sent, job.receiveTimeout);
  }
  if (IsCancelled(job)) return Ended(DownloadEnd::kCancelled);

  DWORD status = 0;
  DWORD size = sizeof status;
  if (!HttpQueryInfoW(request.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                      &size, nullptr) ||
      status == 0) {
    return Ended(DownloadEnd::kConnectionLost);
  }
  constexpr DWORD kFirstSuccess = 200, kLastSuccess = 299;
  if (status < kFirstSuccess || status > kLastSuccess) {
    DownloadResult result = Ended(DownloadEnd::kHttpStatus);
    result.httpStatus = status;
    return result;
  }

  DownloadProgress progress;
  progress.total = ContentLength(request.get());
  SetProgress(job, progress);
  const std::wstring wanted = SafeFileName(job.address.c_str());
  std::wstring chosen;
  DWORD createError = 0;
  win32::ScopedHandle file = CreatePartialFile(job, wanted, chosen, createError);
  if (!file) return Ended(DownloadEnd::kCannotSave, createError);
  DownloadResult result = CopyBody(job, request.get(), file.get(), progress);
  file.reset();
  if (result.end == DownloadEnd::kSaved && GiveFinalName(job, wanted, chosen, result)) {
    MarkAsFromTheInternet(result.path, job.address);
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

void MarkCancelled(Job& job) {
  std::lock_guard<std::mutex> hold(job.lock);
  job.cancelled = true;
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
  MarkCancelled(*found->second.job);
  g_running.erase(found);
  StopProgressTimerWhenIdle();
}

void EndAllDownloads(DWORD longestWaitMilliseconds) {
  std::map<DownloadId, Running> ending;
  ending.swap(g_running);
  StopProgressTimerWhenIdle();
  for (auto& entry : ending) MarkCancelled(*entry.second.job);
  const ULONGLONG start = GetTickCount64();
  for (auto& entry : ending) {
    const ULONGLONG spent = GetTickCount64() - start;
    const DWORD left =
        spent >= longestWaitMilliseconds ? 0 : static_cast<DWORD>(longestWaitMilliseconds - spent);
    if (WaitForSingleObject(entry.second.thread.get(), left) == WAIT_OBJECT_0) continue;
    // The thread is still inside a network call: the file goes by name now,
    // and the thread finds it gone.
    DeletePartialFile(*entry.second.job);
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
