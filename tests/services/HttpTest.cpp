#include "services/Http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/base/Utf8.h"
#include "platform/core/Time.h"
#include "platform/net/LocalHttpServer.h"

namespace ss::test {
namespace {

using Status = Http::Status;

void Routes(httplib::Server& s, LocalHttpServer& self) {
  auto reply = [&s](const std::string& path, int status, std::string body) {
    s.Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
      res.status = status;
      res.set_content(body, "text/plain");
    });
  };
  reply("/bom", 200, "\xEF\xBB\xBF{\"a\":1}");
  reply("/empty", 200, "");
  reply("/missing", 404, "not here");
  reply("/broken", 500, "broken");
  reply("/nothing", 204, "");
  reply("/garbled", 200, "ok\xFF!");
  reply("/limit", 200, std::string(Http::kMaxTextBytes, 'x'));
  reply("/over", 200, std::string(Http::kMaxTextBytes + 1, 'x'));
  s.Get("/hang", [&self](const httplib::Request&, httplib::Response&) { self.Hold(); });
  s.Get(R"(/meet/(\d+))", [&self](const httplib::Request& req, httplib::Response& res) {
    if (self.Meet(3)) res.set_content("text " + req.matches[1].str(), "text/plain");
  });
  s.Get("/half", [&self](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(10, "application/octet-stream",
                             [&self](size_t offset, size_t, httplib::DataSink& sink) {
                               if (offset == 0) return sink.write("hello", 5);
                               self.WaitOpen();
                               return sink.write("world", 5);
                             });
  });
  // Fails twice, then answers.
  auto flaky = std::make_shared<std::atomic<int>>(0);
  s.Get("/flaky", [flaky](const httplib::Request&, httplib::Response& res) {
    if (++*flaky <= 2) {
      res.status = 500;
      return;
    }
    res.set_content("third time", "text/plain");
  });
  auto echo = [](const httplib::Request&, httplib::Response& res) {
    res.set_content("echo", "text/plain");
  };
  s.Get("/echo", echo);
  s.Post("/echo", echo);
}

struct Outcome {
  int calls = 0;
  Status status = Status::Ready;
  std::optional<std::string> text;
  double time = -1;  // game time of the call
};

class HttpTest : public RuntimeTest {
 protected:
  HttpTest() : server_(Routes) {}
  void TearDown() override { runtime_.reset(); }

  std::string Url(const std::string& path) const { return server_.Url(path); }

  Http::CompletedHandler Record(Outcome& out) {
    return [&out](Status status, std::optional<std::string> text) {
      ++out.calls;
      out.status = status;
      out.text = std::move(text);
      out.time = Time::time();
    };
  }
  Http::TextHandler RecordText(Outcome& out) {
    return [&out](std::optional<std::string> text) {
      ++out.calls;
      out.text = std::move(text);
      out.time = Time::time();
    };
  }
  void Get(const std::string& url, Outcome& out, int timeout = 0, int efforts = 1) {
    Http::DownloadText(url, std::nullopt, std::nullopt, Record(out), nullptr, timeout, efforts);
  }
  // Steps until every outcome has its call, then a few frames more to catch a second call.
  bool Wait(std::initializer_list<Outcome*> outs, float dt = 1.0f / 60) {
    bool ok = StepUntil(
        runtime(),
        [&] {
          for (Outcome* o : outs)
            if (o->calls == 0) return false;
          return true;
        },
        dt);
    RunFrames(5, dt);
    return ok;
  }
  bool Arrived(const std::string& path) {
    return StepUntil(
        runtime(), [&] { return server_.CountReceived(path) > 0; }, 0);
  }
  bool Logged(const std::string& line) const {
    for (auto& [level, text] : log_.lines())
      if (text == line) return true;
    return false;
  }
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& [level, text] : log_.lines())
      if (text.starts_with(prefix)) out.push_back(text);
    return out;
  }

  LocalHttpServer server_;
};

