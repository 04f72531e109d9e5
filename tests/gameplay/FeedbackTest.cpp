// The feedback of a race: the squash of a landing, and the burst and floating word of the
// human's dunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "RacerFixture.h"
#include "gameplay/FloatingText.h"
#include "gameplay/Player.h"
#include "gameplay/Squash.h"
#include "platform/core/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ss::test {
namespace {

using SquashTest = RuntimeTest;

TEST_F(SquashTest, FlattensThenStretchesAndReturnsExactlyToRest) {
  Start(DefaultOptions());
  auto go = GameObject::Create("Model");
  // A rest scale that is neither 1 nor the same on every axis shows whether the squash works
  // relative to the model's own scale: a squash that assumed a rest of 1 would fail the checks
  // below.
  go->transform().SetLocalScale({2, 3, 2});
  auto squash = go->AddComponent<Squash>();
  RunFrames(1);
  squash->Play();
  // No frame runs between Play and this read, so Play itself has to apply the flattened pose. With
  // a rest height of 3, y must already be below 2.7.
  Vector3 s = go->transform().localScale();
  EXPECT_LT(s.y, 3 * 0.9f);  // flat ...
  EXPECT_GT(s.x, 2.0f);      // ... and wide
  EXPECT_FLOAT_EQ(s.x, s.z);
  bool stretched = false;
  // Steps of 0.01 s that stop just short of the end: a duration of 0.5 s would give 49 steps, or
  // 0.49 s, so IsPlaying is still true after the loop and the five further steps carry it past the
  // end.
  const int frames = static_cast<int>(squash->duration * 100) - 1;
  for (int i = 0; i < frames; ++i) {
    RunFrames(1, 0.01f);
    s = go->transform().localScale();
    // The stretch lasts only part of the swing, so one frame that is both tall and thin is enough
    // and the flag then stays set.
    stretched = stretched || (s.y > 3.05f && s.x < 2.0f);
  }
  EXPECT_TRUE(stretched) << "the swing never came back tall and thin";
  EXPECT_TRUE(squash->IsPlaying());
  RunFrames(5, 0.01f);
  EXPECT_FALSE(squash->IsPlaying());
  // An exact comparison: the squash has to put the rest scale itself back, since ending merely
  // close to it would fail.
  EXPECT_EQ(go->transform().localScale(), Vector3(2, 3, 2));
}

TEST_F(SquashTest, ALandingMidSquashStartsAgainFromTheSameRest) {
  Start(DefaultOptions());
  auto go = GameObject::Create("Model");
  auto squash = go->AddComponent<Squash>();
  RunFrames(1);
  // Landings come 0.07 s apart. If Play took the current, still squashed scale as its rest, the
  // error would build up over the five landings and the final scale would not be 1.
  for (int landing = 0; landing < 5; ++landing) {
    squash->Play();
    RunFrames(7, 0.01f);  // a landing again before the last one settled
  }
  RunFrames(40, 0.01f);
  EXPECT_EQ(go->transform().localScale(), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(squash->VerticalAt(squash->duration), 1.0f);
  EXPECT_LT(squash->VerticalAt(0), 1.0f);
}

class DunkFeedbackTest : public RacerTest {
 protected:
  static constexpr float kRestScale = 0.007f;  // the shipped word's scale at rest

  void SetUp() override {
    RacerTest::SetUp();
    const std::filesystem::path assets = std::filesystem::path(SPRINGSHOT_ASSETS_DIR) / "Resources";
    // The word is the shipped prefab, stored under the path Player::kDunkText, so these tests also
    // fail when that asset loses its label, burst or fade.
    AddByPath(Player::kDunkText, ReadFile(assets / (std::string(Player::kDunkText) + ".json")));
  }
  // Looks at the racer's direct children only and returns an empty Ref when none carries a
  // FloatingText. The tests read that as no word shown, or as a word already gone.
  static Ref<FloatingText> WordOver(const Ref<Player>& racer) {
    for (Transform* child : racer->transform().children())
      if (auto word = child->gameObject().GetComponent<FloatingText>()) return word;
    return {};
  }
  // How far the burst's first piece is from the word's centre.
  static float BurstReach(const Ref<FloatingText>& word) {
    // Needs a burst with at least one child, which is why the test asserts the burst and its size
    // before it calls this.
    auto* piece = dynamic_cast<RectTransform*>(word->burst->children().front());
    return glm::length(piece->anchoredPosition());
  }
};

TEST_F(DunkFeedbackTest, TheHumansDunkShowsABurstAndAPlusOneThatGoesByItself) {
  auto racers = Build({{0, 0}, {1, 0}, {2, 0}}, 2);
  PlayAll();
  RunFrames(1);
  racers[0]->Dunk();
  Ref<FloatingText> word = WordOver(racers[0]);
  ASSERT_TRUE(word);
  ASSERT_TRUE(word->label);
  EXPECT_EQ(word->label->text, "+1");
  RunFrames(1);
  ASSERT_TRUE(word->burst);
  ASSERT_GE(word->burst->children().size(), 6u);
  // Height and reach are first measured one frame after the dunk, and the later checks compare
  // against these values, not against fixed positions.
  const float startY = word->transform().localPosition().y;
  const float startReach = BurstReach(word);
  EXPECT_GT(word->transform().localScale().x, kRestScale) << "no pop";
  RunFrames(30);  // half a second: risen, burst out, popped back, and fading
  ASSERT_TRUE(word);
  EXPECT_GT(word->transform().localPosition().y, startY + 0.3f);
  EXPECT_GT(BurstReach(word), 1.5f * startReach);
  EXPECT_FLOAT_EQ(word->transform().localScale().x, kRestScale);
  ASSERT_TRUE(word->fade);
  EXPECT_LT(word->fade->alpha, 1.0f);
  RunFrames(30);  // past its lifetime
  EXPECT_FALSE(WordOver(racers[0]));
}

TEST_F(DunkFeedbackTest, ACleanDunkSaysPerfectAndARivalsDunkShowsNothing) {
  auto racers = Build({{0, 0}, {1, 0}, {2, 0}}, 2);
  PlayAll();
  RunFrames(1);
  // The rival's dunk is a clean one too, so the missing word comes from who dunked and not from
  // how.
  racers[1]->Dunk(true);
  EXPECT_FALSE(WordOver(racers[1]));
  racers[0]->Dunk(true);
  Ref<FloatingText> word = WordOver(racers[0]);
  ASSERT_TRUE(word);
  EXPECT_EQ(word->label->text, "Perfect!");
  // The count covers both dunks above, so two dunks must give exactly one goal sound.
  EXPECT_EQ(Played("goal"), 1);
}

// Each shipped trampoline's bounce starts and ends at its mat's own scale (so the mat comes back
// as it was built) and, in between, presses the mat flatter and wider.
TEST(TrampolineBounceTest, TheMatSquashesWideAndReturnsToItsRestScale) {
  const std::filesystem::path folder =
      std::filesystem::path(SPRINGSHOT_ASSETS_DIR) / "Resources/Game/Trampolines";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().filename().string());
    const nlohmann::json prefab = nlohmann::json::parse(ReadFile(entry.path()));
    nlohmann::json rest;
    for (const auto& child : prefab["children"])
      if (child["name"] == "Mat") rest = child["transform"]["scale"];
    // Without a child named Mat, rest stays a JSON null, and this stops the test before it is
    // indexed.
    ASSERT_TRUE(rest.is_object());
    int axes = 0;
    for (const auto& curve : prefab["components"][0]["clips"][0]["curves"]) {
      const std::string property = curve["property"];
      if (curve["path"] != "Mat" || !property.starts_with("localScale.")) continue;
      // Dropping the 11 characters of "localScale." leaves the axis: "localScale.y" becomes "y",
      // the key into the rest scale.
      const float atRest = rest[property.substr(11)];
      const auto& keys = curve["curve"]["keys"];
      EXPECT_FLOAT_EQ(keys.front()["value"].get<float>(), atRest) << property;
      EXPECT_FLOAT_EQ(keys.back()["value"].get<float>(), atRest) << property;
      float low = atRest, high = atRest;
      for (const auto& key : keys) {
        low = std::min(low, key["value"].get<float>());
        high = std::max(high, key["value"].get<float>());
      }
      if (property == "localScale.y") {
        EXPECT_LT(low, 0.6f * atRest) << "the mat is not pressed flat";
      } else {
        EXPECT_GT(high, 1.05f * atRest) << "the mat does not widen under the landing";
      }
      ++axes;
    }
    // Curves for other paths or properties are skipped without a word, so the count makes a prefab
    // that lacks one of the mat's scale curves fail.
    EXPECT_EQ(axes, 3);
    ++checked;
  }
  EXPECT_GE(checked, 4);
}

}  // namespace
}  // namespace ss::test
