// Whether the player has accepted the age and privacy terms ("AgeRestriction.Accept", a plain
// preference, given when above 0), and the withdrawal of that consent.
#pragma once

#include <functional>
#include <vector>

namespace ss {

struct AgeRestriction {
  static constexpr const char* kAcceptKey = "AgeRestriction.Accept";

  static bool Accepted();
  static void SetAccepted(bool accepted);

  // Run when consent is given; consent-dependent services add themselves here.
  static std::vector<std::function<void()>>& OnAccept();
  static void RunOnAccept();

  // Clears the consent and the OnAccept handlers, reports "gdpr" / "withdraw" and opens the
  // age-restriction popup again.
  static void Withdraw();
};

}  // namespace ss
