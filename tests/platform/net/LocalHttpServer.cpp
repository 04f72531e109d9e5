#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>

namespace ss::test {

std::string LocalHttpServer::Received::Header(const std::string& name) const {
  auto it = headers.find(name);
  return it == headers.end() ? std::string() : it->second;
}

LocalHttpServer::LocalHttpServer(
    const std::function<void(httplib::Server&, LocalHttpServer&)>& routes) {
  // A client that has gone away must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  // One request per connection: the server never sits in a keep-alive wait when it stops.
  server_.set_keep_alive_max_count(1);
  // A request is recorded on arrival, before its body is read; the body is added once the
  // handler has run (a held request never gets it).
  server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex_);
    pending_[&req] = received_.size();
    received_.push_back({req.method, req.path, req.headers, ""});
    changed_.notify_all();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
    std::lock_guard lock(mutex_);
    if (auto it = pending_.find(&req); it != pending_.end()) {
      received_[it->second].body = req.body;
      pending_.erase(it);
    }
  });
  routes(server_, *this);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("the test server could not bind to 127.0.0.1");
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    listening_done_.set_value();
  });
}

LocalHttpServer::~LocalHttpServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The listener can miss a stop that comes between its check and its accept(); it then waits
  // for one more connection. Stop again and knock until it has left its loop.
  std::future<void> done = listening_done_.get_future();
  for (int knock = 0; knock < 100; ++knock) {
    server_.stop();
    if (done.wait_for(std::chrono::milliseconds(knock == 0 ? 200 : 50)) ==
        std::future_status::ready)
      break;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd >= 0) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<uint16_t>(port_));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      ::close(fd);
    }
  }
  if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<LocalHttpServer::Received> LocalHttpServer::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

size_t LocalHttpServer::CountReceived(const std::string& path) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (auto& r : received_) n += r.path == path;
  return n;
}

void LocalHttpServer::Hold() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_; });
}

void LocalHttpServer::WaitOpen() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return stopping_ || open_; });
}

void LocalHttpServer::Open() {
  {
    std::lock_guard lock(mutex_);
    open_ = true;
  }
  changed_.notify_all();
}

bool LocalHttpServer::Meet(int count) {
  std::unique_lock lock(mutex_);
  ++meeting_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return stopping_ || meeting_ >= count; });
  return meeting_ >= count;
}

RefusingPort::RefusingPort() {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t size = sizeof addr;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    throw std::runtime_error("no free port on 127.0.0.1");
  port_ = ntohs(addr.sin_port);
}

RefusingPort::~RefusingPort() {
  if (socket_ >= 0) ::close(socket_);
}

std::string RefusingPort::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool StepUntil(Runtime& runtime, const std::function<bool()>& done, float dt) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    runtime.RunFrames(1, dt);
  }
  return true;
}

}  // namespace ss::test
