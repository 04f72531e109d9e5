// The game-analytics service's key pairs for the two store builds. They are settings of the
// packaged asset; the analytics service takes its keys from its own settings, so nothing reads
// these, and nothing may ever log them.
#pragma once

#include <string>

namespace ss::Pim::Config {

struct ApiKeys {
  struct GameAnalyticsKeys {
    std::string gameKey;
    std::string secretKey;

    template <class V>
    void Fields(V& v) {
      v("gameKey", gameKey);
      v("secretKey", secretKey);
    }
    friend bool operator==(const GameAnalyticsKeys&, const GameAnalyticsKeys&) = default;
  };

  GameAnalyticsKeys gameAnalyticsIran;
  GameAnalyticsKeys gameAnalyticsGoogle;

  template <class V>
  void Fields(V& v) {
    v("gameAnalyticsIran", gameAnalyticsIran);
    v("gameAnalyticsGoogle", gameAnalyticsGoogle);
  }
  friend bool operator==(const ApiKeys&, const ApiKeys&) = default;
};

}  // namespace ss::Pim::Config
