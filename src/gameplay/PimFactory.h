// The one place that knows where templates live: it maps small indices (from the level asset
// and from the items the profile has chosen) to packaged templates, and holds the sound
// clips, the rival names and the flag pictures. The asset is "Configs/PimFactory".
//
// Template selection lists a folder through the resource index (ascending id order) and takes
// entry (index mod count). An empty folder or a negative index is logged and gives none, as
// does a template that does not load. Racers, balls, trampolines, baskets and labels keep the
// template's placement as local to `parent`; a segment places itself while it is created.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/LevelConfig.h"
#include "platform/core/Component.h"
#include "storage/ResourceEx.h"
#include "storage/StaticConfig.h"

namespace ss {

class Hud;
class Racer;
class Segment;
class Trampoline;

class PimFactory : public StaticConfig<PimFactory> {
 public:
  static constexpr const char* kPlayers = "Game/Players/";
  static constexpr const char* kBalls = "Game/Balls/";
  static constexpr const char* kTrampolines = "Game/Trampolines/";
  static constexpr const char* kBaskets = "Game/Baskets/";
  static constexpr const char* kSegments = "Game/Segments/Theme_";
  static constexpr const char* kLevels = "Game/Levels/";
  static constexpr const char* kChallenges = "Game/Challenges/";
  static constexpr const char* kFlags = "Game/Flags/";

  // The game's sound effects, as clip resource paths (AudioClip::Load gives the shared clip).
  struct SoundEffects {
    std::string buttonClick, start, win, lose, jump, goal, ballPoof, ballHit, glassCracking,
        glassBreaking, dynamite, multiplyReward, claimGems, luckySpin, emptyReward, openChest;

    template <class V>
    void Fields(V& v) {
      v("buttonClick", buttonClick);
      v("start", start);
      v("win", win);
      v("lose", lose);
      v("jump", jump);
      v("goal", goal);
      v("ballPoof", ballPoof);
      v("ballHit", ballHit);
      v("glassCracking", glassCracking);
      v("glassBreaking", glassBreaking);
      v("dynamite", dynamite);
      v("multiplyReward", multiplyReward);
      v("claimGems", claimGems);
      v("luckySpin", luckySpin);
      v("emptyReward", emptyReward);
      v("openChest", openChest);
    }
  };

  // An entry of "Game/Flags/": the picture of one flag.
  struct Flag {
    std::string sprite;

    template <class V>
    void Fields(V& v) {
      v("sprite", sprite);
    }
  };

  SoundEffects soundEffects;
  std::string hudPrefab;  // template of the label above each racer
  std::vector<std::string> playerNames;

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("soundEffects", soundEffects);
    v("hudPrefab", hudPrefab);
    v("playerNames", playerNames);
  }

  static const SoundEffects& Sounds();

  struct Players {
    // A new racer; a rival gets a Bot too.
    static Ref<Racer> Create(int index, Transform* parent, bool isbot);
    // How many characters there are (indices wrap around it).
    static int Count();
  };
  struct Balls {
    static Ref<Transform> Create(int index, Transform* parent);
  };
  struct Trampolines {
    static Ref<Trampoline> Create(int index, Transform* parent);
  };
  struct Baskets {
    static Ref<Transform> Create(int index, Transform* parent);
  };
  struct Segments {
    // The theme folder: "Game/Segments/Theme_" + (theme mod Gameplay.themes.y) + "/".
    static std::string Folder(int theme);
    // The theme's template whose id is `index` when the folder has one, else index mod count.
    static Ref<Segment> Create(Transform* parent, int theme, int index, int basketId);
    // The theme's "End" template, loaded by path; none when the theme has none.
    static Ref<Segment> CreateEnd(Transform* parent, int theme);
  };
  struct Levels {
    static const LevelConfig* Get(int index);
  };
  struct Challenges {
    static const LevelConfig* Get(int index);
  };
  struct HUD {
    // Shuffles the rival names and the flag list, so each run gives rivals a new look.
    static void Reset();
    static Ref<Hud> Create(Transform* parent);
    // "You" for 0, else playerNames[index mod count].
    static std::string GetName(int index);
    // The flag picture's resource path; empty (none) for 0.
    static std::string GetFlag(int index);
    static std::vector<ResourceEx::File>& flags();
  };

  // The folder's entry for `index`, or none (logged).
  static std::optional<ResourceEx::File> Select(const std::string& folder, int index);
  // A copy of the folder's template for `index` under parent, or none (logged).
  static Ref<GameObject> CreateFrom(const std::string& folder, int index, Transform* parent);
};

}  // namespace ss
