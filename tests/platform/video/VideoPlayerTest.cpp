/*
 * Encodes short clips into the test directory, plays them through one VideoPlayer and checks the
 * frame counter, the published texture and the events raised. Game time moves only when a test
 * calls RunFrames, so each expected frame follows from steps of 0.05 s. The fixture's counters and
 * error list are filled by listeners and add up over a whole test unless the test resets them.
 */
#include "platform/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/video/TestVideo.h"
#include "platform/video/VideoTexture.h"

namespace ss::test {
namespace {

class VideoPlayerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->prepareCompleted.AddListener([this] { ++prepared; });
    player->loopPointReached.AddListener([this] { ++ends; });
    player->errorReceived.AddListener(
        [this](const std::string& reason) { errors.push_back(reason); });
  }
  std::string MakeVideo(int frames, int fps = 10) {
    // The name is fixed, so a second call within one test writes to the same path as the first
    // clip.
    const auto path = dir_.path() / "clip.mp4";
    std::string error;
    EXPECT_TRUE(WriteTestVideo(path, frames, fps, 32, 24, error)) << error;
    return path.string();
  }

  Ref<VideoPlayer> player;
  int prepared = 0;
  int ends = 0;
  std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PreparesShowsFramesInStepWithGameTimeAndReachesTheEnd) {
  player->url = MakeVideo(5, 10);
  player->Play();
  EXPECT_EQ(prepared, 1);
  ASSERT_TRUE(player->isPrepared());
  const VideoTexture* texture = VideoTextures::Find(player->texture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width, 32);
  EXPECT_EQ(texture->height, 24);
  EXPECT_EQ(texture->rgba.size(), 32u * 24 * 4);
  // The counter starts at 1: Play alone already shows the first frame, before any game time
  // passes.
  EXPECT_EQ(player->frame(), 1);
  const auto firstPixel = texture->rgba[0];

  // Frames are 0.1 s apart: at 0.25 s the third frame shows.
  RunFrames(5, 0.05f);
  EXPECT_EQ(player->frame(), 3);
  EXPECT_NE(VideoTextures::Find(player->texture())->rgba[0], firstPixel);
  EXPECT_EQ(ends, 0);
  // The last frame shows from 0.4 s to 0.5 s; then the end.
  RunFrames(4, 0.05f);
  EXPECT_EQ(player->frame(), 5);
  EXPECT_EQ(ends, 0);
  // Eleven steps make 0.55 s, past the clip's 0.5 s.
  RunFrames(2, 0.05f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  RunFrames(10, 0.05f);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(VideoPlayerTest, LoopsBackToTheStart) {
  player->url = MakeVideo(3, 10);
  player->isLooping = true;
  player->Play();
  RunFrames(13, 0.05f);  // 0.65 s: past the end of the first lap (0.3 s) and the second
  EXPECT_EQ(ends, 2);
  EXPECT_TRUE(player->isPlaying());
  // The counter runs on across laps: two laps of three frames, then the first frame of the third,
  // which starts at 0.6 s, make 7.
  EXPECT_EQ(player->frame(), 1 + 2 + 3 + 1);
}

TEST_F(VideoPlayerTest, StandsStillWhileGameTimeIsFrozen) {
  player->url = MakeVideo(5, 10);
  player->Play();
  Time::SetTimeScale(0);
  RunFrames(20, 0.05f);
  EXPECT_EQ(player->frame(), 1);
  Time::SetTimeScale(1);
  // Only these 0.15 s count. Had the frozen second counted too, the 0.5 s clip would be over by
  // now.
  RunFrames(3, 0.05f);
  EXPECT_EQ(player->frame(), 2);
}

TEST_F(VideoPlayerTest, FilesThatAreNotVideosReportAnError) {
  const std::string whole = ReadFile(MakeVideo(5, 10));
  struct Case {
    std::string name;
    std::string bytes;
  };
  const std::vector<Case> cases = {{"empty", ""},
                                   {"text", "this is not a video at all\n"},
                                   {"truncated", whole.substr(0, whole.size() / 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir_.path() / (c.name + ".mp4");
    WriteFile(path, c.bytes);
    // One player serves all the cases, so what the last one left must go before the next is
    // counted.
    errors.clear();
    prepared = 0;
    player->url = path.string();
    player->Play();
    RunFrames(20, 0.05f);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(player->isPlaying());
  }
  errors.clear();
  player->url = (dir_.path() / "missing.mp4").string();
  player->Play();
  // No frames are run from here on: the error must arrive during Play itself.
  EXPECT_EQ(errors.size(), 1u);
  player->url = "http://127.0.0.1:1/clip.mp4";
  player->Play();
  // The list was not cleared after the missing file, so this is one error more, not two for the
  // address.
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
}  // namespace ss::test
