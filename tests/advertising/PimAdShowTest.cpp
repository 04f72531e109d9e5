// Showing rewarded and interstitial ads at places: the on/off pattern, the pre-open rule, and
// how a show settles whatever the network reports.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AdFixture.h"
#include "platform/core/Json.h"

namespace ss::test {
namespace {

// One kind of full-screen ad: request is the network call that loads it, and type sends the place
// to the matching zone.
struct ShowKindCase {
  const char* label;
  PimAd::AdPlace::Type type;
  ScriptedAdNetwork::Op request;
  bool rewardedShow;  // the network reports a reward before the close
};

void PrintTo(const ShowKindCase& c, std::ostream* os) {
  *os << c.label;
}

const ShowKindCase kShowKinds[] = {
    {"Rewarded", PimAd::AdPlace::Type::Rewarded, ScriptedAdNetwork::Op::RequestRewardedVideo, true},
    {"Interstitial", PimAd::AdPlace::Type::Interstitial, ScriptedAdNetwork::Op::RequestInterstitial,
     false},
};

class PimAdPattern : public AdTest, public ::testing::WithParamInterface<ShowKindCase> {};

// Each ask that reaches the network is played through to its close, so the next ask starts with no
// show pending.
TEST_P(PimAdPattern, FalseTrueTrueSkipsTheFirstAskOfEachRound) {
  const ShowKindCase& k = GetParam();
  Init();
  Place place(k.type, "win-interst", 3);
  place.active = {false, true, true};

  std::vector<bool> answers;
  std::vector<int> showsAfterAsk;
  for (int ask = 0; ask < 4; ++ask) {
    const PimAd::Zone& zone =
        k.type == Type::Rewarded ? PimAd::Rewarded::zone() : PimAd::Interstitial::zone();
    // A settled show leaves its zone idle, so it has to be loaded again before the next ask;
    // otherwise the answer would be false for lack of an ad and not because of the pattern.
    if (!zone.IsReady()) Load(k.request);
    ASSERT_TRUE(zone.IsReady());
    const size_t before = net().shows().size();
    PimAd::Show(place, [&](bool value) { answers.push_back(value); });
    // Reports are driven only if this ask started a show. Without the check, a skipped ask would
    // call back() on an empty list or replay the previous show.
    if (net().shows().size() > before) {
      ScriptedAdNetwork::Show& show = net().shows().back();
      show.Open();
      if (k.rewardedShow) show.Reward();
      show.Close();
    }
    showsAfterAsk.push_back(static_cast<int>(net().shows().size()));
  }
  // Running totals of shows: Index 0 is off, 1 and 2 are on, and 3 wraps to entry 0, which is off
  // again, giving 0, 1, 2, 2.
  EXPECT_EQ(showsAfterAsk, std::vector<int>({0, 1, 2, 2}));
  const bool shown = k.rewardedShow;
  // Only a reward gives true, so an interstitial answers false even when it was shown.
  EXPECT_EQ(answers, std::vector<bool>({false, shown, shown, false}));
  EXPECT_EQ(place.Index, 4);
  EXPECT_EQ(events.opened.size(), 2u);
}

TEST_P(PimAdPattern, EmptyPatternNeverShowsYetCountsEveryAsk) {
  const ShowKindCase& k = GetParam();
  Init();
  // Loaded first, so the false answers can only come from the pattern.
  Load(k.request);
  Place place(k.type, "empty", 0);
  std::vector<bool> answers;
  for (int ask = 0; ask < 3; ++ask) PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  EXPECT_EQ(answers, std::vector<bool>({false, false, false}));
  EXPECT_EQ(place.Index, 3);
  EXPECT_EQ(net().CountOf(Op::ShowAd), 0);
  // The pattern is checked before the show is logged, so a skipped ask leaves no such line.
  EXPECT_FALSE(log_.Contains("PimAd.ShowAd"));
}

// The zone is loaded and the pattern is on, which leaves the rule as the only reason to refuse.
TEST_P(PimAdPattern, RefusedPlaceKeepsItsIndexAndAnswersFalse) {
  const ShowKindCase& k = GetParam();
  Init();
  Load(k.request);
  std::vector<std::string> asked;
  PimAd::OnPreOpen() = [&](const Place& p) {
    asked.push_back(p.name);
    return false;
  };
  Place place(k.type, "refused", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  // The rule is asked again on each show; an earlier refusal is not remembered.
  EXPECT_EQ(asked, std::vector<std::string>({"refused", "refused"}));
  EXPECT_EQ(answers, std::vector<bool>({false, false}));
  EXPECT_EQ(place.Index, 0);
  EXPECT_EQ(net().CountOf(Op::ShowAd), 0);

  // A rule that throws counts as a refusal: the error is logged, the caller still gets false, and
  // Index stays where it was.
  PimAd::OnPreOpen() = [](const Place&) -> bool { throw std::runtime_error("rule broke"); };
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  EXPECT_EQ(answers.back(), false);
  EXPECT_EQ(place.Index, 0);
  EXPECT_TRUE(log_.Contains("rule broke", LogLevel::Error));
}

// The request is left unanswered, so the show finds the zone loading and must answer at once
// instead of waiting for the ad.
TEST_P(PimAdPattern, ShowWhileLoadingAnswersFalseAndLeavesTheZoneLoading) {
  const ShowKindCase& k = GetParam();
  Init();
  ASSERT_NE(WaitForRequest(k.request), nullptr);
  Place place(k.type, "early", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  EXPECT_EQ(answers, std::vector<bool>({false}));
  const PimAd::Zone& zone =
      k.type == Type::Rewarded ? PimAd::Rewarded::zone() : PimAd::Interstitial::zone();
  EXPECT_EQ(zone.CurrentState, State::Loading);
  // Logged although nothing is shown, so this line marks an ask that passed the rule and the
  // pattern, not a show on the network.
  EXPECT_TRUE(log_.Contains("PimAd.ShowAd: " + zone.zoneGoogle));
  EXPECT_EQ(net().CountOf(Op::ShowAd), 0);
  // The ask uses up its step of the pattern even though no ad was ready.
  EXPECT_EQ(place.Index, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PimAdPattern, ::testing::ValuesIn(kShowKinds),
                         [](const auto& info) { return std::string(info.param.label); });

// Reports of one rewarded show, in the order the network gives them.
enum class Report { Open, Reward, Close, Error };

// A sequence of reports and what must come of it: answers are the values given to the callback,
// closed holds the closed events as place name and answer, and opened is the number of opened
// events.
struct SettleCase {
  const char* label;
  std::vector<Report> reports;
  std::vector<bool> answers;
  std::vector<std::string> closed;
  size_t opened;
};

void PrintTo(const SettleCase& c, std::ostream* os) {
  *os << c.label;
}

// Whichever of close, reward or error comes first fixes the answer. In CloseThenReward the close
// answers false and the later reward cannot change it. An error answers false too but raises no
// closed event. EverythingTwice opens twice for one opened event and settles on its first reward.
// In OpenAfterClose the show is already settled, so the open raises nothing.
const SettleCase kSettleCases[] = {
    {"RewardThenClose", {Report::Open, Report::Reward, Report::Close}, {true}, {"prelose:true"}, 1},
    {"CloseThenReward",
     {Report::Open, Report::Close, Report::Reward},
     {false},
     {"prelose:false"},
     1},
    {"ErrorThenClose", {Report::Error, Report::Close}, {false}, {}, 0},
    {"EverythingTwice",
     {Report::Open, Report::Open, Report::Reward, Report::Reward, Report::Close, Report::Error},
     {true},
     {"prelose:true"},
     1},
    {"OpenAfterClose", {Report::Close, Report::Open}, {false}, {"prelose:false"}, 0},
};

class PimAdSettle : public AdTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(PimAdSettle, FirstOfCloseRewardOrErrorSettlesTheShowOnce) {
  const SettleCase& c = GetParam();
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "prelose", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  // The checks and the reports below index the first show, so the test has to stop here if there
  // is none.
  ASSERT_EQ(net().shows().size(), 1u);
  EXPECT_EQ(net().shows()[0].zoneId, "rewarded-z");
  EXPECT_TRUE(log_.Contains("PimAd.ShowAd: rewarded-z"));
  EXPECT_TRUE(answers.empty()) << "nothing is answered before the network reports";

  ScriptedAdNetwork::Show& show = net().shows()[0];
  for (Report r : c.reports) {
    switch (r) {
      case Report::Open:
        show.Open();
        break;
      case Report::Reward:
        show.Reward();
        break;
      case Report::Close:
        show.Close();
        break;
      case Report::Error:
        show.Fail("video broke");
        break;
    }
  }
  // Comparing whole lists also catches a second answer, not just a wrong one.
  EXPECT_EQ(answers, c.answers);
  EXPECT_EQ(events.closed, c.closed);
  EXPECT_EQ(events.opened.size(), c.opened);
  // Each way of settling leaves the zone idle, so the polling can load it again.
  EXPECT_EQ(PimAd::Rewarded::zone().CurrentState, State::Idle);
  // Every report is logged, also those that change nothing.
  auto count = [&](Report r) { return std::count(c.reports.begin(), c.reports.end(), r); };
  // In EverythingTwice this line is logged twice although only one opened event is raised.
  EXPECT_EQ(log_.Count("Vantio.ShowAd.OnOpenAd: rewarded-z"), count(Report::Open));
  EXPECT_EQ(log_.Count("Vantio.ShowAd.OnRewarded: rewarded-z"), count(Report::Reward));
  EXPECT_EQ(log_.Count("Vantio.ShowAd.OnCloseAd: rewarded-z"), count(Report::Close));
  EXPECT_EQ(log_.Count("Vantio.ShowAd.Error: video broke"), count(Report::Error));
}

INSTANTIATE_TEST_SUITE_P(Reports, PimAdSettle, ::testing::ValuesIn(kSettleCases),
                         [](const auto& info) { return std::string(info.param.label); });

using PimAdShow = AdTest;

// Reports belong to the show they came from, not to the zone: once the first show is settled,
// nothing it reports may touch an ad loaded afterwards.
TEST_F(PimAdShow, LateReportOfASettledShowLeavesTheNextLoadAlone) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "win-claim", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  ScriptedAdNetwork::Show& first = net().shows()[0];
  first.Close();

  Load(Op::RequestRewardedVideo);
  ASSERT_TRUE(PimAd::Rewarded::IsReady());
  // If these late reports still acted on the zone, the fresh load would be dropped to idle and the
  // player would be answered again.
  first.Reward();
  first.Close();
  EXPECT_EQ(answers, std::vector<bool>({false}));
  EXPECT_EQ(events.closed, std::vector<std::string>({"win-claim:false"}));
  EXPECT_TRUE(PimAd::Rewarded::IsReady()) << "the new load is still there to be shown";

  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  ASSERT_EQ(net().shows().size(), 2u);
  // The reward alone settles the second show; no close is needed for its true.
  net().shows()[1].Reward();
  EXPECT_EQ(answers, std::vector<bool>({false, true}));
}

// A show does not use up the loaded ad when it starts, only when it settles, so a network that
// stays silent leaves the zone ready.
TEST_F(PimAdShow, UnsettledShowKeepsTheZoneReadyAndEachLaterShowIsAnsweredOnce) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "shop-item", 1);
  std::vector<bool> firstAnswers, secondAnswers;
  PimAd::Show(place, [&](bool v) { firstAnswers.push_back(v); });
  RunFrames(300);
  EXPECT_TRUE(PimAd::Rewarded::IsReady());
  // The single request is the one made by the load above; a ready zone is not polled during these
  // 5 s.
  EXPECT_EQ(net().CountOf(Op::RequestRewardedVideo), 1);

  // The zone is still ready, so a second show starts while the first is pending, each with a
  // callback of its own.
  PimAd::Show(place, [&](bool v) { secondAnswers.push_back(v); });
  ASSERT_EQ(net().shows().size(), 2u);
  net().shows()[1].Reward();
  // Reports come in crossed order: the second show is already settled as true, this close answers
  // the first as false, and the last close changes nothing.
  net().shows()[0].Close();
  net().shows()[1].Close();
  EXPECT_EQ(firstAnswers, std::vector<bool>({false}));
  EXPECT_EQ(secondAnswers, std::vector<bool>({true}));
}

TEST_F(PimAdShow, WithoutACallbackTheEventsStillCome) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "shop-claim", 1);
  PimAd::Show(place);
  net().shows()[0].Open();
  // With no callback to call, the reward still settles the show and raises the closed event with
  // true, before any close.
  net().shows()[0].Reward();
  EXPECT_EQ(events.opened, std::vector<std::string>({"shop-claim"}));
  EXPECT_EQ(events.closed, std::vector<std::string>({"shop-claim:true"}));
}

