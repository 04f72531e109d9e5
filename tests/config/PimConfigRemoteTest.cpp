/*
 * Runs the remote configuration update against an HTTP server inside the test process. A test
 * launches the game on a packaged asset that points to that server, sets the answer, starts the
 * update routine on a host component and steps frames until the download ends. It then compares
 * the configuration in memory and the copy in the preference store with what the answer should
 * have caused. The answer is shared between the test and the server's handler, which run on
 * different threads, so both reach it under its mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Time.h"
#include "platform/net/LocalHttpServer.h"
#include "services/Http.h"
#include "storage/PlayerPrefsEx.h"

namespace ss::test {
namespace {

// What the game hands the remote update: one GET through the text downloader, no time-out.
void DownloadWithHttp(const std::string& url,
                      std::function<void(std::optional<std::string>)> done) {
  Http::DownloadText(url, std::move(done), 0, 1);
}

// Has no behaviour of its own; it exists because a routine has to be started on a component.
class Host : public Component {};

// What the configuration server answers, set by the test before the request comes.
struct Answer {
  // Guards all the members below, since the handler runs on a thread of the server.
  std::mutex mutex;
  int status = 200;
  std::string body;
  bool hold = false;                 // wait for the test's Open before answering
  std::vector<std::string> targets;  // what was asked, query included
  // Leaving out h also ends an earlier hold. The recorded targets are kept, so they add up over
  // several answers.
  void Set(int s, std::string b, bool h = false) {
    std::lock_guard lock(mutex);
    status = s;
    body = std::move(b);
    hold = h;
  }
};

class PimConfigRemoteTest : public ConfigTest {
 protected:
  // The handler captures its own shared pointer to the answer, so the answer lives as long as the
  // handler does. The member order matters too: answer_ is declared before server_ and is
  // therefore ready when the server's set-up copies it.
  PimConfigRemoteTest()
      : answer_(std::make_shared<Answer>()),
        server_([answer = answer_](httplib::Server& s, LocalHttpServer& self) {
          // The pattern takes any version number, so a request for a wrong one is still recorded
          // and shows up in the test's comparison.
          s.Get(R"(/springshot/(\d+)/config\.txt)",
                [answer, &self](const httplib::Request& req, httplib::Response& res) {
                  // The flag is copied under the lock and the wait happens after its release.
                  // Waiting with the lock held would block a test that calls Set or reads the
                  // targets before it calls Open.
                  bool hold;
                  {
                    std::lock_guard lock(answer->mutex);
                    hold = answer->hold;
                    answer->targets.push_back(req.target);
                  }
                  if (hold) self.WaitOpen();
                  // Locked again after the wait, so the answer sent is the one in place at that
                  // moment.
                  std::lock_guard lock(answer->mutex);
                  res.status = answer->status;
                  res.set_content(answer->body, "text/plain");
                });
        }) {}
  // Members of this class are destroyed before those of its base classes. Without this line the
  // server would be gone while the runtime still existed.
  void TearDown() override { runtime_.reset(); }

  // The packaged configuration: version 3, the local server, and values unlike the defaults.
  void Launch() {
    // The JSON library turns a braced list of name and value pairs into an object, so the
    // additional braces around winRewardGem make a list with one object in it. The packaged 40 and
    // 6 stand against the defaults 10 and 2.
    nlohmann::json asset = {
        {"version", 3},
        {"serverUrls", {{"config", server_.Url("/springshot/")}}},
        {"dynamicData", {{"rewards", {{{"winRewardGem", 40}}}}, {"socials", {{"rateUsLevel", 6}}}}},
    };
    StartWithConfig(asset.dump());
    // Loads the packaged values now, so that the update finds a configuration to replace.
    PimConfig::Instance();
    host_ = GameObject::Create("host")->AddComponent<Host>();
  }
  // Starts the remote update and steps without game time passing until the download has
  // ended, so the wait limit plays no part; true when the update stopped waiting right then.
  bool RunUpdate() {
    RoutineHandle update = host_->StartRoutine(PimConfig::Initialize(DownloadWithHttp));
    // The routine runs up to its first wait inside StartRoutine, so the request is already out
    // here.
    EXPECT_EQ(Http::requests().size(), 1u);
    EXPECT_TRUE(StepUntil(
        runtime(), [] { return Http::requests().empty(); }, 0));
    // Gives the routine one more turn to notice that the download has ended.
    RunFrames(1, 0);
    return !update.running();
  }
  // The key is the asset's name followed by its version, 3. The result is empty when nothing was
  // saved.
  std::string Stored() { return PlayerPrefsEx::GetString("PimConfig3"); }

  std::shared_ptr<Answer> answer_;
  LocalHttpServer server_;
  Ref<Host> host_;
};

TEST_F(PimConfigRemoteTest, AskTheVersionsAddressWithATickCount) {
  Launch();
  answer_->Set(200, "");
  EXPECT_TRUE(RunUpdate());
  auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  EXPECT_EQ(received[0].path, "/springshot/3/config.txt");
  std::lock_guard lock(answer_->mutex);
  // The path recorded by the server has no query, so the tick count has to be read from the
  // handler's own list.
  ASSERT_EQ(answer_->targets.size(), 1u);
  const std::string& target = answer_->targets[0];
  const std::string ticks = target.substr(target.find('?') + 1);
  EXPECT_TRUE(target.starts_with("/springshot/3/config.txt?")) << target;
  EXPECT_EQ(ticks.size(), 18u) << target;  // this century's tick counts
  EXPECT_TRUE(ticks.find_first_not_of("0123456789") == std::string::npos) << target;
}

TEST_F(PimConfigRemoteTest, AnEmptyObjectReplacesTheDynamicPartWithDefaultsAndSavesIt) {
  Launch();
  // Fixes the starting value, so the 10 below can come only from the replacement.
  ASSERT_EQ(PimConfig::Rewards().winRewardGem, 40);
  answer_->Set(200, "{}");
  EXPECT_TRUE(RunUpdate());
  EXPECT_EQ(ToJson(PimConfig::DynamicData()), ToJson(Pim::Config::DynamicData{}));
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 10);
  // What is saved is the complete record written out again, not the two characters that were
  // received.
  EXPECT_EQ(Stored(), ToJson(Pim::Config::DynamicData{}));
}

TEST_F(PimConfigRemoteTest, AReceivedRecordWinsAfterARestart) {
  Launch();
  answer_->Set(200, R"({"rewards":[{"winRewardGem":12},{"winRewardGem":13}],"update":{"mode":1}})");
  EXPECT_TRUE(RunUpdate());
  PimConfig::SetGroup(1);
  // Group 1 with two entries picks index 1, so 13 and not 12.
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 13);
  EXPECT_EQ(PimConfig::Update().mode, Pim::Config::Update::Mode::Soft);
  // The text replaced the whole part: what it left out is back at the defaults.
  EXPECT_EQ(PimConfig::Socials().rateUsLevel, 2);

  // The asset still says 40 and 6, so 13 and 2 after the relaunch can come only from the saved
  // copy.
  RelaunchWithConfig();
  PimConfig::SetGroup(1);
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 13);
  EXPECT_EQ(PimConfig::Socials().rateUsLevel, 2);
}

TEST_F(PimConfigRemoteTest, NothingUsableChangesNothingAndSavesNothing) {
  struct Case {
    int status;
    std::string body;
    // The message names the list, the entry counted from 0 and the member, so the second
    // advertises entry appears as advertises[1].
    std::string logged;
  };
  // Several bodies pair a fault with a valid reward of 1. If a record were taken in part, that 1
  // would replace the packaged 40. The body sent with status 404 is valid as a whole and must
  // still be ignored.
  const std::vector<Case> cases = {
      {200, "", "Remote configuration: nothing received"},
      {404, R"({"rewards":[{"winRewardGem":1}]})", "Remote configuration: nothing received"},
      {200, "<html>gateway</html>", "Remote configuration is not used"},
      {200, "[1,2]", "Remote configuration is not used"},
      {200, R"({"rewards":[{"winRewardGem":1}],"advertises":[]})",
       "Remote configuration is refused: its list \"advertises\" is empty"},
      // A negative interval would make the daily reward always ready; the whole record goes.
      {200, R"({"rewards":[{"winRewardGem":1}],"dailyReward":[{"interval":-86400}]})",
       "Remote configuration is refused: dailyReward[0].interval is below 0"},
      {200, R"({"notification":[{"items":[{"delay":60},{"delay":-1}]}]})",
       "Remote configuration is refused: notification[0].items.delay is below 0"},
      {200, R"({"advertises":[{},{"crossAdsInterval":-5}]})",
       "Remote configuration is refused: advertises[1].crossAdsInterval is below 0"},
      {200, R"({"profilePreset":[{"gems":-100}]})",
       "Remote configuration is refused: profilePreset[0].gems is below 0"},
      {200, R"({"gameplay":[{"themes":{"x":5,"y":-3}}]})",
       "Remote configuration is refused: gameplay[0].themes.y is below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    Launch();
    const std::string before = ToJson(PimConfig::DynamicData());
    answer_->Set(c.status, c.body);
    // The routine must also end when the answer is refused, or the start-up would wait on for
    // nothing.
    EXPECT_TRUE(RunUpdate());
    EXPECT_EQ(ToJson(PimConfig::DynamicData()), before);
    EXPECT_EQ(PimConfig::Rewards().winRewardGem, 40);
    EXPECT_EQ(Stored(), "");
    EXPECT_TRUE(log_.Contains(c.logged)) << c.logged;
  }
}

TEST_F(PimConfigRemoteTest, NoServerChangesNothing) {
  RefusingPort closed;
  nlohmann::json asset = {{"version", 3}, {"serverUrls", {{"config", closed.Url("/springshot/")}}}};
  StartWithConfig(asset.dump());
  // A value set in memory differs from both the asset and the defaults, so a reload after the
  // failed download would be noticed.
  PimConfig::Rewards().winRewardGem = 41;
  host_ = GameObject::Create("host")->AddComponent<Host>();
  EXPECT_TRUE(RunUpdate());
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 41);
  EXPECT_EQ(Stored(), "");
}

TEST_F(PimConfigRemoteTest, StopsWaitingAfterFiveSecondsButStillTakesALateAnswer) {
  Launch();
  answer_->Set(200, R"({"rewards":[{"winRewardGem":77}]})", true);
  RoutineHandle update = host_->StartRoutine(PimConfig::Initialize(DownloadWithHttp));
  // Steps without game time until the request has arrived, so the five seconds measured below
  // start with the server already holding it.
  ASSERT_TRUE(StepUntil(
      runtime(), [&] { return server_.CountReceived("/springshot/3/config.txt") > 0; }, 0));

  const double start = Time::time();
  RunFrames(299, 1.0f / 60);  // 4.98 s
  EXPECT_TRUE(update.running());
  // 301 frames make 5.017 s, just past the limit; the one before them might fall short through
  // rounding.
  RunFrames(2, 1.0f / 60);
  EXPECT_FALSE(update.running());
  EXPECT_NEAR(Time::time() - start, 5.0, 0.05);
  EXPECT_EQ(PimConfig::Rewards().winRewardGem, 40);

  server_.Open();
  // The routine is over by now, so the late value has to be applied by the end of the download
  // itself.
  ASSERT_TRUE(StepUntil(runtime(), [] { return PimConfig::Rewards().winRewardGem == 77; }));
  EXPECT_EQ(Stored(), ToJson(PimConfig::DynamicData()));
}

}  // namespace
}  // namespace ss::test
