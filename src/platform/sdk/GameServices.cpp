/*
 * Holds the answer queue shared by game-services implementations, and their slot. An
 * implementation queues callbacks with Answer, and they run in the order they were queued, either
 * one batch per DeliverAnswers or up to a fixed bound through DeliverAllAnswers. Both go through
 * DeliverOne, which keeps an exception in one callback from stopping the rest.
 */
#include "platform/sdk/GameServices.h"

#include <exception>

#include "platform/base/Log.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/ServiceSlot.h"

namespace ss {

namespace {

// Hands the service's answers to the game on the main thread, as each frame starts and at quit.
using GameServicesSlot = ServiceSlot<GameServices>;

std::unique_ptr<GameServices> MakeDefaultGameServices() {
  return std::make_unique<LocalGameServices>(LocalGameServices::Settings{});
}

// Answers of answers of ... at quit: a bound, so a service that keeps answering cannot hold
// the quit forever.
constexpr int kMaxQuitAnswers = 1000;

}  // namespace

const char* Name(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success:
      return "Success";
    case SignInStatus::Canceled:
      return "Canceled";
    case SignInStatus::NetworkError:
      return "NetworkError";
    case SignInStatus::InternalError:
      return "InternalError";
    case SignInStatus::Failed:
      return "Failed";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

const char* Name(SavedGameRequestStatus status) {
  switch (status) {
    case SavedGameRequestStatus::Success:
      return "Success";
    case SavedGameRequestStatus::TimeoutError:
      return "TimeoutError";
    case SavedGameRequestStatus::InternalError:
      return "InternalError";
    case SavedGameRequestStatus::AuthenticationError:
      return "AuthenticationError";
    case SavedGameRequestStatus::BadInputError:
      return "BadInputError";
  }
  return "Unknown";
}

void GameServices::Answer(std::function<void()> answer) {
  answers_.push_back(std::move(answer));
}

bool GameServices::DeliverOne() {
  if (answers_.empty()) return false;
  // The answer leaves the queue before it runs, so it may queue further answers itself, and one
  // that throws is not delivered again.
  auto answer = std::move(answers_.front());
  answers_.pop_front();
  try {
    answer();
  } catch (const std::exception& e) {
    Log::Error(std::string("A game-services answer failed: ") + e.what());
  } catch (...) {
    Log::Error("A game-services answer failed with an unknown error");
  }
  return true;
}

void GameServices::DeliverAnswers() {
  // The count is taken once, before any answer runs. With two answers queued, if the first queues
  // a third, this call delivers two and the third waits for the next call.
  for (size_t n = answers_.size(); n > 0 && DeliverOne(); --n) {
  }
}

void GameServices::DeliverAllAnswers() {
  // Unlike DeliverAnswers this also runs answers queued along the way, up to kMaxQuitAnswers in
  // total.
  for (int n = 0; n < kMaxQuitAnswers && DeliverOne(); ++n) {
  }
  if (!answers_.empty())
    Log::Warning("Game services: " + std::to_string(answers_.size()) +
                 " answers still pending at quit are dropped");
}

GameServices* GameServices::Find() {
  return GameServicesSlot::Find();
}

GameServices& GameServices::Get() {
  return GameServicesSlot::Get(MakeDefaultGameServices);
}

GameServices& GameServices::Use(std::unique_ptr<GameServices> services) {
  return GameServicesSlot::Use(std::move(services), MakeDefaultGameServices);
}

}  // namespace ss
