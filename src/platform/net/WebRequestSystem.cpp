/*
 * Drives curl's multi interface from the frame loop, so transfers move on without blocking. Start
 * sets up an easy handle from a WebTransfer and joins it to multi_; BeginFrame then lets curl
 * work, and during that call OnHeader and OnBody write what arrives straight into the WebTransfer.
 * Finish turns curl's verdict into a result, while BeginFrame itself ends late requests. Success
 * and failure alike end in Release, which frees the curl handles and takes the transfer off
 * active_. Curl holds raw pointers into the WebTransfer, and the shared pointer in active_ keeps
 * it alive for as long as curl may use them.
 */
#include "platform/net/WebRequestSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Strings.h"
#include "platform/net/WebTransfer.h"

namespace ss {

namespace {

// The local static runs its initializer on the first call only, so a failed start is logged once
// and not tried again.
void InitCurlOnce() {
  // Process-wide and never undone: curl keeps its TLS set-up for every later Runtime.
  static const bool ready = [] {
    CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK)
      Log::Error(std::string("Web requests: curl could not start: ") + curl_easy_strerror(code));
    return code == CURLE_OK;
  }();
  (void)ready;
}

bool HasHeader(const WebTransfer& t, std::string_view name) {
  return std::any_of(
      t.requestHeaders.begin(), t.requestHeaders.end(),
      [&](const WebRequest::Header& h) { return EqualsIgnoringCase(h.first, name); });
}

// Returning n tells curl the piece was taken; the error value makes curl end the transfer, and
// bodyTooLarge lets Finish tell this case from a network failure. Pieces stored earlier stay in
// data.
size_t OnBody(char* bytes, size_t size, size_t count, void* user) {
  auto& t = *static_cast<WebTransfer*>(user);
  size_t n = size * count;
  // Compares with the room left, because data.size() + n could overflow, and the min keeps the
  // unsigned subtraction from wrapping. With a limit of 100 and 90 bytes stored, a piece of 10
  // fits and one of 11 is refused.
  if (n > t.maxBodyBytes - std::min(t.maxBodyBytes, t.data.size())) {
    t.bodyTooLarge = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t.data.append(bytes, n);
  return n;
}

// The absolute address `location` names, read against the address being fetched; empty when
// it is no address.
std::string ResolveLocation(CURL* easy, std::string_view location) {
  const char* current = nullptr;
  curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
  CURLU* url = curl_url();
  std::string out;
  char* resolved = nullptr;
  if (url && current && curl_url_set(url, CURLUPART_URL, current, 0) == CURLUE_OK &&
      curl_url_set(url, CURLUPART_URL, std::string(location).c_str(), CURLU_NON_SUPPORT_SCHEME) ==
          CURLUE_OK &&
      curl_url_get(url, CURLUPART_URL, &resolved, 0) == CURLUE_OK)
    out = resolved;
  // Both calls accept null, so the failure paths need no branches. `current` belongs to the easy
  // handle and must not be freed here.
  curl_free(resolved);
  curl_url_cleanup(url);
  return out;
}

// A run kept on this machine checks every hop: a redirect to another host ends the transfer
// before curl looks the host up.
bool RedirectAllowed(WebTransfer& t, std::string_view location) {
  if (!WebRequest::loopbackOnly() || location.empty()) return true;
  const size_t code = t.statusLine.find(' ');
  // Only a 3xx status makes Location a redirect. In "HTTP/1.1 302 Found" the character after the
  // first space is "3"; a 201 may carry Location too and passes.
  if (code == std::string::npos || t.statusLine.compare(code + 1, 1, "3") != 0) return true;
  std::string target = ResolveLocation(static_cast<CURL*>(t.easy), location);
  // Schemes other than http(s) are refused by curl itself (CURLOPT_REDIR_PROTOCOLS_STR).
  std::string scheme = target.substr(0, target.find(':'));
  scheme = Lower(scheme);
  const bool web = scheme == "http" || scheme == "https";
  if (!target.empty() && (!web || WebRequest::IsLoopbackUrl(target))) return true;
  // Finish takes a non-empty redirectRefused as the sign of a refusal. The raw location stands in
  // when nothing could be resolved; it is not empty, as that case returned above.
  t.redirectRefused = target.empty() ? std::string(location) : target;
  return false;
}

// Curl calls this once per header line, and a return value other than n ends the transfer. The
// status line comes first, so RedirectAllowed can rely on statusLine belonging to the same
// response as the Location it judges.
size_t OnHeader(char* bytes, size_t size, size_t count, void* user) {
  auto& t = *static_cast<WebTransfer*>(user);
  size_t n = size * count;
  std::string_view line = Trim(std::string_view(bytes, n));
  if (line.starts_with("HTTP/")) {
    // A new response begins (after a redirect or an interim "100 Continue").
    t.statusLine = std::string(line);
    t.responseHeaders.clear();
  } else if (auto colon = line.find(':'); colon != std::string_view::npos && colon > 0) {
    std::string_view name = Trim(line.substr(0, colon));
    std::string_view value = Trim(line.substr(colon + 1));
    if (EqualsIgnoringCase(name, "Location") && !RedirectAllowed(t, value)) return 0;
    t.responseHeaders.emplace_back(std::string(name), std::string(value));
  }
  return n;
}

}  // namespace

WebRequestSystem::WebRequestSystem(Runtime& runtime) : runtime_(runtime) {
  InitCurlOnce();
  multi_ = curl_multi_init();
  if (!multi_) Log::Error("Web requests: curl could not make its transfer set");
}

// The transfers go first: Release takes their easy handles out of multi_, which must still exist
// then.
WebRequestSystem::~WebRequestSystem() {
  AbortAll();
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequestSystem::Start(const std::shared_ptr<WebTransfer>& transfer) {
  WebTransfer& t = *transfer;
  CURL* easy = multi_ ? curl_easy_init() : nullptr;
  if (!easy) {
    Fail(t, WebRequest::Result::ConnectionError, "Web requests are not available");
    return;
  }
  t.easy = easy;
  // Curl writes its message into this storage, so the string must not be resized or reassigned
  // until the easy handle is freed.
  t.errorBuffer.assign(CURL_ERROR_SIZE, '\0');
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer.data());
  curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
  // Addresses may come from downloaded settings: nothing but http(s), also after a redirect.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  // A proxy from the environment would carry even a request for this machine to another host.
  if (WebRequest::loopbackOnly()) curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 32L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Springshot/" SPRINGSHOT_VERSION);
  // The time-out is ours, on the Runtime's clock; curl keeps only its own generous connect limit.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 0L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);

  if (t.hasBody || t.method == "POST") {
    // The explicit size lets the body hold zero bytes. Curl does not copy POSTFIELDS, so t.body
    // must stay unchanged while the request runs.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.body.data());
    // POSTFIELDS makes the request a POST; this swaps only the verb, as for a PUT with a body.
    if (t.method != "POST") curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  } else if (t.method == "HEAD") {
    // NOBODY also tells curl to expect no body; changing just the verb to HEAD would leave it
    // waiting for one.
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (t.method != "GET") {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, t.method.c_str());
  }

  curl_slist* list = nullptr;
  auto add = [&](const std::string& line) {
    // A failed append returns null and leaves the old list intact, so the head is replaced only on
    // success.
    if (curl_slist* grown = curl_slist_append(list, line.c_str())) list = grown;
  };
  // To curl, "Name:" with nothing after it means leaving that header out, hence the semicolon form
  // for empty values. The "Expect:" line below uses that very meaning.
  for (auto& [name, value] : t.requestHeaders)
    add(value.empty() ? name + ";" : name + ": " + value);  // "Name;" sends an empty value
  if (t.hasBody && !HasHeader(t, "Content-Type")) add("Content-Type: application/octet-stream");
  // Without this curl holds larger bodies back for a "100 Continue" some servers never send.
  if (!HasHeader(t, "Expect")) add("Expect:");
  // Curl keeps only a pointer to the list, so the transfer owns it until Release.
  t.headerList = list;
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);

