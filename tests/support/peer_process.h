// Another program on the desktop for the tests: hostile_peer.exe, built
// beside the test programs, writes properties on our windows, posts and
// sends them messages, and owns a window of its own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace test {

// A window handle or a number as the peer's command line takes it.
std::string PeerArg(HWND window);
std::string PeerArg(std::intptr_t value);

// Commands of the peer, to be joined into one command line: writing a
// property on a window, and posting or sending it a message `count` times.
std::string PeerSet(HWND window, const char* name, std::intptr_t value);
std::string PeerPost(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count = 1);
// Sending it, each waited for: run the peer with PeerWait::kPumping.
std::string PeerSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int count = 1);

enum class PeerWait {
  kQuiet,    // what the peer posts waits in the queue until the test pumps
  kPumping,  // this thread's messages are dispatched meanwhile, as a peer
             // that sends messages to our windows (SetWindowText) needs
};

// How long the peer may take unless told: its few commands take well under
// a second.
inline constexpr DWORD kPeerMilliseconds = 15000;

// Runs the peer with the given commands (see hostile_peer.cpp) and waits
// until it ends, `milliseconds` at most. Gives its exit code; a peer that
// does not end in time is ended and gives -1.
int RunPeer(const std::string& commands, PeerWait wait = PeerWait::kQuiet,
            DWORD milliseconds = kPeerMilliseconds);

// A hidden top-level window of the peer process, closed, and the process
// ended, at the end of the scope. get() is null when the peer did not show
// it in time.
class PeerWindow {
 public:
  PeerWindow();
  ~PeerWindow();
  PeerWindow(const PeerWindow&) = delete;
  PeerWindow& operator=(const PeerWindow&) = delete;
  HWND get() const { return window_; }

 private:
  PROCESS_INFORMATION process_ = {};
  HWND window_ = nullptr;
};

}  // namespace test
