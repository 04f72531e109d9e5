// Whether everything the game stores has reached the disk in this run. Every failed write of a
// stored record (an object file, a preference) reports here, and every later successful write
// of it clears it again, so a disk that fills during play and is freed later loses nothing.
// The game says so on screen at the first failure of a run; the executable ends with a
// non-zero exit code when anything is still unsaved at quit. Per Runtime; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Event.h"

namespace ss {

class SaveHealth {
 public:
  // `what` (a file name, "preference <key>") could not be written, for `why`. The caller logs.
  static void Failed(const std::string& what, const std::string& why);
  // `what` was written: it no longer counts as unsaved.
  static void Saved(const std::string& what);
  // Nothing is unsaved (cheap: no copy).
  static bool allSaved();
  // What is unsaved now, in the order it first failed.
  static std::vector<std::string> unsaved();
  // Raised once per run, at the first failure, with what failed and why.
  static Event<const std::string&, const std::string&>& onFirstFailure();
};

}  // namespace ss
