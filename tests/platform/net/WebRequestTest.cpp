#include "platform/net/WebRequest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "TestRuntime.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequestSystem.h"

namespace ss::test {
namespace {

// Called from the server's constructor, before the port is bound, so the handlers are in place
// before the first connection. The lambdas that block keep `self` by reference and run on the
// server's threads, not on the test's.
void Routes(httplib::Server& s, LocalHttpServer& self) {
  s.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Game", "springshot");
    res.set_content("hello", "text/plain");
  });
  s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("missing", "text/plain");
  });
  s.Get("/moved",
        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
  // Hops that leave this machine: straight away, after a hop on it, and by a scheme-relative
  // address whose host only starts like a loopback one.
  s.Get("/away", [](const httplib::Request&, httplib::Response& res) {
    // The .invalid top-level domain is reserved and resolves to no host, so following this hop by
    // mistake would still reach nobody.
    res.set_redirect("http://springshot-away.invalid/list.txt");
  });
  s.Get("/away-later",
        [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/away"); });
  s.Get("/away-sneaky", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("//127.0.0.1.invalid/list.txt", 307);
  });
  s.Get("/away-shouting", [](const httplib::Request&, httplib::Response& res) {
    // Schemes are case-insensitive, so the capital letters must not carry this hop past the check.
    res.set_redirect("HTTP://springshot-away.invalid/list.txt", 301);
  });
  s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/hostname");
  });
  s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(100, 'x'), "application/octet-stream");
  });
  // Hold returns only once the server is stopping, so the client gets no answer while the test
  // body runs.
  s.Get("/hang", [&self](const httplib::Request&, httplib::Response&) { self.Hold(); });
  // The digits captured from the path come back in the answer, which ties an answer to its
  // request. Meet's counter only goes up, so this route serves one gathering of three per server;
  // if the server stops before three have come, Meet returns false and no content is set.
  s.Get(R"(/meet/(\d+))", [&self](const httplib::Request& req, httplib::Response& res) {
    if (self.Meet(3)) res.set_content("answer " + req.matches[1].str(), "text/plain");
  });
  // Half the body, then the rest once the test opens the gate.
  s.Get("/half", [&self](const httplib::Request&, httplib::Response& res) {
    // The length of 10 is announced before the body, which gives the client a total to measure
    // progress against. The provider is called again for what remains: offset 0 writes "hello",
    // then offset 5 waits for the gate and writes "world".
    res.set_content_provider(10, "application/octet-stream",
                             [&self](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) return sink.write("hello", 5);
                               self.WaitOpen();
                               return sink.write("world", 5);
                             });
  });
  auto echo = [](const httplib::Request&, httplib::Response& res) {
    res.set_content("echo", "text/plain");
  };
  s.Get("/echo", echo);
  s.Post("/echo", echo);
  s.Put("/echo", echo);
  s.Delete("/echo", echo);
}

class WebRequestTest : public RuntimeTest {
 protected:
  WebRequestTest() : server_(Routes) {}
  // Connections close before the server stops.
  void TearDown() override { runtime_.reset(); }

  // False means the 20 s bound of StepUntil ran out, so callers assert on it before they read the
  // result.
  bool Finish(const WebRequest& web, float dt = 1.0f / 60) {
    return StepUntil(
        runtime(), [&] { return web.isDone(); }, dt);
  }
  // Steps frames of zero length, so waiting for the server uses up none of a request's time-out.
  // The server records a request before its handler runs, so this also works for handlers that
  // hold.
  bool Arrived(const std::string& path) {
    return StepUntil(
        runtime(), [&] { return server_.CountReceived(path) > 0; }, 0);
  }
  std::string Url(const std::string& path) const { return server_.Url(path); }

  // As a member of the derived class it is destroyed before the members of RuntimeTest; left to
  // the base class, the runtime would outlive the server.
  LocalHttpServer server_;
};

