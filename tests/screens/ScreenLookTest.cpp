// The look of every screen and popup as shipped (the menu, win and lose screens, the lucky
// wheel, the reward, lucky spin, challenge and last-chance popups and the small popups): every
// picture is an icon of the atlas or a rounded shape of the interface kit (no bare placeholder
// box), every button gives way under the thumb, the menu's gem counter shows the balance, the
// daily gift pulses only while its reward is ready, and popups open with an overshoot and close
// quickly.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/PimConfig.h"
#include "modes/LoopFixture.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/Profile.h"
#include "rewards/UiDailyReward.h"
#include "screens/State_Main.h"
#include "services/OnlineTimer.h"
#include "ui/SimpleAnimation.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

class ScreenLookTest : public LoopTest {
 protected:
  void SetUp() override {
    LoopTest::SetUp();
    Boot();
  }
  Ref<GameObject> Show(const std::string& prefab) {
    auto asset = Resources::LoadPrefab(prefab);
    Ref<GameObject> canvas = GameObject::Find("Canvas");
    EXPECT_TRUE(asset && canvas) << prefab;
    if (!asset || !canvas) return {};
    return Instantiate(*asset, &canvas->transform(), false);
  }
  static bool StretchedOver(const RectTransform& rt) {
    return rt.anchorMin() == Vector2(0, 0) && rt.anchorMax() == Vector2(1, 1);
  }
};

TEST_F(ScreenLookTest, EveryPictureIsAnIconOrAKitShapeAndEveryButtonGivesWayOnPress) {
  RunFrames(60);
  std::vector<std::pair<std::string, Ref<GameObject>>> screens = {
      {"Menus/State_Main", Ref<GameObject>(&Current<State_Main>()->gameObject())}};
  for (const char* prefab :
       {"Menus/State_Win", "Menus/State_Lose", "Menus/Popup_Reward", "Menus/Popup_Lucky_Spin",
        "Menus/Popup_Challenge", "Menus/Popup_Challenge_Prelose"})
    screens.emplace_back(prefab, Show(prefab));
  // Of the lucky spin, the wheel: its sectors, hub and labels.
  if (Ref<GameObject> spin = Show("Menus/Popup_Lucky_Spin"))
    if (Transform* wheel = spin->transform().Find("Panel/Wheel"))
      screens.emplace_back("the lucky wheel", Ref<GameObject>(&wheel->gameObject()));
  for (const char* prefab :
       {"Menus/Popup_Settings", "Menus/Popup_Pause", "Menus/Popup_Rateus",
        "Menus/Popup_AgeRestriction", "Menus/Popup_Loading", "Menus/Popup_Confirm"})
    screens.emplace_back(prefab, Show(prefab));
  ASSERT_EQ(screens.size(), 14u);
  for (auto& [name, root] : screens) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(root);
    int icons = 0;
    for (const Ref<Image>& image : root->GetComponentsInChildren<Image>(true)) {
      const std::string& object = image->gameObject().name();
      if (!image->sprite.empty()) {
        EXPECT_TRUE(IconAtlas::Get().Find(image->sprite)) << object << " shows " << image->sprite;
        icons += IconAtlas::IsIcon(image->sprite) ? 1 : 0;
        continue;
      }
      // A plain box is only allowed as the veil behind a whole screen.
      bool veil = image->transform().parent() == &root->transform() && name != "the lucky wheel" &&
                  StretchedOver(*image->gameObject().GetComponent<RectTransform>());
      EXPECT_TRUE(image->cornerRadius > 0 || veil) << object << " is a bare box";
    }
    EXPECT_GE(icons, 2);
    // A tap on the veil behind a popup cancels it; the veil itself does not shrink.
    for (const Ref<Button>& button : root->GetComponentsInChildren<Button>(true)) {
      if (button->transform().parent() == &root->transform()) continue;
      EXPECT_LT(button->pressedScale, 1) << button->gameObject().name();
    }
  }
}

