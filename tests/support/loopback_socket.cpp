// Loopback sockets for tests.
#include "tests/support/loopback_socket.h"

namespace test {

// A port of 0 goes into bind, so the system picks a free one, and getsockname writes the choice
// back into address. If either call fails, port_ stays 0.
LoopbackSocket::LoopbackSocket() {
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
  winsock_ = true;
  socket_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int size = sizeof address;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port_ = ntohs(address.sin_port);
  }
}

LoopbackSocket::~LoopbackSocket() {
  // The socket goes before Winsock does, and WSACleanup runs only to balance a WSAStartup that
  // succeeded.
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  if (winsock_) WSACleanup();
}

std::string LoopbackSocket::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace test
