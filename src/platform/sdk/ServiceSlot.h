// The per-Runtime slot of one outside SDK's service: made on first use by the service's
// default maker, replaced with Use (tests put their doubles in so), and, when the service has
// an Advance(realSeconds), advanced at the start of every frame with the frame's real time;
// when it has an OnQuit(), told when the player quits.
#pragma once

#include <memory>

#include "platform/core/Runtime.h"
#include "platform/core/Time.h"

namespace ss {

template <class Service>
class ServiceSlot : public EngineSystem {
 public:
  using Maker = std::unique_ptr<Service> (*)();

  void BeginFrame() override {
    if constexpr (requires(Service & s) { s.Advance(0.0f); })
      if (service_) service_->Advance(Time::unscaledDeltaTime());
  }

  void Quit() override {
    if constexpr (requires(Service & s) { s.OnQuit(); })
      if (service_) service_->OnQuit();
  }

  // The current Runtime's service, or none while nothing has asked for one.
  static Service* Find() {
    Runtime* runtime = Runtime::Current();
    ServiceSlot* slot = runtime ? runtime->GetSystem<ServiceSlot>() : nullptr;
    return slot ? slot->service_.get() : nullptr;
  }

  static Service& Get(Maker makeDefault) {
    if (Service* service = Find()) return *service;
    return Use(makeDefault(), makeDefault);
  }

  // Puts `service` in the slot (none: the default one); the one before it goes.
  static Service& Use(std::unique_ptr<Service> service, Maker makeDefault) {
    if (!service) service = makeDefault();
    Runtime& runtime = Runtime::Get();
    ServiceSlot* slot = runtime.GetSystem<ServiceSlot>();
    if (!slot) {
      auto made = std::make_unique<ServiceSlot>();
      slot = made.get();
      runtime.AddSystem(std::move(made));
    }
    slot->service_ = std::move(service);
    return *slot->service_;
  }

 private:
  std::unique_ptr<Service> service_;
};

}  // namespace ss
