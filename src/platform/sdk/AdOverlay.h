// What an ad network that paints its own ads over the game (the desktop's test ads) offers the
// window: what its full-screen ad and its banner show, where the ad's close button lies, and a
// way to press it. The window draws and answers taps through this alone, so it knows no
// network's implementation; a network whose ads something else paints offers none
// (AdNetwork::overlay()).
#pragma once

#include <optional>
#include <string>

#include "platform/base/Math.h"
#include "platform/sdk/AdNetwork.h"

namespace ss {

class AdOverlay {
 public:
  // The full-screen ad on screen now.
  struct FullScreen {
    std::string headline;  // large, on the coloured band across the panel's top
    std::string title;     // under the band
    std::string subtitle;  // smaller, under the title
    std::string picture;   // a resource path drawn in the panel's middle; empty: none
    Color band{0.27f, 0.62f, 0.96f, 1};
    // The countdown: the seconds left and the bar's share come from these.
    float lengthSeconds = 0;
    float elapsedSeconds = 0;
  };
  // The banner strip while it is visible: its text and its place (banner_code gravities).
  struct Banner {
    std::string text;
    int horizontalGravity = banner_code::kCentre;
    int verticalGravity = banner_code::kBottom;
  };
  // Where the full-screen ad lies on a screen, in its pixels with the origin at the lower left.
  struct Layout {
    Rect panel, close;
  };

  virtual ~AdOverlay() = default;
  virtual std::optional<FullScreen> fullScreenAd() const = 0;
  virtual std::optional<Banner> bannerAd() const = 0;
  // The player pressed the full-screen ad's close button.
  virtual void PressClose() = 0;
  // A centred panel with its close button in the panel's upper-right corner.
  virtual Layout LayoutOn(int width, int height) const;
};

}  // namespace ss
