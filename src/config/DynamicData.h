// The part of the configuration that may be replaced while the game runs: by the stored copy
// at start and by a text from the configuration server. Most members are lists with one entry
// per A/B test group; PimConfig picks the entry at (group mod length).
//
// JSON form: members named as the fields, nested the same way; vectors as {"x","y","z"}
// objects (integer vectors with whole numbers), enumerations as their integers, an ad place as
// {"type","name","reward","active"}. Members a text leaves out keep the defaults below (a list
// left out keeps its one default entry); members not declared here are ignored.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "config/AdRecords.h"
#include "config/LocalNotificationItem.h"

namespace ss::Pim::Config {

struct Update {
  // Force makes the loading screen show its update panel and stay; the others change nothing.
  enum class Mode : std::int32_t { Null = 0, Soft = 1, Force = 2 };

  Mode mode = Mode::Null;

  template <class V>
  void Fields(V& v) {
    v("mode", mode);
  }
};

struct Socials {
  std::int32_t rateUsLevel = 2;  // first level at which the rate-us request is made
  std::string privacyPolicyUrl = "https://pimgames.com/privacy-policy";

  template <class V>
  void Fields(V& v) {
    v("rateUsLevel", rateUsLevel);
    v("privacyPolicyUrl", privacyPolicyUrl);
  }
};

struct Gameplay {
  glm::vec2 speed{1, 1};          // arc speed: x while jumping, y while flying and finishing
  glm::vec3 jump{1, 3, 7};        // x: aim height above a trampoline; y, z: arc heights
  glm::vec2 ballRogid{1, 0};      // a ball's mass and drag
  glm::vec2 ballVelocity{5, 10};  // a thrown ball's start velocity, forward and upward
  float dynamite = 2;             // blast radius
  glm::ivec2 themes{5, 3};        // levels per visual theme, number of themes
  std::int32_t challengeStartingBalls = 5;

  template <class V>
  void Fields(V& v) {
    v("speed", speed);
    v("jump", jump);
    v("ballRogid", ballRogid);
    v("ballVelocity", ballVelocity);
    v("dynamite", dynamite);
    v("themes", themes);
    v("challengeStartingBalls", challengeStartingBalls);
  }
};

// Places kept in the remote format for tuning that carries no values yet.
struct Difficulty {
  template <class V>
  void Fields(V&) {}
};
struct Combo {
  template <class V>
  void Fields(V&) {}
};
struct Shop {
  template <class V>
  void Fields(V&) {}
};

struct Rewards {
  std::int32_t winRewardGem = 10;  // gems offered for winning a campaign level

  template <class V>
  void Fields(V& v) {
    v("winRewardGem", winRewardGem);
  }
};

struct AdPlaces {
  using AdPlace = ::ss::AdPlace;
  using Type = ::ss::AdPlace::Type;

  std::int32_t crossAdsMinLevel = 4;  // cross-promotion videos play only above this level
  std::int32_t crossAdsInterval = 5;  // ... and only on levels divisible by this
  // Ids of the cross-promotion entries that may play, one after another: an entry qualifies
  // when its id text occurs anywhere in here.
  std::string crossAds = "8765";
  std::int32_t interestitialMinLevel = 4;  // interstitials and banners open from this level

  AdPlace winClaim{Type::Rewarded, "win-claim", 1};
  AdPlace winInterst{Type::Interstitial, "win-interst", 3};
  AdPlace prelose{Type::Rewarded, "prelose", 1};
  AdPlace winClaimChallenge{Type::Rewarded, "win-claim-challenge", 1};
  AdPlace luckySpinner{Type::Rewarded, "lucky-spinner", 1};
  AdPlace startChallenge{Type::Rewarded, "start-challenge", 1};
  AdPlace campaignReward{Type::Rewarded, "campaign-reward", 1};
  AdPlace campaignLose{Type::Rewarded, "campaign-lose", 1};
  AdPlace loseInterst{Type::Interstitial, "lose-interst", 3};
  AdPlace shopClaim{Type::Rewarded, "shop-claim", 1};
  AdPlace shopItem{Type::Rewarded, "shop-item", 1};
  AdPlace banner{Type::Banner, "banner", 1};

