// The game-services SDK with saved games: activation, sign-in, the signed-in flag, and saved
// games opened by name, read whole and committed whole. Only what the game calls.
//
// Every answer comes later, as a callback on the main thread: the Runtime's slot delivers the
// answers queued before each frame at its start, and at quit delivers every answer left
// (also those that the answers queue), so a save asked for by a quit callback is finished.
// An answer that throws is logged; the others still come. Implementations never throw.
//
// Each Runtime has one service in its slot, made on first use: a LocalGameServices with
// nobody signed in (LocalGameServices.h). The game executable puts one with its player and
// folder in the slot; tests put a ScriptedGameServices there with Use.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ss {

enum class SignInStatus { Success, Canceled, NetworkError, InternalError, Failed };
enum class SignInInteractivity { NoPrompt, CanPromptOnce, CanPromptAlways };
enum class SavedGameRequestStatus {
  Success,
  TimeoutError,
  InternalError,
  AuthenticationError,
  BadInputError
};
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
// How two versions of one saved game are reconciled: the one saved last is kept.
enum class ConflictResolutionStrategy { UseMostRecentlySaved };

// "Success", "InternalError", ... as the service names them.
const char* Name(SignInStatus status);
const char* Name(SavedGameRequestStatus status);

struct GameServicesConfig {
  bool savedGames = false;
  bool debugLog = false;  // the service logs what it does
};

struct SavedGameMetadata {
  std::string filename;
  bool isOpen = false;              // opened by this session; reads and commits need it
  std::int64_t lastModifiedMs = 0;  // Unix milliseconds; 0 for a saved game never written
};

// What a commit changes beside the data; the game sends an empty change.
struct SavedGameMetadataUpdate {
  std::string description;
  std::int64_t playedTimeMs = 0;
};

class GameServices {
 public:
  using SignInCallback = std::function<void(SignInStatus)>;
  using OpenCallback = std::function<void(SavedGameRequestStatus, const SavedGameMetadata&)>;
  using ReadCallback =
      std::function<void(SavedGameRequestStatus, const std::vector<std::uint8_t>&)>;
  using CommitCallback = OpenCallback;

  virtual ~GameServices() = default;

  // Initialises the service with `config` and makes it the game's social platform.
  virtual void Activate(const GameServicesConfig& config) = 0;
  virtual void Authenticate(SignInInteractivity interactivity, SignInCallback callback) = 0;
  // Whether a player is signed in now.
  virtual bool authenticated() const = 0;

  virtual void OpenWithAutomaticConflictResolution(const std::string& filename, DataSource source,
                                                   ConflictResolutionStrategy strategy,
                                                   OpenCallback callback) = 0;
  // The saved game's bytes; empty for one never written.
  virtual void ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback callback) = 0;
  virtual void CommitUpdate(const SavedGameMetadata& metadata,
                            const SavedGameMetadataUpdate& update, std::vector<std::uint8_t> data,
                            CommitCallback callback) = 0;

  // Delivers the answers queued before this call (the slot calls it as each frame starts).
  virtual void DeliverAnswers();
  // Delivers answers until none is left (the slot calls it at quit).
  void DeliverAllAnswers();
  // The slot's frame and quit hooks.
  void Advance(float /*realSeconds*/) { DeliverAnswers(); }
  void OnQuit() { DeliverAllAnswers(); }
  size_t pendingAnswers() const { return answers_.size(); }

  // The current Runtime's service, made on first use.
  static GameServices& Get();
  // The current Runtime's service, or none while nothing has asked for one.
  static GameServices* Find();
  // Puts `services` in the slot (none: the default one); the one before it goes, with the
  // answers it still owed.
  static GameServices& Use(std::unique_ptr<GameServices> services);
  template <class T>
  static T& Use(std::unique_ptr<T> services) {
    T& raw = *services;
    Use(std::unique_ptr<GameServices>(std::move(services)));
    return raw;
  }

 protected:
  // Queues an answer for the next delivery.
  void Answer(std::function<void()> answer);
  // Delivers the oldest queued answer; false when there is none.
  bool DeliverOne();

 private:
  std::deque<std::function<void()>> answers_;
};

}  // namespace ss
