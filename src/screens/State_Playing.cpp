#include "screens/State_Playing.h"
#include "platform/core/FieldIO.h"

#include "analytics/PimAnalytics.h"
#include "gameplay/PlayModel.h"
#include "gameplay/PlayerMovement.h"
#include "gameplay/Playground.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "profile/Profile.h"
#include "shell/GameManager.h"
#include "ui/UiShowHide.h"

namespace ss {

SS_COMPONENT(State_Playing);

State_Playing& State_Playing::SetOnStart(std::function<void()> action) {
  onStart = std::move(action);
  return *this;
}

void State_Playing::Start() {
  // A copy brought back by a back step and replaced at once (try again on the lose screen
  // steps back to this state, then the menu opens) must not start the racers again.
  if (GameManager::Game()->CurrentState() != Ref<GameState>(this)) return;
  // The race waits for the whole level: a long track may still be building.
  Playground::FinishBuild();
  for (const Ref<Racer>& racer : Playground::players()) {
    Ref<Player> player = racer.As<Player>();
    if (!player) continue;
    Ref<State_Playing> self(this);
    int id = player->OnStateChanged.AddListener([self, player](Player::StateMode state) {
      if (self) self->OnRacerState(player, state);
    });
    listeners_.push_back({player, id});
  }
  UiShowHide::ShowAll(Ref<GameObject>(gameObject()));
  if (countdownLabel && countdownStep > 0)
    StartRoutine(CountIn());
  else
    StartRace();
}

Routine State_Playing::CountIn() {
  // The count lasts one whole bounce of the human racer when there is one, so the race starts
  // at the point of the bounce where it would have started without a count.
  const float step = CountInStep();
  countdownLabel->gameObject().SetActive(true);
  const double start = Time::time();
  for (int n = 3; n >= 1; --n) {
    countdownLabel->text = std::to_string(n);
    const double until = start + (4 - n) * static_cast<double>(step);
    co_await WaitUntil{[until] { return Time::time() >= until - 1e-6; }};
  }
  countdownLabel->text = "GO!";
  StartRace();
  co_await WaitSeconds{countdownStep};
  if (countdownLabel) countdownLabel->gameObject().SetActive(false);
}

float State_Playing::CountInStep() const {
  if (auto human = Playground::player().As<Player>(); human && human->movement) {
    const float speed = human->movement->gameplay.speed.x;
    if (speed > 0) return PlayerMovement::kPi / speed / 3;
  }
  return countdownStep;
}

void State_Playing::StartRace() {
  Playground::Play();
  if (onStart) onStart();
}

void State_Playing::OnDestroy() {
  for (auto& [player, id] : listeners_)
    if (player) player->OnStateChanged.RemoveListener(id);
  listeners_.clear();
}

void State_Playing::OnPointerDown(PointerEventData&) {
  if (auto player = Playground::player().As<Player>()) player->ShootBall();
}

void State_Playing::Back() {
  auto& leave = PlayModel::onLeave();
  if (!leave) return;
  Ref<State_Playing> self(this);
  leave([self](bool exit) {
    if (exit && self) self->CloseSelf();
  });
}

void State_Playing::CloseSelf() {
  GameState::Back();
}

void State_Playing::OnRacerState(const Ref<Player>& racer, Player::StateMode state) {
  using State = Player::StateMode;
  if (state == State::Finishing) {
    // The first racer into its last basket decides the run; the rest go to the podium.
    if (finished) return;
    finished = true;
    for (const Ref<Racer>& other : Playground::players())
      if (auto p = other.As<Player>(); p && p != racer) p->Finished();
    GameFinished(racer == Playground::player().As<Player>());
  } else if (state == State::Losing && PlayModel::level().isChallenging) {
    auto& losing = PlayModel::onLosing();
    if (!losing) return;
    Ref<State_Playing> self(this);
    Ref<Player> who = racer;
    losing([self, who](bool keepMoving) {
      if (keepMoving) {
        if (who) who->Play();
      } else if (self) {
        self->GameFinished(false);
      }
    });
  }
}

void State_Playing::GameFinished(bool winner) {
  Ref<State_Playing> self(this);
  if (winner) {
    Log::Info("Run won at level " + std::to_string(PlayModel::level().index));
    PimAnalytics::Levels::Complete(0, Profile::Level(), 0);
    if (auto& win = PlayModel::onWin())
      win([self] {
        if (self) self->CloseSelf();
      });
  } else {
    const LevelModel& level = PlayModel::level();
    Log::Info("Run lost at level " + std::to_string(level.index));
    PimAnalytics::Levels::Fail(level.isChallenging ? 1 : 0, level.index);
    if (auto& losed = PlayModel::onLosed())
      losed([self](bool) {
        if (self) self->CloseSelf();
      });
  }
}

}  // namespace ss
