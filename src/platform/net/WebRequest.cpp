/*
 * Gives callers a handle on one HTTP request whose state lives in a shared WebTransfer. The
 * setters work only while the transfer is Unsent; Send then checks that it may go out and hands it
 * to the runtime's WebRequestSystem. The getters read results straight from the same transfer. A
 * request goes out once, and destroying or overwriting its handle aborts it.
 */
#include "platform/net/WebRequest.h"

#include <algorithm>
#include <atomic>
#include <cctype>

#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/core/Runtime.h"
#include "platform/net/WebRequestSystem.h"
#include "platform/net/WebTransfer.h"

namespace ss {

namespace {

// One switch for the whole process. Send reads it as a request goes out, so turning it on does not
// stop transfers already started.
std::atomic<bool> gLoopbackOnly{false};

// "127." followed by three more decimal parts.
bool IsLoopbackIpv4(std::string_view host) {
  if (!host.starts_with("127.")) return false;
  int parts = 0;
  size_t digits = 0;
  for (char c : host) {
    if (c == '.') {
      if (digits == 0 && parts > 0) return false;
      ++parts;
      digits = 0;
    } else if (std::isdigit(static_cast<unsigned char>(c)) && digits < 3) {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0;
}

// A header name is a token: letters, digits and a few marks, nothing that ends the line.
bool IsToken(std::string_view s) {
  static constexpr std::string_view marks = "!#$%&'*+-.^_`|~";
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || marks.find(c) != std::string_view::npos;
  });
}

// Refuses control characters, above all the carriage return and line feed that would end the
// header line and begin another. Tab, bytes from 0x80 up and an empty value pass.
bool IsHeaderValue(std::string_view s) {
  return std::none_of(s.begin(), s.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && u != '\t') || u == 0x7f;
  });
}

// Capitals only, from 1 to 32 of them: "GET" passes, "get" is refused and not converted.
bool IsMethod(std::string_view s) {
  return !s.empty() && s.size() <= 32 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

WebRequest::WebRequest() : t_(std::make_shared<WebTransfer>()) {}

// Goes through the setters, so a malformed method is logged and the transfer's default stays.
WebRequest::WebRequest(std::string url, std::string method) : WebRequest() {
  SetUrl(std::move(url));
  SetMethod(std::move(method));
}

WebRequest::~WebRequest() {
  Abort();
}

// The moved-from request gets a new, unsent transfer, so t_ is not left null and the other methods
// can use it unchecked. The transfer itself stays the same object, so a running one carries on.
WebRequest::WebRequest(WebRequest&& other) noexcept
    : t_(std::exchange(other.t_, std::make_shared<WebTransfer>())) {}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
  // Without this test, assigning a request to itself would abort it.
  if (this != &other) {
    Abort();
    t_ = std::exchange(other.t_, std::make_shared<WebTransfer>());
  }
  return *this;
}

// The gate each setter passes first. Once the phase leaves Unsent a change is logged and dropped,
// and the transfer keeps its values.
bool WebRequest::Editable(const char* what) const {
  if (t_->phase == WebTransfer::Phase::Unsent) return true;
  Log::Warning(std::string("WebRequest: ") + what + " cannot change once the request is sent");
  return false;
}

void WebRequest::SetUrl(std::string url) {
  if (Editable("the address")) t_->url = std::move(url);
}
const std::string& WebRequest::url() const {
  return t_->url;
}

void WebRequest::SetMethod(std::string method) {
  if (!Editable("the method")) return;
  if (!IsMethod(method)) {
    Log::Warning("WebRequest: method refused, it stays " + t_->method + ": " + method);
    return;
  }
  t_->method = std::move(method);
}
const std::string& WebRequest::method() const {
  return t_->method;
}

void WebRequest::SetBody(std::string bytes, std::string_view contentType) {
  if (!Editable("the body")) return;
  t_->body = std::move(bytes);
  // Set for zero bytes too, which tells an empty body from no body.
  t_->hasBody = true;
  // An empty contentType leaves any Content-Type header set earlier as it was.
  if (!contentType.empty()) SetRequestHeader("Content-Type", std::string(contentType));
}
const std::string& WebRequest::body() const {
  return t_->body;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
  if (!Editable("headers")) return;
  // The value is not logged: it may be a credential.
  if (!IsToken(name)) {
    Log::Warning("WebRequest: header refused, its name is not a plain token");
    return;
  }
  if (!IsHeaderValue(value)) {
    Log::Warning("WebRequest: header refused, its value holds control characters: " + name);
    return;
  }
  auto& headers = t_->requestHeaders;
  // Names match whatever their case, so setting "content-type" after "Content-Type" replaces that
  // entry, spelling included, and keeps its place. The list therefore holds a name once.
  auto it = std::find_if(headers.begin(), headers.end(),
                         [&](const Header& h) { return EqualsIgnoringCase(h.first, name); });
  if (it != headers.end())
    *it = {std::move(name), std::move(value)};
  else
    headers.emplace_back(std::move(name), std::move(value));
}

