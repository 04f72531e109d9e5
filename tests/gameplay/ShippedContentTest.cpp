// The content that ships: it passes the asset validator, holds enough for a real game, and
// every theme builds a whole track in the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <map>
#include <set>

#include "TestRuntime.h"
#include "app/tools/AssetValidator.h"
#include "config/PimConfig.h"
#include "gameplay/Dynamite.h"
#include "gameplay/Hud.h"
#include "gameplay/PimFactory.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerBot.h"
#include "gameplay/Playground.h"
#include "gameplay/Racer.h"
#include "gameplay/Segment.h"
#include "gameplay/Trampoline.h"
#include "platform/core/Camera.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsEvents.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "ui/SimpleAnimation.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Motion = PlayerMovement::StateMode;

TEST(ShippedContentTest, PassesTheAssetValidator) {
  auto result = tools::ValidateAssets({fs::path(SPRINGSHOT_ASSETS_DIR) / "Resources"});
  std::string problems;
  for (const auto& line : result.problems) problems += line + "\n";
  EXPECT_TRUE(result.ok()) << problems;
}

class ShippedTrackTest : public RuntimeTest {
 protected:
  void SetUp() override { runtime(); }
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& [level, line] : log_.lines())
      if (level == LogLevel::Error) out.push_back(line);
    return out;
  }
  // Builds the shipped track of a theme for the human and one rival and runs its first frame.
  void LoadTrack(int theme, SegmentPairs& track) {
    PlayModel::Reset();
    PimFactory::HUD::Reset();
    PlayModel::level().theme = theme;
    PlayModel::level().segments = &track;
    PlayModel::players() = {{0, 0, 0, 0}, {1, 3, 3, 3}};
    Playground::Instance()->Load();
    RunFrames(1);
  }
  Ref<GameObject> Make(const ResourceEx::File& file) {
    auto prefab = Resources::LoadPrefab(file.path);
    return prefab ? Instantiate(*prefab) : Ref<GameObject>();
  }
};

TEST_F(ShippedTrackTest, HoldsEnoughForARealGame) {
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kLevels, false).size(), 30u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kChallenges, false).size(), 10u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kPlayers, false).size(), 5u);
  EXPECT_GE(ResourceEx::LoadAll(PimFactory::kFlags, false).size(), 2u);
  EXPECT_GE(PimFactory::Instance().playerNames.size(), 2u);
  for (int theme = 0; theme < 3; ++theme)
    EXPECT_GE(ResourceEx::LoadAll(PimFactory::Segments::Folder(theme), false).size(), 3u);
}

TEST_F(ShippedTrackTest, CharactersCarryTheAnimationsARacerPlays) {
  for (const auto& file : ResourceEx::LoadAll(PimFactory::kPlayers, false)) {
    auto racer = Make(file);
    ASSERT_TRUE(racer) << file.path;
    auto animation = racer->GetComponentInChildren<SimpleAnimation>();
    ASSERT_TRUE(animation) << file.path;
    std::set<int> ids, groups;
    for (const auto& entry : animation->animations) {
      EXPECT_TRUE(animation->target->GetState(entry.name)) << file.path << ": " << entry.name;
      ids.insert(entry.id);
      groups.insert(entry.group);
    }
    for (int id : {1, 2}) EXPECT_TRUE(ids.count(id)) << file.path << " id " << id;
    for (int group = 1; group <= 5; ++group)
      EXPECT_TRUE(groups.count(group)) << file.path << " group " << group;
    EXPECT_TRUE(racer->transform().Find("BallSpawn")) << file.path;
  }
}

TEST_F(ShippedTrackTest, BasketsAreTriggersOnTheBasketLayer) {
  for (const auto& file : ResourceEx::LoadAll(PimFactory::kBaskets, false)) {
    auto basket = Make(file);
    ASSERT_TRUE(basket) << file.path;
    EXPECT_EQ(basket->layer(), LayerMask::NameToLayer("Basket")) << file.path;
    auto trigger = basket->GetComponent<BoxCollider>();
    ASSERT_TRUE(trigger) << file.path;
    EXPECT_TRUE(trigger->isTrigger()) << file.path;
  }
}

