// The local ad network (the desktop game's, like the other SDKs' local implementations): it fills
// requests at a set rate after a set load time, and plays each ad as a "test ad" that runs for a
// few seconds of real time, watched by a simulated viewer who watches to the end, closes early or
// makes the show fail. It offers the window what to paint (AdOverlay): the ad that is showing
// with its countdown and the banner strip, and lets the player close an ad early (CloseAd).
//
// The settings live in "test-ad-network.json" in the data folder, written with the defaults
// when it is missing so a person can edit it:
//   {"fillRate": 1, "loadSeconds": 1, "viewer": "watch", "adSeconds": 5, "closeAfterSeconds": 2}
// fillRate is the share of requests (and banner loads) that are filled; viewer is "watch",
// "close-early" or "error". A file that cannot be read is logged and the defaults are used;
// values out of range are logged and brought into range.
//
// Every answer comes in a later frame than the call that asked for it, from Advance.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AdOverlay.h"

namespace ss {

class LocalAdNetwork : public AdNetwork, private AdOverlay {
 public:
  static constexpr const char* kSettingsFile = "test-ad-network.json";

  enum class Viewer { Watch, CloseEarly, Error };

  struct Settings {
    float fillRate = 1;
    float loadSeconds = 1;
    std::string viewer = "watch";
    float adSeconds = 5;
    float closeAfterSeconds = 2;

    template <class V>
    void Fields(V& v) {
      v("fillRate", fillRate);
      v("loadSeconds", loadSeconds);
      v("viewer", viewer);
      v("adSeconds", adSeconds);
      v("closeAfterSeconds", closeAfterSeconds);
    }
  };

  // The test ad on screen, from its opening until it is closed.
  struct ShowingAd {
    std::string zoneId;
    bool rewarded = false;
    float lengthSeconds = 0;
    float elapsedSeconds = 0;
    float secondsLeft() const;
  };

  struct BannerState {
    std::string zoneId;
    int bannerType = 0;
    int horizontalGravity = 0;
    int verticalGravity = 0;
    bool loaded = false;
    bool visible = false;
  };

  // Reads the settings file, writing the defaults there when it is missing.
  static Settings LoadSettings(const std::string& path);
  static std::unique_ptr<LocalAdNetwork> FromDataFolder(const std::string& dataDir,
                                                        uint32_t seed = 0);
  // `seed` 0 draws one from the system.
  explicit LocalAdNetwork(Settings settings, uint32_t seed = 0);

  void RequestRewardedVideo(const std::string& zoneId, ZoneCallback onResponse,
                            ErrorCallback onError) override;
  void RequestInterstitial(const std::string& zoneId, ZoneCallback onResponse,
                           ErrorCallback onError) override;
  void ShowAd(const std::string& zoneId, ShowHandlers handlers) override;
  void ShowBannerAd(const std::string& zoneId, int bannerType, int horizontalGravity,
                    int verticalGravity, ZoneCallback onResponse, ErrorCallback onError) override;
  void DisplayBanner() override;
  void HideBanner() override;
  void Advance(float realSeconds) override;
  AdOverlay* overlay() override { return this; }

  const Settings& settings() const { return settings_; }
  Viewer viewer() const { return viewer_; }
  // None while no test ad is on screen.
  const ShowingAd* showingAd() const;
  bool showing() const { return showingAd() != nullptr; }
  const BannerState& banner() const { return banner_; }
  // The player closes the showing ad; before its end that earns no reward. Answered in the
  // next frame.
  void CloseAd();

 private:
  // The test ad as the window paints it: "TEST AD" on a band, gold for a rewarded video and
  // blue for an interstitial, the zone, the kind and the countdown; the banner names its zone.
  std::optional<FullScreen> fullScreenAd() const override;
  std::optional<Banner> bannerAd() const override;
  void PressClose() override { CloseAd(); }

  // A request (or a show that fails at once) waiting for its answer.
  struct Pending {
    enum class Kind { Rewarded, Interstitial, Banner, ShowFailure };
    Kind kind = Kind::Rewarded;
    std::string zoneId;
    double dueAt = 0;
    uint64_t madeIn = 0;  // the Advance count when it was made
    bool filled = false;
    std::string failure;
    ZoneCallback onResponse;
    ErrorCallback onError;
    int bannerCodes[3] = {0, 0, 0};
  };
  struct Show {
    ShowingAd ad;
    ShowHandlers handlers;
    uint64_t madeIn = 0;
    bool opened = false;
    bool closeAsked = false;
  };

  void Request(Pending pending, float delay);
  void Answer(Pending& pending);
  void AdvanceShow(float realSeconds);
  void FinishShow(bool rewarded);

  Settings settings_;
  Viewer viewer_ = Viewer::Watch;
  std::mt19937 random_;
  double clock_ = 0;
  uint64_t advances_ = 0;
  std::vector<Pending> pending_;
  // Zones with a filled ad waiting to be shown, and whether it is a rewarded video.
  std::vector<std::pair<std::string, bool>> loaded_;
  std::optional<Show> show_;
  BannerState banner_;
};

}  // namespace ss