std::optional<std::string> WebRequest::GetRequestHeader(std::string_view name) const {
  for (auto& [n, v] : t_->requestHeaders)
    if (EqualsIgnoringCase(n, name)) return v;
  return std::nullopt;
}
const std::vector<WebRequest::Header>& WebRequest::requestHeaders() const {
  return t_->requestHeaders;
}

void WebRequest::SetTimeout(float seconds) {
  if (Editable("the time-out")) t_->timeout = seconds;
}
float WebRequest::timeout() const {
  return t_->timeout;
}

void WebRequest::SetMaxBodyBytes(size_t bytes) {
  if (Editable("the body limit")) t_->maxBodyBytes = bytes;
}

// A refusal here is reported through the request: the phase goes straight to Done with
// ConnectionError and a text in error(). Such a request counts as sent and cannot be tried again;
// a new one is needed.
void WebRequest::Send() {
  if (t_->phase != WebTransfer::Phase::Unsent) {
    Log::Warning("WebRequest: Send called again; a request is sent once");
    return;
  }
  Runtime* runtime = Runtime::Current();
  if (!runtime) {
    t_->phase = WebTransfer::Phase::Done;
    t_->result = Result::ConnectionError;
    t_->error = "No engine is running";
    return;
  }
  if (gLoopbackOnly && !IsLoopbackUrl(t_->url)) {
    t_->phase = WebTransfer::Phase::Done;
    t_->result = Result::ConnectionError;
    t_->error = "Only this machine may be reached";
    Log::Warning("WebRequest: " + t_->url + " refused: only this machine may be reached");
    return;
  }
  WebRequestSystem::For(*runtime).Start(t_);
}

void WebRequest::SetLoopbackOnly(bool on) {
  gLoopbackOnly = on;
}

bool WebRequest::loopbackOnly() {
  return gLoopbackOnly;
}

bool WebRequest::IsLoopbackUrl(std::string_view url) {
  const size_t scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  std::string_view rest = url.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
  std::string host;
  if (rest.starts_with('[')) {
    // An IPv6 host has colons of its own, so it is cut at its bracket: "[::1]:8080" gives "[::1]".
    const size_t close = rest.find(']');
    if (close == std::string_view::npos) return false;
    host = std::string(rest.substr(0, close + 1));
  } else {
    host = std::string(rest.substr(0, rest.find(':')));
  }
  host = Lower(host);
  return host == "localhost" || host == "[::1]" || IsLoopbackIpv4(host);
}

void WebRequest::Abort() {
  // Does nothing while the transfer has no system, so the destructor can call it on a request that
  // was not sent.
  if (t_ && t_->system) t_->system->Abort(*t_, "Request aborted");
}

bool WebRequest::sent() const {
  return t_->phase != WebTransfer::Phase::Unsent;
}
bool WebRequest::isDone() const {
  return t_->phase == WebTransfer::Phase::Done;
}
WebRequest::Result WebRequest::result() const {
  return t_->result;
}

// Gives 1 for any finished request, failed ones included, and 0 while the expected size is
// unknown. Otherwise 50 of 200 bytes give 0.25, and more bytes than expected are held at 1.
float WebRequest::downloadProgress() const {
  if (isDone()) return 1;
  if (t_->expectedBytes <= 0) return 0;
  return std::min(1.0f, static_cast<float>(static_cast<double>(t_->data.size()) /
                                           static_cast<double>(t_->expectedBytes)));
}

long WebRequest::responseCode() const {
  return t_->responseCode;
}
const std::vector<WebRequest::Header>& WebRequest::responseHeaders() const {
  return t_->responseHeaders;
}

// Joins repeated headers in the order they came: values "a" and "b" give "a, b". A header with an
// empty value gives an empty string, a missing one gives nullopt.
std::optional<std::string> WebRequest::GetResponseHeader(std::string_view name) const {
  std::optional<std::string> out;
  for (auto& [n, v] : t_->responseHeaders) {
    if (!EqualsIgnoringCase(n, name)) continue;
    out = out ? *out + ", " + v : v;
  }
  return out;
}

const std::string& WebRequest::error() const {
  return t_->error;
}
std::span<const unsigned char> WebRequest::data() const {
  // A view into the transfer's buffer, not a copy: it must not be used after that buffer changes
  // or the request is gone.
  return {reinterpret_cast<const unsigned char*>(t_->data.data()), t_->data.size()};
}
const std::string& WebRequest::text() const {
  return t_->data;
}
size_t WebRequest::downloadedBytes() const {
  return t_->data.size();
}

}  // namespace ss