TEST_F(WebRequestTest, ReadsStatusHeadersAndBodyOfAnAnswer) {
  runtime();
  WebRequest web(Url("/hello"));
  EXPECT_FALSE(web.sent());
  web.Send();
  EXPECT_TRUE(web.sent());
  // Holds however fast the server answers, because no frame has been stepped since Send.
  EXPECT_FALSE(web.isDone());
  EXPECT_EQ(web.result(), WebRequest::Result::InProgress);
  ASSERT_TRUE(Finish(web));

  EXPECT_EQ(web.result(), WebRequest::Result::Success);
  EXPECT_EQ(web.responseCode(), 200);
  EXPECT_EQ(web.error(), "");
  EXPECT_EQ(web.text(), "hello");
  EXPECT_EQ(web.downloadedBytes(), 5u);
  ASSERT_EQ(web.data().size(), 5u);
  EXPECT_EQ(web.data()[0], 'h');
  // The server sent X-Game: lookup ignores case, and an absent header gives nullopt rather than an
  // empty string.
  EXPECT_EQ(web.GetResponseHeader("x-game"), "springshot");
  EXPECT_EQ(web.GetResponseHeader("X-Absent"), std::nullopt);
  EXPECT_FLOAT_EQ(web.downloadProgress(), 1);
  EXPECT_EQ(runtime().GetSystem<WebRequestSystem>()->activeCount(), 0u);
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].Header("User-Agent"), "Springshot/" SPRINGSHOT_VERSION);
}

TEST_F(WebRequestTest, SendsMethodBodyAndContentType) {
  // A body that is absent differs from one that is empty: the POST with "" still sends its content
  // type, while GET and DELETE send none. A body given without a type goes out as
  // application/octet-stream.
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::string contentType;  // given with the body
    std::string sentType;     // what the server sees
  };
  const std::vector<Case> cases = {
      {"GET", std::nullopt, "", ""},
      {"POST", std::string(R"({"level":3})"), "application/json", "application/json"},
      {"PUT", std::string("raw"), "", "application/octet-stream"},
      {"POST", std::string(""), "text/plain", "text/plain"},
      {"DELETE", std::nullopt, "", ""},
  };
  runtime();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.method + " " + c.body.value_or("(no body)"));
    WebRequest web(Url("/echo"), c.method);
    if (c.body) web.SetBody(*c.body, c.contentType);
    web.Send();
    ASSERT_TRUE(Finish(web));
    EXPECT_EQ(web.text(), "echo");
    auto got = server_.received();
    // The server's record runs on through all the cases, so case i leaves i + 1 entries and the
    // last one is its own.
    ASSERT_EQ(got.size(), i + 1);
    EXPECT_EQ(got.back().method, c.method);
    // The server stores the body in its post-routing handler, which httplib runs before it writes
    // the response, so it is there once the client is done.
    EXPECT_EQ(got.back().body, c.body.value_or(""));
    EXPECT_EQ(got.back().Header("Content-Type"), c.sentType);
  }
}

TEST_F(WebRequestTest, LaterHeaderReplacesOneOfTheSameNameInAnyCase) {
  runtime();
  WebRequest web(Url("/echo"));
  web.SetRequestHeader("X-Round", "1");
  web.SetRequestHeader("x-round", "2");
  EXPECT_EQ(web.requestHeaders().size(), 1u);
  EXPECT_EQ(web.GetRequestHeader("X-ROUND"), "2");
  web.Send();
  ASSERT_TRUE(Finish(web));
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  // Headers is a multimap that ignores case, so a count of 1 shows the two spellings did not both
  // go out.
  EXPECT_EQ(got[0].headers.count("X-Round"), 1u);
  EXPECT_EQ(got[0].Header("X-Round"), "2");
}

TEST_F(WebRequestTest, RefusesHeadersThatWouldBreakTheRequestApart) {
  runtime();
  WebRequest web(Url("/echo"));
  // Sent as it stands, the line break would end X-Note and make the rest a header of its own. A
  // refused header is dropped alone; the request still goes out with the others.
  web.SetRequestHeader("X-Note", "a\r\nX-Injected: 1");
  web.SetRequestHeader("Bad Name", "b");
  web.SetRequestHeader("X-Fine", "c");
  EXPECT_EQ(web.GetRequestHeader("X-Note"), std::nullopt);
  EXPECT_TRUE(log_.Contains(
      "WebRequest: header refused, its value holds control characters: X-Note", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("WebRequest: header refused, its name is not a plain token",
                            LogLevel::Warning));
  web.Send();
  ASSERT_TRUE(Finish(web));
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].headers.count("X-Injected"), 0u);
  EXPECT_EQ(got[0].headers.count("X-Note"), 0u);
  EXPECT_EQ(got[0].Header("X-Fine"), "c");
}

