// Cross promotion: short videos of the publisher's other games, played on a screen of this
// game, opening the promoted game's store link on a tap.
//
// PimCrossAds is the configuration asset "Configs/PimCrossAds" holding the list of promotion
// videos. On first use it takes the list stored by an earlier run (else the built-in one) and
// downloads the list at ServerUrls.CrossAdsUrl once; a download that reads as a list with at
// least one video replaces the current list and is stored for the next run. Anything else
// (nothing, an empty list, text that is not a list) keeps the current list.
//
// List text: {"videos": [{"title", "id", "name", "url", "link"}, ...]}; other keys are
// ignored, a missing key leaves the field empty.
//
// A video plays when its id occurs inside the enabling text AdPlaces.crossAds (so "8765"
// enables the ids 8, 87, 65, ...); an entry without an id always plays.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/StaticConfig.h"

namespace ss {

class PimCrossAds : public StaticConfig<PimCrossAds> {
 public:
  // A publisher promotes a handful of games: a list text over kMaxListBytes, or of more than
  // kMaxVideos videos, is refused (logged) and the current list stays.
  static constexpr size_t kMaxVideos = 100;
  static constexpr size_t kMaxListBytes = 256u << 10;
  // Seconds of game time the list download may take before it is given up for this run.
  static constexpr int kListTimeoutSeconds = 30;

  struct CrossAd {
    std::string title;  // carried, not shown
    std::string id;
    std::string name;  // the promoted game's name: the caption, and sent in analytics
    std::string url;   // the video file
    std::string link;  // opened on a tap, with the publisher tag appended

    template <class V>
    void Fields(V& v) {
      v("title", title);
      v("id", id);
      v("name", name);
      v("url", url);
      v("link", link);
    }
    friend bool operator==(const CrossAd&, const CrossAd&) = default;
  };

  struct CrossAdsList {
    std::vector<CrossAd> videos;
    template <class V>
    void Fields(V& v) {
      v("videos", videos);
    }
  };

  CrossAdsList data;

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("data", data);
  }

  // Takes the stored list, starts the download and works out the publisher tag.
  void OnInitialize() override;

  // The enabled videos, in list order (a new list). Warns when the list is empty.
  static std::vector<CrossAd> GetList();
  static std::vector<CrossAd> Enabled(const std::vector<CrossAd>& videos,
                                      std::string_view enabling);
  // The tag appended to every opened link; empty until the asset is first used.
  static const std::string& Publisher();
  // The third part of the application identifier ("com.pimgames.springshot": "springshot");
  // with fewer parts, the product name without spaces in lower case.
  static std::string PublisherFrom(std::string_view identifier, std::string_view productName);
  // A list text with 1 to kMaxVideos videos, or none.
  static std::optional<CrossAdsList> ParseList(std::string_view text);
  // What the download brought (none: it failed).
  static void OnListDownloaded(const std::optional<std::string>& text);

 private:
  std::string publisher_;
};

}  // namespace ss
