#include "gameplay/Hud.h"

#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "gameplay/PimFactory.h"
#include "platform/core/Camera.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

class HudTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    Resources::AddText("Configs/PimFactory",
                       R"({"hudPrefab": "Gameplay/Hud", "playerNames": ["Mo"]})");
    Resources::AddText("Gameplay/Hud", R"({"name": "Hud",
        "transform": {"position": {"x": 0, "y": 2, "z": 0}},
        "components": [{"type": "Hud", "flagImage": "@Flag", "nameLabel": "@Name"}],
        "children": [{"name": "Flag", "rect": {}, "components": [{"type": "Image"}]},
                     {"name": "Name", "rect": {}, "components": [{"type": "Text"}]}]})");
    Resources::AddText("Game/Flags/0_Sun", R"({"sprite": "Flags/Sun"})");
    Resources::AddText("Configs/ResourceEx", R"({"files": [{"path": "Game/Flags/0_Sun",
        "dire": "Game/Flags/", "name": "0_Sun", "ids": [0]}]})");
    PimFactory::HUD::Reset();
    auto camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 4, -9});
    camera->AddComponent<Camera>();
    racer_ = GameObject::Create("Racer");
  }
  Ref<Hud> Make(int playerId) {
    auto hud = PimFactory::HUD::Create(&racer_->transform());
    hud->Setup(playerId);
    return hud;
  }
  static bool Shown(const Ref<Image>& i) { return i->gameObject().activeSelf(); }
  static bool Shown(const Ref<Text>& t) { return t->gameObject().activeSelf(); }

  Ref<GameObject> racer_;
};

TEST_F(HudTest, TheHumansLabelReadsYouAndNeverShowsAFlag) {
  auto hud = Make(0);
  EXPECT_FALSE(Shown(hud->nameLabel));
  EXPECT_FALSE(Shown(hud->flagImage));
  RunFrames(5);  // 0.083 s
  EXPECT_FALSE(Shown(hud->nameLabel));
  RunFrames(2);
  EXPECT_TRUE(Shown(hud->nameLabel));
  EXPECT_EQ(hud->nameLabel->text, "You");
  RunFrames(30);
  EXPECT_FALSE(Shown(hud->flagImage));
}

TEST_F(HudTest, ARivalsFlagFollowsItsName) {
  auto hud = Make(1);
  RunFrames(7);  // past 0.1 s
  EXPECT_TRUE(Shown(hud->nameLabel));
  EXPECT_EQ(hud->nameLabel->text, "Mo");
  EXPECT_FALSE(Shown(hud->flagImage));
  RunFrames(6);  // past 0.2 s
  EXPECT_TRUE(Shown(hud->flagImage));
  EXPECT_EQ(hud->flagImage->sprite, "Flags/Sun");
}

TEST_F(HudTest, TheLabelFacesAwayFromTheCamera) {
  auto hud = Make(1);
  racer_->transform().SetPosition({3, 0, 0});
  RunFrames(1);
  const Vector3 away = glm::normalize(Vector3(3, 2, 0) - Vector3(0, 4, -9));
  EXPECT_NEAR(glm::distance(hud->transform().forward(), away), 0, 1e-4f);
}

}  // namespace
}  // namespace ss::test
