// The parts of WebRequestSystem that do not depend on the transport (curl on the desktop, the
// browser's fetch in the browser build).
#include <algorithm>

#include "platform/net/WebRequestSystem.h"
#include "platform/net/WebTransfer.h"

namespace ss {

WebRequestSystem& WebRequestSystem::For(Runtime& runtime) {
  if (auto* system = runtime.GetSystem<WebRequestSystem>()) return *system;
  auto system = std::make_unique<WebRequestSystem>(runtime);
  WebRequestSystem& ref = *system;
  runtime.AddSystem(std::move(system));
  return ref;
}

void WebRequestSystem::Abort(WebTransfer& transfer, const std::string& error) {
  Fail(transfer, WebRequest::Result::ConnectionError, error);
}

void WebRequestSystem::Fail(WebTransfer& t, WebRequest::Result result, const std::string& error) {
  t.result = result;
  t.error = error;
  Release(t);
}

void WebRequestSystem::AbortAll() {
  auto left = active_;
  for (auto& t : left) Fail(*t, WebRequest::Result::ConnectionError, "Request aborted");
}

void WebRequestSystem::Forget(WebTransfer& t) {
  t.system = nullptr;
  t.phase = WebTransfer::Phase::Done;
  // Last: this may drop the final reference to `t`.
  auto it = std::find_if(active_.begin(), active_.end(),
                         [&](const std::shared_ptr<WebTransfer>& p) { return p.get() == &t; });
  if (it != active_.end()) active_.erase(it);
}

}  // namespace ss
