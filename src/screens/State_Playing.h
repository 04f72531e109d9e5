// The state shown during a run. Every press on its screen area is a throw of the human racer;
// it watches the racers' states, decides once whether the run is won or lost, reports the
// result and hands it to the mode rules through PlayModel's reactions.
#pragma once

#include <functional>
#include <vector>

#include "gameplay/Player.h"
#include "platform/ui/EventInterfaces.h"
#include "shell/GameState.h"

namespace ss {

class State_Playing : public GameState, public IPointerDownHandler {
 public:
  bool finished = false;
  std::function<void()> onStart;

  State_Playing& SetOnStart(std::function<void()> action);
  void OnPointerDown(PointerEventData& data) override;
  void Back() override;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnRacerState(const Ref<Player>& racer, Player::StateMode state);
  void GameFinished(bool winner);
  void CloseSelf();

  std::vector<std::pair<Ref<Player>, int>> listeners_;
};

}  // namespace ss
