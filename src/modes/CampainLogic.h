// The campaign: numbered levels raced against one rival from level 2 on. A win or a watched
// skip advertisement moves the profile on one level; every third level opens the campaign
// chest again. The playing state reaches these rules only through PlayModel's reactions.
#pragma once

#include <functional>

namespace ss {

class CampainLogic {
 public:
  // Fills the run model from the profile and builds the level behind the main menu.
  static void ResetGame();
  // Installs the campaign's reactions and opens the playing state, which throws at once.
  static void StartGame();
  // One level on; the chest is offered again when the new level starts a group of three.
  static void GoNextLevel();

  // Reactions, public so tests can drive them without a whole run.
  static void OnLeave(const std::function<void(bool)>& exitPlaying);
  static void OnLosing(const std::function<void(bool)>& exitPlaying);
  static void OnLosed(const std::function<void(bool)>& exitPlaying);
  static void OnWin(const std::function<void()>& exitPlaying);
};

}  // namespace ss