TEST_F(HttpTest, JudgesEachAnswerAndHandsOverItsText) {
  struct Case {
    std::string path;
    Status status;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"/bom", Status::Done, std::string("{\"a\":1}")},
      {"/empty", Status::Done, std::string("")},
      {"/garbled", Status::Done, std::string("ok\xEF\xBF\xBD!")},
      {"/missing", Status::ServerError, std::nullopt},
      {"/broken", Status::ServerError, std::nullopt},
      // Not an error status, but not 200 either.
      {"/nothing", Status::NetworkError, std::nullopt},
  };
  runtime();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Outcome full, textOnly;
    Get(Url(c.path), full);
    Http::DownloadText(Url(c.path), RecordText(textOnly));
    ASSERT_TRUE(Wait({&full, &textOnly}));
    EXPECT_EQ(full.calls, 1);
    EXPECT_EQ(full.status, c.status);
    EXPECT_EQ(full.text, c.text);
    EXPECT_EQ(textOnly.calls, 1);
    EXPECT_EQ(textOnly.text, c.text);
  }
  EXPECT_TRUE(Http::requests().empty());
}

TEST_F(HttpTest, NoServerIsANetworkErrorWithNoText) {
  runtime();
  RefusingPort closed;
  Outcome full, textOnly;
  Get(closed.Url("/config.txt"), full);
  Http::DownloadText(closed.Url("/config.txt"), RecordText(textOnly));
  ASSERT_TRUE(Wait({&full, &textOnly}));
  EXPECT_EQ(full.calls, 1);
  EXPECT_EQ(full.status, Status::NetworkError);
  EXPECT_EQ(full.text, std::nullopt);
  EXPECT_EQ(textOnly.calls, 1);
  EXPECT_EQ(textOnly.text, std::nullopt);
}

TEST_F(HttpTest, TimeOutEndsAnUnansweredRequestAfterItsSeconds) {
  runtime();
  Outcome out;
  Get(Url("/hang"), out, 2);
  ASSERT_EQ(Http::requests().size(), 1u);
  EXPECT_EQ(Http::requests()[0]->status, Status::Downloading);
  ASSERT_TRUE(Arrived("/hang"));
  ASSERT_TRUE(Wait({&out}, 0.1f));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.status, Status::NetworkError);
  EXPECT_EQ(out.text, std::nullopt);
  EXPECT_GE(out.time, 2.0 - 1e-6);
  EXPECT_LE(out.time, 2.2 + 1e-6);
  EXPECT_TRUE(Http::requests().empty());
  EXPECT_TRUE(log_.Contains("\nDownloaded 0 Bytes from GET " + Url("/hang"), LogLevel::Warning));
}

TEST_F(HttpTest, TimeOutCountsGameTime) {
  runtime();
  Time::SetTimeScale(0.5f);
  Outcome out;
  Get(Url("/hang"), out, 2);
  ASSERT_TRUE(Arrived("/hang"));
  RunFrames(30, 0.1f);  // 3 s of real time, 1.5 s of game time
  EXPECT_EQ(out.calls, 0);
  ASSERT_TRUE(Wait({&out}, 0.1f));
  EXPECT_GE(out.time, 2.0 - 1e-6);
  EXPECT_LE(out.time, 2.1 + 1e-6);
}

TEST_F(HttpTest, WithoutATimeOutARequestWaits) {
  runtime();
  Outcome out;
  Get(Url("/hang"), out, 0);
  ASSERT_TRUE(Arrived("/hang"));
  RunFrames(600, 1);
  EXPECT_EQ(out.calls, 0);
  ASSERT_EQ(Http::requests().size(), 1u);
  EXPECT_EQ(Http::requests()[0]->status, Status::Downloading);
}

TEST_F(HttpTest, ABodyOverTheLimitFailsWithItsReasonLogged) {
  runtime();
  Outcome over, limit;
  Get(Url("/over"), over);
  Get(Url("/limit"), limit);
  ASSERT_TRUE(Wait({&over, &limit}, 0));
  EXPECT_EQ(over.status, Status::NetworkError);
  EXPECT_EQ(over.text, std::nullopt);
  EXPECT_TRUE(log_.Contains(
      "\nError: Response body larger than " + std::to_string(Http::kMaxTextBytes) + " bytes",
      LogLevel::Warning));
  EXPECT_EQ(limit.status, Status::Done);
  ASSERT_TRUE(limit.text);
  EXPECT_EQ(limit.text->size(), Http::kMaxTextBytes);
}

