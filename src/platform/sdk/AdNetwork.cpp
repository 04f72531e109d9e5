#include "platform/sdk/AdNetwork.h"

#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

// Pumped once a frame, before the per-frame steps, so the game sees an answer in the same
// frame's Update, as it sees input.
using AdNetworkSlot = ServiceSlot<AdNetwork>;

// The game's network: the local ad network, set up from the data folder.
std::unique_ptr<AdNetwork> MakeDefaultAdNetwork() {
  Runtime& runtime = Runtime::Get();
  return LocalAdNetwork::FromDataFolder(runtime.app().dataPath(), runtime.options().seed);
}

}  // namespace

AdNetwork* AdNetwork::Find() {
  return AdNetworkSlot::Find();
}

AdNetwork& AdNetwork::Get() {
  return AdNetworkSlot::Get(MakeDefaultAdNetwork);
}

AdNetwork& AdNetwork::Use(std::unique_ptr<AdNetwork> network) {
  return AdNetworkSlot::Use(std::move(network), MakeDefaultAdNetwork);
}

}  // namespace ss
