// WebRequestSystem for the browser build: every request goes through the browser's fetch
// (emscripten's fetch API, an XMLHttpRequest underneath) instead of curl, behind the same
// WebRequest interface and with the same limits: the time-out counts the Runtime's unscaled
// time, and a body larger than the request's limit ends it with DataProcessingError as soon as
// the browser reports that much. The browser follows redirects itself and keeps to its own
// rules for other origins; WebRequest still refuses every host but this machine at Send when
// only loopback may be reached. The browser's callbacks only note what happened; the request
// is finished at the start of the next frame, as on the desktop.
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>

#include "platform/base/Log.h"
#include "platform/net/WebRequestSystem.h"
#include "platform/net/WebTransfer.h"

namespace ss {

namespace {

// What the browser said about a request, kept until the next frame.
enum class Outcome { None, Success, Error, TooLarge };

struct FetchState {
  emscripten_fetch_t* fetch = nullptr;
  Outcome outcome = Outcome::None;
  std::vector<std::string> headerStrings;  // the request's headers, alive while it runs
  std::vector<const char*> headerPointers;
};

FetchState* StateOf(WebTransfer& t) {
  return static_cast<FetchState*>(t.headerList);
}

WebTransfer* TransferOf(emscripten_fetch_t* fetch) {
  return static_cast<WebTransfer*>(fetch->userData);
}

void OnSuccess(emscripten_fetch_t* fetch) {
  if (WebTransfer* t = TransferOf(fetch)) StateOf(*t)->outcome = Outcome::Success;
}

void OnError(emscripten_fetch_t* fetch) {
  if (WebTransfer* t = TransferOf(fetch))
    if (StateOf(*t)->outcome == Outcome::None) StateOf(*t)->outcome = Outcome::Error;
}

void OnProgress(emscripten_fetch_t* fetch) {
  WebTransfer* t = TransferOf(fetch);
  if (!t) return;
  if (fetch->totalBytes > 0) t->expectedBytes = static_cast<int64_t>(fetch->totalBytes);
  const uint64_t received = fetch->dataOffset + fetch->numBytes;
  if (received > t->maxBodyBytes || (fetch->totalBytes > 0 && fetch->totalBytes > t->maxBodyBytes))
    StateOf(*t)->outcome = Outcome::TooLarge;
}

// The response's headers as "Name: value" lines, in the order the browser gives them.
void ReadResponseHeaders(emscripten_fetch_t* fetch, WebTransfer& t) {
  t.responseHeaders.clear();
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return;
  std::string raw(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, raw.data(), raw.size());
  char** pairs = emscripten_fetch_unpack_response_headers(raw.c_str());
  if (!pairs) return;
  for (char** p = pairs; p[0] && p[1]; p += 2) t.responseHeaders.emplace_back(p[0], p[1]);
  emscripten_fetch_free_unpacked_response_headers(pairs);
}

}  // namespace

WebRequestSystem::WebRequestSystem(Runtime& runtime) : runtime_(runtime) {}

WebRequestSystem::~WebRequestSystem() {
  AbortAll();
}

void WebRequestSystem::Start(const std::shared_ptr<WebTransfer>& transfer) {
  WebTransfer& t = *transfer;
  if (t.method.size() >= sizeof(emscripten_fetch_attr_t{}.requestMethod)) {
    Fail(t, WebRequest::Result::ConnectionError, "Request method too long: " + t.method);
    return;
  }
  auto* state = new FetchState;
  t.headerList = state;
  bool typed = false;
  for (const auto& [name, value] : t.requestHeaders) {
    state->headerStrings.push_back(name);
    state->headerStrings.push_back(value);
    if (strcasecmp(name.c_str(), "Content-Type") == 0) typed = true;
  }
  if (t.hasBody && !typed) {
    state->headerStrings.push_back("Content-Type");
    state->headerStrings.push_back("application/octet-stream");
  }
  for (const std::string& s : state->headerStrings) state->headerPointers.push_back(s.c_str());
  state->headerPointers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, t.method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = OnSuccess;
  attr.onerror = OnError;
  attr.onprogress = OnProgress;
  attr.userData = &t;
  attr.requestHeaders = state->headerPointers.data();
  attr.timeoutMSecs = 0;  // the time-out is ours, on the Runtime's clock
  if (t.hasBody) {
    attr.requestData = t.body.data();
    attr.requestDataSize = t.body.size();
  }
  t.system = this;
  t.phase = WebTransfer::Phase::Running;
  t.startTime = runtime_.time().unscaledTime;
  active_.push_back(transfer);
  state->fetch = emscripten_fetch(&attr, t.url.c_str());
  t.easy = state->fetch;
  if (!state->fetch)
    Fail(t, WebRequest::Result::ConnectionError, "The request could not be started");
}

void WebRequestSystem::BeginFrame() {
  if (active_.empty()) return;
  const double now = runtime_.time().unscaledTime;
  // A copy: a request that ends leaves active_ while the list is walked.
  still_.assign(active_.begin(), active_.end());
  for (auto& t : still_) {
    if (t->system != this) continue;
    FetchState* state = StateOf(*t);
    switch (state->outcome) {
      case Outcome::Success:
        Finish(*t, 0);
        break;
      case Outcome::Error:
        Finish(*t, 1);
        break;
      case Outcome::TooLarge:
        Fail(*t, WebRequest::Result::DataProcessingError,
             "Response body larger than " + std::to_string(t->maxBodyBytes) + " bytes");
        break;
      case Outcome::None:
        if (t->timeout > 0 && now - t->startTime >= t->timeout)
          Fail(*t, WebRequest::Result::ConnectionError, "Request timeout");
        break;
    }
  }
  still_.clear();
}

void WebRequestSystem::Finish(WebTransfer& t, int failed) {
  auto* fetch = static_cast<emscripten_fetch_t*>(t.easy);
  t.responseCode = fetch->status;
  t.statusLine = "HTTP " + std::to_string(fetch->status) + " " + fetch->statusText;
  ReadResponseHeaders(fetch, t);
  if (fetch->data && fetch->numBytes > 0) t.data.assign(fetch->data, fetch->numBytes);
  if (t.data.size() > t.maxBodyBytes) {
    Fail(t, WebRequest::Result::DataProcessingError,
         "Response body larger than " + std::to_string(t.maxBodyBytes) + " bytes");
  } else if (fetch->status >= 400) {
    Fail(t, WebRequest::Result::ProtocolError, t.statusLine);
  } else if (failed || fetch->status == 0) {
    // The browser gives no reason (a refused connection, another origin's refusal, ...).
    Fail(t, WebRequest::Result::ConnectionError, "Request to " + t.url + " failed");
  } else {
    t.result = WebRequest::Result::Success;
    t.error.clear();
    Release(t);
  }
}

void WebRequestSystem::Release(WebTransfer& t) {
  if (auto* fetch = static_cast<emscripten_fetch_t*>(t.easy)) {
    // The browser's late callbacks find no request to note anything on.
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);
    t.easy = nullptr;
  }
  delete StateOf(t);
  t.headerList = nullptr;
  Forget(t);
}

}  // namespace ss
