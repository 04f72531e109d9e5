// Profile's side of the cloud save: the live record in and out of PimGooglePlayServiceHelper.
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "profile/PimGooglePlayServiceHelper.h"
#include "profile/Profile.h"

namespace ss {

namespace {

Routine RunAfterAMillisecond(std::function<void()> task) {
  co_await WaitRealSeconds{0.001f};
  if (task) task();
}

// True when `cloud` is as far along as `local`: level, then challenge, then sessions. The
// local count already holds this start, which no cloud copy can hold yet, so the cloud's
// count is taken one higher. An equal record is taken from the cloud, as it always was.
bool CloudIsAhead(const Pim::Profile::Data& cloud, const Pim::Profile::Data& local) {
  auto cloudKey = std::tuple{cloud.level.Value(), cloud.challenge.Value(),
                             std::int64_t{cloud.sessions.Value()} + 1};
  auto localKey = std::tuple{local.level.Value(), local.challenge.Value(),
                             std::int64_t{local.sessions.Value()}};
  return cloudKey >= localKey;
}

}  // namespace

void Profile::LoadFromGoogle(std::function<void()> nextTask) {
  if (!PimGooglePlayServiceHelper::PlayServiceLoaded()) {
    Runtime::Get().routines().Start(nullptr, RunAfterAMillisecond(std::move(nextTask)));
    return;
  }
  PimGooglePlayServiceHelper::LoadProfile(
      [nextTask = std::move(nextTask)](std::optional<Pim::Profile::Data> record) {
        if (record) {
          if (!CloudIsAhead(*record, data())) {
            // A kill between the local save and the cloud save leaves an older cloud copy:
            // the local progress stays and goes to the cloud.
            Log::Info("Profile: the local record (level " + std::to_string(Level()) +
                      ") is ahead of the cloud copy (level " +
                      std::to_string(record->level.Value()) + "); it is kept and saved");
            SaveToGoogle();
            if (nextTask) nextTask();
            return;
          }
          // The cloud copy was written in an earlier start, and this start is counted
          // already: the count never goes back, or every start would read as the first.
          int counted = Sessions();
          if (record->sessions.Value() < counted) record->sessions = counted;
          SetData(std::move(*record));
          Log::Info("Profile.Loaded data from google -> Session:" + std::to_string(Sessions()) +
                    " Level:" + std::to_string(Level()) + " Score:" + std::to_string(Score()) +
                    " Gems:" + std::to_string(Gems()));
        }
        if (nextTask) nextTask();
      });
}

void Profile::SaveToGoogle() {
  if (PimGooglePlayServiceHelper::PlayServiceLoaded())
    PimGooglePlayServiceHelper::SaveProfile(data());
}

}  // namespace ss
