// The ad manager over the scripted network: three zones, the four events recorded, and
// helpers that wait for a zone's next request and fill it.
#pragma once

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "advertising/PimAd.h"
#include "platform/sdk/ScriptedAdNetwork.h"

namespace ss::test {

class AdTest : public RuntimeTest {
 protected:
  using Op = ScriptedAdNetwork::Op;
  using Place = PimAd::AdPlace;
  using Type = PimAd::AdPlace::Type;
  using State = PimAd::Zone::State;

  AdTest();

  static PimAd::Zone MakeZone(const std::string& id);
  // The three zones "banner-z", "rewarded-z" and "inter-z" unless told otherwise.
  void Init(const std::string& banner = "banner-z", const std::string& rewarded = "rewarded-z",
            const std::string& interstitial = "inter-z");
  // Runs frames (at most 10 s) until the network holds an unanswered request of this kind.
  ScriptedAdNetwork::Request* WaitForRequest(Op op);
  // Waits for the kind's next request and fills it.
  void Load(Op op);
  ScriptedAdNetwork& net() { return *net_; }

  // What the four events carried, as texts: zone ids, place names, "name:rewarded".
  struct Events {
    std::vector<std::string> requested;
    std::vector<std::string> loaded;
    std::vector<std::string> opened;
    std::vector<std::string> closed;
  };
  Events events;

 private:
  ScriptedAdNetwork* net_ = nullptr;
};

}  // namespace ss::test