TEST_F(WebRequestTest, ErrorStatusIsAProtocolErrorAndKeepsItsBody) {
  runtime();
  WebRequest web(Url("/missing"));
  web.Send();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.result(), WebRequest::Result::ProtocolError);
  EXPECT_EQ(web.responseCode(), 404);
  EXPECT_EQ(web.error(), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(web.text(), "missing");
}

TEST_F(WebRequestTest, RefusedConnectionIsAConnectionError) {
  runtime();
  // Must live until the request is done: it keeps the port bound without listening, so that no
  // other server can take it and answer.
  RefusingPort closed;
  WebRequest web(closed.Url("/hello"));
  web.Send();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(web.responseCode(), 0);
  EXPECT_FALSE(web.error().empty());
  EXPECT_EQ(web.text(), "");
}

TEST_F(WebRequestTest, LoopbackOnlyRefusesOtherHostsAtSendAndStillReachesThisMachine) {
  runtime();
  ASSERT_TRUE(WebRequest::loopbackOnly()) << "every test runs loopback-only";
  WebRequest away("https://content.example.com/ads/list.txt");
  away.Send();
  // No frame has been stepped yet: the refusal is complete when Send returns.
  EXPECT_TRUE(away.isDone()) << "nothing goes out";
  EXPECT_EQ(away.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(away.error(), "Only this machine may be reached");
  const auto* system = runtime().GetSystem<WebRequestSystem>();
  // The refusal comes before any transfer, so the system may not exist at all; both states pass.
  EXPECT_TRUE(!system || system->activeCount() == 0u) << "no transfer was started";
  EXPECT_TRUE(log_.Contains(
      "WebRequest: https://content.example.com/ads/list.txt refused: only this machine may be "
      "reached",
      LogLevel::Warning));

  WebRequest here(Url("/hello"));
  here.Send();
  ASSERT_TRUE(Finish(here));
  EXPECT_EQ(here.result(), WebRequest::Result::Success);
}

TEST(LoopbackUrl, OnlyLoopbackHostsCount) {
  struct Case {
    const char* url;
    bool loopback;
  };
  for (Case c :
       {Case{"http://127.0.0.1:8080/a", true}, Case{"http://127.1.2.3/", true},
        Case{"https://LOCALHOST/x?y", true}, Case{"http://[::1]:90/v.mp4", true},
        Case{"http://user@127.0.0.1/", true}, Case{"http://localhost", true},
        Case{"http://127.0.0.1.example.com/", false}, Case{"http://localhost.example.com/", false},
        Case{"http://127.0.0.1@example.com/", false}, Case{"http://10.0.0.1/", false},
        Case{"http://127..0.1/", false}, Case{"127.0.0.1/list", false},
        Case{"http://[::2]/", false}, Case{"", false}})
    EXPECT_EQ(WebRequest::IsLoopbackUrl(c.url), c.loopback) << c.url;
}

TEST_F(WebRequestTest, FollowsRedirectsAndReportsTheFinalAnswer) {
  runtime();
  WebRequest web(Url("/moved"));
  web.Send();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.result(), WebRequest::Result::Success);
  EXPECT_EQ(web.responseCode(), 200);
  EXPECT_EQ(web.text(), "hello");
  EXPECT_EQ(web.GetResponseHeader("X-Game"), "springshot");
  // Location came with the redirect; only the headers of the final answer are kept.
  EXPECT_EQ(web.GetResponseHeader("Location"), std::nullopt);
}

