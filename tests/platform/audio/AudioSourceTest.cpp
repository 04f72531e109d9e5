/*
 * Puts an AudioSource through playing, changing and stopping sounds and reads the outcome from the
 * recording backend that AudioTest installs. The backend gives two views: played() holds the
 * settings each sound started with, while voices() and LiveVoice() show what is live now. Tests
 * that change a sound midway compare the two. Sounds advance with RunFrames, so expected times are
 * frame count times frame length.
 */
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"

namespace ss::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Field;

class AudioSourceTest : public AudioTest {
 protected:
  // The object's name matters: the warning for an inactive source is expected to contain
  // "Speaker".
  Ref<AudioSource> MakeSource() {
    auto go = GameObject::Create("Speaker");
    return go->AddComponent<AudioSource>();
  }
};

struct GainCase {
  float volume;
  float scale;
  float listener;
  bool ignoreListener;
  float expected;
};

class OneShotGain : public AudioSourceTest, public ::testing::WithParamInterface<GainCase> {};

TEST_P(OneShotGain, IsVolumeTimesScaleTimesListenerUnlessIgnored) {
  const GainCase& c = GetParam();
  auto source = MakeSource();
  source->SetVolume(c.volume);
  source->SetIgnoreListenerVolume(c.ignoreListener);
  AudioListener::SetVolume(c.listener);
  source->PlayOneShot(ToneClip("Beep", 1), c.scale);
  // Stops the test here if nothing was recorded, since the next lines index the first entry.
  ASSERT_EQ(recorder().played().size(), 1u);
  EXPECT_FLOAT_EQ(recorder().played()[0].settings.gain, c.expected);
  EXPECT_FALSE(recorder().played()[0].settings.loop);
}

// The third case gives 0.5 * 0.5 * 0.8 = 0.2. In the last the listener is ignored, so 0.4 stays
// 0.4 instead of falling to 0.2.
INSTANTIATE_TEST_SUITE_P(Cases, OneShotGain,
                         ::testing::Values(GainCase{1, 1, 1, false, 1},
                                           GainCase{0.5f, 1, 1, false, 0.5f},
                                           GainCase{0.5f, 0.5f, 0.8f, false, 0.2f},
                                           GainCase{1, 1, 0, false, 0}, GainCase{1, 1, 0, true, 1},
                                           GainCase{0.4f, 1, 0.5f, true, 0.4f}));

// No frames run, so both four-second sounds are still live when the listener volume changes. The
// one-shot goes from 1 to 0.25 and the music stays at 1.
TEST_F(AudioSourceTest, ListenerVolumeReachesSoundsAlreadyPlayingButNotThoseIgnoringIt) {
  auto effects = MakeSource();
  auto music = MakeSource();
  music->SetIgnoreListenerVolume(true);
  music->SetClip(ToneClip("Music", 4));
  music->SetLoop(true);
  music->Play();
  effects->PlayOneShot(ToneClip("Beep", 4));

  AudioListener::SetVolume(0.25f);
  EXPECT_FLOAT_EQ(LiveVoice("Beep")->settings.gain, 0.25f);
  EXPECT_FLOAT_EQ(LiveVoice("Music")->settings.gain, 1);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
}

TEST_F(AudioSourceTest, PitchSetAfterOneShotsReachesEveryOneStillSounding) {
  auto source = MakeSource();
  source->PlayOneShot(ToneClip("A", 2));
  source->SetPitch(1.2f);
  source->PlayOneShot(ToneClip("B", 2));
  source->SetPitch(0.8f);

  // Entries here keep their starting pitch, so A stays at 1 and B at 1.2 although both live voices
  // have moved to 0.8.
  auto& played = recorder().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FLOAT_EQ(played[0].settings.pitch, 1);     // as it started
  EXPECT_FLOAT_EQ(played[1].settings.pitch, 1.2f);  // the pitch left by the call before
  EXPECT_FLOAT_EQ(LiveVoice("A")->settings.pitch, 0.8f);
  EXPECT_FLOAT_EQ(LiveVoice("B")->settings.pitch, 0.8f);
}

// At pitch 2 the half-second clip lasts 0.5 / 2 = 0.25 s. Twelve frames reach 0.24 s and fourteen
// reach 0.28 s, so the end falls between the two checks.
TEST_F(AudioSourceTest, OneShotEndsAfterItsLengthOverPitchAndIsLetGo) {
  auto source = MakeSource();
  source->SetPitch(2);
  source->PlayOneShot(ToneClip("Half", 0.5f));
  RunFrames(12, 0.02f);  // 0.24 s of 0.25
  EXPECT_TRUE(source->isPlaying());
  RunFrames(2, 0.02f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(recorder().voices().empty());
}

// After 0.7 s a 0.5 s loop stands at 0.7 - 0.5 = 0.2 s. The tolerance absorbs rounding from adding
// up 35 frame steps.
TEST_F(AudioSourceTest, LoopingClipKeepsPlayingAndItsTimeWraps) {
  auto source = MakeSource();
  source->SetClip(ToneClip("Loop", 0.5f));
  source->SetLoop(true);
  source->Play();
  RunFrames(35, 0.02f);  // 0.7 s
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-3);
}

