/*
 * Checks that a gem label follows the profile's balance, at once on the first frame and later at
 * intervals.
 */
#include "gameplay/GemIndicator.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Text.h"
#include "profile/ProfileFixture.h"

namespace ss::test {
namespace {

using GemIndicatorTest = ProfileTest;

TEST_F(GemIndicatorTest, ShowsTheGemCountFromItsFirstFrameAndEveryTenthOfASecond) {
  // Amounts are compared relative to this balance, so the test holds whatever the profile starts
  // with.
  const int start = Profile::Gems();
  Profile::EarnGems(40, "level", "win");
  auto go = GameObject::Create("Gems");
  auto label = go->AddComponent<Text>();
  go->AddComponent<GemIndicator>()->gemAmount = label;
  RunFrames(1);
  EXPECT_EQ(label->text, std::to_string(start + 40));
  Profile::EarnGems(15, "level", "win");
  RunFrames(3, 0.02f);  // 0.06 s: not yet
  EXPECT_EQ(label->text, std::to_string(start + 40));
  // Six frames make 0.12 s, past the tenth.
  RunFrames(3, 0.02f);
  EXPECT_EQ(label->text, std::to_string(start + 55));
}

}  // namespace
}  // namespace ss::test