TEST_F(WebRequestTest, LoopbackOnlyHoldsForEveryRedirectHop) {
  runtime();
  struct Case {
    const char* path;
    const char* target;
    // The refused hop is not among them: /away-later counts 2, for itself and for /away, and the
    // others count 1.
    size_t hops;  // requests the server receives
  };
  for (Case c : {Case{"/away", "http://springshot-away.invalid/list.txt", 1},
                 Case{"/away-later", "http://springshot-away.invalid/list.txt", 2},
                 Case{"/away-sneaky", "http://127.0.0.1.invalid/list.txt", 1},
                 Case{"/away-shouting", "http://springshot-away.invalid/list.txt", 1}}) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    const size_t before = server_.received().size();
    WebRequest web(Url(c.path));
    web.Send();
    ASSERT_TRUE(Finish(web));
    EXPECT_EQ(web.result(), WebRequest::Result::ConnectionError);
    // The message names the resolved target, not the raw Location: the scheme-relative one has
    // gained http: and the shouted scheme is in lower case.
    EXPECT_EQ(web.error(), std::string("Redirect to ") + c.target +
                               " refused: only this machine may be reached");
    EXPECT_TRUE(log.Contains(Url(c.path) + " redirects to " + c.target, LogLevel::Warning));
    EXPECT_EQ(server_.received().size() - before, c.hops);
    EXPECT_EQ(web.text(), "");
  }
  // A hop that stays on this machine is still followed.
  WebRequest here(Url("/moved"));
  here.Send();
  ASSERT_TRUE(Finish(here));
  EXPECT_EQ(here.result(), WebRequest::Result::Success);
  EXPECT_EQ(here.text(), "hello");
}

TEST_F(WebRequestTest, LoopbackOnlyGoesStraightToThisMachinePastAProxyFromTheEnvironment) {
  runtime();
  ScopedEnv http("http_proxy", "http://proxy.invalid:3128");
  ScopedEnv all("ALL_PROXY", "http://proxy.invalid:3128");
  ScopedEnv none("no_proxy", nullptr);
  ScopedEnv noneUpper("NO_PROXY", nullptr);
  WebRequest web(Url("/hello"));
  web.Send();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.result(), WebRequest::Result::Success) << web.error();
  EXPECT_EQ(web.text(), "hello");
}

TEST_F(WebRequestTest, SpeaksOnlyHttpAlsoAfterARedirect) {
  runtime();
  for (const std::string& url : {std::string("file:///etc/hostname"), Url("/to-file")}) {
    SCOPED_TRACE(url);
    WebRequest web(url);
    web.Send();
    ASSERT_TRUE(Finish(web));
    EXPECT_EQ(web.result(), WebRequest::Result::ConnectionError);
    EXPECT_FALSE(web.error().empty());
    EXPECT_EQ(web.text(), "");
  }
}

TEST_F(WebRequestTest, BodyOverTheLimitEndsTheRequest) {
  runtime();
  WebRequest web(Url("/big"));
  web.SetMaxBodyBytes(10);
  web.Send();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.result(), WebRequest::Result::DataProcessingError);
  EXPECT_EQ(web.error(), "Response body larger than 10 bytes");
  // At most, not exactly: how much is counted before the limit strikes depends on how the 100
  // bytes arrive.
  EXPECT_LE(web.downloadedBytes(), 10u);
}

TEST_F(WebRequestTest, TimeOutCountsUnscaledTimeWhileTheGameIsFrozen) {
  runtime();
  Time::SetTimeScale(0);
  WebRequest web(Url("/hang"));
  web.SetTimeout(2);
  web.Send();
  ASSERT_TRUE(Arrived("/hang"));
  // Seven frames make 1.75 s, under the limit of 2 s, and the eighth reaches it. Steps of 0.25 are
  // exact in binary, so no rounding shifts the frame on which the request ends.
  RunFrames(7, 0.25f);
  EXPECT_FALSE(web.isDone());
  RunFrames(1, 0.25f);
  ASSERT_TRUE(web.isDone());
  EXPECT_DOUBLE_EQ(Time::time(), 0);
  EXPECT_EQ(web.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(web.error(), "Request timeout");
  EXPECT_EQ(runtime().GetSystem<WebRequestSystem>()->activeCount(), 0u);
}

TEST_F(WebRequestTest, WithoutATimeOutARequestWaitsAsLongAsItTakes) {
  runtime();
  WebRequest web(Url("/hang"));
  web.Send();
  ASSERT_TRUE(Arrived("/hang"));
  // Ten minutes of game time, but the frames run back to back, so it takes far less real time.
  RunFrames(600, 1);
  EXPECT_FALSE(web.isDone());
  EXPECT_EQ(web.result(), WebRequest::Result::InProgress);
}

TEST_F(WebRequestTest, SeveralRequestsAreUnderWayAtOnce) {
  runtime();
  // Each answer waits until all three requests have reached the server.
  std::vector<WebRequest> webs;
  // All three are built before the first is sent, so growth of the vector does not move a request
  // under way.
  for (int i = 1; i <= 3; ++i) webs.emplace_back(Url("/meet/" + std::to_string(i)));
  for (auto& web : webs) web.Send();
  // If the requests went out one after another, the first would wait at the meeting for the others
  // and this would give up after 20 s.
  ASSERT_TRUE(StepUntil(runtime(), [&] {
    for (auto& web : webs)
      if (!web.isDone()) return false;
    return true;
  }));
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(webs[i - 1].result(), WebRequest::Result::Success);
    EXPECT_EQ(webs[i - 1].text(), "answer " + std::to_string(i));
  }
}

