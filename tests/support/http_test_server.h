// A small HTTP server on 127.0.0.1 for tests: every request is answered,
// in a thread of the server's own, by the test's function of the request's
// path. An answer can leave out its length or come in chunks, stop short of
// its length, hold back the rest of its body until the test releases it,
// come slowly or never end, redirect, or never come.
#pragma once

#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class LoopbackSocket;

struct HttpAnswer {
  // Content-Length values with a meaning of their own.
  static constexpr long long kBodyLength = -1;  // the body's own length
  static constexpr long long kNoLength = -2;    // none: the body ends with the connection
  static constexpr size_t kWhole = static_cast<size_t>(-1);

  int status = 200;
  std::string contentType = "application/octet-stream";
  std::string body;
  long long contentLength = kBodyLength;
  // This much of the body goes out, then the server waits for a Release().
  size_t holdAfter = kWhole;
  // After that Release, the body up to here in all, then the server waits
  // for the next one.
  size_t holdAgainAfter = kWhole;
  // This much of the body goes out, then the connection is closed.
  size_t cutAfter = kWhole;
  // False: the request is read and never answered while the server lives.
  bool answered = true;
  // A Location header, when not empty.
  std::string location;
  // Transfer-Encoding: chunked, with no Content-Length; each burst is a chunk.
  bool chunked = false;
  // The body goes out in bursts of this many bytes (0: all at once), with
  // this pause after each.
  size_t burstBytes = 0;
  DWORD burstPauseMilliseconds = 0;
  // The body is sent again and again while the client reads and the
  // server lives.
  bool endless = false;
};

// A redirect with the status to the Location.
HttpAnswer Redirect(int status, const std::string& location);

// An HTML error page with the status: what a server answers for a file it
// does not give out.
HttpAnswer ErrorPage(int status);

class HttpTestServer {
 public:
  using Answering = std::function<HttpAnswer(const std::string& path)>;
  // answering runs on the server's threads.
  explicit HttpTestServer(Answering answering);
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  int port() const { return port_; }  // 0: it could not listen
  // http://127.0.0.1:port followed by the path.
  std::string Address(const std::string& path) const;

  // The request lines ("GET /path HTTP/1.1"), %XX escapes decoded.
  std::vector<std::string> Requests() const;
  // Their paths, in order.
  std::vector<std::string> RequestedPaths() const;
  // Pumps the GUI thread's messages until a GET of the path has arrived, or
  // for the limit at most.
  bool WaitForGet(const std::string& path, DWORD limitMilliseconds) const;
  // How many answers wait for Release() now.
  int HeldAnswers() const { return held_; }
  // Lets the answers held now go on; later ones wait for the next Release.
  void Release();

 private:
  void Serve();
  void Answer(std::uintptr_t client);
  bool SawGet(const std::string& path) const;
  // Waits for Release or the server's end; false at the end.
  bool WaitUntilReleased();
  // Waits this long unless the server ends first; false at the end.
  bool Pause(DWORD milliseconds);
  // Sends the bytes in the answer's bursts and framing; false when the
  // client has gone or the server ends.
  bool SendBody(std::uintptr_t client, const HttpAnswer& answer, const char* data, size_t size);

  Answering answering_;
  std::unique_ptr<LoopbackSocket> listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable released_;
  int releases_ = 0;
  std::vector<std::string> requests_;
  std::vector<std::thread> connections_;
};

}  // namespace test