  template <class V>
  void Fields(V& v) {
    v("crossAdsMinLevel", crossAdsMinLevel);
    v("crossAdsInterval", crossAdsInterval);
    v("crossAds", crossAds);
    v("interestitialMinLevel", interestitialMinLevel);
    v("winClaim", winClaim);
    v("winInterst", winInterst);
    v("prelose", prelose);
    v("winClaimChallenge", winClaimChallenge);
    v("luckySpinner", luckySpinner);
    v("startChallenge", startChallenge);
    v("campaignReward", campaignReward);
    v("campaignLose", campaignLose);
    v("loseInterst", loseInterst);
    v("shopClaim", shopClaim);
    v("shopItem", shopItem);
    v("banner", banner);
  }
};

struct Notifications {
  std::vector<LocalNotificationItem> items;  // handed to the notification scheduler at start

  template <class V>
  void Fields(V& v) {
    v("items", items);
  }
};

// Carried in the format for later reward packs; nothing reads it.
struct RewardData {
  struct Pack {
    glm::ivec3 gems{0, 0, 0};

    template <class V>
    void Fields(V& v) {
      v("gems", gems);
    }
  };

  std::vector<Pack> packs;

  template <class V>
  void Fields(V& v) {
    v("packs", packs);
  }
};

struct DailyReward {
  std::int32_t timerId = 1;       // the countdown timer that gates the daily reward
  std::int32_t interval = 86400;  // seconds between two daily rewards
  std::string notif;              // reminder when the next one is ready: title "|" message
  RewardData reward;

  template <class V>
  void Fields(V& v) {
    v("timerId", timerId);
    v("interval", interval);
    v("notif", notif);
    v("reward", reward);
  }
};

// Starting values of a new profile and of the A/B settings.
struct ProfilePreset {
  std::int32_t gems = 0;  // given at the first session
  std::int32_t luckyLevelInitial = 10;
  std::int32_t luckyLevelInterval = 5;     // unless an A/B value is stored
  std::int32_t challengeLevelInitial = 5;  // unless an A/B value is stored

  template <class V>
  void Fields(V& v) {
    v("gems", gems);
    v("luckyLevelInitial", luckyLevelInitial);
    v("luckyLevelInterval", luckyLevelInterval);
    v("challengeLevelInitial", challengeLevelInitial);
  }
};

struct DynamicData {
  Update update;
  Socials socials;
  // One entry per test group; never empty (PimConfig refuses a record with an empty one).
  std::vector<Gameplay> gameplay = std::vector<Gameplay>(1);
  std::vector<Difficulty> difficulty = std::vector<Difficulty>(1);
  std::vector<Combo> combo = std::vector<Combo>(1);
  std::vector<Shop> shop = std::vector<Shop>(1);
  std::vector<Rewards> rewards = std::vector<Rewards>(1);
  std::vector<AdPlaces> advertises = std::vector<AdPlaces>(1);
  std::vector<Notifications> notification = std::vector<Notifications>(1);
  std::vector<DailyReward> dailyReward = std::vector<DailyReward>(1);
  std::vector<ProfilePreset> profilePreset = std::vector<ProfilePreset>(1);

  template <class V>
  void Fields(V& v) {
    v("update", update);
    v("socials", socials);
    v("gameplay", gameplay);
    v("difficulty", difficulty);
    v("combo", combo);
    v("shop", shop);
    v("rewards", rewards);
    v("advertises", advertises);
    v("notification", notification);
    v("dailyReward", dailyReward);
    v("profilePreset", profilePreset);
  }
};

}  // namespace ss::Pim::Config