TEST_F(ScreenLookTest, TheKitsPrefabsBuildWithoutFaultsAndCarryTheirShapes) {
  const std::vector<std::string> kit = Resources::ListAssets("UI");
  for (const char* part : {"UI/Badge", "UI/Button", "UI/Counter", "UI/IconButton", "UI/Panel",
                           "UI/PopupFrame", "UI/ProgressBar"})
    EXPECT_NE(std::find(kit.begin(), kit.end(), part), kit.end()) << part;
  Ref<GameObject> canvas = GameObject::Find("Canvas");
  ASSERT_TRUE(canvas);
  for (const std::string& path : kit) {
    SCOPED_TRACE(path);
    const size_t faults = log_.lines().size();
    auto prefab = Resources::LoadPrefab(path);
    ASSERT_TRUE(prefab);
    Ref<GameObject> copy = Instantiate(*prefab, &canvas->transform(), false);
    ASSERT_TRUE(copy);
    for (size_t i = faults; i < log_.lines().size(); ++i)
      EXPECT_LT(log_.lines()[i].first, LogLevel::Warning) << log_.lines()[i].second;
    for (const Ref<Image>& image : copy->GetComponentsInChildren<Image>(true))
      EXPECT_TRUE(image->cornerRadius > 0 || IconAtlas::Get().Find(image->sprite) ||
                  image->gameObject().name() == "Veil")
          << image->gameObject().name();
  }
  // The popup frame nests the panel and the icon button: its close button is a kit button.
  Ref<GameObject> frame =
      Instantiate(*Resources::LoadPrefab("UI/PopupFrame"), &canvas->transform(), false);
  Transform* close = frame->transform().Find("Panel/Close");
  ASSERT_TRUE(close);
  auto button = close->gameObject().GetComponent<Button>();
  ASSERT_TRUE(button);
  EXPECT_LT(button->pressedScale, 1);
  auto icon = close->Find("Icon")->gameObject().GetComponent<Image>();
  EXPECT_EQ(icon->sprite, "Icons/close");
  EXPECT_GT(frame->transform().Find("Panel")->gameObject().GetComponent<Image>()->shadowSoftness,
            0);
}

TEST_F(ScreenLookTest, TheMenusGemCounterShowsTheBalance) {
  for (int gems : {0, 1234}) {
    Profile::SpendGems(Profile::Gems(), "test", "0");
    Profile::EarnGems(gems, "test", "0");
    RunFrames(60);  // read within a tenth of a second, counted to the balance within 0.6 s
    Transform* count = Current<State_Main>()->transform().Find("Gems/Count");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->gameObject().GetComponent<Text>()->text, std::to_string(gems));
  }
}

TEST_F(ScreenLookTest, TheDailyGiftPulsesWhileItsRewardIsReadyAndRestsWhileItCountsDown) {
  auto daily = Current<State_Main>()->gameObject().GetComponentInChildren<UiDailyReward>();
  ASSERT_TRUE(daily && daily->animator);
  Transform* gift = daily->transform().Find("Icon");
  ASSERT_TRUE(gift);
  auto largest = [&](int frames) {
    float most = 0;
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      most = std::max(most, gift->localScale().x);
    }
    return most;
  };
  Online::Timer::Set(PimConfig::DailyReward().timerId, 0, 0);
  RunFrames(70);
  EXPECT_EQ(daily->label->text, UiDailyReward::kReadyText);
  EXPECT_EQ(daily->animator->CurrentId(), 0);
  EXPECT_GT(largest(90), 1.1f);

  Online::Timer::Set(PimConfig::DailyReward().timerId, 3600, 0);
  RunFrames(70);
  EXPECT_NE(daily->label->text, UiDailyReward::kReadyText);
  EXPECT_NEAR(largest(90), 1, 1e-3f);
}

// The panel grows a little past its size and settles within half a second; on closing, the panel
// and the veil are gone within a quarter of a second (a slow one-second fade would still show).
TEST_F(ScreenLookTest, PopupsOpenPastTheirSizeAndSettleThenCloseQuickly) {
  for (const char* prefab :
       {"Menus/Popup_Reward", "Menus/Popup_Lucky_Spin", "Menus/Popup_Challenge",
        "Menus/Popup_Challenge_Prelose", "Menus/Popup_Settings", "Menus/Popup_Pause",
        "Menus/Popup_Rateus", "Menus/Popup_AgeRestriction"}) {
    SCOPED_TRACE(prefab);
    Ref<GameObject> popup = Show(prefab);
    ASSERT_TRUE(popup);
    Transform* panel = popup->transform().Find("Panel");
    Transform* veil = popup->transform().Find("Veil");
    ASSERT_TRUE(panel && veil);
    auto alpha = [](Transform* t) { return t->gameObject().GetComponent<CanvasGroup>()->alpha; };
    EXPECT_LT(alpha(panel), 0.01f);
    UiShowHide::ShowAll(popup);
    float most = 0;
    for (int i = 0; i < 30; ++i) {
      RunFrames(1);
      most = std::max(most, panel->localScale().x);
    }
    EXPECT_GT(most, 1.01f);
    EXPECT_LT(most, 1.1f);
    EXPECT_NEAR(panel->localScale().x, 1, 1e-3f);
    EXPECT_NEAR(alpha(panel), 1, 1e-3f);
    EXPECT_NEAR(alpha(veil), 1, 1e-3f);
    UiShowHide::HideAll(popup);
    RunFrames(14);
    EXPECT_LT(alpha(panel), 0.01f);
    EXPECT_LT(alpha(veil), 0.01f);
    EXPECT_LT(panel->localScale().x, 0.9f);
  }
}

}  // namespace
}  // namespace ss::test
