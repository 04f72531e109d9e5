#include "autoplay/AutoplayRun.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "advertising/PimAd.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/net/WebRequest.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "profile/Profile.h"
#include "screens/State_Lose.h"
#include "screens/State_Main.h"
#include "screens/State_Playing.h"
#include "screens/State_Win.h"
#include "shell/GameManager.h"

namespace ss {

namespace {

// Game seconds between two presses of a button that has not answered yet (a press during a
// show or hide animation may land on nothing).
constexpr double kPressInterval = 0.5;
// Game seconds the lose screen waits for a skip ad to be ready before trying again instead.
constexpr double kSkipAdWait = 10;
// Back presses on a popup before its first button is pressed instead.
constexpr int kBacksBeforeButton = 3;

template <class T>
Ref<T> Current() {
  return GameManager::Game()->CurrentState().As<T>();
}

// Where a finger presses this object: the centre of its screen rectangle. None while it is
// not shown.
std::optional<Vector2> PointOf(const GameObject& object) {
  if (object.destroying() || !object.activeInHierarchy()) return std::nullopt;
  Canvas::ForceUpdateCanvases();
  if (auto* rect = dynamic_cast<RectTransform*>(&object.transform()))
    return rect->screenRect().center();
  const Vector3 p = object.transform().position();
  return Vector2(p.x, p.y);
}

bool Press(const Ref<Button>& button) {
  if (!button || !button->IsInteractable()) return false;
  const auto point = PointOf(button->gameObject());
  if (!point) return false;
  Input::QueueTap(*point);
  return true;
}

// Answers the popup on top: the back key, as a player would; a popup that keeps ignoring it
// gets its first shown button pressed.
void AnswerPopup(const Ref<GameState>& popup, int& backs) {
  if (backs < kBacksBeforeButton) {
    ++backs;
    Input::QueueKeyPress(KeyCode::Escape);
    return;
  }
  for (const Ref<Button>& button : popup->gameObject().GetComponentsInChildren<Button>())
    if (Press(button)) return;
}

// Runs frames until `done` holds or `seconds` of game time have passed; every
// kPressInterval it calls `press` (from the first frame on).
template <class Done, class Act>
bool Drive(double seconds, float dt, Done done, Act press) {
  const double end = Time::time() + seconds;
  double nextPress = Time::time();
  const int maxFrames = static_cast<int>(seconds / dt) * 4 + 10;
  return Runtime::Get().RunUntil(
      [&] {
        if (done()) return true;
        if (Time::time() >= end) return false;
        if (Time::time() >= nextPress) {
          press();
          nextPress = Time::time() + kPressInterval;
        }
        return false;
      },
      maxFrames, dt);
}

// Watches the racers from the start of the race: when the race was decided (the first
// racer into its last basket), by whom, and the human's throws.
class RaceWatch {
 public:
  explicit RaceWatch(Ref<Player> human) : human_(std::move(human)) {
    for (const Ref<Racer>& racer : Playground::players()) {
      Ref<Player> player = racer.As<Player>();
      if (!player) continue;
      const bool isHuman = player == human_;
      int id = player->OnStateChanged.AddListener([this, isHuman](Player::StateMode s) {
        // The race starts when the playing screen lets the human play.
        if (isHuman && s == Player::StateMode::Playing && startedAt_ < 0) startedAt_ = Time::time();
        if (s != Player::StateMode::Finishing || decidedAt_ >= 0) return;
        decidedAt_ = Time::time();
        humanFirst_ = isHuman;
        if (human_ && human_->movement) dunks_ = human_->movement->roadIndex;
      });
      listeners_.push_back({player, id});
    }
    held_ = human_ ? human_->ball : Ref<Transform>();
    watchedAt_ = Time::time();
  }
  ~RaceWatch() {
    for (auto& [player, id] : listeners_)
      if (player) player->OnStateChanged.RemoveListener(id);
  }
  RaceWatch(const RaceWatch&) = delete;
  RaceWatch& operator=(const RaceWatch&) = delete;

