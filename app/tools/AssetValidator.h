// Checks the packaged track content for what would break a run at play time: a listed folder
// with no templates (the factory has nothing to pick), a theme without its "End" template (no
// racer could finish), an end template with fewer podium places than a run has racers, level
// pairs with a negative index, templates without the component the game looks for, flags
// whose picture is missing, a factory asset without rival names or label template, and
// template objects whose layer asks for a collider or body they lack (baskets and death zones
// are triggers, blocks solid bodies, ground, glass and dynamite solid; balls on the Ball
// layer), by the layer names of Configs/PhysicsSettings. Segments' moving parts are checked
// for what they need: a sliding basket on its Segment's baskets' parent, moving less than
// half the lanes' distance; a spinning bar with its solid box, a kinematic body and a speed.
// Reward tables (Configs/PimReward) are checked entry by entry by PimReward::Validate.
// The resource index rules (an id on every listed asset) are the packer's, and reported too.
//
// Templates are read as they stand in their files; a template made by nesting another prefab
// ({"prefab": ...}) is checked by its own record only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ss::tools {

struct ValidateOptions {
  std::filesystem::path resources;  // the Resources folder
  // Theme folders that must exist; 0 takes the largest Gameplay.themes.y of
  // Configs/PimConfig (3 when that says nothing).
  int themes = 0;
  // The most racers of one run: the human and one rival.
  int racers = 2;
};

struct ValidateResult {
  std::vector<std::string> problems;  // one line each, naming the file and what to change
  bool ok() const { return problems.empty(); }
};

ValidateResult ValidateAssets(const ValidateOptions& options);

}  // namespace ss::tools
