// A debug console command a module offers: the console lists it by space and name with its
// help text. Kept apart from the console so that any module can declare its commands.
#pragma once

#include <string_view>

namespace ss {

struct ConsoleCommand {
  std::string_view space;
  std::string_view name;
  std::string_view help;
};

}  // namespace ss
