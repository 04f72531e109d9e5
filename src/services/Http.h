// Downloads small text documents (the remote configuration, the cross-promotion list).
//
// Every call returns at once and starts a task on the Http component, which the engine
// resumes once per frame on the main thread. The task makes one or more attempts; when the
// request ends, its completion handler runs once with the status and, on success, the body
// read as UTF-8 without a byte-order mark. There is no cache and no limit on how many run at
// once. Only a 200 counts as success; anything else ends as ServerError (the server answered
// with an error status) or NetworkError (no answer, a time-out, or any other status), with no
// text. The text-only handlers run in every outcome too; absent text means it failed.
//
//   Http::DownloadText(url, [](std::optional<std::string> text) { if (text) Use(*text); });
//
// Each attempt sends "Accept: */*" and "Cache-Control: no-cache, no-store, must-revalidate",
// then the caller's headers (which may replace those two); a body makes it a POST of
// "application/json". A time-out counts game time from the start of the attempt; a failed
// attempt with attempts left waits 1 second of game time before the next. Both the request
// and its outcome are logged; values of credential headers and the user part of an address
// are hidden, and a very long body is cut in the log.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ss {

class Http : public Component {
 public:
  enum class Status { Ready = 0, Downloading = 1, Done = 2, NetworkError = 3, ServerError = 4 };

  // The largest body a text download takes; a larger one fails as a NetworkError, logged
  // with the reason.
  static constexpr size_t kMaxTextBytes = 2u << 20;

  using Header = std::map<std::string, std::string>;
  using CompletedHandler = std::function<void(Status, std::optional<std::string>)>;
  using TextHandler = std::function<void(std::optional<std::string>)>;
  using ProgressHandler = std::function<void(float)>;

  struct Request {
    Status status = Status::Ready;
    int timeout = 0;      // seconds of game time per attempt; 0 or less: no limit
    int efforts = 1;      // attempts allowed; at least one is always made
    bool queued = false;  // carried for completeness: nothing sets it and it changes nothing
    std::string url;
    std::optional<std::string> postData;  // present: a POST with this body
    std::optional<Header> header;         // extra request headers
    CompletedHandler onCompleted;
    ProgressHandler onProgress;  // 0 to 1, every frame while an attempt waits
  };

  // The full form.
  static void DownloadText(const std::string& url, std::optional<std::string> postdata,
                           std::optional<Header> header, CompletedHandler onCompleted,
                           ProgressHandler onProgress, int timeout = 0, int efforts = 1);
  // The same with a handler that receives only the text.
  static void DownloadText(const std::string& url, std::optional<std::string> postdata,
                           std::optional<Header> header, TextHandler onCompleted,
                           ProgressHandler onProgress, int timeout = 0, int efforts = 1);
  // GET.
  static void DownloadText(const std::string& url, TextHandler onCompleted, int timeout = 0,
                           int efforts = 1);
  // POST of `postdata`.
  static void DownloadText(const std::string& url, std::string postdata, TextHandler onCompleted,
                           int timeout = 0, int efforts = 1);

  // The component that runs the tasks: made on the game manager's object when there is none.
  static Ref<Http> Instance();
  // The requests under way, in the order they were made.
  static const std::vector<std::shared_ptr<Request>>& requests();

 protected:
  void Awake() override;

 private:
  Routine Download(std::shared_ptr<Request> request);
};

}  // namespace ss