TEST_F(AudioSourceTest, ClipWithoutLoopEndsAndTimeCountsWhilePlaying) {
  auto source = MakeSource();
  source->SetClip(ToneClip("Once", 0.5f));
  source->Play();
  RunFrames(10, 0.02f);
  EXPECT_NEAR(source->time(), 0.2f, 1e-3);
  // Brings the total to 30 frames or 0.6 s, past the clip's 0.5 s. An ended clip reports time 0,
  // not its length.
  RunFrames(20, 0.02f);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0);
}

// The second Play comes 0.2 s in and replaces the first voice; two live voices would mean the clip
// overlaps itself.
TEST_F(AudioSourceTest, PlayAgainRestartsTheClipOnOneVoice) {
  auto source = MakeSource();
  source->SetClip(ToneClip("Once", 1));
  source->Play();
  RunFrames(10, 0.02f);
  source->Play();
  EXPECT_EQ(source->time(), 0);
  EXPECT_EQ(recorder().voices().size(), 1u);
}

TEST_F(AudioSourceTest, StopDisableAndDestroySilenceEverything) {
  for (int how = 0; how < 3; ++how) {
    auto source = MakeSource();
    source->SetClip(ToneClip("Clip", 2));
    source->Play();
    source->PlayOneShot(ToneClip("Shot", 2));
    // Also relies on the round before having left no voices behind, as the recorder is shared by
    // all three rounds.
    ASSERT_EQ(recorder().voices().size(), 2u);
    if (how == 0) source->Stop();
    if (how == 1) source->gameObject().SetActive(false);
    // Destroying the object gets one frame to take effect before the voices are checked.
    if (how == 2) {
      Destroy(Ref<GameObject>(source->gameObject()));
      RunFrames(1);
    }
    EXPECT_TRUE(recorder().voices().empty()) << "case " << how;
    // After the destroy round the reference may be empty, so the source is asked only while it
    // still exists.
    if (source) {
      EXPECT_FALSE(source->isPlaying()) << "case " << how;
    }
  }
}

// Only the component is disabled here; its object stays active. Both ways of playing must leave
// the recorder empty.
TEST_F(AudioSourceTest, InactiveSourceDoesNotPlayAndSaysSo) {
  auto source = MakeSource();
  source->SetEnabled(false);
  source->SetClip(ToneClip("Clip", 1));
  source->Play();
  source->PlayOneShot(ToneClip("Shot", 1));
  EXPECT_TRUE(recorder().played().empty());
  EXPECT_TRUE(log_.Contains("AudioSource on Speaker is not active", LogLevel::Warning));
}

TEST_F(AudioSourceTest, NoClipPlaysNothing) {
  auto source = MakeSource();
  source->Play();
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(recorder().played().empty());
  EXPECT_FALSE(source->isPlaying());
}

// Values outside the range are clamped, not refused: 1.5 becomes 1, -1 becomes 0 and a pitch of 7
// becomes 3.
TEST_F(AudioSourceTest, VolumeAndPitchAreKeptInRange) {
  auto source = MakeSource();
  source->SetVolume(1.5f);
  EXPECT_EQ(source->volume(), 1);
  source->SetVolume(-1);
  EXPECT_EQ(source->volume(), 0);
  source->SetPitch(7);
  EXPECT_EQ(source->pitch(), 3);
}

TEST_F(AudioSourceTest, PrefabSourcePlaysItsClipOnAwake) {
  // Registered under the same path that the prefab's "clip" field names, so the prefab can find it
  // without a sound file.
  AudioClip::Add("Sounds/Test/Hum", ToneClip("Sounds/Test/Hum", 1));
  Resources::AddText("Test/Speaker", R"({"name": "Speaker", "components": [{"type": "AudioSource",
      "clip": "Sounds/Test/Hum", "volume": 0.5, "pitch": 1.5, "loop": true,
      "playOnAwake": true}]})");
  auto prefab = Resources::LoadPrefab("Test/Speaker");
  ASSERT_TRUE(prefab);
  // Nothing calls Play: creating the instance is enough to start the clip, through playOnAwake.
  Instantiate(*prefab);
  EXPECT_THAT(recorder().played(),
              ElementsAre(Field(&RecordingAudioBackend::Played::clip, "Sounds/Test/Hum")));
  auto s = recorder().played()[0].settings;
  EXPECT_FLOAT_EQ(s.gain, 0.5f);
  EXPECT_FLOAT_EQ(s.pitch, 1.5f);
  EXPECT_TRUE(s.loop);
}

TEST_F(AudioSourceTest, ChangingBackendStopsWhatPlayedOnTheOldOne) {
  auto source = MakeSource();
  source->SetClip(ToneClip("Clip", 2));
  source->Play();
  // From here on the test must use fresh, because recorder() still points at the backend that was
  // replaced. The source keeps its clip, so a plain Play starts it on the new backend.
  auto& fresh = AudioSystem::Use(std::make_unique<RecordingAudioBackend>());
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(fresh.voices().empty());
  source->Play();
  EXPECT_EQ(fresh.played().size(), 1u);
}

}  // namespace
}  // namespace ss::test
