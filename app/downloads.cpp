// The installers' downloads and what the user is told of them.
#include "app/downloads.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "app/main_window.h"
#include "forms/shell.h"
#include "win32/text_conversion.h"

namespace {

// Runs the installers' downloads on top of the forms downloader and words what the user reads
// about them. DownloadInstaller starts one and notes it in g_running by address; its progress goes
// through ProgressText to the status bar, and its end through OnDownloadEnded, which drops the
// entry and either reports the failure or offers to run the file. SayIfAlreadyDownloading consults
// the same map to keep a second download of one address from starting. Titles must come in already
// converted to the system code page, since they are joined to converted texts.
constexpr std::uint64_t kKilobyte = 1024;
constexpr int kTenths = 10;
constexpr int kPercent = 100;
// Cancelling at the end waits this long at most for the downloads' threads.
constexpr DWORD kLongestCancelWait = 2000;

// The address each running download came from, and its id.
std::map<std::string, forms::DownloadId> g_running;
std::wstring g_folderForTests;

std::string Ansi(const char* utf8) { return win32::Utf8ToAnsi(utf8); }

std::string Number(std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%" PRIu64, value);
  return text;
}

// The scheme's "//" up to the path: the host, with the port if one is given.
std::string HostOf(const char* address) {
  std::string host = address ? address : "";
  const size_t start = host.find("://");
  host = start == std::string::npos ? host : host.substr(start + 3);
  host = host.substr(0, host.find_first_of("/\\?#"));
  const size_t user = host.rfind('@');
  return user == std::string::npos ? host : host.substr(user + 1);
}

std::string HttpReason(DWORD status) {
  constexpr DWORD kUnauthorised = 401, kForbidden = 403, kNotFound = 404, kGone = 410;
  constexpr DWORD kFirstServerError = 500;
  const std::string code = "（" + Number(status) + "）";
  if (status == kNotFound || status == kGone) return Ansi("服务器上没有这个文件") + code;
  if (status == kUnauthorised || status == kForbidden) return Ansi("服务器拒绝提供这个文件") + code;
  // The single codes were dealt with above, so this takes 500 and up, and the last line what is
  // left, such as 400.
  if (status >= kFirstServerError) return Ansi("服务器出错") + code;
  return Ansi("服务器没有给出这个文件") + code;
}

// Takes a Windows error code. Causes the user can act on get words of their own; others show their
// number, so a sharing violation reads as error 32.
std::string SaveReason(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Ansi("磁盘空间不足，无法保存文件");
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND: return Ansi("找不到下载文件夹");
    case ERROR_ACCESS_DENIED: return Ansi("没有权限在下载文件夹中保存文件");
    default: return Ansi("无法保存文件（错误 ") + Number(error) + Ansi("）");
  }
}

std::wstring DownloadFolder() {
  return g_folderForTests.empty() ? forms::DownloadsFolder() : g_folderForTests;
}

void Fail(const std::string& title, const std::string& reason) {
  ShowPassingStatus(title + Ansi(" 下载失败：") + reason, kDownloadEndShownMilliseconds);
  forms::ShowMessage((Ansi("无法下载 ") + title + Ansi("。\n") + reason).c_str());
}

void OnDownloadEnded(const std::string& title, const std::string& address,
                     const forms::DownloadResult& result) {
  // Before any return or message box, so that however the download ended, its address no longer
  // counts as running and can be tried again.
  g_running.erase(address);
  // A cancelled download ends without a word: no status text and no box.
  if (result.end == forms::DownloadEnd::kCancelled) return;
  if (result.end != forms::DownloadEnd::kSaved) {
    Fail(title, FailureReason(result, address.c_str()));
    return;
  }
  const std::string path = win32::WideToAnsi(result.path.c_str());
  ShowPassingStatus(Ansi("已下载到 ") + path, kDownloadEndShownMilliseconds);
  const std::string question =
      title + Ansi(" 已下载到：\n") + path + Ansi("\n\n现在运行安装程序吗？");
  // OpenFile is reached only after a Yes, so a No brings no error message. It gets the wide path,
  // as the converted one above may have lost characters the code page lacks.
  if (forms::AskYesNo(question.c_str()) && !forms::OpenFile(result.path)) {
    forms::ShowMessage((Ansi("无法运行 ") + path).c_str());
  }
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  if (bytes < kKilobyte) return Number(bytes) + " B";
  static const char* const kUnits[] = {"KB", "MB", "GB"};
  std::uint64_t unit = kKilobyte;
  size_t which = 0;
  // Rounded to tenths of the unit; what rounds up to 1024 is the next unit.
  while (which + 1 < sizeof kUnits / sizeof *kUnits &&
         (bytes * kTenths + unit / 2) / unit >= kKilobyte * kTenths) {
    unit *= kKilobyte;
    ++which;
  }
  char text[32];
  if (which + 1 == sizeof kUnits / sizeof *kUnits) {
    std::snprintf(text, sizeof text, "%.2f %s",
                  static_cast<double>(bytes) / static_cast<double>(unit), kUnits[which]);
  } else {
    const std::uint64_t tenths = (bytes * kTenths + unit / 2) / unit;
    std::snprintf(text, sizeof text, "%" PRIu64 ".%" PRIu64 " %s", tenths / kTenths,
                  tenths % kTenths, kUnits[which]);
  }
  return text;
}

