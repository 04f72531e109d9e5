// The cross-promotion view on a screen: plays one cached promotion video into its panel,
// rotates through the enabled videos across runs (the stored index "UiPimVideo.Index"),
// reports show and click events, and opens the promoted game's link on a tap.
//
// It shows only on levels above AdPlaces.crossAdsMinLevel that are divisible by
// crossAdsInterval (an interval below 1 shows nothing). The panel is visible only while a
// video is prepared. A video not cached yet is skipped (the next is tried after 1 s); with no
// enabled video it tries again after 5 s. A cached video that does not play (cut short, not a
// video, empty, too large a frame) is logged, removed from the cache so it is fetched again
// after a growing back-off, and skipped. While the cache downloads, progressText (kept
// outside the panel, which stays hidden until a video is prepared) shows how far it is.
#pragma once

#include <map>
#include <string>

#include "advertising/PimCrossAds.h"
#include "ui/Base.h"

namespace ss {

class Button;
class GameObject;
class RawImage;
class Text;
class VideoPlayer;

class UiPimVideo : public Base {
 public:
  static constexpr const char* kIndexKey = "UiPimVideo.Index";
  static constexpr float kRetryEmptySeconds = 5.0f;
  static constexpr float kRetryUncachedSeconds = 1.0f;

  Ref<VideoPlayer> videoPlayer;
  Ref<GameObject> targetObject;  // the panel
  Ref<RawImage> targetMaterial;  // shows the player's texture
  Ref<Button> targetButton;
  Ref<Text> targetText;    // the promoted game's name
  Ref<Text> progressText;  // the cache's download progress; may be unset
  PimCrossAds::CrossAd currentCross;
  std::map<std::string, std::string> metrixData;  // attribution "source" and "target"

  // Whether a level shows the promotion.
  static bool ShouldShow(int level, int minLevel, int interval);
  // The list position for a stored index: the remainder, never negative.
  static size_t Pick(int index, size_t count);
  // Lower case without spaces, as the attribution attributes want names.
  static std::string Compact(const std::string& name);

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("videoPlayer", videoPlayer);
    v("targetObject", targetObject);
    v("targetMaterial", targetMaterial);
    v("targetButton", targetButton);
    v("targetText", targetText);
    v("progressText", progressText);
  }

 protected:
  void Start() override;
  void Update() override;

 private:
  void PlayVideo();
  void OnPrepared();
  void OnVideoError(const std::string& reason);
  void SetPanel(bool shown);

  bool showing_ = false;  // this level shows the promotion
};

}  // namespace ss
