// Addresses of the studio's pages that the menus open, a setting of the build
// (Configs/StudioLinks).
#pragma once

#include <string>

#include "storage/StaticConfig.h"

namespace ss {

class StudioLinks : public StaticConfig<StudioLinks> {
 public:
  std::string socialPageUrl = "https://www.instagram.com/pimgames";

  template <class V>
  void Fields(V& v) {
    StaticConfigBase::Fields(v);
    v("socialPageUrl", socialPageUrl);
  }
};

}  // namespace ss