  t.system = this;
  t.phase = WebTransfer::Phase::Running;
  t.startTime = runtime_.time().unscaledTime;
  // Listed before curl gets the handle, so that a failure on the next line can undo it through
  // Fail, Release and Forget.
  active_.push_back(transfer);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK)
    Fail(t, WebRequest::Result::ConnectionError, "The request could not be started");
}

void WebRequestSystem::BeginFrame() {
  // This also covers a null multi_, since Start lists nothing without one.
  if (active_.empty()) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);

  // Messages are read out first: removing a handle invalidates the message it came with.
  ended_.clear();
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    char* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    ended_.emplace_back(reinterpret_cast<WebTransfer*>(priv), static_cast<int>(msg->data.result));
  }
  // The raw pointers are still good here: active_ holds each transfer until its own Finish.
  for (auto& [t, code] : ended_)
    if (t && t->system == this) Finish(*t, code);
  ended_.clear();

  // A copy: a transfer that times out leaves active_ while the list is walked.
  const double now = runtime_.time().unscaledTime;
  still_.assign(active_.begin(), active_.end());
  for (auto& t : still_) {
    if (t->system != this) continue;
    curl_off_t length = -1;
    if (curl_easy_getinfo(static_cast<CURL*>(t->easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T,
                          &length) == CURLE_OK)
      t->expectedBytes = length;
    // Started at 10.0 with a time-out of 5, a request ends in the first frame whose time is 15.0
    // or later. Finished transfers were handled above, so a response completed in this same frame
    // wins over the time-out.
    if (t->timeout > 0 && now - t->startTime >= t->timeout)
      Fail(*t, WebRequest::Result::ConnectionError, "Request timeout");
  }
  still_.clear();
}

