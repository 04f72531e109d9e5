// The ad network: rewarded videos and interstitials loaded and shown by zone id, and one
// standard banner. Every answer arrives later, as a callback on the main thread (an
// implementation never answers from inside the call that asked). Implementations never throw.
//
// Each Runtime has one network in its slot, made on first use: the local ad network, set up by
// the settings file in the data folder (LocalAdNetwork.h). Tests put a ScriptedAdNetwork in its
// place with Use before the game asks for ads.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ss {

class AdOverlay;

struct AdError {
  std::string message;
};

// Banner codes as the network numbers them: Standard is the 320 x 50 strip; gravity places it
// on the screen, one code for each axis.
namespace banner_code {
inline constexpr int kStandard = 1;
inline constexpr int kLeft = 1;
inline constexpr int kCentre = 2;
inline constexpr int kRight = 3;
inline constexpr int kTop = 4;
inline constexpr int kBottom = 5;
}  // namespace banner_code

class AdNetwork {
 public:
  using ZoneCallback = std::function<void(const std::string& zoneId)>;
  using ErrorCallback = std::function<void(const AdError& error)>;

  // The answers of one show: open when the ad is on screen, reward when a rewarded video was
  // watched, close when the player dismissed it, error when it could not be shown.
  struct ShowHandlers {
    ZoneCallback onOpen;
    ZoneCallback onClose;
    ZoneCallback onReward;
    ErrorCallback onError;
  };

  virtual ~AdNetwork() = default;

  // Exactly one of the two callbacks answers a request.
  virtual void RequestRewardedVideo(const std::string& zoneId, ZoneCallback onResponse,
                                    ErrorCallback onError) = 0;
  virtual void RequestInterstitial(const std::string& zoneId, ZoneCallback onResponse,
                                   ErrorCallback onError) = 0;
  virtual void ShowAd(const std::string& zoneId, ShowHandlers handlers) = 0;
  // Loads a banner; on-response when it is loaded, which DisplayBanner then makes visible.
  virtual void ShowBannerAd(const std::string& zoneId, int bannerType, int horizontalGravity,
                            int verticalGravity, ZoneCallback onResponse,
                            ErrorCallback onError) = 0;
  virtual void DisplayBanner() = 0;
  virtual void HideBanner() = 0;

  // Called by the Runtime's slot at the start of every frame with the frame's real time;
  // networks deliver their answers from here.
  virtual void Advance(float /*realSeconds*/) {}

  // What the window paints for this network's ads, and their close button; none when the
  // network paints nothing itself.
  virtual AdOverlay* overlay() { return nullptr; }

  // The current Runtime's network, made on first use.
  static AdNetwork& Get();
  // The current Runtime's network, or none while nothing has asked for one.
  static AdNetwork* Find();
  // Puts `network` in the slot; the network before it goes with its pending answers.
  static AdNetwork& Use(std::unique_ptr<AdNetwork> network);
  template <class T>
  static T& Use(std::unique_ptr<T> network) {
    T& raw = *network;
    Use(std::unique_ptr<AdNetwork>(std::move(network)));
    return raw;
  }
};

}  // namespace ss
