#include "services/Http.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/base/Utf8.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/net/WebRequest.h"
#include "ui/DebugEx.h"

namespace ss {

SS_COMPONENT(Http);

namespace {

struct HttpState {
  HttpState() { requests.reserve(16); }
  Ref<Http> instance;
  std::vector<std::shared_ptr<Http::Request>> requests;
};

HttpState& CurrentHttpState() {
  return Runtime::Get().State<HttpState>();
}

// The log keeps the first part of a long body; the handler always gets all of it.
constexpr size_t kLoggedBodyBytes = 16 * 1024;

bool IsCredentialHeader(std::string_view name) {
  const std::string lower = Lower(name);
  return lower == "authorization" || lower == "proxy-authorization" || lower == "cookie" ||
         lower == "set-cookie" || lower == "x-api-key";
}

std::string Listing(const Http::Header& header) {
  Http::Header shown = header;
  for (auto& [name, value] : shown)
    if (IsCredentialHeader(name)) value = "(hidden)";
  return DebugEx::GetStringDebug(shown);
}

std::string Listing(const std::vector<WebRequest::Header>& headers) {
  Http::Header merged;
  for (auto& [name, value] : headers) {
    auto [it, fresh] = merged.emplace(name, value);
    if (!fresh) it->second += ", " + value;
  }
  return Listing(merged);
}

// "https://user:secret@host/path" is logged as "https://***@host/path".
std::string ShownUrl(const std::string& url) {
  size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  size_t hostStart = scheme + 3;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  size_t at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
  if (at == std::string::npos || at < hostStart) return url;
  return url.substr(0, hostStart) + "***" + url.substr(at);
}

// Control characters from the network are not written to the log as they are.
std::string ShownBody(const std::string& text) {
  std::string out = text.substr(0, kLoggedBodyBytes);
  for (char& c : out) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n' && c != '\r' && c != '\t') || u == 0x7f) c = '?';
  }
  if (text.size() > kLoggedBodyBytes)
    out += "... (" + std::to_string(text.size() - kLoggedBodyBytes) + " more bytes)";
  return out;
}

template <class F, class... Args>
void CallHandler(const F& handler, Args&&... args) {
  if (!handler) return;
  try {
    handler(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    Log::Error(std::string("Http: a handler failed: ") + e.what());
  } catch (...) {
    Log::Error("Http: a handler failed");
  }
}

void Forget(HttpState& state, const std::shared_ptr<Http::Request>& request) {
  auto& list = state.requests;
  list.erase(std::remove(list.begin(), list.end(), request), list.end());
}

// A task stopped early (its component destroyed or deactivated) still leaves the list, and
// its handler still runs once, with the failure; not while the whole game is torn down.
struct ForgetOnExit {
  HttpState& state;
  std::shared_ptr<Http::Request> request;
  bool answered = false;
  ~ForgetOnExit() {
    Forget(state, request);
    if (answered || Runtime::Get().tearingDown()) return;
    request->status = Http::Status::NetworkError;
    Log::Warning("Http: the request to " + ShownUrl(request->url) + " stopped before it ended");
    CallHandler(request->onCompleted, Http::Status::NetworkError, std::optional<std::string>());
  }
};

}  // namespace

void Http::DownloadText(const std::string& url, std::optional<std::string> postdata,
                        std::optional<Header> header, CompletedHandler onCompleted,
                        ProgressHandler onProgress, int timeout, int efforts) {
  Request request;
  request.url = url;
  request.postData = std::move(postdata);
  request.header = std::move(header);
  request.onCompleted = std::move(onCompleted);
  request.onProgress = std::move(onProgress);
  request.timeout = timeout;
  request.efforts = efforts;
  Ref<Http> self = Instance();
  auto shared = std::make_shared<Request>(std::move(request));
  CurrentHttpState().requests.push_back(shared);
  if (self && self->StartRoutine(self->Download(shared))) return;
  // Either the task ended before its first wait (answered already), or it could not start
  // (the object inactive or being destroyed): then it fails here, once.
  if (shared->status != Status::Ready) return;
  Forget(CurrentHttpState(), shared);
  shared->status = Status::NetworkError;
  Log::Warning("Http: the request to " + ShownUrl(shared->url) +
               " could not start (the Http object is inactive or being destroyed)");
  CallHandler(shared->onCompleted, Status::NetworkError, std::optional<std::string>());
}

void Http::DownloadText(const std::string& url, std::optional<std::string> postdata,
                        std::optional<Header> header, TextHandler onCompleted,
                        ProgressHandler onProgress, int timeout, int efforts) {
  DownloadText(
      url, std::move(postdata), std::move(header),
      CompletedHandler([handler = std::move(onCompleted)](Status, std::optional<std::string> text) {
        if (handler) handler(std::move(text));
      }),
      std::move(onProgress), timeout, efforts);
}

void Http::DownloadText(const std::string& url, TextHandler onCompleted, int timeout, int efforts) {
  DownloadText(url, std::nullopt, std::nullopt, std::move(onCompleted), ProgressHandler(), timeout,
               efforts);
}

void Http::DownloadText(const std::string& url, std::string postdata, TextHandler onCompleted,
                        int timeout, int efforts) {
  DownloadText(url, std::optional<std::string>(std::move(postdata)), std::nullopt,
               std::move(onCompleted), ProgressHandler(), timeout, efforts);
}

Ref<Http> Http::Instance() {
  HttpState& state = CurrentHttpState();
  if (!state.instance) {
    // Awake registers the new component as the instance.
    Ref<Http> made = GameObject::Host()->AddComponent<Http>();
    if (!state.instance) state.instance = made;
  }
  // Requests outlive scene loads, so the object running them does too.
  if (state.instance) state.instance->gameObject().DontDestroyOnLoad();
  return state.instance;
}

const std::vector<std::shared_ptr<Http::Request>>& Http::requests() {
  return CurrentHttpState().requests;
}

void Http::Awake() {
  CurrentHttpState().instance = Ref<Http>(this);
}

Routine Http::Download(std::shared_ptr<Request> request) {
  ForgetOnExit forget{CurrentHttpState(), request};
  for (;;) {
    WebRequest web(request->url);
    web.SetMaxBodyBytes(kMaxTextBytes);
    if (request->postData) {
      web.SetMethod("POST");
      web.SetBody(*request->postData, "application/json");
    }
    web.SetRequestHeader("Accept", "*/*");
    web.SetRequestHeader("Cache-Control", "no-cache, no-store, must-revalidate");
    if (request->header)
      for (auto& [name, value] : *request->header) web.SetRequestHeader(name, value);

    const std::string shownUrl = ShownUrl(request->url);
    std::string line = "\n" + web.method() + " " + shownUrl;
    if (request->header) line += "\nHeader: " + Listing(*request->header);
    if (request->postData) line += "\nPostData:" + ShownBody(*request->postData);
    Log::Info(line + "\n");

    const double start = Time::time();
    request->status = Status::Downloading;
    web.Send();
    while (!web.isDone()) {
      CallHandler(request->onProgress, web.downloadProgress());
      if (request->timeout > 0 && Time::time() - start > request->timeout) break;
      co_await NextFrame{};
    }

    // A body cut short by a broken connection is no success, whatever the status said.
    const bool ok =
        web.isDone() && web.result() == WebRequest::Result::Success && web.responseCode() == 200;
    const std::string text = utf8::DecodeText(web.text());
    std::string outcome = "\nDownloaded " + std::to_string(web.downloadedBytes()) + " Bytes from " +
                          web.method() + " " + shownUrl +
                          "\nHeader: " + Listing(web.responseHeaders()) + "\nError: ";
    if (!web.isDone())
      outcome += "Timed out after " + std::to_string(request->timeout) + " s";
    else if (!web.error().empty())
      outcome += web.error();
    else if (!ok)
      outcome += "Status " + std::to_string(web.responseCode()) + " is not 200";
    else
      outcome += "No error";
    outcome += "\n" + ShownBody(text) + "\n";
    if (ok)
      Log::Info(outcome);
    else
      Log::Warning(outcome);

    if (ok) {
      Forget(CurrentHttpState(), request);
      request->efforts = 0;
      request->status = Status::Done;
      forget.answered = true;
      CallHandler(request->onCompleted, Status::Done, std::optional<std::string>(text));
      co_return;
    }
    request->status = web.result() == WebRequest::Result::ProtocolError ? Status::ServerError
                                                                        : Status::NetworkError;
    // A timed-out transfer is given up for good: it is not read afterwards.
    web.Abort();
    if (request->efforts > 1) {
      --request->efforts;
      co_await WaitSeconds{1};
      continue;
    }
    Forget(CurrentHttpState(), request);
    forget.answered = true;
    CallHandler(request->onCompleted, request->status, std::optional<std::string>());
    co_return;
  }
}

}  // namespace ss
