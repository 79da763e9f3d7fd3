// A TCP socket on 127.0.0.1 for tests that talk to servers of their own.
#pragma once

#include <winsock2.h>

#include <string>

namespace test {

// Bound to an ephemeral port on 127.0.0.1, Winsock started for its life.
// Until something listens on it, the port refuses connections, and being
// bound, nothing else takes it meanwhile. Port 0: it could not be had.
class LoopbackSocket {
 public:
  LoopbackSocket();
  ~LoopbackSocket();
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  SOCKET get() const { return socket_; }
  int port() const { return port_; }
  // http://127.0.0.1:port followed by the path.
  std::string Address(const std::string& path) const;

 private:
  bool winsock_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
};

}  // namespace test
