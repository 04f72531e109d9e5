// Sizes its own rectangle to what its content needs: the minimum or preferred size of its
// layout group or text, along each axis that is not Unconstrained.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("horizontalFit", horizontalFit);
    v("verticalFit", verticalFit);
  }

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace ss
