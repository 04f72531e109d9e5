// Packaged resources by path: configuration assets and prefabs.
#pragma once

#include <string>

namespace ss {

struct RuntimeOptions;

class Resources {
 public:
  explicit Resources(const RuntimeOptions& options);
  ~Resources();
};

}  // namespace ss
