// The tests' local HTTP server.

// winsock2.h goes first: windows.h would bring in the old winsock.h.
#include <winsock2.h>

#include "tests/support/http_test_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/support/loopback_socket.h"
#include "tests/support/test_windows.h"

namespace test {
namespace {

constexpr DWORD kReceiveLimit = 3000;  // ms for a request to arrive whole
// ms a send may wait for a client that no longer reads (an endless body's
// reader that went away without closing), so that the server can end.
constexpr DWORD kSendLimit = 10000;
constexpr size_t kLongestRequest = 65536;
constexpr long kAcceptPollMicroseconds = 50000;

std::string Decoded(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist: "%41" becomes "A", while a trailing "%4" is copied as it stands.
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The request line's second word.
std::string PathOf(const std::string& line) {
  const size_t start = line.find(' ');
  if (start == std::string::npos) return line;
  const size_t end = line.find(' ', start + 1);
  return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
  }
}

bool SendAll(SOCKET client, const char* data, size_t size) {
  while (size > 0) {
    // One send may take only part of the data, so the loop goes on from where it stopped.
    const int sent = send(client, data, static_cast<int>(size), 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

HttpTestServer::HttpTestServer(Answering answering)
    : answering_(std::move(answering)), listener_(std::make_unique<LoopbackSocket>()) {
  // On failure no thread starts, which is why the destructor checks joinable.
  if (!listener_->port() || listen(listener_->get(), SOMAXCONN) != 0) return;
  port_ = listener_->port();
  thread_ = std::thread(&HttpTestServer::Serve, this);
}

HttpTestServer::~HttpTestServer() {
  {
    // Set under the mutex, so a waiter cannot miss the change between testing its condition and
    // going to sleep.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  released_.notify_all();
  if (thread_.joinable()) thread_.join();
  // No more connections come once the accepting thread has ended.
  for (std::thread& connection : connections_) {
    if (connection.joinable()) connection.join();
  }
}

HttpAnswer ErrorPage(int status) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "text/html";
  answer.body = "<html><body>no such installer</body></html>";
  return answer;
}

HttpAnswer Redirect(int status, const std::string& location) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "text/html";
  answer.body = "<html><body>moved</body></html>";
  answer.location = location;
  return answer;
}

std::string HttpTestServer::Address(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> HttpTestServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::vector<std::string> HttpTestServer::RequestedPaths() const {
  std::vector<std::string> paths;
  for (const std::string& request : Requests()) paths.push_back(PathOf(request));
  return paths;
}

bool HttpTestServer::SawGet(const std::string& path) const {
  // The trailing " HTTP/" makes the whole path match: "/a" does not match a request for "/ab".
  const std::string line = "GET " + path + " HTTP/";
  for (const std::string& request : Requests()) {
    if (request.compare(0, line.size(), line) == 0) return true;
  }
  return false;
}

bool HttpTestServer::WaitForGet(const std::string& path, DWORD limitMilliseconds) const {
  const DWORD start = GetTickCount();
  do {
    if (SawGet(path)) return true;
    PumpMessages(20);
  } while (GetTickCount() - start < limitMilliseconds);
  return SawGet(path);
}

void HttpTestServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++releases_;
    // Released from now on, whenever their threads wake: a test that waits
    // for the next held answer must not count one that has yet to wake.
    held_ = 0;
  }
  released_.notify_all();
}

bool HttpTestServer::WaitUntilReleased() {
  std::unique_lock<std::mutex> lock(mutex_);
  ++held_;
  const int releases = releases_;
  released_.wait(lock, [this, releases] { return releases_ != releases || stop_; });
  return !stop_;
}

bool HttpTestServer::Pause(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                     [this] { return stop_.load(); });
  return !stop_;
}

bool HttpTestServer::SendBody(std::uintptr_t connection, const HttpAnswer& answer, const char* data,
                              size_t size) {
  const auto client = static_cast<SOCKET>(connection);
  const size_t burst = answer.burstBytes ? answer.burstBytes : size;
  while (size > 0) {
    if (stop_) return false;
    const size_t part = std::min(burst, size);
    if (answer.chunked) {
      char length[32];
      std::snprintf(length, sizeof length, "%lx\r\n", static_cast<unsigned long>(part));
      if (!SendAll(client, length, std::strlen(length))) return false;
    }
    if (!SendAll(client, data, part)) return false;
    if (answer.chunked && !SendAll(client, "\r\n", 2)) return false;
    data += part;
    size -= part;
    if (answer.burstPauseMilliseconds && !Pause(answer.burstPauseMilliseconds)) return false;
  }
  return true;
}

void HttpTestServer::Serve() {
  while (!stop_) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_->get(), &ready);
    // The short timeout lets the loop notice the stop flag when no connection comes.
    timeval wait = {0, kAcceptPollMicroseconds};
    if (select(0, &ready, nullptr, nullptr, &wait) <= 0) continue;
    const SOCKET client = accept(listener_->get(), nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, client] {
      Answer(static_cast<std::uintptr_t>(client));
      closesocket(client);
    });
  }
}

void HttpTestServer::Answer(std::uintptr_t connection) {
  const auto client = static_cast<SOCKET>(connection);
  setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&kReceiveLimit),
             sizeof kReceiveLimit);
  setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&kSendLimit),
             sizeof kSendLimit);
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kLongestRequest) {
    const int got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  const std::string line = Decoded(request.substr(0, request.find("\r\n")));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(line);
  }
  const HttpAnswer answer = answering_(PathOf(line));
  if (!answer.answered) {
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [this] { return stop_.load(); });
    return;
  }
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + ReasonOf(answer.status) +
                     "\r\nContent-Type: " + answer.contentType + "\r\n";
  constexpr int kNoContent = 204;
  if (answer.chunked) {
    head += "Transfer-Encoding: chunked\r\n";
  } else if (answer.status != kNoContent && answer.contentLength != HttpAnswer::kNoLength) {
    const long long length = answer.contentLength == HttpAnswer::kBodyLength
                                 ? static_cast<long long>(answer.body.size())
                                 : answer.contentLength;
    head += "Content-Length: " + std::to_string(length) + "\r\n";
  }
  if (!answer.location.empty()) head += "Location: " + answer.location + "\r\n";
  head += "Cache-Control: no-store\r\nConnection: close\r\n\r\n";
  if (!SendAll(client, head.data(), head.size())) return;
  if (answer.status == kNoContent) {
    shutdown(client, SD_SEND);
    return;
  }
  const size_t sent = std::min(answer.body.size(), answer.cutAfter);
  const size_t first = std::min(sent, answer.holdAfter);
  if (!SendBody(connection, answer, answer.body.data(), first)) return;
  if (first < sent || answer.holdAfter < answer.body.size()) {
    if (!WaitUntilReleased()) return;
  }
  size_t done = first;
  if (answer.holdAgainAfter != HttpAnswer::kWhole) {
    const size_t second = std::max(first, std::min(sent, answer.holdAgainAfter));
    if (!SendBody(connection, answer, answer.body.data() + first, second - first)) return;
    if (!WaitUntilReleased()) return;
    done = second;
  }
  if (!SendBody(connection, answer, answer.body.data() + done, sent - done)) return;
  while (answer.endless && !answer.body.empty()) {
    if (!SendBody(connection, answer, answer.body.data(), answer.body.size())) return;
  }
  if (sent != answer.body.size()) return;  // a cut answer just ends
  // A whole one says it has finished sending.
  if (answer.chunked && !SendAll(client, "0\r\n\r\n", 5)) return;
  shutdown(client, SD_SEND);
}

}  // namespace test
