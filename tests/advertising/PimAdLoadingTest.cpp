// Keeping the rewarded and interstitial zones loaded: the polling routine in real time,
// request answers and their log lines.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdFixture.h"
#include "advertising/PimAdMono.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace ss::test {
namespace {

// What differs between the two polled kinds. The zone is held as a pointer to its accessor, so the
// tests read the live zone when they run.
struct KindCase {
  const char* label;
  ScriptedAdNetwork::Op op;
  PimAd::Zone& (*zone)();
  const char* zoneId;
  double firstAsk;  // seconds of real time after the first frame
  const char* requestLog;
  const char* loadedLog;
  const char* errorLog;
};

void PrintTo(const KindCase& c, std::ostream* os) {
  *os << c.label;
}

// The kinds are polled in turn one second apart, rewarded first, hence the first asks at 0 and 1.
// Each errorLog stops before the network's message, which the failing test appends.
const KindCase kKinds[] = {
    {"Rewarded", ScriptedAdNetwork::Op::RequestRewardedVideo, &PimAd::Rewarded::zone, "rewarded-z",
     0, "PimAd.Rewarded.Request: rewarded-z", "Vantio.requestRewardedVideo.Loaded: rewarded-z",
     "Vantio.requestRewardedVideo.Error: "},
    {"Interstitial", ScriptedAdNetwork::Op::RequestInterstitial, &PimAd::Interstitial::zone,
     "inter-z", 1, "PimAd.Interstitial.Request: inter-z",
     "Vantio.requestInterstitial.Loaded: inter-z", "Vantio.requestInterstitial.Error: "},
};

class PimAdLoading : public AdTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PimAdLoading, RequestLoadsAndStaysLoaded) {
  const KindCase& k = GetParam();
  PimAd::Zone* seen = nullptr;
  // Added before Init so that the very first request is heard. Both kinds raise this event, so the
  // id check keeps the rewarded request out of the interstitial case.
  PimAd::OnRequested().AddListener([&](const PimAd::Zone& z) {
    if (z.zoneGoogle == k.zoneId) seen = const_cast<PimAd::Zone*>(&z);
  });
  Init();
  RunFrames(1);
  // Taken after one frame, because the first poll falls on that frame. The tolerance of 0.02 s
  // used below is a little more than one frame of 1/60 s.
  const double start = Time::unscaledTime();

  auto* request = WaitForRequest(k.op);
  ASSERT_NE(request, nullptr);
  EXPECT_NEAR(Time::unscaledTime() - start, k.firstAsk, 0.02);
  EXPECT_EQ(request->zoneId, k.zoneId);
  EXPECT_TRUE(log_.Contains(k.requestLog));
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Loading);
  EXPECT_EQ(seen, &k.zone()) << "listeners tell the kinds apart by the zone's address";

  request->Respond();
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Ready);
  EXPECT_TRUE(log_.Contains(k.loadedLog));
  EXPECT_EQ(std::count(events.loaded.begin(), events.loaded.end(), k.zoneId), 1);

  // A loaded zone is not asked for again.
  RunFrames(600);
  // The 600 frames are 10 s, enough for about five more turns of this kind, and each of them must
  // pass over a zone that is ready.
  EXPECT_EQ(net().CountOf(k.op), 1);
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Ready);
}

TEST_P(PimAdLoading, UnansweredRequestIsNotRepeated) {
  const KindCase& k = GetParam();
  Init();
  RunFrames(600);
  // Loading blocks the poll just as Ready does; within these 10 s no timeout puts the zone back to
  // idle.
  EXPECT_EQ(net().CountOf(k.op), 1);
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Loading);
}

TEST_P(PimAdLoading, FailedRequestIsPolledAgainAfterTwoSecondsOfRealTimeWhileGameTimeIsFrozen) {
  const KindCase& k = GetParam();
  // Freezing game time before Init makes the routine start under a zero time scale, so a wait
  // counted in game time would never end.
  Time::SetTimeScale(0);
  Init();
  auto* first = WaitForRequest(k.op);
  ASSERT_NE(first, nullptr);
  const double failedAt = Time::unscaledTime();
  // The request fails as soon as it is seen, so the two seconds to this kind's next turn run from
  // about the same moment.
  first->Fail("no fill");
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Idle);
  EXPECT_TRUE(log_.Contains(std::string(k.errorLog) + "no fill"));

  RunFrames(114);  // 1.9 s
  // At 1.9 s the other kind has had its turn, but this one is not due until 2.0 s.
  EXPECT_EQ(net().CountOf(k.op), 1);
  ASSERT_NE(WaitForRequest(k.op), nullptr);
  EXPECT_EQ(net().CountOf(k.op), 2);
  EXPECT_NEAR(Time::unscaledTime() - failedAt, 2.0, 0.02);
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Loading);
  // Game time has not moved at all, so the second ask can only have come from real time.
  EXPECT_EQ(Time::time(), 0.0);
}

