#include "platform/sdk/AdNetwork.h"

#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/sdk/TestAdNetwork.h"

namespace ss {

namespace {

// Owns the Runtime's network and pumps it once a frame, before the per-frame steps, so the
// game sees an answer in the same frame's Update, as it sees input.
class AdNetworkSlot : public EngineSystem {
 public:
  std::unique_ptr<AdNetwork> network;
  void BeginFrame() override {
    if (network) network->Advance(Time::unscaledDeltaTime());
  }
};

AdNetworkSlot* FindSlot() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->GetSystem<AdNetworkSlot>() : nullptr;
}

// The game's network: the test ad network, set up from the data folder.
std::unique_ptr<AdNetwork> MakeDefault() {
  Runtime& runtime = Runtime::Get();
  return TestAdNetwork::FromDataFolder(runtime.app().dataPath(), runtime.options().seed);
}

}  // namespace

AdNetwork* AdNetwork::Find() {
  AdNetworkSlot* slot = FindSlot();
  return slot ? slot->network.get() : nullptr;
}

AdNetwork& AdNetwork::Get() {
  if (AdNetwork* network = Find()) return *network;
  return Use(MakeDefault());
}

AdNetwork& AdNetwork::Use(std::unique_ptr<AdNetwork> network) {
  if (!network) network = MakeDefault();
  AdNetworkSlot* slot = FindSlot();
  if (!slot) {
    auto made = std::make_unique<AdNetworkSlot>();
    slot = made.get();
    Runtime::Get().AddSystem(std::move(made));
  }
  slot->network = std::move(network);
  return *slot->network;
}

}  // namespace ss
