// An attribution service for tests: it records every event in order.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/Attribution.h"

namespace ss {

class RecordingAttribution : public Attribution {
 public:
  struct Event {
    std::string token;
    std::optional<Attributes> attributes;  // none: sent without attributes
  };

  void NewEvent(const std::string& token) override { events.push_back({token, std::nullopt}); }
  void NewEvent(const std::string& token, const Attributes& attributes) override {
    events.push_back({token, attributes});
  }

  std::vector<std::string> tokens() const {
    std::vector<std::string> out;
    for (const auto& event : events) out.push_back(event.token);
    return out;
  }

  std::vector<Event> events;
};

}  // namespace ss
