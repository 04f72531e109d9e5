// The part of the configuration that only the packaged asset sets: ad zone ids, attribution
// event tokens, track spacing and the camera poses.
#pragma once

#include <glm/glm.hpp>
#include <string>

#include "config/AdRecords.h"

namespace ss::Pim::Config {

// Reserved for vibration tuning; no values yet.
struct Vibration {
  template <class V>
  void Fields(V&) {}
};

struct AdZones {
  AdZone banner;
  AdZone rewarded;
  AdZone interstitial;

  template <class V>
  void Fields(V& v) {
    v("banner", banner);
    v("rewarded", rewarded);
    v("interstitial", interstitial);
  }
};

// Tokens of the attribution service's events; an empty token sends nothing. Each Unique token
// is sent right after its plain one.
struct MetrixEvents {
  std::string adShow, adShowUnique;    // a rewarded or interstitial ad opens
  std::string adLoad, adLoadUnique;    // an ad of any kind has loaded
  std::string adClose, adCloseUnique;  // a full-screen ad closes
  std::string adBannerShow, adBannerShowUnique;
  std::string adBannerClick, adBannerClickUnique;  // nothing sends these yet
  std::string adCrossShow, adCrossShowUnique;      // a cross-promotion video starts
  std::string adCrossClick, adCrossClickUnique;
  // Level milestones.
  std::string levelEnd5, levelEnd5Unique;
  std::string levelEnd10, levelEnd10Unique;
  std::string levelEnd20, levelEnd20Unique;
  std::string levelEnd50, levelEnd50Unique;

  template <class V>
  void Fields(V& v) {
    v("adShow", adShow);
    v("adShowUnique", adShowUnique);
    v("adLoad", adLoad);
    v("adLoadUnique", adLoadUnique);
    v("adClose", adClose);
    v("adCloseUnique", adCloseUnique);
    v("adBannerShow", adBannerShow);
    v("adBannerShowUnique", adBannerShowUnique);
    v("adBannerClick", adBannerClick);
    v("adBannerClickUnique", adBannerClickUnique);
    v("adCrossShow", adCrossShow);
    v("adCrossShowUnique", adCrossShowUnique);
    v("adCrossClick", adCrossClick);
    v("adCrossClickUnique", adCrossClickUnique);
    v("levelEnd5", levelEnd5);
    v("levelEnd5Unique", levelEnd5Unique);
    v("levelEnd10", levelEnd10);
    v("levelEnd10Unique", levelEnd10Unique);
    v("levelEnd20", levelEnd20);
    v("levelEnd20Unique", levelEnd20Unique);
    v("levelEnd50", levelEnd50);
    v("levelEnd50Unique", levelEnd50Unique);
  }
};

struct StaticData {
  struct PositionRotation {
    glm::vec3 blending{1, 1, 1};  // per-axis rate toward the pose, per second
    glm::vec3 position{1, 1, 1};  // offset from the followed character
    glm::vec3 rotation{0, 0, 0};  // angles in degrees

    template <class V>
    void Fields(V& v) {
      v("blending", blending);
      v("position", position);
      v("rotation", rotation);
    }
  };

  struct CinematicCamera {
    PositionRotation playing;   // while a run is under way
    PositionRotation finished;  // after it has finished

    template <class V>
    void Fields(V& v) {
      v("playing", playing);
      v("finished", finished);
    }
  };

  Vibration vibration;
  AdZones adZones;
  MetrixEvents metrix;
  float playersDistance = 2;  // sideways distance between neighbouring tracks
  CinematicCamera camera;

  template <class V>
  void Fields(V& v) {
    v("vibration", vibration);
    v("adZones", adZones);
    v("metrix", metrix);
    v("playersDistance", playersDistance);
    v("camera", camera);
  }
};

}  // namespace ss::Pim::Config
