// The plain preference store: ints, floats and texts under string keys.
#pragma once

#include <string>

namespace ss {

class Prefs {
 public:
  explicit Prefs(const std::string& dataDir);
  ~Prefs();
  void Save();
};

}  // namespace ss
