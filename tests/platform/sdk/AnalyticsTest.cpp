/*
 * Pins down the rules shared by analytics services and the slot that holds the current one. The
 * first tests use a RecordingAnalytics directly, without a Runtime, and ask it for refusal texts,
 * where an empty text means accepted. The last test starts a Runtime and follows the slot from
 * empty, through the default LocalAnalytics, to a replacement that is advanced by frames, and back
 * to the default.
 */
#include "platform/sdk/Analytics.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/sdk/LocalAnalytics.h"
#include "platform/sdk/RecordingAnalytics.h"

namespace ss::test {
namespace {

using AnalyticsTest = RuntimeTest;

TEST_F(AnalyticsTest, DesignIdsTakeOneToFivePartsOfOneTo64Characters) {
  struct Case {
    std::string id;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"gdpr", true},
      {"gdpr:show", true},
      {"ad:cross:show:vororiz", true},
      {"a:b:c:d:e", true},
      {"a:b:c:d:e:f", false},
      {"", false},
      {":show", false},
      {"gdpr:", false},
      {"ad::show", false},
      {"x:" + std::string(64, 'y'), true},
      {"x:" + std::string(65, 'y'), false},
  };
  RecordingAnalytics sdk;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // The refusal is compared as accepted or not, and its text is printed on a mismatch. The last
    // two rows sit on the length limit: a part of 64 characters passes and one of 65 does not.
    EXPECT_EQ(sdk.RefusalOfDesignId(c.id).empty(), c.accepted) << sdk.RefusalOfDesignId(c.id);
  }
}

TEST_F(AnalyticsTest, DimensionsTakeOnlyListedValues) {
  RecordingAnalytics sdk;
  // The list array counts from zero while the calls count from one, so entry 0 holds the values
  // allowed for dimension 1.
  sdk.settings().customDimensions[0] = {"group_0", "group_1"};
  sdk.SetCustomDimension(1, "group_1");
  EXPECT_EQ(sdk.customDimension(1), "group_1");
  sdk.SetCustomDimension(1, "group_9");
  EXPECT_EQ(sdk.customDimension(1), "group_1");
  EXPECT_NE(sdk.dimensionCalls.back().refusal, "");
  // Near misses are not the listed value.
  sdk.SetCustomDimension(1, "Group_0");
  EXPECT_EQ(sdk.customDimension(1), "group_1");
  // The lists are per dimension.
  sdk.SetCustomDimension(2, "group_0");
  EXPECT_EQ(sdk.customDimension(2), "");
  // An empty value clears.
  sdk.SetCustomDimension(1, "");
  // Clearing works although the empty text is not in the list.
  EXPECT_EQ(sdk.customDimension(1), "");
  for (int index : {0, 4, -1}) {
    SCOPED_TRACE(index);
    // With a bad index even the clearing value is refused, and reading such a dimension gives an
    // empty text.
    EXPECT_NE(sdk.RefusalOfDimension(index, ""), "");
    EXPECT_EQ(sdk.customDimension(index), "");
  }
}

TEST_F(AnalyticsTest, ResourceEventsNeedListedCurrencyAndItemTypeAndAPositiveAmount) {
  RecordingAnalytics sdk;
  sdk.settings().resourceCurrencies = {"gem"};
  sdk.settings().resourceItemTypes = {"ad"};
  EXPECT_EQ(sdk.RefusalOfResource("gem", 3, "ad"), "");
  EXPECT_NE(sdk.RefusalOfResource("coin", 3, "ad"), "");
  EXPECT_NE(sdk.RefusalOfResource("gem", 3, "shop"), "");
  EXPECT_NE(sdk.RefusalOfResource("gem", 0, "ad"), "");
  EXPECT_NE(sdk.RefusalOfResource("gem", -2, "ad"), "");
}

TEST_F(AnalyticsTest, ListenersRunInOrderAndOneThatThrowsDoesNotStopTheOthers) {
  RecordingAnalytics sdk;
  std::vector<int> ran;
  sdk.AddRemoteConfigsListener([&] { ran.push_back(1); });
  sdk.AddRemoteConfigsListener([&]() -> void {
    ran.push_back(2);
    throw std::runtime_error("listener broke");
  });
  int third = sdk.AddRemoteConfigsListener([&] { ran.push_back(3); });
  sdk.NotifyRemoteConfigs();
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  // The exception is caught per listener and logged as an error, which is why the third one still
  // ran.
  EXPECT_TRUE(log_.Contains("listener broke", LogLevel::Error));
  sdk.RemoveRemoteConfigsListener(third);
  ran.clear();
  sdk.NotifyRemoteConfigs();
  // Removal goes by the number that adding returned. The throwing listener stays registered and
  // runs again.
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

// Counts the frames the slot advances it.
class CountingAnalytics : public RecordingAnalytics {
 public:
  void Advance(float realSeconds) override {
    ++advances;
    seconds += realSeconds;
  }
  int advances = 0;
  float seconds = 0;
};

TEST_F(AnalyticsTest, TheSlotMakesTheLocalServiceAndAdvancesWhatIsInIt) {
  runtime();
  // Find looks without creating, whereas the Get below fills the empty slot.
  EXPECT_EQ(Analytics::Find(), nullptr);
  auto* local = dynamic_cast<LocalAnalytics*>(&Analytics::Get());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->eventsPath().parent_path(), runtime().app().dataPath());
  EXPECT_EQ(&Analytics::Get(), local);

  auto& counting = Analytics::Use(std::make_unique<CountingAnalytics>());
  EXPECT_EQ(&Analytics::Get(), &counting);
  RunFrames(3, 0.25f);
  // One Advance per frame with that frame's seconds: 3 frames of 0.25 add up to 0.75.
  EXPECT_EQ(counting.advances, 3);
  EXPECT_FLOAT_EQ(counting.seconds, 0.75f);

  // A null service empties the slot, so the next Get makes a local one again.
  Analytics::Use(std::unique_ptr<Analytics>());
  EXPECT_NE(dynamic_cast<LocalAnalytics*>(&Analytics::Get()), nullptr);
}

}  // namespace
}  // namespace ss::test