void WebRequestSystem::Finish(WebTransfer& t, int curlCode) {
  long status = 0;
  // Must be read before Fail or Release, which free the easy handle.
  curl_easy_getinfo(static_cast<CURL*>(t.easy), CURLINFO_RESPONSE_CODE, &status);
  t.responseCode = status;
  // Curl reports an error status such as 404 as CURLE_OK, so the status decides here. Our own
  // refusals are tested before the general case, because curl reports them merely as a failed
  // write.
  if (curlCode == CURLE_OK) {
    if (status >= 400) {
      Fail(t, WebRequest::Result::ProtocolError,
           t.statusLine.empty() ? "HTTP error " + std::to_string(status) : t.statusLine);
    } else {
      t.result = WebRequest::Result::Success;
      t.error.clear();
      Release(t);
    }
  } else if (!t.redirectRefused.empty()) {
    Log::Warning("WebRequest: " + t.url + " redirects to " + t.redirectRefused +
                 ", refused: only this machine may be reached");
    Fail(t, WebRequest::Result::ConnectionError,
         "Redirect to " + t.redirectRefused + " refused: only this machine may be reached");
  } else if (t.bodyTooLarge) {
    Fail(t, WebRequest::Result::DataProcessingError,
         "Response body larger than " + std::to_string(t.maxBodyBytes) + " bytes");
  } else {
    // The buffer starts zeroed, so it reads as empty when curl wrote no details, and the generic
    // text for the code is used instead.
    std::string detail = t.errorBuffer.c_str();
    Fail(t, WebRequest::Result::ConnectionError,
         detail.empty() ? curl_easy_strerror(static_cast<CURLcode>(curlCode)) : detail);
  }
}

// The order matters: the handle leaves multi_ before it is freed, and the header list goes after
// the handle that points to it. Forget comes last because it may destroy t, so callers must not
// touch t afterwards unless they hold a reference.
void WebRequestSystem::Release(WebTransfer& t) {
  if (t.easy) {
    if (multi_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(t.easy));
    curl_easy_cleanup(static_cast<CURL*>(t.easy));
    t.easy = nullptr;
  }
  if (t.headerList) {
    curl_slist_free_all(static_cast<curl_slist*>(t.headerList));
    t.headerList = nullptr;
  }
  Forget(t);
}

}  // namespace ss
