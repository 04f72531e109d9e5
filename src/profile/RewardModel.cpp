#include "profile/RewardModel.h"

namespace ss {

bool RewardModel::IsItem(RewardType type) {
  return type == RewardType::Character || type == RewardType::Ball ||
         type == RewardType::Trampoline;
}

std::string RewardModel::TypeName(RewardType type) {
  switch (type) {
    case RewardType::Gem:
      return "Gem";
    case RewardType::Character:
      return "Character";
    case RewardType::Ball:
      return "Ball";
    case RewardType::Trampoline:
      return "Trampoline";
    case RewardType::Empty:
      return "Empty";
  }
  // A stored or authored value outside the enumeration reads back as its number.
  return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace ss
