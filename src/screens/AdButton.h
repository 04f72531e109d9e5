// The button that earns something by watching an ad. A click shows the ad at its place and
// runs the success action only when the reward was earned. When no ad could be shown because
// none was loaded, the button shows its failure object for good and from then on runs the
// failure action (if any) instead.
#pragma once

#include <functional>
#include <string>

#include "advertising/PimAd.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ss {

class AdButton : public Component {
 public:
  Ref<Button> watchAdButton;
  Ref<Text> watchAdLabel;
  Ref<GameObject> watchAdIcon;
  Ref<GameObject> onFailGameObject;

  // The place is kept by address: the ad places live in the configuration for the whole run.
  void Setup(const std::string& label, PimAd::AdPlace& adPlace, std::function<void()> onSuccess,
             std::function<void()> onFail);
  bool failed() const { return failed_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("watchAdButton", watchAdButton);
    v("watchAdLabel", watchAdLabel);
    v("watchAdIcon", watchAdIcon);
    v("onFailGameObject", onFailGameObject);
  }

 private:
  void Fail(const std::function<void()>& onFail);
  bool failed_ = false;
};

}  // namespace ss
