// The outcome of an operation that can fail: its value, or the reason it failed in words a log
// line can carry. The one convention for fallible operations in new and touched code, in place
// of a bool beside an error string, an optional reason, or a null pointer after a log line.
//
//   Result<std::string> ReadFile(const path& file);
//   auto text = ReadFile(file);
//   if (!text) { Log::Error(... text.error() ...); return; }
//   Use(*text);
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace ss {

// Why an operation failed. Made by Fail(...); turns into any Result<T>.
struct Failure {
  std::string reason;
};

inline Failure Fail(std::string reason) {
  return Failure{std::move(reason)};
}

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure.reason)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; only to be read when ok().
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  // The value, or `fallback` when the operation failed.
  T value_or(T fallback) const& { return ok() ? value() : std::move(fallback); }

  // Why it failed; empty when ok().
  const std::string& error() const {
    static const std::string kNone;
    return ok() ? kNone : std::get<1>(state_);
  }

 private:
  std::variant<T, std::string> state_;
};

// An operation with nothing to give back but success or the reason it failed.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : reason_(std::move(failure.reason)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const { return reason_; }

 private:
  std::string reason_;
  bool failed_ = false;
};

inline Result<void> Ok() {
  return {};
}

}  // namespace ss
