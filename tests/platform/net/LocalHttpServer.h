// A real HTTP server on 127.0.0.1 for tests of web requests, on a free port, serving from a
// thread of its own. Routes are set before it starts. Every request it receives is recorded
// for the test to look at. Handlers that must not answer wait with Hold(), which returns when
// the server stops, so a test never waits on them at its end.
#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Runtime.h"

namespace ss::test {

class LocalHttpServer {
 public:
  struct Received {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
    std::string Header(const std::string& name) const;
  };

  // `routes` sets the handlers; they may use this server's Hold, WaitOpen and Meet.
  explicit LocalHttpServer(const std::function<void(httplib::Server&, LocalHttpServer&)>& routes);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  int port() const { return port_; }

  std::vector<Received> received() const;
  size_t CountReceived(const std::string& path) const;

  // Blocks the calling handler until the server stops.
  void Hold();
  // Blocks the calling handler until the test calls Open (or the server stops).
  void WaitOpen();
  void Open();
  // Blocks the calling handler until `count` handlers wait here together (or the server stops);
  // true when they met.
  bool Meet(int count);

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::promise<void> listening_done_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Received> received_;
  std::map<const httplib::Request*, size_t> pending_;
  bool stopping_ = false;
  bool open_ = false;
  int meeting_ = 0;
};

// A port on 127.0.0.1 that is bound but never listens: connecting to it is refused. It stays
// reserved while this lives, so no other test can start a server on it meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Url(const std::string& path) const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

// Steps frames of `dt` until `done` holds; gives up after 20 s of wall-clock time (a bound for a
// stuck test, not a wait: frames run back to back). True when `done` held.
bool StepUntil(Runtime& runtime, const std::function<bool()>& done, float dt = 1.0f / 60);

}  // namespace ss::test
