// The installers' downloads and what the user is told of them.
#include "app/downloads.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "forms/shell.h"
#include "win32/text_conversion.h"

namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kTenths = 10;
constexpr std::uint64_t kHundredths = 100;
constexpr int kPercent = 100;
// Cancelling at the end waits this long at most for the downloads' threads.
constexpr DWORD kLongestCancelWait = 2000;

// A set from the press that started its download until its question is
// answered: the press of its links meanwhile starts nothing.
struct SetDownload {
  std::string title;
  std::string address;
  forms::DownloadId id = 0;  // 0 once it has ended
  bool told = false;         // progress has been told
  forms::DownloadProgress progress;
};

// In the order they started.
std::vector<SetDownload> g_sets;

// A box about a download's end, waiting for its turn: one box at a time.
struct Question {
  enum class Kind { kRun, kFailure };
  Kind kind = Kind::kRun;
  std::string title;
  std::string address;
  std::string status;  // the status bar's text while it is open, and a while after
  std::string text;
  std::wstring path;  // kRun: the file
};
std::deque<Question> g_questions;
// A box of the downloads is open (its modal loop runs), or the queue is
// being worked through.
bool g_boxOpen = false;
bool g_askingQueue = false;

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
  if (status >= kFirstServerError) return Ansi("服务器出错") + code;
  return Ansi("服务器没有给出这个文件") + code;
}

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

SetDownload* FindSet(const std::string& address) {
  for (SetDownload& set : g_sets) {
    if (set.address == address) return &set;
  }
  return nullptr;
}

void ForgetSet(const std::string& address) {
  g_sets.erase(std::remove_if(g_sets.begin(), g_sets.end(),
                              [&](const SetDownload& set) { return set.address == address; }),
               g_sets.end());
}

std::vector<const SetDownload*> RunningSets() {
  std::vector<const SetDownload*> running;
  for (const SetDownload& set : g_sets) {
    if (set.id) running.push_back(&set);
  }
  return running;
}

// Whole per cent of a told size, never more than 100 and 100 only at the
// end.
std::uint64_t ShareOf(const forms::DownloadProgress& progress) {
  const auto total = static_cast<std::uint64_t>(progress.total);
  return total == 0 ? kPercent
                    : std::min<std::uint64_t>(progress.received * kPercent / total, kPercent);
}

// One download among several: its share, or what has arrived when the size
// is not known, or nothing before the first progress.
std::string ShortProgress(const SetDownload& set) {
  if (!set.told) return set.title + Ansi("…");
  if (set.progress.total < 0) return set.title + " " + SizeText(set.progress.received);
  return set.title + " " + Number(ShareOf(set.progress)) + "%";
}

// The lasting text of the status bar: every running download together.
void ShowRunningDownloads() {
  const std::vector<const SetDownload*> running = RunningSets();
  if (running.empty()) {
    ShowStatus(std::string());
  } else if (running.size() == 1) {
    const SetDownload& set = *running.front();
    ShowStatus(set.told ? ProgressText(set.title.c_str(), set.progress)
                        : Ansi("正在下载 ") + set.title + Ansi("…"));
  } else {
    std::string text = Ansi("正在下载 ") + Number(running.size()) + Ansi(" 个文件：");
    for (size_t i = 0; i < running.size(); ++i) {
      if (i) text += Ansi("，");
      text += ShortProgress(*running[i]);
    }
    ShowStatus(text);
  }
}

// A box of the downloads, owned by the main window; while it is open, the
// others wait.
class OpenBox {
 public:
  OpenBox() { g_boxOpen = true; }
  ~OpenBox() { g_boxOpen = false; }
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;
};

void Ask(const Question& question) {
  const HWND owner = MainWindowHandle();
  if (question.kind == Question::Kind::kFailure) {
    bool retry = false;
    {
      const OpenBox open;
      retry = forms::AskRetry(owner, question.text.c_str());
    }
    ForgetSet(question.address);
    if (retry && MainWindowHandle()) {
      EndHeldStatus();
      DownloadInstaller(question.title.c_str(), question.address.c_str());
    }
    return;
  }
  bool run = false;
  {
    const OpenBox open;
    run = forms::AskYesNo(owner, question.text.c_str());
  }
  ForgetSet(question.address);
  if (run && !forms::OpenFile(question.path)) {
    const OpenBox open;
    forms::ShowError(owner, (Ansi("无法运行 ") + win32::WideToAnsi(question.path.c_str())).c_str());
  }
}

// Shows the waiting questions one after the other. The status bar holds
// the open one's text until it is answered, and shows it a while after.
// A download that ends while a box is open waits for its turn here.
void AskWaitingQuestions() {
  if (g_boxOpen || g_askingQueue) return;
  g_askingQueue = true;
  while (!g_questions.empty() && MainWindowHandle()) {
    const Question question = g_questions.front();
    g_questions.pop_front();
    HoldStatus(question.status);
    Ask(question);
    // Retry shows the new download's progress instead.
    if (!FindSet(question.address))
      ShowPassingStatus(question.status, kDownloadEndShownMilliseconds);
  }
  g_askingQueue = false;
}

void Fail(const std::string& title, const std::string& address, const std::string& reason) {
  Question question;
  question.kind = Question::Kind::kFailure;
  question.title = title;
  question.address = address;
  question.status = title + Ansi(" 下载失败：") + reason;
  question.text = Ansi("无法下载 ") + title + Ansi("。\n") + reason;
  g_questions.push_back(std::move(question));
  AskWaitingQuestions();
}

