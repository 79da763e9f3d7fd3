// Starting programs and reading their memory from /proc under Wine.
#include "bench/wine_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

// /proc, through Wine's drive Z: (the Unix root).
constexpr char kProc[] = "Z:\\proc\\";
constexpr DWORD kEndWaitMs = 10000;
constexpr char kTokenPrefix[] = "bench-token-";

// One read of at most 4096 bytes, so longer content is cut there. A file that cannot be opened
// gives an empty string. The byte count is passed to assign, which keeps the NULs inside a
// cmdline.
std::string ReadSmallFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    const size_t n = std::fread(buffer, 1, sizeof buffer, file);
    text.assign(buffer, n);
    std::fclose(file);
  }
  return text;
}

// The process id separates concurrent benchmarks and the counter separates programs of one run:
// process 312 makes bench-token-312-1, then bench-token-312-2.
std::string NewToken() {
  static int counter = 0;
  return kTokenPrefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

}  // namespace

int UnixPidWithToken(const std::string& token) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((std::string(kProc) + "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    const char* name = entry.cFileName;
    // In a do-while, continue jumps to the condition, so the next entry is still fetched.
    if (*name < '0' || *name > '9') continue;
    // The arguments are separated by NULs; the token is one of them.
    const std::string command = ReadSmallFile(std::string(kProc) + name + "\\cmdline");
    // Steps from one argument to the next: for "a\0bc\0" at is 0, 2, then 5, the size. Whole
    // arguments are compared, so bench-token-312-1 does not match bench-token-312-10.
    for (size_t at = 0; at < command.size(); at += std::strlen(command.c_str() + at) + 1) {
      if (token == command.c_str() + at) found = std::atoi(name);
    }
  } while (!found && FindNextFileA(search, &entry));
  FindClose(search);
  return found;
}

long ResidentKilobytesOf(int unixPid) {
  if (unixPid <= 0) return -1;
  const std::string status =
      ReadSmallFile(std::string(kProc) + std::to_string(unixPid) + "\\status");
  const size_t at = status.find("VmRSS:");
  if (at == std::string::npos) return -1;
  // strtol skips the blanks before the number and stops at the unit after it.
  return std::strtol(status.c_str() + at + std::strlen("VmRSS:"), nullptr, 10);
}

StartedProgram::StartedProgram(const std::string& path, const std::string& arguments,
                               bool captureOutput)
    : token_(NewToken()) {
  std::string command = "\"" + path + "\" " + arguments + (arguments.empty() ? "" : " ") + token_;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  HANDLE write = nullptr;
  if (captureOutput) {
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    if (!CreatePipe(&output_, &write, &inherit, 0)) return;
    // The pipe is created with both ends inheritable; the reading end is taken back so that the
    // child gets only the writing one.
    SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, captureOutput, 0, nullptr, nullptr,
                      &startup, &process_)) {
    // A null hProcess makes Started() false and End() a no-op.
    process_ = {};
  }
  // Only the child holds the writing end now: the pipe ends with it.
  if (write) CloseHandle(write);
}

StartedProgram::~StartedProgram() {
  End();
  if (output_) CloseHandle(output_);
}

std::string StartedProgram::Output() {
  std::string text;
  if (!output_) return text;
  char buffer[512];
  DWORD n = 0;
  while (ReadFile(output_, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
  return text;
}

long StartedProgram::ResidentKilobytes() {
  // A found id is kept; 0 is looked up again at the next call and meanwhile yields -1.
  if (!unixPid_) unixPid_ = UnixPidWithToken(token_);
  return ResidentKilobytesOf(unixPid_);
}

void StartedProgram::End() {
  // Clearing process_ below lets the destructor call this again after an explicit End().
  if (!process_.hProcess) return;
  TerminateProcess(process_.hProcess, 0);
  WaitForSingleObject(process_.hProcess, kEndWaitMs);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
  process_ = {};
}

std::string ThisProgram() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

std::string BesideThisProgram(const char* name) {
  const std::string self = ThisProgram();
  // Without a separator, npos + 1 wraps to 0 and the bare name is returned.
  return self.substr(0, self.find_last_of("\\/") + 1) + name;
}

}  // namespace bench
