// A Runtime on temporary folders with a known cipher key and a PimConfig asset of the test's
// choosing, which a relaunch keeps.
#pragma once

#include <string>

#include "config/PimConfig.h"
#include "platform/core/Resources.h"
#include "storage/StorageFixture.h"

namespace ss::test {

class ConfigTest : public StorageTest {
 protected:
  // Starts with this text as "Configs/PimConfig"; none uses the shipped asset.
  Runtime& StartWithConfig(std::optional<std::string> asset) {
    asset_ = std::move(asset);
    Runtime& r = StartWithCore();
    if (asset_) Resources::AddText("Configs/PimConfig", *asset_);
    return r;
  }
  // A new Runtime on the same folders, key and asset, as a relaunch of the game.
  void RelaunchWithConfig() {
    runtime().Shutdown();
    StartWithConfig(asset_);
  }
  void RelaunchWithConfig(std::string asset) {
    runtime().Shutdown();
    StartWithConfig(std::move(asset));
  }

  std::optional<std::string> asset_;
};

}  // namespace ss::test
