/*
 * Checks the number a GemIndicator writes into its label as the profile's gem balance changes.
 * Each test earns or spends gems through Profile, runs frames and reads the label back as an
 * integer. Expected values are taken relative to the balance read at the start, so the profile's
 * opening balance does not matter.
 */
#include "gameplay/GemIndicator.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Text.h"
#include "profile/ProfileFixture.h"

namespace ss::test {
namespace {

class GemIndicatorTest : public ProfileTest {
 protected:
  Ref<Text> MakeIndicator() {
    auto go = GameObject::Create("Gems");
    auto label = go->AddComponent<Text>();
    go->AddComponent<GemIndicator>()->gemAmount = label;
    return label;
  }
  static int Shown(const Ref<Text>& label) { return std::stoi(label->text); }
};

TEST_F(GemIndicatorTest, ShowsTheGemCountAtOnceOnItsFirstFrame) {
  // The gems are earned before the indicator exists, so its first frame must show the whole
  // balance and not count up to it.
  Profile::EarnGems(40, "level", "win");
  const int balance = Profile::Gems();
  auto label = MakeIndicator();
  RunFrames(1);
  EXPECT_EQ(label->text, std::to_string(balance));
}

TEST_F(GemIndicatorTest, ANewBalanceCountsUpOverItsTimeAndLandsOnTheBalance) {
  const int start = Profile::Gems();
  auto label = MakeIndicator();
  RunFrames(1);
  Profile::EarnGems(100, "level", "win");
  RunFrames(3, 0.02f);  // 0.06 s: the change is not read yet
  EXPECT_EQ(Shown(label), start);
  // Once read, every frame shows a number between the old and the new, never going back.
  int last = start;
  bool between = false;
  for (int frame = 0; frame < 25; ++frame) {  // 0.5 s, under the count's 0.6 s
    RunFrames(1, 0.02f);
    const int shown = Shown(label);
    EXPECT_GE(shown, last);
    EXPECT_LE(shown, start + 100);
    between = between || (shown > start && shown < start + 100);
    last = shown;
  }
  EXPECT_TRUE(between) << "the number jumped instead of counting";
  EXPECT_LT(last, start + 100);
  // This brings the time since the gems were earned to 38 frames, or 0.76 s, enough for the
  // delayed read and the whole count.
  RunFrames(10, 0.02f);
  EXPECT_EQ(Shown(label), start + 100);
  RunFrames(30, 0.02f);  // and stays there
  EXPECT_EQ(Shown(label), start + 100);
}

TEST_F(GemIndicatorTest, ASpendCountsDownAndAChangeMidCountHeadsForTheLatestBalance) {
  Profile::EarnGems(200, "level", "win");
  const int start = Profile::Gems();
  auto label = MakeIndicator();
  RunFrames(1);
  ASSERT_TRUE(Profile::SpendGems(150, "shop", "skin"));
  RunFrames(15, 0.02f);  // read, and partway down
  const int midway = Shown(label);
  EXPECT_LT(midway, start);
  EXPECT_GT(midway, start - 150);
  // The new target arrives while the label is still counting down. From a start of 200 the label
  // must end on 80, not on the 50 it was first heading for.
  Profile::EarnGems(30, "level", "win");
  RunFrames(50, 0.02f);
  EXPECT_EQ(Shown(label), start - 150 + 30);
}

}  // namespace
}  // namespace ss::test
