/*
 * Drives a video player through small clips generated on the spot and checks what it shows, when
 * it ends and how it refuses bad input. The fixture's listeners turn the player's events into
 * counters and a list of reasons, which the tests compare after running frames of fixed length.
 * Preparation and failure are expected inside Play() itself, while frame changes and the end need
 * frames to run. A separate test checks the size limits directly, without a player.
 */
#include "platform/video/VideoPlayer.h"

#include <gtest/gtest.h>

#include <string>

#include "TestRuntime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/video/TestVideo.h"
#include "platform/video/VideoDecoder.h"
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
  // Each call writes to the same clip.mp4, so a test holds one generated clip at a time. A failed
  // write is recorded with EXPECT because ASSERT cannot be used in a function that returns a
  // value; the path is returned regardless.
  std::string MakeVideo(int frames, int fps = 10) {
    const auto path = dir_.path() / "clip.mp4";
    std::string error;
    EXPECT_TRUE(WriteTestVideo(path, frames, fps, 32, 24, error)) << error;
    return path.string();
  }

  // Writes the file, plays it from the start and lets a second of frames run.
  void PlayFile(const std::string& name, const std::string& bytes) {
    const auto path = dir_.path() / name;
    WriteFile(path, bytes);
    // Cleared before Play(), which may already report an error, so each case counts from zero. The
    // count of ends is left alone.
    errors.clear();
    prepared = 0;
    player->url = path.string();
    player->Play();
    RunFrames(20, 0.05f);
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
  EXPECT_EQ(player->frame(), 1);
  // A copy of the first byte, not a reference, so it still holds the first picture's value once
  // the texture shows another.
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
  // This brings the total to 0.55 s, past the 0.5 s that five frames last.
  RunFrames(2, 0.05f);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player->isPlaying());
  RunFrames(10, 0.05f);
  // Half a second more must not raise the end a second time.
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
  // The frame number keeps counting across laps: two laps of three frames, then the first frame of
  // the third lap at 0.65 s, make 7.
  EXPECT_EQ(player->frame(), 1 + 2 + 3 + 1);
}

TEST_F(VideoPlayerTest, StandsStillWhileGameTimeIsFrozen) {
  player->url = MakeVideo(5, 10);
  player->Play();
  Time::SetTimeScale(0);
  RunFrames(20, 0.05f);
  EXPECT_EQ(player->frame(), 1);
  Time::SetTimeScale(1);
  // Only these 0.15 s count, which lands in the second frame (0.1 s to 0.2 s); had the frozen
  // second counted, the clip would be over.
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
    PlayFile(c.name + ".mp4", c.bytes);
    EXPECT_EQ(prepared, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(player->isPlaying());
  }
  errors.clear();
  player->url = (dir_.path() / "missing.mp4").string();
  player->Play();
  EXPECT_EQ(errors.size(), 1u);
  player->url = "http://127.0.0.1:1/clip.mp4";
  player->Play();
  // The list is not cleared between the last two attempts, so the second failure brings it to two.
  EXPECT_EQ(errors.size(), 2u);
}

// A GIF of a few bytes whose header declares a picture of width by height pixels: one image
// of that size with a scrap of picture data.
std::string GifDeclaring(int width, int height) {
  auto le16 = [](int v) {
    // Low byte first: 16000 is 0x3E80 and becomes 80 3E. Values must fit in 16 bits.
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
  };
  // The explicit length keeps the zero bytes, at which a plain C string would stop.
  std::string gif = "GIF89a" + le16(width) + le16(height) + std::string("\x00\x00\x00", 3);
  gif += std::string("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);  // 0.1 s a frame
  gif += "\x2c" + le16(0) + le16(0) + le16(width) + le16(height) + std::string("\x00", 1);
  gif += std::string("\x02\x02\x4c\x01\x00\x3b", 6);
  return gif;
}

// A 35-byte GIF declaring 16000x16000 once took 3 GB and stalled the frames.
TEST_F(VideoPlayerTest, AVideoDeclaringFramesOverTheLimitIsRefusedBeforeAnyFrameIsMade) {
  struct Case {
    int width, height;
  };
  for (Case c : {Case{16000, 16000}, Case{VideoDecoder::kMaxSide + 1, 16}, Case{16, 60000},
                 Case{1921, 1921}}) {
    const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE(name);
    PlayFile(name + ".gif", GifDeclaring(c.width, c.height));
    EXPECT_EQ(prepared, 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("frames of " + name + " are over the limit"), std::string::npos)
        << errors[0];
    EXPECT_FALSE(player->isPlaying());
  }
}

TEST(VideoFrameLimits, RefuseASideOrAPixelCountOverTheLimit) {
  struct Case {
    long long width, height;
    bool refused;
  };
  const long long side = VideoDecoder::kMaxSide;
  // 1920x1920 is 3,686,400 pixels and passes, while one more column, 3,688,320, is refused. An
  // empty reason means the size is accepted.
  for (Case c : {Case{1080, 1920, false}, Case{1920, 1920, false}, Case{side, 900, false},
                 Case{side + 1, 1, true}, Case{1, side + 1, true}, Case{1921, 1920, true},
                 Case{16000, 16000, true}}) {
    EXPECT_EQ(!VideoDecoder::RefusalOfSize(c.width, c.height).empty(), c.refused)
        << c.width << "x" << c.height;
  }
}

}  // namespace
}  // namespace ss::test
