// Game services for tests: saved games kept in memory, every call recorded, and each answer
// scripted. Answers come like the service's, at the start of the next frame; with
// `holdAnswers` they wait until the test lets them go one by one (DeliverNext), to set up
// what happens between a request and its answer.
//
//   auto& services = GameServices::Use(std::make_unique<ScriptedGameServices>());
//   services.records["Profile.Data"] = Bytes("{\"obj\":{...}}");
//   services.signInStatus = SignInStatus::Canceled;   // the player declines
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sdk/GameServices.h"

namespace ss {

class ScriptedGameServices : public GameServices {
 public:
  struct Commit {
    std::string filename;
    SavedGameMetadataUpdate update;
    std::vector<std::uint8_t> data;
  };

  void Activate(const GameServicesConfig& config) override;
  void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override;
  bool authenticated() const override { return signedIn; }
  void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                           ConflictResolutionStrategy strategy,
                                           OpenCallback callback) override;
  void ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback callback) override;
  void CommitUpdate(const SavedGameMetadata& metadata, const SavedGameMetadataUpdate& update,
                    std::vector<std::uint8_t> data, CommitCallback callback) override;

  void DeliverAnswers() override;
  // Lets the oldest held answer go; false when none is waiting.
  bool DeliverNext() { return DeliverOne(); }

  static std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
  }

  // The script.
  SignInStatus signInStatus = SignInStatus::Success;
  SavedGameRequestStatus openStatus = SavedGameRequestStatus::Success;
  SavedGameRequestStatus readStatus = SavedGameRequestStatus::Success;
  SavedGameRequestStatus commitStatus = SavedGameRequestStatus::Success;
  bool holdAnswers = false;

  // The state: whether a player is signed in, and the saved games by name.
  bool signedIn = false;
  std::map<std::string, std::vector<std::uint8_t>> records;

  // What was called: "Activate", "Authenticate", "Open Profile.Data", "Read Profile.Data",
  // "Commit Profile.Data", in order; and the arguments that matter.
  std::vector<std::string> calls;
  GameServicesConfig config;
  SignInInteractivity interactivity = SignInInteractivity::NoPrompt;
  DataSource source = DataSource::ReadNetworkOnly;
  std::vector<Commit> commits;  // accepted commits
};

}  // namespace ss
