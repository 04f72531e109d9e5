/*
 * Each test logs events through a LocalAttribution in the test's temporary folder and then checks
 * what came of it: JSON lines on disk, a single log message when the folder is unusable, or the
 * instance held by the Attribution slot. The events file is read back directly, so its format is
 * part of what is tested.
 */
#include "platform/sdk/LocalAttribution.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/App.h"
#include "platform/sdk/RecordingAttribution.h"

namespace ss::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

using LocalAttributionTest = RuntimeTest;

TEST_F(LocalAttributionTest, EventsAreLinesWithTheTokenAndAnyAttributes) {
  LocalAttribution attribution(dir_.str());
  attribution.NewEvent("abcde");
  attribution.NewEvent("fghij", {{"name", "vororiz"}, {"index", "2"}});
  attribution.NewEvent("klmno", {});
  auto lines = ReadJsonLines(dir_.path() / LocalAttribution::kEventsFile);
  ASSERT_EQ(lines.size(), 3u);
  // The time differs on each run, so it is only checked for presence and then erased to let the
  // rest compare exactly.
  for (auto& line : lines) {
    EXPECT_TRUE(line.contains("time"));
    line.erase("time");
  }
  EXPECT_EQ(lines[0], (Json{{"token", "abcde"}}));
  EXPECT_EQ(lines[1],
            (Json{{"token", "fghij"}, {"attributes", {{"index", "2"}, {"name", "vororiz"}}}}));
  // Sent with attributes, even none, is not the same call as without.
  EXPECT_EQ(lines[2], (Json{{"token", "klmno"}, {"attributes", Json::object()}}));
}

TEST_F(LocalAttributionTest, AFolderThatCannotHoldTheFileIsLoggedOnce) {
  // A plain file stands where the folder should be, so both events fail but one message is
  // expected.
  fs::path notAFolder = dir_.path() / "plain-file";
  std::ofstream(notAFolder) << "x";
  LocalAttribution attribution(notAFolder.string());
  attribution.NewEvent("abcde");
  attribution.NewEvent("fghij");
  EXPECT_EQ(log_.Count("events are not kept"), 1);
}

TEST_F(LocalAttributionTest, TheSlotMakesTheLocalServiceInTheDataFolder) {
  runtime();
  // Find only looks, while Get creates the default service on first use.
  EXPECT_EQ(Attribution::Find(), nullptr);
  auto* local = dynamic_cast<LocalAttribution*>(&Attribution::Get());
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->eventsPath().parent_path(), runtime().app().dataPath());
  auto& recording = Attribution::Use(std::make_unique<RecordingAttribution>());
  EXPECT_EQ(&Attribution::Get(), &recording);
}

}  // namespace
}  // namespace ss::test
