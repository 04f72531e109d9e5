// One HTTP(S) request. Set it up, Send it, then look at it once per frame: the engine moves
// every request under way a little further at the start of each frame, on the main thread,
// without waiting for the network. Many requests may be under way at once.
//
//   WebRequest web("https://example.com/list.json");
//   web.SetRequestHeader("Accept", "application/json");
//   web.Send();
//   co_await WaitUntil{[&] { return web.isDone(); }};
//   if (web.result() == WebRequest::Result::Success) Use(web.text());
//
// Only http and https are spoken (also when following redirects), and TLS certificates and
// host names are always verified. The time-out counts the Runtime's unscaled time, so a
// paused game does not hold a request open and tests drive it with the manual clock.
// Destroying a request that is under way aborts it; so does the end of its Runtime.
//
// A run that must stay on this machine (tests, scripted runs) calls SetLoopbackOnly(true):
// from then on a request whose host is not a loopback address (127.x.x.x, localhost, [::1])
// ends at Send with ConnectionError and a warning, and nothing goes out. Every redirect hop is
// held to the same rule (a redirect to another host ends the request with ConnectionError
// before that host is looked up), and no proxy from the environment is used.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ss {

struct WebTransfer;

class WebRequest {
 public:
  enum class Result {
    InProgress,           // not sent yet, or under way
    Success,              // a response came (any status below 400)
    ConnectionError,      // no response: refused, unreachable, TLS, time-out, aborted
    ProtocolError,        // the server answered with a status of 400 or more
    DataProcessingError,  // the response was refused here (a body over the size limit)
  };
  using Header = std::pair<std::string, std::string>;

  static constexpr size_t kDefaultMaxBodyBytes = 64u << 20;

  WebRequest();
  explicit WebRequest(std::string url, std::string method = "GET");
  ~WebRequest();
  WebRequest(WebRequest&& other) noexcept;
  WebRequest& operator=(WebRequest&& other) noexcept;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Set-up; changes after Send are ignored with a warning.
  void SetUrl(std::string url);
  const std::string& url() const;
  void SetMethod(std::string method);  // "GET", "POST", "PUT", ...; upper case letters only
  const std::string& method() const;
  // The request body. A content type, when given, sets the "Content-Type" header; a body sent
  // without one goes as "application/octet-stream".
  void SetBody(std::string bytes, std::string_view contentType = {});
  const std::string& body() const;
  // Adds a header, or replaces one of the same name in any letter case. Names and values that
  // could break the request apart (line breaks, control characters) are refused and logged.
  void SetRequestHeader(std::string name, std::string value);
  std::optional<std::string> GetRequestHeader(std::string_view name) const;
  const std::vector<Header>& requestHeaders() const;
  // Seconds of unscaled time from Send to giving up; 0 or less waits as long as it takes.
  void SetTimeout(float seconds);
  float timeout() const;
  // Larger responses end the request with DataProcessingError.
  void SetMaxBodyBytes(size_t bytes);

  // Starts the request (once). A request that cannot start ends at once with an error.
  void Send();

  // For the whole process: only loopback hosts may be reached (see above).
  static void SetLoopbackOnly(bool on);
  static bool loopbackOnly();
  // Whether an http(s) address names a loopback host.
  static bool IsLoopbackUrl(std::string_view url);
  // Gives up on a request under way: it ends with ConnectionError "Request aborted".
  void Abort();

  bool sent() const;
  bool isDone() const;
  Result result() const;
  // Share of the body received, 0 to 1; 0 while its length is unknown, 1 once done.
  float downloadProgress() const;
  // The status of the final response; 0 before one arrived.
  long responseCode() const;
  // The final response's headers in arrival order (after redirects, only the last response's).
  const std::vector<Header>& responseHeaders() const;
  // The value of a response header, any letter case; repeated headers joined with ", ".
  std::optional<std::string> GetResponseHeader(std::string_view name) const;
  // Empty on success; otherwise what went wrong, as one line.
  const std::string& error() const;
  // The body as received (also for error statuses): raw bytes, and the same bytes as text.
  std::span<const unsigned char> data() const;
  const std::string& text() const;
  size_t downloadedBytes() const;

 private:
  bool Editable(const char* what) const;
  std::shared_ptr<WebTransfer> t_;
};

}  // namespace ss