TEST_F(HttpTest, PostSendsJsonWithTheCacheHeaders) {
  runtime();
  Outcome out;
  Http::DownloadText(Url("/echo"), std::string(R"({"level":3})"),
                     Http::Header{{"X-Game", "springshot"}}, Record(out), nullptr);
  ASSERT_TRUE(Wait({&out}));
  EXPECT_EQ(out.status, Status::Done);
  EXPECT_EQ(out.text, "echo");
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].body, R"({"level":3})");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
  EXPECT_EQ(got[0].Header("Accept"), "*/*");
  EXPECT_EQ(got[0].Header("Cache-Control"), "no-cache, no-store, must-revalidate");
  EXPECT_EQ(got[0].Header("X-Game"), "springshot");
  EXPECT_TRUE(Logged("\nPOST " + Url("/echo") +
                     "\nHeader: {X-Game: [springshot]}\nPostData:{\"level\":3}\n"));
}

TEST_F(HttpTest, TheShortPostFormSendsItsBody) {
  runtime();
  Outcome out;
  Http::DownloadText(Url("/echo"), std::string("score=7"), RecordText(out));
  ASSERT_TRUE(Wait({&out}));
  EXPECT_EQ(out.text, "echo");
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "POST");
  EXPECT_EQ(got[0].body, "score=7");
  EXPECT_EQ(got[0].Header("Content-Type"), "application/json");
}

TEST_F(HttpTest, GetSendsNoBodyAndTheCacheHeaders) {
  runtime();
  Outcome out;
  Http::DownloadText(Url("/echo"), RecordText(out));
  ASSERT_TRUE(Wait({&out}));
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].body, "");
  EXPECT_EQ(got[0].headers.count("Content-Type"), 0u);
  EXPECT_EQ(got[0].Header("Accept"), "*/*");
  EXPECT_EQ(got[0].Header("Cache-Control"), "no-cache, no-store, must-revalidate");
  EXPECT_TRUE(Logged("\nGET " + Url("/echo") + "\n"));
}

TEST_F(HttpTest, CallerHeadersReplaceTheStandardOnesInAnyCase) {
  runtime();
  Outcome out;
  Http::DownloadText(Url("/echo"), std::nullopt, Http::Header{{"accept", "text/plain"}},
                     Record(out), nullptr);
  ASSERT_TRUE(Wait({&out}));
  auto got = server_.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].headers.count("Accept"), 1u);
  EXPECT_EQ(got[0].Header("Accept"), "text/plain");
  EXPECT_EQ(got[0].Header("Cache-Control"), "no-cache, no-store, must-revalidate");
}

TEST_F(HttpTest, LogsTheOutcomeOfEachAttempt) {
  runtime();
  Outcome ok, missing;
  Get(Url("/echo"), ok);
  Get(Url("/missing"), missing);
  ASSERT_TRUE(Wait({&ok, &missing}));

  auto good = LinesStartingWith("\nDownloaded 4 Bytes from GET " + Url("/echo") + "\nHeader: ");
  ASSERT_EQ(good.size(), 1u);
  EXPECT_TRUE(good[0].ends_with("\nError: No error\necho\n")) << good[0];
  EXPECT_NE(good[0].find("Content-Type: [text/plain]"), std::string::npos) << good[0];
  EXPECT_TRUE(log_.Contains(good[0], LogLevel::Info));

  auto bad = LinesStartingWith("\nDownloaded 8 Bytes from GET " + Url("/missing") + "\nHeader: ");
  ASSERT_EQ(bad.size(), 1u);
  EXPECT_TRUE(bad[0].ends_with("\nError: HTTP/1.1 404 Not Found\nnot here\n")) << bad[0];
  EXPECT_TRUE(log_.Contains(bad[0], LogLevel::Warning));
}