TEST_F(WebRequestTest, ProgressFollowsTheBody) {
  runtime();
  WebRequest web(Url("/half"));
  EXPECT_FLOAT_EQ(web.downloadProgress(), 0);
  web.Send();
  // The closed gate holds the server at 5 of 10 bytes, so progress stays at 0.5 for the checks
  // below until Open.
  ASSERT_TRUE(StepUntil(runtime(), [&] { return web.downloadedBytes() >= 5; }));
  EXPECT_FALSE(web.isDone());
  EXPECT_FLOAT_EQ(web.downloadProgress(), 0.5f);
  server_.Open();
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.text(), "helloworld");
  EXPECT_FLOAT_EQ(web.downloadProgress(), 1);
}

TEST_F(WebRequestTest, AbortEndsARequestUnderWay) {
  runtime();
  WebRequest web(Url("/hang"));
  web.Send();
  ASSERT_TRUE(Arrived("/hang"));
  web.Abort();
  // Abort takes effect at once, with no frame stepped in between.
  EXPECT_TRUE(web.isDone());
  EXPECT_EQ(web.result(), WebRequest::Result::ConnectionError);
  EXPECT_EQ(web.error(), "Request aborted");
  EXPECT_EQ(runtime().GetSystem<WebRequestSystem>()->activeCount(), 0u);
}

TEST_F(WebRequestTest, DroppingARequestUnderWayLetsItGo) {
  runtime();
  {
    WebRequest web(Url("/hang"));
    web.Send();
    ASSERT_TRUE(Arrived("/hang"));
  }
  EXPECT_EQ(runtime().GetSystem<WebRequestSystem>()->activeCount(), 0u);
  // Frames after the request is gone show that the system no longer reaches for it.
  RunFrames(3);
}

TEST_F(WebRequestTest, ARequestOutlivesItsRuntime) {
  runtime();
  auto web = std::make_unique<WebRequest>(Url("/hang"));
  web->Send();
  ASSERT_TRUE(Arrived("/hang"));
  // Ending the runtime aborts the request, which must then answer for itself and be destroyed with
  // no system behind it.
  runtime_.reset();
  EXPECT_TRUE(web->isDone());
  EXPECT_EQ(web->error(), "Request aborted");
  web.reset();
}

TEST_F(WebRequestTest, SetUpIsFixedOnceSent) {
  runtime();
  WebRequest web(Url("/hello"));
  web.Send();
  // These three calls come after Send and must change nothing: the answer is still that of /hello,
  // the server sees one request, and X-Late is not on it.
  web.SetUrl(Url("/missing"));
  web.SetRequestHeader("X-Late", "1");
  web.Send();
  EXPECT_TRUE(
      log_.Contains("WebRequest: Send called again; a request is sent once", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("WebRequest: the address cannot change once the request is sent",
                            LogLevel::Warning));
  ASSERT_TRUE(Finish(web));
  EXPECT_EQ(web.url(), Url("/hello"));
  EXPECT_EQ(web.text(), "hello");
  EXPECT_EQ(server_.CountReceived("/hello"), 1u);
  EXPECT_EQ(server_.received()[0].headers.count("X-Late"), 0u);
}

}  // namespace
}  // namespace ss::test