TEST_F(PimAdShow, EventsCarryThePlaceAsAskedEvenIfItsRecordIsGone) {
  Init();
  Load(Op::RequestRewardedVideo);
  auto place = std::make_unique<Place>(Type::Rewarded, "lucky-spinner", 1);
  PimAd::Show(*place);
  // The place is destroyed while its show is pending, so the events must use what was kept at the
  // ask; a reference to the record would dangle here.
  place.reset();  // the configuration replaced its places meanwhile
  net().shows()[0].Open();
  net().shows()[0].Close();
  EXPECT_EQ(events.opened, std::vector<std::string>({"lucky-spinner"}));
  EXPECT_EQ(events.closed, std::vector<std::string>({"lucky-spinner:false"}));
}

// The callback is the caller's code, so its exception must not keep the zone from being released.
TEST_F(PimAdShow, ThrowingCallbackIsLoggedAndTheZoneReloads) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "campaign-lose", 1);
  PimAd::Show(place, [](bool) { throw std::runtime_error("button gone"); });
  net().shows()[0].Reward();
  EXPECT_TRUE(log_.Contains("button gone", LogLevel::Error));
  // The zone is idle in spite of the exception; had it stayed ready, the wait below would find no
  // new request.
  EXPECT_EQ(PimAd::Rewarded::zone().CurrentState, State::Idle);
  ASSERT_NE(WaitForRequest(Op::RequestRewardedVideo), nullptr);
}

