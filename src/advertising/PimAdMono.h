// The component of the persistent "PimAd" object: from its start it polls the rewarded zone,
// waits a second of real time, polls the interstitial zone, waits another, and so on for as
// long as the object lives. A poll loads a zone only when it is on and Idle, so a zone is
// loaded again within about 2 s after it was shown or its load failed.
#pragma once

#include "advertising/PimAd.h"
#include "platform/core/Component.h"

namespace ss {

class PimAd::AdMono : public Component {
 protected:
  void Start() override;

 private:
  static Routine Poll();
};

}  // namespace ss
