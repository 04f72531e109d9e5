#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/anim/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiShowHide.h"

namespace ss::test {
namespace {

// A button whose icon pulses under an animator while the button is shown; hiding the
// button pauses the pulse and the end of the next show lets it run on.
class UiShowHideAnimatorTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
};

TEST_F(UiShowHideAnimatorTest, SwitchesTheAnimatorOffWhileHidingAndOnWhenShown) {
  auto go = GameObject::Create("Button");
  go->ReplaceTransform<RectTransform>();
  auto icon = GameObject::Create("Icon");
  icon->transform().SetParent(&go->transform(), false);
  go->AddComponent<CanvasGroup>();
  go->SetActive(false);
  auto animator = go->AddComponent<Animator>();
  AnimationClip pulse;
  pulse.name = "Pulse";
  pulse.length = 1;
  pulse.wrapMode = WrapMode::Loop;
  pulse.curves.push_back({"Icon", "localPosition.x", Curve::Linear(0, 0, 1, 10)});
  animator->controller.states = {{"Pulse", "Pulse"}};
  animator->controller.clips = {pulse};
  auto element = go->AddComponent<UiShowHide>();
  go->SetActive(true);

  RunFrames(6, 0.05f);
  float x = icon->transform().localPosition().x;
  ASSERT_GT(x, 0);
  element->Hide();
  EXPECT_FALSE(animator->enabled());
  RunFrames(10, 0.05f);
  EXPECT_FLOAT_EQ(icon->transform().localPosition().x, x);

  element->Show();
  RunFrames(20, 0.05f);  // the show animation lasts a second
  EXPECT_FALSE(animator->enabled());
  RunFrames(2, 0.05f);
  EXPECT_TRUE(animator->enabled());
  RunFrames(2, 0.05f);
  EXPECT_GT(icon->transform().localPosition().x, x);
}

}  // namespace
}  // namespace ss::test
