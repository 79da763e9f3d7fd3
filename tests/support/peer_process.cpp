// Starting the peer program and waiting for it.
#include "tests/support/peer_process.h"

#include <cstdio>

#include "tests/support/test_windows.h"

namespace test {
namespace {

// Long enough for a cold Wine start; a peer still running after it is stuck.
constexpr DWORD kPollMilliseconds = 20;
constexpr char kPeerWindowClass[] = "HostilePeerWindow";

// Keeps the path up to and including its last separator, so C:\t\a.exe gives
// C:\t\hostile_peer.exe. With no separator, npos + 1 wraps to 0 and the bare file name is left.
std::string PeerPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string program(path);
  return program.substr(0, program.find_last_of("\\/") + 1) + "hostile_peer.exe";
}

// Wine on a loaded machine now and then fails to start a process at once
// (seen: one CreateProcess in hundreds); a few more tries start it.
constexpr int kPeerStartTries = 5;

PROCESS_INFORMATION StartPeer(const std::string& commands) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  for (int attempt = 0; attempt < kPeerStartTries; ++attempt) {
    // Built anew for each try, since CreateProcessA takes a writable command line. The quotes keep
    // a path with spaces in one piece.
    std::string line = "\"" + PeerPath() + "\" " + commands;
    PROCESS_INFORMATION process = {};
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                       nullptr, &startup, &process)) {
      return process;
    }
    std::fprintf(stderr, "peer: CreateProcess failed (error %lu), try %d\n", GetLastError(),
                 attempt + 1);
  }
  // A null hProcess tells the callers that no try succeeded.
  return {};
}

void EndPeer(PROCESS_INFORMATION& process) {
  if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    // TerminateProcess only starts the ending, so the process is waited for before its handles are
    // closed.
    WaitForSingleObject(process.hProcess, kPeerMilliseconds);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  process = {};
}

bool Ended(HANDLE process, PeerWait wait, DWORD milliseconds) {
  if (wait == PeerWait::kQuiet) {
    return WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
  }
  const DWORD start = GetTickCount();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const DWORD waited = GetTickCount() - start;
    if (waited >= milliseconds) return false;
    // Wakes for the process or for messages, and waits only for the time left, so a steady flow of
    // messages cannot extend the limit.
    const DWORD woken = MsgWaitForMultipleObjects(1, &process, FALSE, milliseconds - waited,
                                                  QS_ALLINPUT | QS_SENDMESSAGE);
    if (woken == WAIT_OBJECT_0) return true;
    PumpMessages();
  }
}

// Takes the peer's window among its main thread's windows.
BOOL CALLBACK TakePeerWindow(HWND window, LPARAM found) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  // TRUE continues the enumeration; FALSE below ends it at the first match.
  if (lstrcmpA(name, kPeerWindowClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

std::string PeerArg(HWND window) {
  return std::to_string(reinterpret_cast<std::uintptr_t>(window));
}

std::string PeerArg(std::intptr_t value) { return std::to_string(value); }

// Each command begins with a space so that several can be joined by plain concatenation: window
// 0x20A, name "x" and value 5 give " set 522 x 5".
std::string PeerSet(HWND window, const char* name, std::intptr_t value) {
  return " set " + PeerArg(window) + " " + name + " " + PeerArg(value);
}

// The count travels as text and the repeating is left to the peer: WM_CLOSE three times to window
// 0x20A is " post 522 16 0 0 3".
std::string PeerPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count) {
  return " post " + PeerArg(window) + " " + PeerArg(static_cast<std::intptr_t>(message)) + " " +
         PeerArg(static_cast<std::intptr_t>(wParam)) + " " + PeerArg(lParam) + " " +
         PeerArg(static_cast<std::intptr_t>(count));
}

std::string PeerSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count) {
  return " send " + PeerArg(window) + " " + PeerArg(static_cast<std::intptr_t>(message)) + " " +
         PeerArg(static_cast<std::intptr_t>(wParam)) + " " + PeerArg(lParam) + " " +
         PeerArg(static_cast<std::intptr_t>(count));
}

int RunPeer(const std::string& commands, PeerWait wait, DWORD milliseconds) {
  PROCESS_INFORMATION process = StartPeer(commands);
  if (!process.hProcess) return -1;
  const bool ended = Ended(process.hProcess, wait, milliseconds);
  DWORD code = 0;
  // Read before EndPeer closes the handle. For a peer still running this is STILL_ACTIVE, which
  // the return below replaces with -1.
  GetExitCodeProcess(process.hProcess, &code);
  EndPeer(process);
  return ended ? static_cast<int>(code) : -1;
}

PeerWindow::PeerWindow() : process_(StartPeer("window")) {
  if (!process_.hProcess) return;
  // Adds up the sleeps, not real time: 15000 in steps of 20 allows at most 750 scans.
  for (DWORD waited = 0; waited < kPeerMilliseconds && !window_; waited += kPollMilliseconds) {
    EnumThreadWindows(process_.dwThreadId, TakePeerWindow, reinterpret_cast<LPARAM>(&window_));
    if (!window_) Sleep(kPollMilliseconds);
  }
}

PeerWindow::~PeerWindow() {
  if (!process_.hProcess) return;
  if (window_) PostMessageA(window_, WM_CLOSE, 0, 0);
  // Gives the peer time to close by itself; EndPeer terminates it only if it is still running
  // after that.
  WaitForSingleObject(process_.hProcess, kPeerMilliseconds);
  EndPeer(process_);
}

}  // namespace test
