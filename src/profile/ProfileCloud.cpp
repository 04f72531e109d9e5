// Profile's side of the cloud save: the live record in and out of PimGooglePlayServiceHelper.
#include <memory>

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

}  // namespace

void Profile::LoadFromGoogle(std::function<void()> nextTask) {
  if (!PimGooglePlayServiceHelper::PlayServiceLoaded()) {
    Runtime::Get().routines().Start(nullptr, RunAfterAMillisecond(std::move(nextTask)));
    return;
  }
  PimGooglePlayServiceHelper::LoadProfile(
      [nextTask = std::move(nextTask)](std::optional<Pim::Profile::Data> record) {
        if (record) {
          // The cloud copy was written in an earlier start, and this start is counted
          // already: the count never goes back, or every start would read as the first.
          int counted = Sessions();
          SetData(std::move(*record));
          if (counted > Sessions()) SetSessions(counted);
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