TEST_F(HttpTest, CredentialsStayOutOfTheLog) {
  runtime();
  Outcome out;
  std::string url = "http://player:pa55word@127.0.0.1:" + std::to_string(server_.port()) + "/echo";
  Http::DownloadText(url, std::nullopt, Http::Header{{"Authorization", "Bearer s3cret"}},
                     Record(out), nullptr);
  ASSERT_TRUE(Wait({&out}));
  EXPECT_EQ(out.status, Status::Done);
  ASSERT_EQ(server_.received().size(), 1u);
  EXPECT_EQ(server_.received()[0].Header("Authorization"), "Bearer s3cret");
  EXPECT_TRUE(Logged("\nGET http://***@127.0.0.1:" + std::to_string(server_.port()) +
                     "/echo\nHeader: {Authorization: [(hidden)]}\n"));
  for (auto& [level, text] : log_.lines()) {
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    EXPECT_EQ(text.find("pa55word"), std::string::npos) << text;
  }
}

TEST_F(HttpTest, SeveralRequestsRunAtOnce) {
  runtime();
  // Each answer waits until all three requests have reached the server.
  Outcome a, b, c;
  Get(Url("/meet/1"), a);
  Get(Url("/meet/2"), b);
  Http::DownloadText(Url("/meet/3"), RecordText(c));
  EXPECT_EQ(Http::requests().size(), 3u);
  ASSERT_TRUE(Wait({&a, &b, &c}));
  EXPECT_EQ(a.text, "text 1");
  EXPECT_EQ(b.text, "text 2");
  EXPECT_EQ(c.text, "text 3");
  EXPECT_EQ(a.calls + b.calls + c.calls, 3);
  EXPECT_TRUE(Http::requests().empty());
}

TEST_F(HttpTest, ReportsProgressWhileWaiting) {
  runtime();
  Outcome out;
  std::vector<float> progress;
  Http::DownloadText(Url("/half"), std::nullopt, std::nullopt, Record(out),
                     [&](float p) { progress.push_back(p); });
  ASSERT_TRUE(StepUntil(runtime(), [&] { return !progress.empty() && progress.back() > 0; }));
  EXPECT_FLOAT_EQ(progress.back(), 0.5f);
  EXPECT_EQ(out.calls, 0);
  server_.Open();
  ASSERT_TRUE(Wait({&out}));
  EXPECT_EQ(out.text, "helloworld");
  EXPECT_FLOAT_EQ(progress.front(), 0);
  for (float p : progress) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 1);
  }
}

TEST_F(HttpTest, EachFailedAttemptWaitsASecondBeforeTheNext) {
  runtime();
  Outcome out;
  Get(Url("/flaky"), out, 0, 3);
  ASSERT_EQ(Http::requests().size(), 1u);
  auto request = Http::requests()[0];
  const float dt = 0.05f;
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE(failure);
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return request->status == Status::ServerError; }, dt));
    double failedAt = Time::time();
    ASSERT_TRUE(StepUntil(
        runtime(), [&] { return request->status == Status::Downloading; }, dt));
    EXPECT_NEAR(Time::time() - failedAt, 1.0, dt + 1e-6);
    EXPECT_EQ(out.calls, 0);
  }
  ASSERT_TRUE(Wait({&out}, dt));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.status, Status::Done);
  EXPECT_EQ(out.text, "third time");
  EXPECT_EQ(request->efforts, 0);
  EXPECT_EQ(server_.CountReceived("/flaky"), 3u);
  EXPECT_EQ(LinesStartingWith("\nGET " + Url("/flaky")).size(), 3u);
}

TEST_F(HttpTest, AttemptsAreSpentThenTheHandlerRunsOnce) {
  struct Case {
    int efforts;
    size_t attempts;
  };
  const std::vector<Case> cases = {{1, 1}, {2, 2}, {3, 3}, {0, 1}, {-4, 1}};
  runtime();
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.efforts);
    Outcome out;
    Get(Url("/missing"), out, 0, c.efforts);
    ASSERT_TRUE(Wait({&out}, 0.1f));
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.status, Status::ServerError);
    EXPECT_EQ(out.text, std::nullopt);
    EXPECT_EQ(server_.CountReceived("/missing") - before, c.attempts);
    before = server_.CountReceived("/missing");
  }
  EXPECT_TRUE(Http::requests().empty());
}