// A caller waiting on the callback gets its answer inside Show itself, since an off zone will
// never have an ad to report on.
TEST_F(PimAdShow, OffZoneAnswersFalseAtOnce) {
  Init("banner-z", "", "inter-z");
  Place place(Type::Rewarded, "win-claim", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  EXPECT_EQ(answers, std::vector<bool>({false}));
  EXPECT_EQ(net().CountOf(Op::ShowAd), 0);
  // The ask is logged even for an off zone, so a missing ad can still be traced to its place in
  // the log.
  EXPECT_TRUE(log_.Contains("PimAd.ShowAd: "));
}

TEST_F(PimAdShow, UnknownTypeFromAConfigurationTextAnswersFalse) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place;
  // Reading accepts the number 7 without a range check, so Show has to cope with a type that
  // matches no enumerator.
  ASSERT_TRUE(FromJson(std::string_view(R"({"type":7,"name":"odd","active":[true]})"), place));
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  // The rewarded zone is loaded and the pattern is on, so the unknown type alone explains the
  // false.
  EXPECT_EQ(answers, std::vector<bool>({false}));
  EXPECT_TRUE(net().shows().empty());
  EXPECT_TRUE(log_.Contains("odd has an unknown ad type 7", LogLevel::Error));
}

// A network SDK may report after shutdown, so its handlers must notice that the runtime is gone
// before they use it.
TEST_F(PimAdShow, AnswersAfterTheRuntimeIsGoneAreDropped) {
  Init();
  Load(Op::RequestRewardedVideo);
  Place place(Type::Rewarded, "win-claim", 1);
  int answers = 0;
  PimAd::Show(place, [&](bool) { ++answers; });
  // The test keeps the network's handlers past the Runtime that owns the network.
  ScriptedAdNetwork::Show late = net().shows()[0];
  // The show was copied out by value because this reset destroys the network and its list of
  // shows; a reference into the list would dangle.
  runtime_.reset();
  late.Reward();
  late.Close();
  // The pending show is dropped, not settled as false: the callback is not run at all.
  EXPECT_EQ(answers, 0);
}

}  // namespace
}  // namespace ss::test
