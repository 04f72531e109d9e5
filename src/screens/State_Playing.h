// The state shown during a run. Every press on its screen area is a throw of the human racer;
// it watches the racers' states, decides once whether the run is won or lost, reports the
// result and hands it to the mode rules through PlayModel's reactions. With a countdown label
// in its template the race starts after "3", "2", "1", as "GO!" shows; the racers bounce in
// place until then and a tap throws nothing. The count lasts one bounce of the human racer
// (countdownStep a number when there is none), so the race starts at the same point of the
// bounce as it would without the count.
#pragma once

#include <functional>
#include <vector>

#include "gameplay/Player.h"
#include "platform/core/Routine.h"
#include "platform/ui/EventInterfaces.h"
#include "platform/ui/Text.h"
#include "shell/GameState.h"

namespace ss {

class State_Playing : public GameState, public IPointerDownHandler {
 public:
  bool finished = false;
  std::function<void()> onStart;
  Ref<Text> countdownLabel;  // may be unassigned: the race starts at once
  float countdownStep = 0.5f;

  template <class V>
  void Fields(V& v) {
    GameState::Fields(v);
    v("countdownLabel", countdownLabel);
    v("countdownStep", countdownStep);
  }

  State_Playing& SetOnStart(std::function<void()> action);
  // Seconds each number of the count shows: a third of the human's bounce.
  float CountInStep() const;
  void OnPointerDown(PointerEventData& data) override;
  void Back() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  // Counts the race in on the label, then starts it.
  Routine CountIn();
  void StartRace();
  void OnRacerState(const Ref<Player>& racer, Player::StateMode state);
  void GameFinished(bool winner);
  void CloseSelf();

  std::vector<std::pair<Ref<Player>, int>> listeners_;
};

}  // namespace ss