TEST_F(HttpTest, TimedOutAttemptsAreRetriedToo) {
  runtime();
  Outcome out;
  Get(Url("/hang"), out, 1, 2);
  ASSERT_TRUE(Wait({&out}, 0.1f));
  EXPECT_EQ(out.status, Status::NetworkError);
  // Two attempts of a little over 1 s each, with 1 s between them.
  EXPECT_GE(out.time, 3.0 - 1e-6);
  EXPECT_LE(out.time, 3.3 + 1e-6);
  EXPECT_EQ(LinesStartingWith("\nGET " + Url("/hang")).size(), 2u);
}

TEST_F(HttpTest, AHandlerThatThrowsIsLoggedAndTheRequestStillEnds) {
  runtime();
  bool called = false;
  Http::DownloadText(Url("/echo"), [&](std::optional<std::string>) {
    called = true;
    throw std::runtime_error("boom");
  });
  ASSERT_TRUE(StepUntil(runtime(), [&] { return called; }));
  EXPECT_TRUE(log_.Contains("Http: a handler failed: boom", LogLevel::Error));
  EXPECT_TRUE(Http::requests().empty());
  RunFrames(3);
}

TEST_F(HttpTest, ARequestThatCannotStartFailsOnceAndLeavesTheList) {
  runtime();
  Http::Instance()->gameObject().SetActive(false);
  Outcome out, text;
  Get(Url("/echo"), out);
  Http::DownloadText(Url("/echo"), RecordText(text));
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.status, Status::NetworkError);
  EXPECT_FALSE(out.text);
  EXPECT_EQ(text.calls, 1);
  EXPECT_FALSE(text.text);
  EXPECT_TRUE(Http::requests().empty());
  EXPECT_TRUE(log_.Contains("could not start", LogLevel::Warning));
  RunFrames(3);
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(text.calls, 1);
}

TEST_F(HttpTest, RequestsOfADestroyedComponentLeaveTheList) {
  runtime();
  Outcome out;
  Get(Url("/hang"), out);
  ASSERT_EQ(Http::requests().size(), 1u);
  ASSERT_TRUE(Arrived("/hang"));
  Destroy(Ref<Component>(Http::Instance()));
  RunFrames(2);
  EXPECT_TRUE(Http::requests().empty());
  // Its handler ran once, with the failure.
  EXPECT_EQ(out.calls, 1);
  EXPECT_EQ(out.status, Status::NetworkError);
  EXPECT_TRUE(log_.Contains("stopped before it ended", LogLevel::Warning));
  out = Outcome{};
  // A new component takes the next request.
  Get(Url("/echo"), out);
  ASSERT_TRUE(Wait({&out}));
  EXPECT_EQ(out.text, "echo");
}

TEST(Utf8TextTest, DropsALeadingByteOrderMarkAndReplacesBrokenSequences) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const std::vector<Case> cases = {
      {"", ""},
      {"\xEF\xBB\xBF", ""},
      {"\xEF\xBB\xBFtext", "text"},
      {"a\xEF\xBB\xBF", "a\xEF\xBB\xBF"},              // only a leading mark goes
      {"\xEF\xBB\xBF\xEF\xBB\xBFx", "\xEF\xBB\xBFx"},  // and only one
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"ok\xFF!", "ok" + r + "!"},
      {"\xC0\xAF", r + r},                  // overlong
      {"\xED\xA0\x80", r + r + r},          // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},  // past U+10FFFF
      {"\xE2\x82"
       "A",
       r + "A"},                       // cut short, then a letter
      {"end\xF0\x9F\x98", "end" + r},  // cut short by the end
  };
  for (const Case& c : cases) EXPECT_EQ(utf8::DecodeText(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace ss::test
