#include "modes/ModeScreens.h"

namespace ss {

ModeScreens& ModeScreens::Get() {
  // Filled once at start-up with plain calls into the screen stack, so one table serves every
  // Runtime of the process.
  static ModeScreens table;
  return table;
}

}  // namespace ss
