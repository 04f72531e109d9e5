// The attribution service: an event by its token, with or without text attributes. Tokens
// are the service's own short texts from the game's configuration; the game decides which to
// send. Implementations never throw.
//
// Each Runtime has one service in its slot, made on first use: the local implementation
// (LocalAttribution.h). Tests put a RecordingAttribution in its place with Use.
#pragma once

#include <map>
#include <memory>
#include <string>

namespace ss {

class Attribution {
 public:
  using Attributes = std::map<std::string, std::string>;

  virtual ~Attribution() = default;

  virtual void NewEvent(const std::string& token) = 0;
  virtual void NewEvent(const std::string& token, const Attributes& attributes) = 0;

  // The current Runtime's service, made on first use.
  static Attribution& Get();
  // The current Runtime's service, or none while nothing has asked for one.
  static Attribution* Find();
  // Puts `attribution` in the slot (none: the local one); the one before it goes.
  static Attribution& Use(std::unique_ptr<Attribution> attribution);
  template <class T>
  static T& Use(std::unique_ptr<T> attribution) {
    T& raw = *attribution;
    Use(std::unique_ptr<Attribution>(std::move(attribution)));
    return raw;
  }
};

}  // namespace ss