void OnDownloadEnded(const std::string& address, const forms::DownloadResult& result) {
  SetDownload* set = FindSet(address);
  if (!set) return;
  const std::string title = set->title;
  if (result.end == forms::DownloadEnd::kCancelled) {
    ForgetSet(address);
    ShowRunningDownloads();
    return;
  }
  // The set stays busy until its question is answered.
  set->id = 0;
  ShowRunningDownloads();
  if (result.end != forms::DownloadEnd::kSaved) {
    Fail(title, address, FailureReason(result, address.c_str()));
    return;
  }
  const std::string path = win32::WideToAnsi(result.path.c_str());
  Question question;
  question.kind = Question::Kind::kRun;
  question.title = title;
  question.address = address;
  question.status = Ansi("已下载到 ") + path;
  question.text = title + Ansi(" 已下载到：\n") + path + Ansi("\n\n现在运行安装程序吗？");
  question.path = result.path;
  g_questions.push_back(std::move(question));
  AskWaitingQuestions();
}

void OnDownloadProgress(const std::string& address, const forms::DownloadProgress& progress) {
  SetDownload* set = FindSet(address);
  if (!set || !set->id) return;
  set->progress = progress;
  set->told = true;
  ShowRunningDownloads();
}

// The set downloads: the user may stop it. Its "正在下载中" holds the
// status bar while the question is open, and a few seconds after.
void OfferToStop(const std::string& title, const std::string& address) {
  const std::string busy = title + Ansi(" 正在下载中，请稍候");
  HoldStatus(busy);
  bool stop = false;
  {
    const OpenBox open;
    stop =
        forms::AskYesNo(MainWindowHandle(), (title + Ansi(" 正在下载中，要停止下载吗？")).c_str());
  }
  const SetDownload* set = FindSet(address);
  if (stop && set && set->id) {
    forms::CancelDownload(set->id);
    ForgetSet(address);
    ShowRunningDownloads();
    ShowPassingStatus(Ansi("已停止下载 ") + title, kBusyShownMilliseconds);
  } else {
    ShowPassingStatus(busy, kBusyShownMilliseconds);
  }
  AskWaitingQuestions();
}

}  // namespace

std::string SizeText(std::uint64_t bytes) {
  if (bytes < kKilobyte) return Number(bytes) + " B";
  static const char* const kUnits[] = {"KB", "MB", "GB"};
  constexpr size_t kLastUnit = sizeof kUnits / sizeof *kUnits - 1;
  std::uint64_t unit = kKilobyte;
  size_t which = 0;
  // Rounded to tenths of the unit; what rounds up to 1024 is the next unit.
  while (which < kLastUnit && (bytes * kTenths + unit / 2) / unit >= kKilobyte * kTenths) {
    unit *= kKilobyte;
    ++which;
  }
  // Hundredths of a gigabyte, tenths of the smaller units; no zero after
  // the point ("200 KB", "1.5 GB").
  const std::uint64_t parts = which == kLastUnit ? kHundredths : kTenths;
  const std::uint64_t amount = (bytes * parts + unit / 2) / unit;
  std::string fraction = Number(amount % parts);
  fraction.insert(0, Number(parts).size() - 1 - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return Number(amount / parts) + (fraction.empty() ? "" : "." + fraction) + " " + kUnits[which];
}

std::string ProgressText(const char* title, const forms::DownloadProgress& progress) {
  const std::string head = Ansi("正在下载 ") + title + Ansi("：");
  if (progress.total < 0) return head + SizeText(progress.received);
  const auto total = static_cast<std::uint64_t>(progress.total);
  return head + Number(ShareOf(progress)) + "%" + Ansi("（") + SizeText(progress.received) + " / " +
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
  const SetDownload* set = FindSet(address ? address : "");
  if (!set) return false;
  // Its question, or another box, is open or waiting: that one comes
  // forward, nothing new starts.
  if (g_boxOpen || g_askingQueue || !set->id) {
    forms::BringBoxForward(MainWindowHandle());
    return true;
  }
  OfferToStop(title ? title : set->title, set->address);
  return true;
}

void DownloadInstaller(const char* title, const char* address) {
  if (!title || !address || FindSet(address)) return;
  const std::string name = title;
  const std::string from = address;
  const std::wstring folder = DownloadFolder();
  SetDownload added;
  added.title = name;
  added.address = from;
  g_sets.push_back(std::move(added));
  if (folder.empty()) {
    Fail(name, from, Ansi("找不到下载文件夹"));
    return;
  }
  forms::DownloadRequest request;
  request.address = from;
  request.folder = folder;
  request.progress = [from](const forms::DownloadProgress& progress) {
    OnDownloadProgress(from, progress);
  };
  request.finished = [from](const forms::DownloadResult& result) { OnDownloadEnded(from, result); };
  const forms::DownloadId id = forms::StartDownload(std::move(request));
  if (!id) {
    Fail(name, from, Ansi("无法开始下载"));
    return;
  }
  if (SetDownload* set = FindSet(from)) set->id = id;
  ShowRunningDownloads();
}

bool MayCloseDuringDownloads() {
  if (g_boxOpen || g_askingQueue) {
    forms::BringBoxForward(MainWindowHandle());
    return false;
  }
  const std::vector<const SetDownload*> running = RunningSets();
  if (running.empty()) return true;
  const std::string what =
      running.size() == 1 ? running.front()->title : Number(running.size()) + Ansi(" 个文件");
  bool close = false;
  {
    const OpenBox open;
    close = forms::AskYesNo(MainWindowHandle(),
                            (Ansi("正在下载 ") + what +
                             Ansi("，确定退出吗？\n退出会停止下载，并删除没有下载完的文件。"))
                                .c_str());
  }
  if (!close) AskWaitingQuestions();
  return close;
}

void CancelInstallerDownloads() {
  g_sets.clear();
  g_questions.clear();
  forms::EndAllDownloads(kLongestCancelWait);
}

void SetDownloadFolderForTests(const std::wstring& folder) { g_folderForTests = folder; }
