// The game's packaged sounds: every effect and music track decodes, is audible, unclipped and
// short, and the music loops without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "TestRuntime.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

// File names without folder or extension; the test puts "Sounds/Effects/" in front. A name listed
// here must load, or the test stops at it.
const char* const kEffects[] = {"ButtonClick",   "Start",         "Win",         "Lose",
                                "Jump",          "Goal",          "BallPoof",    "BallHit",
                                "GlassCracking", "GlassBreaking", "Dynamite",    "MultiplyReward",
                                "ClaimGems",     "LuckySpin",     "EmptyReward", "OpenChest"};
const char* const kMusic[] = {"Bounce", "Breeze"};

// Both values are fractions of full scale, from 0 for silence to 1.
struct Level {
  float peak = 0;
  float rms = 0;
};

Level Measure(const AudioClip& clip) {
  Level l;
  double sum = 0;
  for (int16_t s : clip.data()) {
    // Dividing by 32768 maps the lowest sample, -32768, to exactly -1 and the highest to just
    // under 1.
    float v = static_cast<float>(s) / 32768;
    l.peak = std::max(l.peak, std::fabs(v));
    sum += static_cast<double>(v) * v;
  }
  // The divisor is at least 1, so a clip without samples measures 0 instead of dividing by zero.
  l.rms = static_cast<float>(std::sqrt(sum / std::max<size_t>(clip.data().size(), 1)));
  return l;
}

class SoundSetTest : public RuntimeTest {};

TEST_F(SoundSetTest, EveryEffectIsAShortAudibleUnclippedSound) {
  runtime();
  for (const char* name : kEffects) {
    std::string path = std::string("Sounds/Effects/") + name;
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip && clip->loaded()) << path;
    EXPECT_EQ(clip->channels(), 1) << path;
    EXPECT_EQ(clip->frequency(), 22050) << path;
    EXPECT_GE(clip->length(), 0.03f) << path;
    EXPECT_LE(clip->length(), 2.5f) << path;
    Level l = Measure(*clip);
    // The rms bound rejects near silence, and the peak bound rejects samples from about 32440 of
    // 32768 upwards.
    EXPECT_GT(l.rms, 0.05f) << path;
    EXPECT_LT(l.peak, 0.99f) << path;
  }
}

TEST_F(SoundSetTest, MusicTracksAreShortLoopsWithoutASeam) {
  runtime();
  for (const char* name : kMusic) {
    std::string path = std::string("Sounds/Music/") + name;
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip && clip->loaded()) << path;
    EXPECT_GE(clip->length(), 8.0f) << path;
    EXPECT_LE(clip->length(), 20.0f) << path;
    Level l = Measure(*clip);
    EXPECT_GT(l.rms, 0.05f) << path;
    EXPECT_LT(l.peak, 0.99f) << path;

    // Going round from the last sample to the first is an ordinary step of the music, not a
    // click: no bigger than twice the median step.
    const auto& d = clip->data();
    std::vector<int> steps;
    // Samples widen to int before subtracting, so even 32767 - (-32768) = 65535 fits.
    for (size_t i = 1; i < d.size(); ++i) steps.push_back(std::abs(d[i] - d[i - 1]));
    // Puts just the median in its place, which is cheaper than sorting every step. With a median
    // of 100, a jump of up to 200 at the seam passes.
    std::nth_element(steps.begin(), steps.begin() + steps.size() / 2, steps.end());
    EXPECT_LE(std::abs(d.front() - d.back()), 2 * steps[steps.size() / 2]) << path;
  }
}

// Counts every regular file below the Sounds folder, including those not listed above, against a
// limit of 3 * 2^20 = 3145728 bytes.
TEST_F(SoundSetTest, StaysSmall) {
  runtime();
  std::uintmax_t total = 0;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(runtime().resources().root() / "Sounds"))
    if (entry.is_regular_file()) total += entry.file_size();
  EXPECT_LT(total, 3u << 20);
}

}  // namespace
}  // namespace ss::test
