// The state of one web request, shared by the WebRequest that the caller holds and the
// WebRequestSystem that carries it while it is under way. Main thread only. Internal to
// platform/net: game code uses WebRequest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/net/WebRequest.h"

namespace ss {

class WebRequestSystem;

struct WebTransfer {
  enum class Phase { Unsent, Running, Done };

  // What is sent.
  std::string url;
  std::string method = "GET";
  std::string body;
  bool hasBody = false;
  std::vector<WebRequest::Header> requestHeaders;
  float timeout = 0;
  size_t maxBodyBytes = WebRequest::kDefaultMaxBodyBytes;

  // What came back.
  Phase phase = Phase::Unsent;
  WebRequest::Result result = WebRequest::Result::InProgress;
  long responseCode = 0;
  std::string statusLine;  // "HTTP/1.1 404 Not Found" of the latest response
  std::vector<WebRequest::Header> responseHeaders;
  std::string data;
  int64_t expectedBytes = -1;  // from the response's length, when it says
  bool bodyTooLarge = false;
  std::string redirectRefused;  // where a redirect would have led outside this machine
  std::string error;

  // Transport, while under way: the curl easy handle and its header list, kept as void* so
  // that curl's headers stay inside WebRequestSystem.cpp.
  WebRequestSystem* system = nullptr;
  void* easy = nullptr;
  void* headerList = nullptr;
  std::string errorBuffer;
  double startTime = 0;  // unscaled seconds
};

}  // namespace ss
