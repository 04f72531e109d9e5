// Runs the popup queue: once a frame, when no popup is open, it counts the first command's
// delay and then runs it.
#pragma once

#include "ui/Base.h"

namespace ss {

class MonoPopupQueue : public Base {
 public:
  float delayCounter = 0;  // game seconds counted towards the first command's delay

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
  }

 protected:
  void Update() override;
};

}  // namespace ss