TEST_F(ShippedTrackTest, ARivalsLabelShowsANameAndAFlagPicture) {
  PimFactory::HUD::Reset();
  auto racer = GameObject::Create("Racer");
  auto hud = PimFactory::HUD::Create(&racer->transform());
  ASSERT_TRUE(hud);
  ASSERT_TRUE(hud->nameLabel && hud->flagImage);
  hud->Setup(1);
  RunFrames(13);
  EXPECT_FALSE(hud->nameLabel->text.empty());
  EXPECT_TRUE(hud->flagImage->gameObject().activeSelf());
  EXPECT_FALSE(Resources::ResolveFile(hud->flagImage->sprite).empty()) << hud->flagImage->sprite;
  EXPECT_TRUE(log_.lines().empty()) << log_.lines().front().second;
}

TEST_F(ShippedTrackTest, EveryThemeBuildsAWholeTrack) {
  for (int theme = 0; theme < 3; ++theme) {
    SegmentPairs track = {{0, 0}, {1, 1}, {2, 2}, {3, 0}};
    LoadTrack(theme, track);
    RunFrames(1);
    const auto& all = Segment::all();
    ASSERT_EQ(all.size(), track.size() + 1) << "theme " << theme;
    for (size_t road = 0; road < track.size(); ++road) {
      ASSERT_EQ(all[road]->trampolines.size(), 2u);
      for (const auto& t : all[road]->trampolines) EXPECT_TRUE(t && t->animator);
      EXPECT_EQ(all[road]->basket->childCount(), 2);
      EXPECT_TRUE(Segment::GetTrampoline(static_cast<int>(road), 1));
    }
    EXPECT_TRUE(Segment::IsEnd(static_cast<int>(track.size())));
    EXPECT_GT(PlayModel::stats().pathLength, 14.0f * track.size());
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// The finish camera (the shipped pose, at either end of its wobble) sees the racer on the first
// and second podium places of every theme with nothing of the track in between, and no part of
// the finish arch or of a basket (its pole) anywhere in the picture.
TEST_F(ShippedTrackTest, TheFinishCameraFramesThePodiumClearOfTheTracksFurniture) {
  const auto& pose = PimConfig::StaticData().camera.finished;
  auto eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  auto camera = eye->AddComponent<Camera>();
  camera->fieldOfView = 60;
  // The world box of a primitive shape: its unit cube through the object's matrix.
  auto box = [](const MeshRenderer& mesh) {
    Matrix4 m = mesh.transform().localToWorldMatrix();
    Vector3 lo(1e9f), hi(-1e9f);
    for (int corner = 0; corner < 8; ++corner) {
      Vector3 c((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                (corner & 4) ? 0.5f : -0.5f);
      Vector3 w(m * Vector4(c, 1));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    return std::pair{lo, hi};
  };
  // Whether the segment from a to b passes through the box (slab test).
  auto crosses = [](Vector3 a, Vector3 b, std::pair<Vector3, Vector3> bounds) {
    float t0 = 0, t1 = 1;
    for (int axis = 0; axis < 3; ++axis) {
      float d = b[axis] - a[axis];
      if (std::abs(d) < 1e-6f) {
        if (a[axis] < bounds.first[axis] || a[axis] > bounds.second[axis]) return false;
        continue;
      }
      float u = (bounds.first[axis] - a[axis]) / d, v = (bounds.second[axis] - a[axis]) / d;
      t0 = std::max(t0, std::min(u, v));
      t1 = std::min(t1, std::max(u, v));
    }
    return t0 < t1;
  };
  for (int theme = 0; theme < 3; ++theme) {
    SegmentPairs track = {{0, 0}, {1, 1}};
    LoadTrack(theme, track);
    const Segment& end = *Segment::all().back();
    ASSERT_GE(end.rankPlaces.size(), 2u);
    for (size_t place = 0; place < 2; ++place) {
      const Vector3 feet = end.rankPlaces[place]->position();
      const Vector3 head = feet + Vector3(0, 1.6f, 0);
      for (float wobble : {-0.3f, 0.3f}) {
        SCOPED_TRACE("theme " + std::to_string(theme) + ", place " + std::to_string(place + 1) +
                     ", wobble " + std::to_string(wobble));
        const Vector3 at = feet + pose.position + Vector3(wobble);
        eye->transform().SetPosition(at);
        eye->transform().SetEulerAngles(pose.rotation + Vector3(wobble));
        for (const Ref<MeshRenderer>& mesh : runtime().scene().FindObjectsOfType<MeshRenderer>()) {
          if (mesh->gameObject().GetComponentInParent<Racer>()) continue;
          const std::string& name = mesh->gameObject().name();
          const std::string parent =
              mesh->transform().parent() ? mesh->transform().parent()->gameObject().name() : "";
          // The podium place itself and the ground hold the racer up; they are not in the way.
          if (name == "Ground" || name == "Edge" || name == "Block") continue;
          const auto bounds = box(*mesh);
          EXPECT_FALSE(crosses(at, head, bounds) || crosses(at, feet + Vector3(0, 0.8f, 0), bounds))
              << parent << "/" << name << " stands between the camera and the racer";
          if (parent != "Arch" && name != "Pole") continue;
          // Points all through the box, so a post taller than the picture is seen too.
          constexpr int kSteps = 6;
          bool seen = false;
          Vector3 where{0, 0, 0};
          for (int i = 0; i <= kSteps && !seen; ++i)
            for (int j = 0; j <= kSteps && !seen; ++j)
              for (int k = 0; k <= kSteps && !seen; ++k) {
                Vector3 f(i, j, k);
                Vector3 p = bounds.first + (bounds.second - bounds.first) * f / float(kSteps);
                Vector3 s = camera->WorldToScreenPoint(p);
                seen = s.z > camera->nearClipPlane && s.x >= 0 && s.x <= 1080 && s.y >= 0 &&
                       s.y <= 1920;
                where = s;
              }
          EXPECT_FALSE(seen) << parent << "/" << name << " is in the picture at (" << where.x
                             << ", " << where.y << ")";
        }
      }
    }
  }
}

// The sky behind a level is its theme's own: set when the theme's finish is built, for the
// menu in front of the level as for its race.
TEST_F(ShippedTrackTest, EachThemeBringsItsOwnSky) {
  auto cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  Ref<Camera> camera = cameraObject->AddComponent<Camera>();
  const Color unset = camera->backgroundColor;
  std::vector<Color> skies;
  for (int theme : {0, 1, 2, 0}) {
    SegmentPairs track = {{0, 0}, {1, 1}};
    LoadTrack(theme, track);
    skies.push_back(camera->backgroundColor);
  }
  auto same = [](const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  for (int theme = 0; theme < 3; ++theme) {
    EXPECT_FALSE(same(skies[theme], unset)) << "theme " << theme;
    for (int other = theme + 1; other < 3; ++other)
      EXPECT_FALSE(same(skies[theme], skies[other])) << "themes " << theme << " and " << other;
  }
  EXPECT_TRUE(same(skies[3], skies[0])) << "back to the first theme, back to its sky";
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// Notes which layers a ball's collider entered.
class EnterRecorder : public Component, public ITriggerEnterHandler, public ICollisionEnterHandler {
 public:
  std::set<int> triggers, solids;
  std::vector<int> order;  // every layer met, triggers and solids, first first
  void OnTriggerEnter(Collider& other) override {
    triggers.insert(other.gameObject().layer());
    order.push_back(other.gameObject().layer());
  }
  void OnCollisionEnter(const Collision& c) override {
    solids.insert(c.gameObject->layer());
    order.push_back(c.gameObject->layer());
  }
};

struct ThrowOutcome {
  std::vector<float> dunks, blocked, fallen;  // bounce heights
  // Dunks as the game counts them: a ball that hits a block first is out of play.
  std::vector<float> scored;
};

// Balls thrown at the default velocity from the hand of a racer standing on lane 0 of the
// level's first segment, one per bounce height from 0 to 3 (the bounce at jump.y 3), all in
// the same run (balls pass through each other).
// The campaign as the player meets it: level N plays PimFactory::Levels::Get(N), and levels
// that share N / themes.x share a theme. The design has to hold in that numbering.
class ShippedCampaignTest : public ShippedTrackTest {
 protected:
  int Count() const {
    return static_cast<int>(ResourceEx::LoadAll(PimFactory::kLevels, false).size());
  }
  const LevelConfig& Level(int n) const {
    const LevelConfig* level = PimFactory::Levels::Get(n);
    EXPECT_NE(level, nullptr) << "level " << n;
    static const LevelConfig none;
    return level ? *level : none;
  }
};

// Each segment idea is met first in a level of its own, alone between open ground, and in no
// level before it.
TEST_F(ShippedCampaignTest, EachIdeaIsMetAloneInItsOwnLevelBeforeItIsMixed) {
  // Segment templates: 1 crates, 2 glass, 3 walled gap, 4 sliding baskets, 5 spinning bar,
  // 6 bumpers, 7 cracked mats; the level that brings each.
  const std::map<int, int> firstLevel = {{1, 3},  {3, 5},  {2, 10}, {4, 15},
                                         {6, 20}, {5, 25}, {7, 30}};
  for (const auto& [idea, first] : firstLevel) {
    SCOPED_TRACE("segment " + std::to_string(idea));
    bool met = false;
    for (const glm::ivec2& pair : Level(first).segments) {
      EXPECT_TRUE(pair.x == 0 || pair.x == idea) << "level " << first << " plays " << pair.x;
      met = met || pair.x == idea;
    }
    EXPECT_TRUE(met) << "level " << first << " does not bring it";
    for (int n = 1; n < first; ++n)
      for (const glm::ivec2& pair : Level(n).segments)
        EXPECT_NE(pair.x, idea) << "level " << n << " plays it before level " << first;
  }
  for (int n : {1, 2})
    for (const glm::ivec2& pair : Level(n).segments) {
      EXPECT_EQ(pair.x, 0) << "level " << n << " is open ground";
      EXPECT_EQ(pair.y, 2) << "level " << n << " is on wide baskets";
    }
}

// Each theme's levels are one tooth of the saw: it opens with its most patient rival, holds a
// breather with fewer obstacles than the boss, and the boss closes it with the longest track
// and the quickest, best-aiming rival. Tooth by tooth the tracks grow.
TEST_F(ShippedCampaignTest, EachThemeBlockClosesWithItsBossAndHoldsABreather) {
  const int perTheme = PimConfig::Gameplay().themes.x;
  ASSERT_GT(perTheme, 1);
  const int count = Count();
  ASSERT_GE(count, 2 * perTheme);
  auto obstacles = [&](int n) {
    int k = 0;
    for (const glm::ivec2& pair : Level(n).segments) k += pair.x != 0;
    return k;
  };
  size_t firstBoss = 0, lastBoss = 0;
  for (int first = 0; first <= count; first += perTheme) {
    const int from = std::max(first, 1), to = std::min(first + perTheme - 1, count);
    if (to - from + 1 < perTheme) continue;
    int fewest = obstacles(from);
    for (int n = from; n < to; ++n) {
      SCOPED_TRACE("levels " + std::to_string(n) + "-" + std::to_string(to));
      EXPECT_GE(Level(to).segments.size(), Level(n).segments.size());
      EXPECT_LE(Level(to).rivalWaitChance, Level(n).rivalWaitChance);
      EXPECT_GE(Level(to).rivalAim, Level(n).rivalAim);
      EXPECT_GE(Level(from).rivalWaitChance, Level(n).rivalWaitChance);
      fewest = std::min(fewest, obstacles(n));
    }
    EXPECT_LT(fewest, obstacles(to)) << "levels " << from << "-" << to << " hold no breather";
    if (!firstBoss) firstBoss = Level(to).segments.size();
    lastBoss = Level(to).segments.size();
  }
  EXPECT_GE(lastBoss, firstBoss + 2) << "the bosses' tracks grow over the campaign";
}

class ShippedThrowTest : public ShippedTrackTest {
 protected:
  // Builds a track of that one segment and returns where a ball leaves the hand of a racer
  // standing at the touch point of lane 0.
  Vector3 Release(int theme, int segment, int basket = 0) {
    track_ = {{segment, basket}};
    PlayModel::Reset();
    PlayModel::level().theme = theme;
    PlayModel::level().segments = &track_;
    PlayModel::players() = {{0, 0, 0, 0}};
    Playground::Instance()->Load();
    RunFrames(1);
    const Vector3 stand = *Segment::GetTrampoline(0, 0);
    auto hand = Make(ResourceEx::LoadAll(PimFactory::kPlayers, false)[0]);
    return stand + hand->transform().Find("BallSpawn")->localPosition();
  }
  // A ball thrown at the default velocity from `height` above the release point.
  static Ref<EnterRecorder> Launch(Vector3 release, float height) {
    auto ball = PimFactory::Balls::Create(0, nullptr);
    ball->SetPosition(release + Vector3(0, height, 0));
    ball->gameObject().AddComponent<SphereCollider>();
    auto body = ball->gameObject().AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezePositionX);
    body->SetCollisionDetectionMode(CollisionDetectionMode::ContinuousDynamic);
    body->SetVelocity({0, 10, 5});
    return ball->gameObject().AddComponent<EnterRecorder>();
  }
  // One ball from `height` on the track built last, run until it has come down: whether it
  // entered the basket.
  bool Dunks(Vector3 release, float height) {
    auto recorder = Launch(release, height);
    RunFrames(240);
    return recorder->triggers.count(LayerMask::NameToLayer("Basket")) > 0;
  }

  ThrowOutcome Throw(int theme, int segment) {
    const Vector3 release = Release(theme, segment);
    std::vector<std::pair<float, Ref<EnterRecorder>>> balls;
    for (int i = 0; i <= 30; ++i) {
      const float height = 0.1f * static_cast<float>(i);
      balls.emplace_back(height, Launch(release, height));
    }
    RunFrames(240);  // 4 s: every ball has come down
    ThrowOutcome out;
    const int basket = LayerMask::NameToLayer("Basket");
    for (const auto& [height, recorder] : balls) {
      if (recorder->triggers.count(basket)) out.dunks.push_back(height);
      const int block = LayerMask::NameToLayer("Block");
      for (int layer : recorder->order) {
        if (layer == block) break;
        if (layer == basket) {
          out.scored.push_back(height);
          break;
        }
      }
      if (recorder->triggers.count(LayerMask::NameToLayer("DeathZone")))
        out.fallen.push_back(height);
      for (const char* layer : {"Block", "Glass", "Dynamite"})
        if (recorder->solids.count(LayerMask::NameToLayer(layer))) out.blocked.push_back(height);
    }
    return out;
  }

 private:
  SegmentPairs track_;
};

TEST_F(ShippedThrowTest, AThrowFromMidBounceDunksAndNotEveryThrowDoes) {
  for (int theme = 0; theme < 3; ++theme) {
    ThrowOutcome open = Throw(theme, 0);
    ASSERT_FALSE(open.dunks.empty()) << "theme " << theme;
    EXPECT_LT(open.dunks.size(), 31u) << "theme " << theme;
    EXPECT_GT(open.dunks.front(), 0.0f);
    EXPECT_LT(open.dunks.back(), 3.0f);
  }
}

std::string Heights(const std::vector<float>& heights) {
  std::string out;
  for (float h : heights) out += std::to_string(h).substr(0, 3) + " ";
  return out;
}

// Obstacles change which throws dunk: the crates take the lower end of the open-ground band
// and leave the upper end, the glass takes the upper end and leaves the lower, and the gap's
// wall takes the whole band (its dynamite sits just above it). Only the gap has a death
// zone, and missed throws come down in it.
TEST_F(ShippedThrowTest, ObstaclesNarrowOrShiftTheBandThatDunks) {
  for (int theme = 0; theme < 3; ++theme) {
    const std::vector<float> open = Throw(theme, 0).scored;
    ASSERT_GE(open.size(), 4u) << "theme " << theme;
    const auto inOpenBand = [&](float h) { return h >= open.front() && h <= open.back(); };
    for (int segment : {1, 2, 3}) {
      const ThrowOutcome out = Throw(theme, segment);
      const std::string what = "theme " + std::to_string(theme) + " segment " +
                               std::to_string(segment) + ": open " + Heights(open) + "| scored " +
                               Heights(out.scored) + "| blocked " + Heights(out.blocked);
      EXPECT_TRUE(std::any_of(out.blocked.begin(), out.blocked.end(), inOpenBand)) << what;
      EXPECT_EQ(out.fallen.empty(), segment != 3) << what;
      if (segment == 3) {
        EXPECT_TRUE(out.scored.empty()) << what;
        EXPECT_TRUE(std::all_of(open.begin(), open.end(), [&](float h) {
          return std::find(out.blocked.begin(), out.blocked.end(), h) != out.blocked.end();
        })) << what;
        continue;
      }
      ASSERT_FALSE(out.scored.empty()) << what;
      EXPECT_LT(out.scored.size(), open.size()) << what;
      if (segment == 1) {
        EXPECT_GT(out.scored.front(), open.front()) << what;
      } else {
        EXPECT_LT(out.scored.back(), open.back()) << what;
      }
    }
  }
}

// The glass takes three hits first: a throw from the top of the open-ground band is stopped
// three times, then the broken pane lets the same throw through.
TEST_F(ShippedThrowTest, TheGlassStopsThreeHighThrowsThenLetsThemThrough) {
  for (int theme = 0; theme < 3; ++theme) {
    const std::vector<float> open = Throw(theme, 0).scored;
    ASSERT_FALSE(open.empty());
    const Vector3 release = Release(theme, 2);
    for (int hit = 1; hit <= 3; ++hit)
      EXPECT_FALSE(Dunks(release, open.back())) << "theme " << theme << " throw " << hit;
    EXPECT_TRUE(Dunks(release, open.back())) << "theme " << theme;
  }
}

// The gap's basket is walled off until a throw from above the band sets off the dynamite;
// then a throw from the middle of the band dunks.
TEST_F(ShippedThrowTest, TheGapsDynamiteClearsTheWallInFrontOfItsBasket) {
  for (int theme = 0; theme < 3; ++theme) {
    const std::vector<float> open = Throw(theme, 0).scored;
    ASSERT_FALSE(open.empty());
    const float middle = open[open.size() / 2];
    const Vector3 release = Release(theme, 3);
    EXPECT_FALSE(Dunks(release, middle)) << "theme " << theme;
    const auto sticks = [this] { return runtime().scene().FindObjectsOfType<Dynamite>().size(); };
    ASSERT_EQ(sticks(), 3u) << "theme " << theme;
    float blast = -1;
    for (float h = open.back() + 0.1f; h <= 3.0f && blast < 0; h += 0.1f) {
      EXPECT_FALSE(Dunks(release, h)) << "theme " << theme << " from " << h;
      if (sticks() < 3) blast = h;
    }
    ASSERT_GT(blast, 0) << "theme " << theme << ": no throw above the band sets the dynamite off";
    EXPECT_TRUE(Dunks(release, middle)) << "theme " << theme << " after the blast from " << blast;
  }
}

// The moments the player bot takes from the content are right on every theme: a throw from
// each segment's best and earliest moment (the bot's own on open ground) dunks, and a throw
// from the gap's dynamite moment sets the stick in front of the basket off.
TEST_F(ShippedThrowTest, TheBotsMomentsFromTheContentDunkOrBlow) {
  const float jump = PimConfig::Gameplay().jump.y;
  const auto height = [jump](float phase) { return jump * std::sin(phase); };
  const PlayerBot bot;
  for (int theme = 0; theme < 3; ++theme) {
    for (int segment : {0, 1, 2}) {
      Release(theme, segment);
      const Segment& built = *Segment::all()[0];
      const float best = built.bestPhase > 0 ? built.bestPhase : bot.bestPhase;
      const float earliest = built.earliestPhase > 0 ? built.earliestPhase
                             : built.bestPhase > 0   ? built.bestPhase
                                                     : bot.earliestPhase;
      EXPECT_LE(earliest, best) << "theme " << theme << " segment " << segment;
      for (float phase : {best, earliest})
        EXPECT_TRUE(Dunks(Release(theme, segment), height(phase)))
            << "theme " << theme << " segment " << segment << " from phase " << phase;
    }
    const Vector3 release = Release(theme, 3);
    const auto sticks = runtime().scene().FindObjectsOfType<Dynamite>();
    ASSERT_EQ(sticks.size(), 3u) << "theme " << theme;
    const float blast = sticks[0]->hitPhase;
    for (const auto& stick : sticks) EXPECT_FLOAT_EQ(stick->hitPhase, blast);
    ASSERT_GT(blast, 0) << "theme " << theme;
    EXPECT_FALSE(Dunks(release, height(blast))) << "theme " << theme;
    EXPECT_LT(runtime().scene().FindObjectsOfType<Dynamite>().size(), 3u)
        << "theme " << theme << ": a throw from phase " << blast << " leaves the sticks standing";
  }
}

// An obstacle may take a dunk away but never give one: a throw that misses on open ground
// misses on every obstacle segment of the theme too, deflected or not.
TEST_F(ShippedThrowTest, NoObstacleTurnsAMissIntoADunk) {
  for (int theme = 0; theme < 3; ++theme) {
    const std::vector<float> open = Throw(theme, 0).scored;
    for (int segment : {1, 2, 3}) {
      for (float height : Throw(theme, segment).scored)
        EXPECT_NE(std::find(open.begin(), open.end(), height), open.end())
            << "theme " << theme << " segment " << segment << ": a throw from " << height
            << " dunks only because of the obstacle";
    }
  }
}

// The cracked mats of every theme: each lane's real mat shows the crack; the human that lands
// on one and misses its hop is carried on to the next segment and its mat is gone.
TEST_F(ShippedTrackTest, ACrackedMatBreaksUnderTheRacerThatMissesInEveryTheme) {
  for (int theme = 0; theme < 3; ++theme) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    SegmentPairs track = {{0, 0}, {7, 0}, {0, 0}};
    LoadTrack(theme, track);
    const Segment& cracked = *Segment::all()[1];
    ASSERT_EQ(cracked.trampolines.size(), 2u);
    for (const auto& lane : cracked.trampolines) {
      Transform* crack = lane->transform().Find("Mat/Crack");
      ASSERT_TRUE(crack);
      EXPECT_TRUE(crack->gameObject().activeInHierarchy());
    }
    Playground::Play();
    Ref<Player> human = Playground::players()[0].As<Player>();
    human->Dunk();
    const auto& motion = *human->movement;
    ASSERT_TRUE(runtime().RunUntil(
        [&] { return motion.roadIndex == 1 && motion.state == Motion::Jumping; }, 400));
    ASSERT_TRUE(runtime().RunUntil([&] { return motion.roadIndex == 2; }, 400));
    EXPECT_EQ(motion.state, Motion::Flying);
    EXPECT_FALSE(cracked.trampolines[0]->transform().Find("Mat")->gameObject().activeSelf());
  }
  EXPECT_TRUE(Errors().empty()) << Errors().front();
}

// What became of a throw on a bumper segment.
enum class BumperThrow { Missed, Kicked, Dunked, Banked };

class ShippedBumperTest : public ShippedThrowTest {
 protected:
  static constexpr int kBumpers = 6;  // the segment number of the bumpers
  // Throws from heights 0 to 3 above the release on that theme's segment, each: missed
  // (touched no bumper, no basket), kicked away by a bumper, dunked clean over the bumpers,
  // or banked in off one.
  std::vector<std::pair<float, BumperThrow>> Outcomes(int theme, int segment) {
    const Vector3 release = Release(theme, segment);
    std::vector<std::pair<float, Ref<EnterRecorder>>> balls;
    for (int i = 0; i <= 60; ++i) {
      const float height = 0.05f * static_cast<float>(i);
      balls.emplace_back(height, Launch(release, height));
    }
    RunFrames(300);
    const int basket = LayerMask::NameToLayer("Basket");
    const int obstacle = LayerMask::NameToLayer("Obstacle");
    std::vector<std::pair<float, BumperThrow>> out;
    for (const auto& [height, recorder] : balls) {
      BumperThrow what = BumperThrow::Missed;
      for (int layer : recorder->order) {
        if (layer == obstacle && what == BumperThrow::Missed) what = BumperThrow::Kicked;
        if (layer == basket) {
          what = what == BumperThrow::Kicked ? BumperThrow::Banked : BumperThrow::Dunked;
          break;
        }
      }
      out.emplace_back(height, what);
    }
    return out;
  }
  static std::vector<float> Heights(const std::vector<std::pair<float, BumperThrow>>& outcomes,
                                    BumperThrow what) {
    std::vector<float> out;
    for (const auto& [height, outcome] : outcomes)
      if (outcome == what) out.push_back(height);
    return out;
  }
};

// The bumpers play in every theme as the segment promises: the throws from the middle of the
// open-ground band are kicked away; throws from its upper part go over the front bumper and
// dunk clean; throws from higher still, which miss on open ground, bank in off the back one.
TEST_F(ShippedBumperTest, MiddleThrowsAreKickedLaterOnesGoOverAndHigherOnesBankIn) {
  for (int theme = 0; theme < 3; ++theme) {
    SCOPED_TRACE("theme " + std::to_string(theme));
    const auto open = Outcomes(theme, 0);
    const std::vector<float> band = Heights(open, BumperThrow::Dunked);
    ASSERT_GE(band.size(), 10u);
    const auto bumpers = Outcomes(theme, kBumpers);
    const std::vector<float> over = Heights(bumpers, BumperThrow::Dunked);
    const std::vector<float> banked = Heights(bumpers, BumperThrow::Banked);
    const float middle = band[band.size() / 2];
    EXPECT_EQ(std::find(over.begin(), over.end(), middle), over.end()) << "the middle dunks";
    EXPECT_EQ(std::find(banked.begin(), banked.end(), middle), banked.end());
    ASSERT_GE(over.size(), 5u);
    EXPECT_GT(over.front(), middle);
    EXPECT_LE(over.back(), band.back() + 1e-4f);
    ASSERT_GE(banked.size(), 3u);
    EXPECT_GT(banked.front(), band.back()) << "a bank shot dunks what open ground misses";
    // Between the two a throw that clips the back bumper is kicked off it.
    EXPECT_GE(Heights(bumpers, BumperThrow::Kicked).size(), band.size() / 2);
  }
}

// The moments the segment gives the bots (over the front bumper) dunk clean in every theme and
// on every basket, and the rival's aim (the best moment) too.
TEST_F(ShippedBumperTest, TheBotsMomentsGoOverTheFrontBumper) {
  const float jump = PimConfig::Gameplay().jump.y;
  for (int theme = 0; theme < 3; ++theme) {
    Release(theme, kBumpers);
    // Read before the next build replaces the segment.
    const float earliest = Segment::all()[0]->earliestPhase, best = Segment::all()[0]->bestPhase;
    ASSERT_GT(earliest, 0);
    ASSERT_GT(best, earliest);
    for (int basket = 0; basket < 3; ++basket) {
      for (float phase : {earliest, best}) {
        auto recorder = Launch(Release(theme, kBumpers, basket), jump * std::sin(phase));
        RunFrames(240);
        ASSERT_FALSE(recorder->order.empty());
        EXPECT_EQ(recorder->order.front(), LayerMask::NameToLayer("Basket"))
            << "theme " << theme << " basket " << basket << " from phase " << phase;
      }
    }
  }
}

}  // namespace
}  // namespace ss::test
