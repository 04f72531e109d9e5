// Overrides the sizes a layout group reads from an element. A value below 0 is unset: the
// group then asks the element's text or nested layout group. ignoreLayout takes the element
// out of its parent's layout altogether.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1;
  float minHeight = -1;
  float preferredWidth = -1;
  float preferredHeight = -1;
  float flexibleWidth = -1;
  float flexibleHeight = -1;

  bool IsBehaviour() const override { return false; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("ignoreLayout", ignoreLayout);
    v("minWidth", minWidth);
    v("minHeight", minHeight);
    v("preferredWidth", preferredWidth);
    v("preferredHeight", preferredHeight);
    v("flexibleWidth", flexibleWidth);
    v("flexibleHeight", flexibleHeight);
  }
};

}  // namespace ss
