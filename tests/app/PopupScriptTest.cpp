/*
 * Runs short scripts against the popup fixture and checks what they leave behind: the player's
 * profile, the popup stack, a setting and the log. Each script opens a popup by class name, waits
 * for it, then taps objects by their path or presses back. The paths spell out object names, so
 * renaming an object in a popup breaks its script here.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayScript.h"
#include "profile/Profile.h"
#include "rewards/PimReward.h"
#include "rewards/PopupFixture.h"
#include "rewards/Popup_Reward.h"
#include "screens/Popup_Settings.h"
#include "services/Vibration.h"

namespace ss::test {
namespace {

using Type = RewardModel::RewardType;

// Scripts that open popups by name and play them by taps, as a --script run does.
class PopupScriptTest : public PopupTest {
 protected:
  // Fails the test if the runner has not finished within maxFrames. Frames are 1/60 s, so a wait
  // of 80 lasts about 1.3 seconds.
  int Play(const std::string& text, int maxFrames = 2000) {
    const ScriptPlayed played = PlayScript(runtime(), text, maxFrames);
    EXPECT_TRUE(played.finished);
    return played.frames;
  }
};

TEST_F(PopupScriptTest, TheChestIsBoughtWithGemsByTaps) {
  PimReward::Instance().campaignRewards = {RewardModel{Type::Ball, 90, 4}};
  SetGems(100);
  Play(
      "popup Popup_Reward campaign\n"
      "wait 80\n"
      "tap-path Canvas/Popup_Reward/Panel/Buttons/BuyBox/Buy\n"
      "wait 5\n"
      "tap-path Canvas/Popup_Reward/Panel/Buttons/UseBox/Use\n"
      "wait 80\n");
  EXPECT_EQ(Profile::Gems(), 10);
  EXPECT_TRUE(Profile::Items::Exist("Ball4"));
  EXPECT_EQ(Profile::BallId(), 4);
  EXPECT_TRUE(log_.Contains("Popup_Reward closed: campaign chest"));
  EXPECT_FALSE(Top<Popup_Reward>());
}

TEST_F(PopupScriptTest, ThePauseBackKeyResumes) {
  Play("popup Popup_Pause\nwait 80\nback\nwait 80\n");
  EXPECT_TRUE(log_.Contains("Popup_Pause closed: resume"));
  EXPECT_TRUE(manager->stateStack.empty());
}

TEST_F(PopupScriptTest, TheSettingsToggleIsTappedThroughItsPath) {
  // Set on first, so that one tap must turn it off whatever the state was before.
  Vibration::SetEnabled(true);
  Play("popup Popup_Settings\nwait 80\ntap-path Canvas/Popup_Settings/Panel/Vibration\nwait 2\n");
  EXPECT_TRUE(Top<Popup_Settings>());
  EXPECT_FALSE(Vibration::Enabled());
}

TEST_F(PopupScriptTest, AnUnknownPopupOrArgumentIsLoggedAndTheScriptGoesOn) {
  Script parsed = Script::Parse("popup\npopup A B C\npopup Popup_Nothing\n", "test");
  // Only the line without a name and the one with too many words are bad. An unknown name still
  // parses and is reported when the step runs.
  EXPECT_EQ(parsed.badLines, 2);
  Play("popup Popup_Nothing\npopup Popup_Reward weekly\nlog still here\n");
  EXPECT_TRUE(log_.Contains("No popup called Popup_Nothing", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("Popup_Reward takes campaign or daily, not weekly", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("still here"));
}

}  // namespace
}  // namespace ss::test
