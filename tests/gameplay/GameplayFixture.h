// A small set of track templates kept in memory, with a resource index over them, for tests
// of the factory, the segments and the playground. Theme 0 has three segments (0_Ramp,
// 1_Bridge, 2_Tower, whose end anchors sit 10, 20 and 30 units ahead, the bridge's turned
// 90 degrees to the right) and an End with four podium places and a gem burst; theme 1 has
// one segment and no End; theme 2 has no templates at all. The Runtime reads only these and
// the shipped settings (Configs/), from a resources folder of its own.
#pragma once

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "gameplay/PlayModel.h"
#include "gameplay/Racer.h"

namespace ss::test {

// A racer that records what the level builder asked of it.
class TestRacer : public Racer {
 public:
  PlayerModel model;
  int setups = 0;
  int plays = 0;
  Racer& Setup(const PlayerModel& m) override {
    model = m;
    ++setups;
    return *this;
  }
  void Play() override { ++plays; }
};

class GameplayTest : public RuntimeTest {
 protected:
  void SetUp() override;
  // Adds an indexed asset (id from the number its name starts with), or one loaded by path.
  void AddAsset(const std::string& path, const std::string& text);
  void AddByPath(const std::string& path, const std::string& text);
  // Writes the resource index of everything added so far; before the first listing.
  void WriteIndex();
  // A level of these pairs in theme 0 with the given number of racers.
  void UseLevel(std::vector<glm::ivec2> pairs, int racers, int theme = 0);

  std::vector<glm::ivec2> level_;

 private:
  std::vector<std::string> indexed_;
};

}  // namespace ss::test
