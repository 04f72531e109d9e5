// Carries every web request of one Runtime on one curl multi handle (the browser build: on
// the browser's fetch, platform/web/FetchRequestSystem.cpp). At the start of each
// frame it lets curl do whatever it can without waiting, then finishes the requests that
// ended, failed or ran out of time. No threads of our own: everything runs in the frame.
// The first request sent adds it to the Runtime.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/net/WebRequest.h"

namespace ss {

struct WebTransfer;

class WebRequestSystem : public EngineSystem {
 public:
  explicit WebRequestSystem(Runtime& runtime);
  // Requests still under way end as aborted; their WebRequest objects stay usable.
  ~WebRequestSystem() override;
  WebRequestSystem(const WebRequestSystem&) = delete;
  WebRequestSystem& operator=(const WebRequestSystem&) = delete;

  // The runtime's system, added on first use.
  static WebRequestSystem& For(Runtime& runtime);

  // Hands the request to curl; a request that cannot start is finished at once.
  void Start(const std::shared_ptr<WebTransfer>& transfer);
  // Ends a request under way with ConnectionError and this text.
  void Abort(WebTransfer& transfer, const std::string& error);

  void BeginFrame() override;
  size_t activeCount() const { return active_.size(); }

 private:
  void Finish(WebTransfer& transfer, int curlCode);
  void Fail(WebTransfer& transfer, WebRequest::Result result, const std::string& error);
  // Lets go of the transport's handles (each transport's own).
  void Release(WebTransfer& transfer);
  // The parts every transport shares (WebRequestSystemShared.cpp): the request is done and
  // leaves the list; every request still under way ends as aborted.
  void Forget(WebTransfer& transfer);
  void AbortAll();

  Runtime& runtime_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<WebTransfer>> active_;
  // BeginFrame's scratch lists, kept for their storage so a frame with requests under way
  // allocates nothing: the transfers that ended, and the ones to check for time-outs.
  std::vector<std::pair<WebTransfer*, int>> ended_;
  std::vector<std::shared_ptr<WebTransfer>> still_;
};

}  // namespace ss
