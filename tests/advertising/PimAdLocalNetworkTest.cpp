// The ad manager over the network the game ships with, end to end in real time.
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "advertising/PimAd.h"
#include "platform/core/Time.h"
#include "platform/sdk/LocalAdNetwork.h"

namespace ss::test {
namespace {

using PimAdOverTestNetwork = RuntimeTest;

TEST_F(PimAdOverTestNetwork, RewardedAdIsLoadedWatchedRewardedAndLoadedAgain) {
  runtime();
  LocalAdNetwork::Settings s;
  s.loadSeconds = 0.5f;
  s.adSeconds = 3;
  auto& network = AdNetwork::Use(std::make_unique<LocalAdNetwork>(s, 3));
  Time::SetTimeScale(0);  // the game pauses under an ad; neither loading nor the ad may care

  PimAd::Zone banner, rewarded, interstitial;
  rewarded.zoneGoogle = "rewarded-z";
  interstitial.zoneGoogle = "inter-z";
  PimAd::Initialize(banner, rewarded, interstitial);
  ASSERT_TRUE(runtime().RunUntil([] { return PimAd::Rewarded::IsReady(); }, 60));

  PimAd::AdPlace place(PimAd::AdPlace::Type::Rewarded, "win-claim", 1);
  std::vector<bool> answers;
  PimAd::Show(place, [&](bool v) { answers.push_back(v); });
  RunFrames(2);
  ASSERT_TRUE(network.showing());
  EXPECT_EQ(network.showingAd()->zoneId, "rewarded-z");

  ASSERT_TRUE(runtime().RunUntil([&] { return !answers.empty(); }, 240));
  EXPECT_EQ(answers, std::vector<bool>({true}));
  EXPECT_TRUE(log_.Contains("Vantio.ShowAd.OnRewarded: rewarded-z"));
  EXPECT_TRUE(runtime().RunUntil([] { return PimAd::Rewarded::IsReady(); }, 180))
      << "polled and loaded again within about 2.5 s";
  EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace ss::test
