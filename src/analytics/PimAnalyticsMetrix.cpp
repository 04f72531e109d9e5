/*
 * Sends event tokens to the attribution service after one shared check, which drops an empty token
 * silently and an over-long one with a warning. Level wins look up their two tokens in the
 * configuration and pass each through that same check, so a refused token does not hold back its
 * partner.
 */
#include "analytics/PimAnalytics.h"
#include "config/PimConfig.h"
#include "platform/base/Log.h"
#include "platform/base/Utf8.h"
#include "platform/sdk/Attribution.h"

namespace ss {

namespace {

bool Sendable(const std::string& eventName) {
  if (eventName.empty()) return false;
  // Characters, not bytes: a token is the attribution service's short text.
  if (utf8::Length(eventName) > PimAnalytics::Metrix::kMaxTokenLength) {
    Log::Warning("Wrong metrix event: " + eventName);
    return false;
  }
  return true;
}

}  // namespace

void PimAnalytics::Metrix::NewEvent(const std::string& eventName) {
  if (Sendable(eventName)) Attribution::Get().NewEvent(eventName);
}

void PimAnalytics::Metrix::NewEvent(const std::string& eventName,
                                    const Attribution::Attributes& customAttributes) {
  if (Sendable(eventName)) Attribution::Get().NewEvent(eventName, customAttributes);
}

void PimAnalytics::Metrix::NewEvenetPlayerWinLevel(int winLevel) {
  // Copies: the configuration may be replaced while the events go out.
  const Pim::Config::MetrixEvents metrix = PimConfig::Metrix();
  // These point into the local copy above, so they hold until the function returns. A level
  // without a pair leaves through the default case, before the null pointers could be
  // dereferenced.
  const std::string* pair[2] = {nullptr, nullptr};
  switch (winLevel) {
    case 6:
      pair[0] = &metrix.levelEnd5, pair[1] = &metrix.levelEnd5Unique;
      break;
    case 11:
      pair[0] = &metrix.levelEnd10, pair[1] = &metrix.levelEnd10Unique;
      break;
    case 21:
      pair[0] = &metrix.levelEnd20, pair[1] = &metrix.levelEnd20Unique;
      break;
    case 51:
      pair[0] = &metrix.levelEnd50, pair[1] = &metrix.levelEnd50Unique;
      break;
    default:
      return;
  }
  NewEvent(*pair[0]);
  NewEvent(*pair[1]);
}

}  // namespace ss
