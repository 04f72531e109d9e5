// The game services of the desktop game: saved games in a folder shared by every install on
// the machine, one file per player and name:
//
//   <folder>/<player>/<name>.savedgame     the saved game's bytes, as committed
//
// The folder is a setting (the game's --saved-games-dir; by default
// $XDG_DATA_HOME/springshot-saved-games, ~/.local/share/springshot-saved-games without it).
// The player is a setting too: with none, the sign-in fails and nobody is signed in. Player
// and saved-game names become file names with every character but letters, digits, "-",
// "_" and a "." that does not lead written as %XX, so no name leaves its folder.
//
// A commit writes the file aside and renames it over the old one (AtomicFile.h): the saved
// game is the last one committed by any install, whole ("most recently saved wins"). A read
// returns what is on disk at the time of the read. Metadata is the file name and the file's
// modification time; a commit's description and played time are not kept. A read of a file
// over kMaxSavedGameBytes fails with only its size logged.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sdk/GameServices.h"

namespace ss {

class LocalGameServices : public GameServices {
 public:
  static constexpr const char* kExtension = ".savedgame";
  // The largest saved game a read returns, as the platform's own service allows; a larger
  // file, or one that is not a plain file (a device, a pipe), fails the read unread.
  static constexpr size_t kMaxSavedGameBytes = 3u << 20;

  struct Settings {
    std::string folder;  // empty: DefaultFolder()
    std::string player;  // empty: nobody signs in
  };

  explicit LocalGameServices(Settings settings);

  static std::string DefaultFolder();
  // A name as it stands in the folder.
  static std::string FileName(const std::string& name);

  void Activate(const GameServicesConfig& config) override;
  void Authenticate(SignInInteractivity interactivity, SignInCallback callback) override;
  bool authenticated() const override { return signedIn_; }
  void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                           ConflictResolutionStrategy strategy,
                                           OpenCallback callback) override;
  void ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback callback) override;
  void CommitUpdate(const SavedGameMetadata& metadata, const SavedGameMetadataUpdate& update,
                    std::vector<std::uint8_t> data, CommitCallback callback) override;

  const std::filesystem::path& folder() const { return folder_; }
  const std::string& player() const { return settings_.player; }
  // Where the player's saved game of this name is kept.
  std::filesystem::path PathOf(const std::string& filename) const;

 private:
  // Why a saved-game request cannot go on; Success when it can.
  SavedGameRequestStatus Check(const std::string& filename, bool needsOpen, bool isOpen) const;
  void Debug(const std::string& text) const;

  Settings settings_;
  std::filesystem::path folder_;
  GameServicesConfig config_;
  bool active_ = false;
  bool signedIn_ = false;
};

}  // namespace ss