std::string ProgressText(const char* title, const forms::DownloadProgress& progress) {
  const std::string head = Ansi("正在下载 ") + title + Ansi("：");
  // A negative total means the size is unknown; it must be caught before the cast below would turn
  // it into a huge number.
  if (progress.total < 0) return head + SizeText(progress.received);
  const auto total = static_cast<std::uint64_t>(progress.total);
  // Whole per cent, never more than 100 and 100 only at the end.
  const std::uint64_t share =
      total == 0 ? kPercent
                 : std::min<std::uint64_t>(progress.received * kPercent / total, kPercent);
  // The division drops the remainder: 999 of 1000 bytes show as 99%. An empty file counts as 100%,
  // which also avoids dividing by zero.
  return head + Number(share) + "%" + Ansi("（") + SizeText(progress.received) + " / " +
         SizeText(total) + Ansi("）");
}

std::string FailureReason(const forms::DownloadResult& result, const char* address) {
  const std::string host = HostOf(address);
  switch (result.end) {
    case forms::DownloadEnd::kSaved:
    case forms::DownloadEnd::kCancelled: return std::string();
    case forms::DownloadEnd::kNotWebAddress: return Ansi("这不是网址：") + address;
    case forms::DownloadEnd::kHostNotFound:
      return Ansi("无法连接到 ") + host + Ansi("：找不到这个服务器");
    case forms::DownloadEnd::kCannotConnect:
      return Ansi("无法连接到 ") + host + Ansi("：服务器拒绝了连接");
    case forms::DownloadEnd::kTimedOut: return Ansi("连接 ") + host + Ansi(" 超时：服务器没有回应");
    case forms::DownloadEnd::kStalled: return host + Ansi(" 停止了发送，文件没有下载完整");
    case forms::DownloadEnd::kTooSlow: return host + Ansi(" 发送得太慢，下载已停止");
    case forms::DownloadEnd::kTooLarge: return Ansi("文件太大，不像是安装程序，下载已停止");
    case forms::DownloadEnd::kRedirectLoop: return host + Ansi(" 的跳转绕回了原处，下载已停止");
    case forms::DownloadEnd::kTooManyRedirects: return host + Ansi(" 跳转的次数太多，下载已停止");
    case forms::DownloadEnd::kRedirectRefused:
      return host + Ansi(" 跳转到了一个不是网址的地方，下载已停止");
    case forms::DownloadEnd::kNotInstaller: return host + Ansi(" 发来的不是安装程序");
    case forms::DownloadEnd::kConnectionLost: return Ansi("连接中断，文件没有下载完整");
    case forms::DownloadEnd::kSecureConnectionFailed:
      return Ansi("无法与 ") + host + Ansi(" 建立安全连接");
    case forms::DownloadEnd::kHttpStatus: return HttpReason(result.httpStatus);
    case forms::DownloadEnd::kCannotSave: return SaveReason(result.systemError);
    case forms::DownloadEnd::kOtherFailure: break;
  }
  return Ansi("下载失败（错误 ") + Number(result.systemError) + Ansi("）");
}

bool SayIfAlreadyDownloading(const char* title, const char* address) {
  const auto found = g_running.find(address ? address : "");
  // An entry alone isn't enough: one whose download is no longer running counts as absent, and
  // DownloadInstaller then overwrites it.
  if (found == g_running.end() || !forms::IsDownloading(found->second)) return false;
  ShowPassingStatus(std::string(title) + Ansi(" 正在下载中，请稍候"),
                    kDownloadEndShownMilliseconds);
  return true;
}

void DownloadInstaller(const char* title, const char* address) {
  if (!title || !address || SayIfAlreadyDownloading(title, address)) return;
  // Copies, because the callbacks below run after this call may have returned, when the caller's
  // strings can be gone.
  const std::string name = title;
  const std::string from = address;
  const std::wstring folder = DownloadFolder();
  if (folder.empty()) {
    Fail(name, Ansi("找不到下载文件夹"));
    return;
  }
  forms::DownloadRequest request;
  request.address = from;
  request.folder = folder;
  request.progress = [name](const forms::DownloadProgress& progress) {
    ShowStatus(ProgressText(name.c_str(), progress));
  };
  request.finished = [name, from](const forms::DownloadResult& result) {
    OnDownloadEnded(name, from, result);
  };
  const forms::DownloadId id = forms::StartDownload(std::move(request));
  if (!id) {
    Fail(name, Ansi("无法开始下载"));
    return;
  }
  // Noted only once there is an id, so a failed start leaves no entry behind. The key is the
  // address as it was passed in, the same text OnDownloadEnded erases.
  g_running[from] = id;
  ShowStatus(Ansi("正在下载 ") + name + Ansi("…"));
}

void CancelInstallerDownloads() {
  g_running.clear();
  forms::EndAllDownloads(kLongestCancelWait);
}

void SetDownloadFolderForTests(const std::wstring& folder) { g_folderForTests = folder; }
