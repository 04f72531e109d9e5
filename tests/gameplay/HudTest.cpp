/*
 * Checks the label over a racer: when its name and flag appear, in which race states it is drawn,
 * and how it keeps facing away from the main camera. The fixture puts a small config, a label
 * prefab and one flag into Resources, and Make has PimFactory build the label under the racer and
 * sets it up for a player id. Id 0 is the human and id 1 a rival. The tests then change the racer,
 * its state or the camera, run frames and read the label's objects back.
 */
#include "gameplay/Hud.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestRuntime.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "platform/core/Camera.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

class HudTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    // With one name and one flag on offer, a rival's label can only come out as Mo with Flags/Sun,
    // which is what the tests expect.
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
  // activeSelf reads the object's own switch and ignores its parents, unlike the activeInHierarchy
  // used for the race states.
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
  // In all 37 frames, about 0.62 s, well past the 0.2 s after which a rival's flag has appeared.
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

TEST_F(HudTest, TheLabelIsDrawnOnlyWhileItsRacerRaces) {
  // Behind the menu (Ready) and at the finish it would sit over the screens; in between it shows.
  auto racer = racer_->AddComponent<Player>();
  auto hud = Make(0);
  // Ten frames, about 0.17 s, take the label past the 0.1 s delay of its name, so a hidden label
  // below is due to the state alone.
  RunFrames(10);
  using State = Player::StateMode;
  struct Step {
    State state;
    bool drawn;
  } steps[] = {{State::Ready, false},   {State::Playing, true}, {State::Flying, true},
               {State::Losing, true},   {State::Playing, true}, {State::Finishing, false},
               {State::Finished, false}};
  // One label goes through all the states in order, so it has to come back after being hidden as
  // well as disappear, each within a single frame.
  for (const Step& step : steps) {
    racer->state = step.state;
    RunFrames(1);
    EXPECT_EQ(hud->nameLabel->gameObject().activeInHierarchy(), step.drawn)
        << "state " << static_cast<int>(step.state);
  }
  EXPECT_EQ(hud->nameLabel->text, "You") << "the label itself is kept while it is out of sight";
}

TEST_F(HudTest, TheLabelFacesAwayFromTheCamera) {
  auto hud = Make(1);
  racer_->transform().SetPosition({3, 0, 0});
  RunFrames(1);
  // The prefab holds the label 2 above the racer, so it stands at (3, 2, 0). From the camera at
  // (0, 4, -9) that gives the direction (3, -2, 9) before normalizing.
  const Vector3 away = glm::normalize(Vector3(3, 2, 0) - Vector3(0, 4, -9));
  EXPECT_NEAR(glm::distance(hud->transform().forward(), away), 0, 1e-4f);
}

// After frames in which nothing moved (and the label kept its rotation), any move of the
// label, its racer, the camera or a new main camera turns it again.
TEST_F(HudTest, TheLabelTurnsAgainWhenAnythingMovesAfterIdleFrames) {
  struct Case {
    const char* what;
    std::function<void(GameObject& racer)> move;
    bool newFacing = true;  // false: the label must turn back to the facing it had
  };
  const std::vector<Case> cases = {
      {"camera moves",
       [](GameObject&) {
         Camera::main()->transform().SetPosition({-6, 1, 2});
       }},
      {"racer moves",
       [](GameObject& racer) {
         racer.transform().SetPosition({4, 0, 7});
       }},
      {"racer turns",
       [](GameObject& racer) {
         // The label sits straight above the racer, on the axis of this turn, so its position
         // stays put. Only the rotation inherited from its parent changes, and the label has to
         // undo that.
         racer.transform().SetRotation(glm::angleAxis(1.2f, Vector3(0, 1, 0)));
       },
       false},
      {"racer and camera move together",
       [](GameObject& racer) {
         racer.transform().Translate({0, 0, 5});
         Camera::main()->transform().Translate({0, 0, 5});
       },
       false},
      {"another main camera",
       [](GameObject&) {
         // The old camera is switched off so that Camera::main() finds the new one. This case
         // stays last because the cases share one scene and each leaves its changes behind.
         Camera::main()->gameObject().SetActive(false);
         auto other = GameObject::Create("Other Camera");
         other->SetTag("MainCamera");
         other->transform().SetPosition({8, 3, 1});
         other->AddComponent<Camera>();
       }},
  };
  auto hud = Make(1);
  racer_->transform().SetPosition({3, 0, 0});
  for (const Case& c : cases) {  // one after another, each after idle frames
    SCOPED_TRACE(c.what);
    RunFrames(10);
    // Taken after the idle frames and before the move, as the facing that the moved label is
    // compared with.
    const Quaternion idle = hud->transform().rotation();
    c.move(*racer_);
    RunFrames(1);
    const Vector3 away =
        glm::normalize(hud->transform().position() - Camera::main()->transform().position());
    EXPECT_NEAR(glm::distance(hud->transform().forward(), away), 0, 1e-4f);
    // When newFacing is false only this check is skipped; the facing away from the camera is
    // tested for every case.
    if (c.newFacing) {
      EXPECT_GT(glm::distance(hud->transform().forward(), idle * Vector3(0, 0, 1)), 1e-3f);
    }
    // The turn is the one a label made in that place from scratch would take.
    EXPECT_NEAR(glm::distance(hud->transform().rotation() * Vector3(0, 1, 0),
                              LookRotation(away) * Vector3(0, 1, 0)),
                0, 1e-4f);
  }
}

}  // namespace
}  // namespace ss::test
