/*
 * Answers sign-in and saved-game calls from scripted statuses and an in-memory map. The outcome of
 * a call is worked out at once and handed with its callback to Answer, to run when answers are
 * delivered. Changing a status afterwards therefore affects later calls, not answers already
 * waiting. Reading and committing need metadata that is open.
 */
#include "platform/sdk/ScriptedGameServices.h"

namespace ss {

void ScriptedGameServices::Activate(const GameServicesConfig& value) {
  calls.push_back("Activate");
  config = value;
}

void ScriptedGameServices::Authenticate(SignInInteractivity value, SignInCallback callback) {
  calls.push_back("Authenticate");
  interactivity = value;
  // Takes effect before the callback runs; a status other than Success also ends an earlier
  // sign-in.
  signedIn = signInStatus == SignInStatus::Success;
  Answer([callback = std::move(callback), status = signInStatus] {
    if (callback) callback(status);
  });
}

void ScriptedGameServices::OpenWithAutomaticConflictResolution(const std::string& filename,
                                                               DataSource value,
                                                               ConflictResolutionStrategy,
                                                               OpenCallback callback) {
  calls.push_back("Open " + filename);
  source = value;
  // Without a sign-in, openStatus is not looked at.
  SavedGameRequestStatus status =
      signedIn ? openStatus : SavedGameRequestStatus::AuthenticationError;
  SavedGameMetadata metadata{filename, status == SavedGameRequestStatus::Success, 0};
  Answer([callback = std::move(callback), status, metadata] {
    if (callback) callback(status, metadata);
  });
}

void ScriptedGameServices::ReadBinaryData(const SavedGameMetadata& metadata,
                                          ReadCallback callback) {
  calls.push_back("Read " + metadata.filename);
  SavedGameRequestStatus status =
      metadata.isOpen ? readStatus : SavedGameRequestStatus::BadInputError;
  std::vector<std::uint8_t> data;
  if (status == SavedGameRequestStatus::Success) {
    auto it = records.find(metadata.filename);
    // A name with no record still reads as Success, with empty data.
    if (it != records.end()) data = it->second;
  }
  Answer([callback = std::move(callback), status, data = std::move(data)] {
    if (callback) callback(status, data);
  });
}

void ScriptedGameServices::CommitUpdate(const SavedGameMetadata& metadata,
                                        const SavedGameMetadataUpdate& update,
                                        std::vector<std::uint8_t> data, CommitCallback callback) {
  calls.push_back("Commit " + metadata.filename);
  SavedGameRequestStatus status =
      metadata.isOpen ? commitStatus : SavedGameRequestStatus::BadInputError;
  if (status == SavedGameRequestStatus::Success) {
    // Copied here because the next line moves data away. The record changes before the answer is
    // delivered, so a read made meanwhile gets the new bytes.
    records[metadata.filename] = data;
    commits.push_back({metadata.filename, update, std::move(data)});
  }
  Answer([callback = std::move(callback), status, metadata] {
    if (callback) callback(status, metadata);
  });
}

void ScriptedGameServices::DeliverAnswers() {
  // DeliverNext does not pass through here, so it still works while answers are held.
  if (!holdAnswers) GameServices::DeliverAnswers();
}

}  // namespace ss
