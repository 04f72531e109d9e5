/*
 * Signs in to the game services and moves the profile between memory and one saved game, as JSON
 * text. Loading and saving both check the sign-in, then open the saved game and carry on in the
 * callbacks, so their results arrive through those rather than as return values. The two paths
 * share a flag in the Runtime's state: a load that fails to open or read the saved game sets it,
 * and later saves then stop before opening anything. A load should therefore come before the first
 * save.
 */
#include "profile/PimGooglePlayServiceHelper.h"

#include "platform/base/Log.h"
#include "platform/core/Json.h"
#include "platform/core/Runtime.h"
#include "platform/sdk/GameServices.h"
#include "profile/Profile.h"

namespace ss {

namespace {

struct HelperState {
  bool playServiceLoaded = false;
  bool cloudWriteBlocked = false;  // a read of the cloud copy failed in this run
};

// Both flags live in the current Runtime's state rather than in statics, so they belong to that
// run, and a Runtime must exist before any method here is called.
HelperState& CurrentHelperState() {
  return Runtime::Get().State<HelperState>();
}

const char* TrueFalse(bool value) {
  return value ? "True" : "False";
}

// Loading and saving share this so that both open the same name under the same conflict rule; with
// different names a save would never be seen by the next load.
void OpenProfile(GameServices::OpenCallback callback) {
  GameServices::Get().OpenWithAutomaticConflictResolution(
      PimGooglePlayServiceHelper::kSavedGameName, DataSource::ReadCacheOrNetwork,
      ConflictResolutionStrategy::UseMostRecentlySaved, std::move(callback));
}

// The cloud copy is there but could not be read: it may hold progress this device lacks, so
// no save of this run may replace it.
void BlockCloudWrite(const char* step, SavedGameRequestStatus status) {
  CurrentHelperState().cloudWriteBlocked = true;
  Log::Error(std::string("Loading profile data from google -> the saved game could not be ") +
             step + " (" + Name(status) +
             "); the local profile is kept and the cloud copy is not written over in this run");
}

}  // namespace

bool PimGooglePlayServiceHelper::PlayServiceLoaded() {
  return CurrentHelperState().playServiceLoaded;
}

bool PimGooglePlayServiceHelper::CloudWriteBlocked() {
  return CurrentHelperState().cloudWriteBlocked;
}

void PimGooglePlayServiceHelper::Initialize(std::function<void(bool)> callback) {
  GameServices& services = GameServices::Get();
  services.Activate(GameServicesConfig{true, true});
  services.Authenticate(
      SignInInteractivity::CanPromptOnce, [callback = std::move(callback)](SignInStatus status) {
        // Set before the callback runs, so code called from there already sees PlayServiceLoaded()
        // as true, even after a failed sign-in.
        CurrentHelperState().playServiceLoaded = true;
        Log::Info(std::string("Authenticated to google -> status: ") + Name(status));
        if (callback) callback(status == SignInStatus::Success);
      });
}

// Unlike in Initialize, the callback is called without a check, so it must not be empty.
void PimGooglePlayServiceHelper::LoadProfile(
    std::function<void(std::optional<Pim::Profile::Data>)> callback) {
  bool signedIn = GameServices::Get().authenticated();
  Log::Info(std::string("Loading profile data from google -> Social.localUser.authenticated: ") +
            TrueFalse(signedIn));
  if (!signedIn) {
    // This answer comes before LoadProfile returns; callers must be ready for the callback to run
    // inside their own call.
    callback(std::nullopt);
    return;
  }
  // The callback is captured by copy at both levels, because each request's answer arrives in its
  // own lambda, after this function's parameter may be gone.
  OpenProfile([callback](SavedGameRequestStatus status, const SavedGameMetadata& metadata) {
    Log::Info(std::string("Loading profile data from google -> SavedGameRequestStatus.Success: ") +
              Name(status));
    if (status != SavedGameRequestStatus::Success) {
      BlockCloudWrite("opened", status);
      callback(std::nullopt);
      return;
    }
    GameServices::Get().ReadBinaryData(
        metadata, [callback](SavedGameRequestStatus readStatus, const std::vector<uint8_t>& data) {
          Log::Info("Loading profile data from google -> Data: " + std::to_string(data.size()) +
                    " bytes, " + Name(readStatus));
          if (readStatus != SavedGameRequestStatus::Success) BlockCloudWrite("read", readStatus);
          // A successful read of zero bytes also yields nothing but leaves saving allowed: there
          // is no progress in it to lose, and the first save has to be able to fill it.
          if (readStatus != SavedGameRequestStatus::Success || data.empty()) {
            callback(std::nullopt);
            return;
          }
          // Only the size of a saved game no profile could fill goes to the log.
          if (data.size() > kMaxCloudRecordBytes) {
            // The limit itself still passes: 1048576 bytes are parsed, 1048577 are refused here
            // before any text is built from them.
            Log::Warning("Loading profile data from google -> " + std::to_string(data.size()) +
                         " bytes, over the limit of " + std::to_string(kMaxCloudRecordBytes) +
                         " for a profile; the local profile is kept");
            callback(std::nullopt);
            return;
          }
          std::string text(data.begin(), data.end());
          Log::Info("Loading profile data from google -> Json: " + text);
          callback(FromCloudText(text));
        });
  });
}

void PimGooglePlayServiceHelper::SaveProfile(const Pim::Profile::Data& profileData) {
  bool signedIn = GameServices::Get().authenticated();
  Log::Info(std::string("Saving profile data to google > Social.localUser.authenticated: ") +
            TrueFalse(signedIn));
  if (!signedIn) return;
  if (CloudWriteBlocked()) {
    Log::Warning(
        "Saving profile data to google > skipped: the cloud copy could not be read in this run");
    return;
  }
  Log::Info("Saving profile data to google > ProfileData: " + ToJson(profileData));
  // The live record lives as long as the Runtime, whose slot delivers the answer.
  std::optional<Pim::Profile::Data> copy;
  // Compared by address, not by content: an equal record stored elsewhere is still copied, since
  // it may be gone when the answer comes. An empty copy tells the callback to use the live record.
  if (&profileData != &Profile::data()) copy = profileData;
  OpenProfile(
      [copy = std::move(copy)](SavedGameRequestStatus status, const SavedGameMetadata& metadata) {
        Log::Info(std::string("Saving profile data to google > SavedGameRequestStatus.Success: ") +
                  Name(status));
        // A failed open drops this save only; the block flag stays as it was, so a later save
        // tries again.
        if (status != SavedGameRequestStatus::Success) return;
        // The text is made here, not before opening, so that changes made to the live record while
        // the request was pending are included.
        std::string text = ToCloudText(copy ? *copy : Profile::data());
        GameServices::Get().CommitUpdate(metadata, SavedGameMetadataUpdate{},
                                         std::vector<std::uint8_t>(text.begin(), text.end()),
                                         [](SavedGameRequestStatus, const SavedGameMetadata&) {
                                           Log::Info("Profile saved to play service!");
                                         });
      });
}

std::string PimGooglePlayServiceHelper::ToCloudText(const Pim::Profile::Data& record) {
  // The wrapper supplies the outer "obj" member that FromCloudText looks up, so the two must
  // change together or existing saved games stop loading.
  Pim::Profile::Wrapper wrapper{record};
  return ToAsciiJson(wrapper);
}

std::optional<Pim::Profile::Data> PimGooglePlayServiceHelper::FromCloudText(
    const std::string& text) {
  Pim::Profile::Data record;
  // The record is filled in place; on failure it is discarded whole, so callers never receive a
  // partly filled profile.
  if (!FromJsonMember(text, "obj", record, "Cloud profile")) {
    Log::Warning(
        "Loading profile data from google -> the saved game does not hold a profile record; "
        "the local profile is kept");
    return std::nullopt;
  }
  return record;
}

}  // namespace ss