  // Called after every frame: a ball that left the hand of a racer still in the race is a throw.
  void AfterFrame() {
    if (!human_) return;
    if (held_ && human_->ball != held_ &&
        (human_->state == Player::StateMode::Playing || human_->state == Player::StateMode::Flying))
      ++throws_;
    held_ = human_->ball;
  }

  double decidedAt() const { return decidedAt_; }
  double startedAt() const { return startedAt_ >= 0 ? startedAt_ : watchedAt_; }
  bool humanFirst() const { return humanFirst_; }
  int throws() const { return throws_; }
  int dunks() const {
    if (decidedAt_ >= 0) return dunks_;
    return human_ && human_->movement ? human_->movement->roadIndex : 0;
  }

 private:
  Ref<Player> human_;
  std::vector<std::pair<Ref<Player>, int>> listeners_;
  Ref<Transform> held_;
  double watchedAt_ = 0;
  double startedAt_ = -1;
  double decidedAt_ = -1;
  bool humanFirst_ = false;
  int throws_ = 0;
  int dunks_ = 0;
};

}  // namespace

std::string RunResult::Line() const {
  char text[160];
  const char* place = rivalPlace == 0 ? "no rival" : rivalPlace == 1 ? "rival 1st" : "rival 2nd";
  std::snprintf(text, sizeof text, "level %d: %s in %.1f s, %d throws, %d dunks, %s", level,
                won    ? "won"
                : lost ? "lost"
                       : "not finished",
                seconds, throws, dunks, place);
  return text;
}

RunResult FlowRunDriver::Play(const RunSetup& setup) {
  const double began = Time::time();
  const int gems = Profile::Gems();
  RunResult result = PlayThroughScreens(setup);
  result.playedSeconds = Time::time() - began;
  result.gems = Profile::Gems() - gems;
  return result;
}

RunResult FlowRunDriver::PlayThroughScreens(const RunSetup& setup) {
  RunResult result;
  const float dt = setup.frameTime;

  // The main menu, then the start button until the playing screen is up. Popups over the
  // menu (a chest, a question) are answered first.
  Ref<GameState> lastPopup;
  int backs = 0;
  const bool started = Drive(
      kScreenSeconds, dt, [] { return static_cast<bool>(Current<State_Playing>()); },
      [&] {
        if (Ref<GameState> popup = GameManager::Game()->CurrentPopup()) {
          if (popup != lastPopup) backs = 0;
          lastPopup = popup;
          AnswerPopup(popup, backs);
        } else if (Ref<State_Main> menu = Current<State_Main>()) {
          result.level = Profile::Level();
          Press(menu->startButton);
        }
      });
  if (!started) {
    Log::Error("Autoplay: the playing screen did not open from the main menu");
    return result;
  }
  if (result.level == 0) result.level = Profile::Level();
  Ref<State_Playing> playing = Current<State_Playing>();
  Ref<Player> human = Playground::player().As<Player>();
  if (!human) {
    Log::Error("Autoplay: level " + std::to_string(result.level) + " has no human racer");
    return result;
  }
  const bool rival = Playground::players().size() > 1;
  if (setup.tapping) {
    Ref<PlayerBot> bot = human->gameObject().AddComponent<PlayerBot>();
    bot->skill = setup.skill;
    bot->seed = setup.seed;
    // A tap is a press on the playing screen, wherever it is: the screen throws.
    bot->tap = [playing] {
      if (!playing) return;
      if (const auto point = PointOf(playing->gameObject())) Input::QueueTap(*point);
    };
  }

  if (setup.onRaceStart) setup.onRaceStart();

  // The race, until the win or lose screen comes.
  const double start = Time::time();
  {
    RaceWatch watch(human);
    Runtime::Get().RunUntil(
        [&] {
          watch.AfterFrame();
          return Current<State_Win>() || Current<State_Lose>() ||
                 (watch.decidedAt() < 0 && Time::time() - start >= setup.timeLimit);
        },
        static_cast<int>((setup.timeLimit + kScreenSeconds) / dt) + 2, dt);
    result.won = static_cast<bool>(Current<State_Win>());
    result.lost = static_cast<bool>(Current<State_Lose>());
    result.finished = result.won && watch.humanFirst();
    result.seconds =
        watch.decidedAt() >= 0 ? watch.decidedAt() - watch.startedAt() : setup.timeLimit;
    result.throws = watch.throws();
    result.dunks = watch.dunks();
  }
  if (rival && (result.won || result.lost)) result.rivalPlace = result.won ? 2 : 1;
  if (!result.won && !result.lost) {
    Log::Warning("Autoplay: level " + std::to_string(result.level) + " not decided in " +
                 std::to_string(static_cast<int>(setup.timeLimit)) + " s of game time");
    return result;
  }

  // The plain claim, or try again / skip; then the main menu comes back.
  double loseSince = -1;
  result.backAtMenu = Drive(
      kScreenSeconds, dt, [] { return static_cast<bool>(Current<State_Main>()); },
      [&] {
        if (Ref<State_Win> win = Current<State_Win>()) {
          const bool next = win->nextButton && win->nextButton->gameObject().activeInHierarchy();
          Press(next ? win->nextButton : win->noButton);
        } else if (Ref<State_Lose> lose = Current<State_Lose>()) {
          // The skip ad is pressed while one is ready (a shown ad is no longer ready); with
          // none ready for a while the run is tried again instead.
          if (loseSince < 0) loseSince = Time::time();
          if (setup.skipLost && lose->adButton && PimAd::Rewarded::IsReady())
            Press(lose->adButton->GetComponent<Button>());
          else if (!setup.skipLost || Time::time() - loseSince > kSkipAdWait)
            Press(lose->tryAgainButton);
        }
      });
  if (result.backAtMenu)
    Runtime::Get().RunFrames(1, dt);  // the menu starts: it builds the next level
  else
    Log::Error("Autoplay: the main menu did not come back after the run");
  return result;
}

void PrepareFreshGame(const std::filesystem::path& dir, int level, int sessions) {
  UseSilentAudio();
  // Such a run talks to no server: the same figures on any machine, and no waiting on the
  // cross-promotion list.
  WebRequest::SetLoopbackOnly(true);
  GameServices::Use(std::make_unique<LocalGameServices>(
      LocalGameServices::Settings{(dir / "saved").string(), ""}));
  Profile::StartFirstSession();
  Profile::SetLevel(level);
  Profile::SetSessions(sessions);
  Profile::SaveLocal();
}

std::filesystem::path MakeRunFolder(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const char* base : {"/dev/shm", "/tmp"}) {
    if (!fs::is_directory(base, ec)) continue;
    std::string pattern = std::string(base) + "/springshot-" + name + "-XXXXXX";
    if (const char* made = ::mkdtemp(pattern.data())) return fs::path(made);
  }
  return fs::temp_directory_path(ec) / ("springshot-" + name);
}

void UseSilentAudio() {
  AudioSystem::Use(std::make_unique<SilentAudioBackend>());
}

RunResult PlayFresh(RunDriver& driver, const RunSetup& setup) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = MakeRunFolder("autoplay");
  RunResult result;
  // The folder goes with the run: its saves need not outlast a power cut.
  const bool flush = atomic_file::flushToDisk();
  atomic_file::SetFlushToDisk(false);
  {
    RuntimeOptions options;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    options.seed = setup.seed;
    options.headless = true;
    // The folder goes with the run: its preferences need no database.
    options.inMemoryPrefs = true;
    Runtime runtime(options);
    PrepareFreshGame(dir, std::max(setup.level, 1), 1);
    if (setup.onBoot) setup.onBoot();
    runtime.Boot("Scenes/Start");
    result = driver.Play(setup);
    runtime.Shutdown();
  }
  atomic_file::SetFlushToDisk(flush);
  fs::remove_all(dir, ec);
  return result;
}

}  // namespace ss
