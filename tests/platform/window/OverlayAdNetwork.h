// A test double of an ad network that paints its own ads and is not the local network: the
// test sets what its overlay shows and where, and counts the presses of its close button.
#pragma once

#include <optional>

#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/ScriptedAdNetwork.h"

namespace ss::test {

class OverlayAdNetwork : public ScriptedAdNetwork, public AdOverlay {
 public:
  std::optional<FullScreen> shown;
  std::optional<Banner> banner;
  std::optional<Layout> layout;  // none: the default layout
  int closePresses = 0;

  AdOverlay* overlay() override { return this; }
  std::optional<FullScreen> fullScreenAd() const override { return shown; }
  std::optional<Banner> bannerAd() const override { return banner; }
  void PressClose() override {
    ++closePresses;
    shown.reset();
  }
  Layout LayoutOn(int width, int height) const override {
    return layout ? *layout : AdOverlay::LayoutOn(width, height);
  }
};

}  // namespace ss::test
