// The banner: asked at a place, shown on the network's answer, hidden on request.
#include <gtest/gtest.h>

#include "AdFixture.h"

namespace ss::test {
namespace {

using PimAdBanner = AdTest;

// The scripted network answers only when the test calls Respond, so everything checked before that
// is the state between the ask and the answer.
TEST_F(PimAdBanner, ShowsOnTheAnswerAndNeverCallsTheCallback) {
  Init();
  Place place(Type::Banner, "banner", 1);
  int callbacks = 0;
  PimAd::Show(place, [&](bool) { ++callbacks; });

  // An ASSERT, because the next statement takes the last recorded call and needs one to exist.
  ASSERT_EQ(net().CountOf(Op::ShowBannerAd), 1);
  const ScriptedAdNetwork::Call& call = net().calls().back();
  EXPECT_EQ(call.zoneId, "banner-z");
  EXPECT_EQ(call.bannerType, 1);
  EXPECT_EQ(call.horizontalGravity, 2);
  EXPECT_EQ(call.verticalGravity, 5);
  EXPECT_TRUE(log_.Contains("PimAd.Banner.Request: banner-z"));
  EXPECT_EQ(events.requested, std::vector<std::string>({"banner-z"}));
  EXPECT_FALSE(PimAd::Banner::showing());
  // Index moves from 0 to 1 on the ask itself; the answer has not come yet.
  EXPECT_EQ(place.Index, 1);

  net().LastRequest(Op::ShowBannerAd)->Respond();
  EXPECT_TRUE(PimAd::Banner::showing());
  EXPECT_EQ(net().CountOf(Op::DisplayBanner), 1);
  EXPECT_TRUE(log_.Contains("Vantio.showBannerAd.Loaded: banner-z"));
  EXPECT_EQ(events.loaded, std::vector<std::string>({"banner-z"}));
  EXPECT_EQ(events.opened, std::vector<std::string>({"banner"}));
  // Unlike a rewarded or interstitial zone, the banner zone goes back to idle after its answer, so
  // a banner on screen is told by showing() and not by the zone's state.
  EXPECT_TRUE(PimAd::Banner::zone().IsIdle());

  RunFrames(300);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(net().CountOf(Op::ShowBannerAd), 1) << "the banner is not polled";
}

TEST_F(PimAdBanner, SecondShowWhileShowingChangesNothing) {
  Init();
  Place place(Type::Banner, "banner", 1);
  PimAd::Banner::Show(place);
  net().LastRequest(Op::ShowBannerAd)->Respond();
  // Counting calls of every kind catches a stray hide or display as well as a second request.
  const size_t calls = net().calls().size();

  PimAd::Banner::Show(place);
  // Both entry points are tried, and neither may move Index, so an ask made while the banner is up
  // does not use up a step of the pattern.
  PimAd::Show(place);
  EXPECT_EQ(net().calls().size(), calls);
  EXPECT_EQ(place.Index, 1);
  EXPECT_EQ(events.requested.size(), 1u);
  EXPECT_EQ(log_.Count("PimAd.Banner.Request"), 1);
  EXPECT_TRUE(PimAd::Banner::showing());
}

TEST_F(PimAdBanner, HideRemovesItAndAllowsTheNextShow) {
  Init();
  Place place(Type::Banner, "banner", 1);
  PimAd::Banner::Show(place);
  net().LastRequest(Op::ShowBannerAd)->Respond();

  PimAd::Banner::Hide();
  EXPECT_FALSE(PimAd::Banner::showing());
  EXPECT_EQ(net().CountOf(Op::HideBanner), 1);
  EXPECT_TRUE(log_.Contains("PimAd.Banner.Hide: banner-z"));

  // The pattern has one entry, so Index 1 wraps to entry 0, which is on, and the ask reaches the
  // network.
  PimAd::Banner::Show(place);
  EXPECT_EQ(net().CountOf(Op::ShowBannerAd), 2);
}

TEST_F(PimAdBanner, ErrorIsLoggedAndTheNextShowAsksAgain) {
  Init();
  Place place(Type::Banner, "banner", 1);
  PimAd::Banner::Show(place);
  net().LastRequest(Op::ShowBannerAd)->Fail("no fill");
  EXPECT_FALSE(PimAd::Banner::showing());
  EXPECT_TRUE(log_.Contains("Vantio.showBannerAd.Error: no fill"));
  // A failed request must neither display anything nor raise the opened event.
  EXPECT_EQ(net().CountOf(Op::DisplayBanner), 0);
  EXPECT_TRUE(events.opened.empty());

  PimAd::Banner::Show(place);
  EXPECT_EQ(net().CountOf(Op::ShowBannerAd), 2);
}

// One ask that ends in a hide: preOpen is what the pre-open rule returns, active is the place's
// pattern, and indexAfter is the Index expected after one ask from 0.
struct HideCase {
  const char* label;
  bool preOpen;
  std::vector<bool> active;
  int indexAfter;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// HideCase; failures then print the label instead of raw bytes.
void PrintTo(const HideCase& c, std::ostream* os) {
  *os << c.label;
}

// Refused has its only entry on, yet Index stays 0 because the rule's refusal comes before the
// pattern counts. InactiveAsk reads entry 0, which is off, and moves on to 1. EmptyPattern has no
// entry to read, which counts as off, and still moves to 1.
const HideCase kHideCases[] = {
    {"Refused", false, {true}, 0},
    {"InactiveAsk", true, {false, true}, 1},
    {"EmptyPattern", true, {}, 1},
};

class PimAdBannerHides : public AdTest, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PimAdBannerHides, AskThatDoesNotShowHidesTheBanner) {
  const HideCase& c = GetParam();
  Init();
  PimAd::OnPreOpen() = [&](const Place&) { return c.preOpen; };
  Place place(Type::Banner, "banner", 0);
  place.active = c.active;
  PimAd::Banner::Show(place);
  EXPECT_EQ(net().CountOf(Op::ShowBannerAd), 0);
  // No banner was up beforehand, so the hide is sent to the network whether or not one is showing.
  EXPECT_EQ(net().CountOf(Op::HideBanner), 1);
  EXPECT_TRUE(log_.Contains("PimAd.Banner.Hide: banner-z"));
  EXPECT_EQ(place.Index, c.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, PimAdBannerHides, ::testing::ValuesIn(kHideCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PimAdBanner, OffZoneDoesNothingAtAll) {
  Init("", "rewarded-z", "inter-z");
  Place place(Type::Banner, "banner", 1);
  // With the zone on, this refusal would send a hide, as the Refused case shows; no hide here
  // means the off check comes first.
  PimAd::OnPreOpen() = [](const Place&) { return false; };
  PimAd::Banner::Show(place);
  EXPECT_EQ(net().CountOf(Op::ShowBannerAd), 0);
  EXPECT_EQ(net().CountOf(Op::HideBanner), 0);
  EXPECT_EQ(place.Index, 0);
}

// Hide withdraws the request still in flight: its answer only leaves a warning in the log and
// displays nothing.
TEST_F(PimAdBanner, AnswerAfterHideLeavesTheBannerHidden) {
  Init();
  Place place(Type::Banner, "banner", 1);
  PimAd::Banner::Show(place);
  ScriptedAdNetwork::Request* request = net().LastRequest(Op::ShowBannerAd);
  PimAd::Banner::Hide();
  request->Respond();
  EXPECT_FALSE(PimAd::Banner::showing());
  EXPECT_EQ(net().CountOf(Op::DisplayBanner), 0);
  EXPECT_TRUE(events.opened.empty());
  EXPECT_TRUE(log_.Contains("stale banner answer was ignored: banner-z", LogLevel::Warning));
}

TEST_F(PimAdBanner, OnlyTheNewestAskAndItsFirstAnswerCount) {
  Init();
  Place place(Type::Banner, "banner", 2);
  PimAd::Banner::Show(place);
  // Nothing is showing yet, so this ask goes through and replaces the first one as the request
  // whose answer counts.
  PimAd::Banner::Show(place);  // the first is still loading
  ASSERT_EQ(net().requests().size(), 2u);
  net().requests()[0].Respond();
  EXPECT_FALSE(PimAd::Banner::showing());
  net().requests()[1].Respond();
  // The repeated answer must not display the banner or raise opened a second time.
  net().requests()[1].Respond();
  EXPECT_TRUE(PimAd::Banner::showing());
  EXPECT_EQ(net().CountOf(Op::DisplayBanner), 1);
  EXPECT_EQ(events.opened.size(), 1u);
}

}  // namespace
}  // namespace ss::test