TEST_P(PimAdLoading, OnlyTheFirstAnswerToARequestCounts) {
  const KindCase& k = GetParam();
  Init();
  auto* request = WaitForRequest(k.op);
  ASSERT_NE(request, nullptr);
  // The first answer makes the zone Ready. The second Respond must not raise loaded again, and the
  // late Fail must not drop the zone to Idle; each of the two leaves one log line, hence the count
  // of 2.
  request->Respond();
  request->Respond();
  request->Fail("late");
  EXPECT_EQ(k.zone().CurrentState, PimAd::Zone::State::Ready);
  EXPECT_EQ(std::count(events.loaded.begin(), events.loaded.end(), k.zoneId), 1);
  EXPECT_EQ(log_.Count("answered a request twice"), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PimAdLoading, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

using PimAdPolling = AdTest;

TEST_F(PimAdPolling, KindsTakeTurnsEverySecond) {
  Init();
  std::vector<std::pair<Op, double>> asks;
  RunFrames(1);
  const double start = Time::unscaledTime();
  size_t seen = 0;
  // 360 frames are 6 s, which leaves room for asks at 0, 1, 2, 3, 4 and 5 s.
  for (int frame = 0; frame < 360; ++frame) {
    for (; seen < net().calls().size(); ++seen) {
      asks.emplace_back(net().calls()[seen].op, Time::unscaledTime() - start);
      // Failing each ask at once returns its zone to idle before its next turn; left loading, a
      // zone would be asked only once. One index serves both lists because each call made in this
      // test is a request.
      net().requests()[seen].Fail("no fill");
    }
    RunFrames(1);
  }
  ASSERT_GE(asks.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    // Even asks are rewarded and odd ones interstitial: ask 3, for example, is an interstitial at
    // about 3 s.
    EXPECT_EQ(asks[i].first, i % 2 ? Op::RequestInterstitial : Op::RequestRewardedVideo);
    EXPECT_NEAR(asks[i].second, static_cast<double>(i), 0.02) << "ask " << i;
  }
}

TEST_F(PimAdPolling, OffZoneIsNeverRequested) {
  Init("banner-z", "", "inter-z");
  RunFrames(300);
  EXPECT_EQ(net().CountOf(Op::RequestRewardedVideo), 0);
  // Only one in 5 s, since that request is never answered and its zone stays loading.
  EXPECT_EQ(net().CountOf(Op::RequestInterstitial), 1);
  EXPECT_FALSE(log_.Contains("PimAd.Rewarded.Request"));
}

TEST_F(PimAdPolling, EverythingIsOffBeforeInitialize) {
  EXPECT_TRUE(PimAd::Rewarded::zone().IsOff());
  EXPECT_TRUE(PimAd::Interstitial::zone().IsOff());
  EXPECT_TRUE(PimAd::Banner::zone().IsOff());
  // Init is left out on purpose: a direct Request on an off zone must return without reaching the
  // network.
  PimAd::Rewarded::Request();
  PimAd::Interstitial::Request();
  RunFrames(10);
  EXPECT_TRUE(net().calls().empty());
}

TEST_F(PimAdPolling, RunsOnAPersistentObjectAcrossSceneLoads) {
  Init();
  Ref<GameObject> object = GameObject::Find("PimAd");
  ASSERT_TRUE(object);
  EXPECT_TRUE(object->persistent());
  EXPECT_TRUE(object->GetComponent<PimAd::AdMono>());

  // The polling routine lives on the found object, so if that object were not persistent this
  // unload would end the polling.
  runtime().scene().UnloadNonPersistent();
  auto* request = WaitForRequest(Op::RequestRewardedVideo);
  ASSERT_NE(request, nullptr);
  request->Fail("no fill");
  // 130 frames are about 2.17 s, just past the two seconds to the next rewarded turn.
  RunFrames(130);
  EXPECT_EQ(net().CountOf(Op::RequestRewardedVideo), 2);
}

// A network whose rewarded requests throw, as a broken SDK might.
class ThrowingNetwork : public ScriptedAdNetwork {
 public:
  // Throws without calling the base class, so the ask is not recorded and neither callback is ever
  // used.
  void RequestRewardedVideo(const std::string&, ZoneCallback, ErrorCallback) override {
    throw std::runtime_error("sdk broke");
  }
};

TEST_F(PimAdPolling, PollingGoesOnWhenARequestThrows) {
  // Installed before Init so that the first rewarded poll already meets the throwing network. The
  // local name hides the fixture's net() for the rest of the test.
  auto& net = AdNetwork::Use(std::make_unique<ThrowingNetwork>());
  Init();
  // 70 frames are about 1.17 s: the rewarded poll throws at 0 s, and the interstitial turn at 1 s
  // must still come.
  RunFrames(70);
  EXPECT_EQ(net.CountOf(Op::RequestInterstitial), 1);
  EXPECT_TRUE(log_.Contains("sdk broke", LogLevel::Warning));
}

TEST_F(PimAdPolling, RemovedListenerHearsNothing) {
  int heard = 0;
  int id = PimAd::OnRequested().AddListener([&](const PimAd::Zone&) { ++heard; });
  PimAd::OnRequested().RemoveListener(id);
  Init();
  RunFrames(70);
  EXPECT_EQ(heard, 0);
  // The fixture's own listener heard both requests, so the zero above comes from the removal and
  // not from a lack of events.
  EXPECT_EQ(events.requested, std::vector<std::string>({"rewarded-z", "inter-z"}));
}

}  // namespace
}  // namespace ss::test
