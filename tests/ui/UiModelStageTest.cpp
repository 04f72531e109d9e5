// A model under an interface element is shown where the element is seen, filling its height,
// turning, with its template's name on the label.
#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "platform/core/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Text.h"
#include "ui/UiModelStage.h"

namespace ss::test {
namespace {

class UiModelStageTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    auto eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    camera_ = eye->AddComponent<Camera>();
    camera_->fieldOfView = 60;
    auto canvas = MakeCanvas("Canvas");
    mount_ = MakeRect("Mount", &canvas->transform(), At({300, 1400}, {400, 300}));
    auto label = MakeRect("Name", &canvas->transform(), At({540, 400}, {600, 100}));
    name_ = label->gameObject().AddComponent<Text>();
    label->gameObject().SetActive(false);
    stage_ = mount_->gameObject().AddComponent<UiModelStage>();
    stage_->nameLabel = name_;
  }
  Ref<GameObject> AddPrize() {
    auto prize = GameObject::Create("Kitty(Clone)");
    prize->transform().SetParent(mount_.get(), false);
    prize->AddComponent<MeshRenderer>();
    return prize;
  }

  Ref<Camera> camera_;
  Ref<RectTransform> mount_;
  Ref<Text> name_;
  Ref<UiModelStage> stage_;
};

TEST_F(UiModelStageTest, APrizeStandsWhereTheMountIsSeenAndFillsItsHeight) {
  RunFrames(1);
  EXPECT_FALSE(name_->gameObject().activeSelf()) << "no prize, no name";
  auto prize = AddPrize();
  RunFrames(1);
  const Rect mount = mount_->screenRect();
  // Its middle (half its height above its feet) is seen at the mount's middle.
  const float height = stage_->modelHeight * prize->transform().lossyScale().y;
  const Vector3 middle = prize->transform().position() + camera_->transform().up() * (height / 2);
  const Vector3 seen = camera_->WorldToScreenPoint(middle);
  EXPECT_NEAR(seen.x, mount.center().x, 2);
  EXPECT_NEAR(seen.y, mount.center().y, 2);
  EXPECT_NEAR(seen.z, stage_->distance, 0.3f);
  // Head to feet it spans `fill` of the mount's height on screen.
  const Vector3 feet = camera_->WorldToScreenPoint(prize->transform().position());
  const Vector3 head = camera_->WorldToScreenPoint(prize->transform().position() +
                                                   camera_->transform().up() * height);
  EXPECT_NEAR(head.y - feet.y, stage_->fill * mount.height, 3);
  EXPECT_TRUE(name_->gameObject().activeSelf());
  EXPECT_EQ(name_->text, "Kitty");
  EXPECT_EQ(stage_->shownName(), "Kitty");
}

TEST_F(UiModelStageTest, APrizeTurnsAtItsSpeed) {
  auto prize = AddPrize();
  RunFrames(1);
  const Quaternion before = prize->transform().rotation();
  RunFrames(30);  // half a second: 30 degrees at 60 a second
  const Quaternion after = prize->transform().rotation();
  const float turned = glm::degrees(glm::angle(glm::inverse(before) * after));
  EXPECT_NEAR(turned, stage_->turnSpeed * 0.5f, 1.5f);
}

}  // namespace
}  // namespace ss::test
