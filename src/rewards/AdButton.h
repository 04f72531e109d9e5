// The button that earns something by watching an ad at an ad place. When no ad could be
// shown it switches for good to its failure look, and its click runs onFail (or nothing).
// A watched ad runs onSuccess even when the button is gone by then (the screen closed behind
// the ad): the player earned it, and onSuccess decides what of its screen is still there.
#pragma once

#include <functional>
#include <string>

#include "advertising/PimAd.h"
#include "platform/core/Component.h"

namespace ss {

class Button;
class Text;

class AdButton : public Component {
 public:
  Ref<Button> watchAdButton;
  Ref<Text> watchAdLabel;
  Ref<GameObject> watchAdIcon;
  Ref<GameObject> onFailGameObject;

  // Shows the caption and adds the click handler (earlier handlers stay). At each click the
  // place is found again by its name among the configuration's ad places, so a remote update
  // that replaced the records in between is followed; a place from elsewhere is copied.
  void Setup(const std::string& label, PimAd::AdPlace& adPlace, std::function<void()> onSuccess,
             std::function<void()> onFail);
  // Whether the button has switched to its failure look.
  bool failed() const { return failed_; }
  // Whether an ad it asked for has not answered yet.
  bool waiting() const { return waiting_; }
  // From now on a click runs only `onClick` (or nothing) and shows no ad; an ad already
  // asked for still answers as set up.
  void ReplaceClick(std::function<void()> onClick);

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("watchAdButton", watchAdButton);
    v("watchAdLabel", watchAdLabel);
    v("watchAdIcon", watchAdIcon);
    v("onFailGameObject", onFailGameObject);
  }

 private:
  void Fail(std::function<void()> onFail);
  bool failed_ = false;
  bool waiting_ = false;
};

}  // namespace ss
