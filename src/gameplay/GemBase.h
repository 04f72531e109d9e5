// Marks an object as a gem; it carries no data and does nothing.
#pragma once

#include "platform/core/Component.h"

namespace ss {

class GemBase : public Component {
 public:
  bool IsBehaviour() const override { return false; }
};

}  // namespace ss
