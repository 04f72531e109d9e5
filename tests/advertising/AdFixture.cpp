/*
 * Puts a scripted network under the ad manager and records its events as texts, so a test can
 * answer requests by hand and compare what was raised.
 */
#include "AdFixture.h"

#include <memory>

namespace ss::test {

AdTest::AdTest() {
  // Creates the Runtime first, before the network is installed and the listeners are added.
  runtime();
  net_ = &AdNetwork::Use(std::make_unique<ScriptedAdNetwork>());
  PimAd::OnRequested().AddListener(
      [this](const PimAd::Zone& z) { events.requested.push_back(z.zoneGoogle); });
  PimAd::OnLoaded().AddListener(
      [this](const PimAd::Zone& z) { events.loaded.push_back(z.zoneGoogle); });
  PimAd::OnOpened().AddListener([this](const Place& p) { events.opened.push_back(p.name); });
  PimAd::OnClosed().AddListener([this](const Place& p, bool rewarded) {
    events.closed.push_back(p.name + (rewarded ? ":true" : ":false"));
  });
}

PimAd::Zone AdTest::MakeZone(const std::string& id) {
  PimAd::Zone zone;
  zone.zoneGoogle = id;
  return zone;
}

void AdTest::Init(const std::string& banner, const std::string& rewarded,
                  const std::string& interstitial) {
  PimAd::Initialize(MakeZone(banner), MakeZone(rewarded), MakeZone(interstitial));
}

ScriptedAdNetwork::Request* AdTest::WaitForRequest(Op op) {
  auto pending = [&] {
    auto* r = net().LastRequest(op);
    // A request already answered is still the last one, so the answer count tells a new request
    // from an old one.
    return r && r->answers == 0;
  };
  return runtime().RunUntil(pending, 600) ? net().LastRequest(op) : nullptr;
}

void AdTest::Load(Op op) {
  auto* request = WaitForRequest(op);
  ASSERT_NE(request, nullptr) << "no request came";
  request->Respond();
}

}  // namespace ss::test
