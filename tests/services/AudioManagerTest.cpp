#include "services/AudioManager.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"

namespace ss::test {
namespace {

class AudioManagerTest : public AudioTest {
 protected:
  // An AudioManager with `tracks` music tracks named "Music/Track0", "Music/Track1", ...
  Ref<AudioManager> Make(int tracks, int initialVolume = 100) {
    auto go = GameObject::Create("Audio");
    auto manager = go->AddComponent<AudioManager>();
    manager->initialVolume = initialVolume;
    for (int i = 0; i < tracks; ++i) {
      std::string path = "Music/Track" + std::to_string(i);
      AudioClip::Add(path, ToneClip(path, 10));
      manager->musics.push_back(path);
    }
    return manager;
  }
  std::shared_ptr<const AudioClip> Effect() { return ToneClip("Effect", 1); }
  Ref<AudioSource> Music() { return AudioManager::currentSource().source; }
  std::string MusicClip() { return Music() ? Music()->clip()->name() : std::string("(none)"); }
  // Runs frames until the track has faded in (at most 10 s).
  void FadeIn() {
    float last = -1;
    for (int i = 0; i < 600 && Music() && Music()->volume() != last; ++i) {
      last = Music()->volume();
      RunFrames(1);
    }
  }
};

TEST_F(AudioManagerTest, WakesWithTheStoredSoundVolumeAndAnEffectPlayer) {
  runtime().prefs().SetInt("GameSettings.SoundVolume", 30);
  auto manager = Make(0);
  EXPECT_EQ(AudioManager::instance(), manager);
  ASSERT_TRUE(AudioManager::soundSource());
  EXPECT_EQ(&AudioManager::soundSource()->gameObject(), &manager->gameObject());
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0.3f);
}

TEST_F(AudioManagerTest, VolumesDefaultTo100AndTheComponentsInitialVolume) {
  Make(1, 70);
  EXPECT_EQ(AudioManager::SoundVolume(), 100);
  EXPECT_EQ(AudioManager::MusicVolume(), 70);
}

TEST_F(AudioManagerTest, VolumesAreStoredUnderTheirKeysAndSurviveARestart) {
  Make(1);
  AudioManager::SetSoundVolume(0);
  AudioManager::SetMusicVolume(40);
  EXPECT_EQ(runtime().prefs().GetInt("GameSettings.SoundVolume", -1), 0);
  EXPECT_EQ(runtime().prefs().GetInt("GameSettings.MusicVolume", -1), 40);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);

  Start(DefaultOptions());
  UseRecorder();
  Make(1);
  EXPECT_EQ(AudioManager::SoundVolume(), 0);
  EXPECT_EQ(AudioManager::MusicVolume(), 40);
  EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(AudioManagerTest, SoundVolumeZeroSilencesEffectsButNotMusic) {
  Make(1);
  AudioManager::SetSoundVolume(0);
  AudioManager::PlaySound(Effect());
  AudioManager::PlayMusic(0);
  FadeIn();
  ASSERT_TRUE(LiveVoice("Effect"));
  EXPECT_EQ(LiveVoice("Effect")->settings.gain, 0);
  ASSERT_TRUE(LiveVoice("Music/Track0"));
  EXPECT_FLOAT_EQ(LiveVoice("Music/Track0")->settings.gain, 0.5f);
}

TEST_F(AudioManagerTest, SoundVolumeScalesEffects) {
  Make(0);
  AudioManager::SetSoundVolume(40);
  AudioManager::PlaySound(Effect());
  EXPECT_FLOAT_EQ(LiveVoice("Effect")->settings.gain, 0.4f);
}

TEST_F(AudioManagerTest, MusicOffSilencesAtOnceAndOnGivesHalfItsStartFactor) {
  Make(1);
  AudioManager::PlayMusic(0, 0.6f);
  FadeIn();
  EXPECT_FLOAT_EQ(Music()->volume(), 0.3f);

  AudioManager::SetMusicVolume(0);
  EXPECT_EQ(Music()->volume(), 0);
  EXPECT_EQ(LiveVoice("Music/Track0")->settings.gain, 0);
  AudioManager::SetMusicVolume(100);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.3f);
  EXPECT_FLOAT_EQ(LiveVoice("Music/Track0")->settings.gain, 0.3f);
}

TEST_F(AudioManagerTest, MusicVolumeWithoutATrackOnlyStores) {
  Make(2);
  AudioManager::SetMusicVolume(20);
  EXPECT_FALSE(Music());
  EXPECT_TRUE(recorder().played().empty());
  EXPECT_EQ(AudioManager::MusicVolume(), 20);
}

TEST_F(AudioManagerTest, MusicStartsAtTheStoredMusicVolume) {
  runtime().prefs().SetInt("GameSettings.MusicVolume", 50);
  Make(1);
  AudioManager::PlayMusic(0);
  FadeIn();
  EXPECT_FLOAT_EQ(Music()->volume(), 0.25f);
}

TEST_F(AudioManagerTest, PlayMusicTakesTheIndexModuloTheTracks) {
  const std::pair<int, const char*> cases[] = {
      {5, "Music/Track2"}, {3, "Music/Track0"}, {1, "Music/Track1"}, {-1, "Music/Track2"}};
  Make(3);
  for (auto [index, clip] : cases) {
    AudioManager::PlayMusic(index);
    EXPECT_EQ(MusicClip(), clip) << "index " << index;
    EXPECT_TRUE(Music()->loop());
    EXPECT_TRUE(Music()->ignoreListenerVolume());
  }
}

TEST_F(AudioManagerTest, PlayMusicWithoutTracksDoesNothing) {
  auto manager = Make(0);
  size_t components = manager->gameObject().components().size();
  AudioManager::PlayMusic(0);
  AudioManager::PlayRandom(0, 3);
  EXPECT_FALSE(Music());
  EXPECT_EQ(manager->gameObject().components().size(), components);
  EXPECT_TRUE(recorder().played().empty());
}

TEST_F(AudioManagerTest, FadeInWithTime2ToTarget05LastsOneSecond) {
  Make(1);
  AudioManager::PlayMusic(0, 1, 2);
  EXPECT_EQ(Music()->volume(), 0);
  double start = Time::time();
  double reached = -1;
  for (int i = 0; i < 180 && reached < 0; ++i) {
    RunFrames(1);
    if (Music()->volume() >= 0.5f) reached = Time::time();
    if (i == 29) {
      EXPECT_NEAR(Music()->volume(), 0.25f, 0.01f);
    }
  }
  EXPECT_NEAR(reached - start, 1.0, 1.5 / 60);
  RunFrames(30);
  EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
}

TEST_F(AudioManagerTest, ReplacedTrackFadesOutAndIsRemoved) {
  auto manager = Make(2);
  AudioManager::PlayMusic(0);
  FadeIn();
  Ref<AudioSource> first = Music();
  AudioManager::PlayMusic(1, 1, 1, 2);  // 0.5 of volume at 1/2 a second: one second
  EXPECT_EQ(MusicClip(), "Music/Track1");
  RunFrames(30);
  ASSERT_TRUE(first);
  EXPECT_NEAR(first->volume(), 0.25f, 0.01f);
  RunFrames(33);
  EXPECT_FALSE(first);
  EXPECT_FALSE(LiveVoice("Music/Track0"));
  EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
}

TEST_F(AudioManagerTest, PlaySoundSetsThePitchAfterTheOneShotStarts) {
  Make(0);
  auto a = ToneClip("A", 2), b = ToneClip("B", 2);
  AudioManager::PlaySound(a, 1.2f);
  AudioManager::PlaySound(b, 0.8f);
  auto& played = recorder().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_FLOAT_EQ(played[0].settings.pitch, 1);
  EXPECT_FLOAT_EQ(played[1].settings.pitch, 1.2f);
  // The effect player's pitch is shared: the first sound, still playing, goes to 0.8 too.
  EXPECT_FLOAT_EQ(LiveVoice("A")->settings.pitch, 0.8f);
  EXPECT_FLOAT_EQ(LiveVoice("B")->settings.pitch, 0.8f);
  EXPECT_FLOAT_EQ(AudioManager::soundSource()->pitch(), 0.8f);
}

TEST_F(AudioManagerTest, PlaySoundWithoutAClipChangesNothing) {
  Make(0);
  AudioManager::PlaySound(Effect(), 1.1f);
  AudioManager::PlaySound(nullptr, 0.5f);
  EXPECT_EQ(recorder().played().size(), 1u);
  EXPECT_FLOAT_EQ(AudioManager::soundSource()->pitch(), 1.1f);
}

TEST_F(AudioManagerTest, WithoutAnAudioManagerEveryCallIsHarmless) {
  AudioManager::PlaySound(Effect());
  AudioManager::PlayMusic(1);
  AudioManager::PlayRandom(0, 3);
  AudioManager::SetMusicVolume(10);
  EXPECT_TRUE(recorder().played().empty());
  EXPECT_EQ(AudioManager::MusicVolume(), 10);
}

TEST_F(AudioManagerTest, MissingTrackIsLoggedAndPlaysSilence) {
  auto manager = Make(0);
  manager->musics = {"Music/Missing"};
  AudioManager::PlayMusic(0);
  RunFrames(5);
  EXPECT_TRUE(log_.Contains("Audio clip not found: Music/Missing", LogLevel::Error));
  ASSERT_TRUE(Music());
  EXPECT_FALSE(Music()->clip()->loaded());
}

TEST_F(AudioManagerTest, PlayRandomNeverRepeatsTheLastPick) {
  Make(4);
  std::set<std::string> seen;
  std::string previous;
  for (int i = 0; i < 60; ++i) {
    AudioManager::PlayRandom(0, 3);
    std::string now = MusicClip();
    ASSERT_NE(now, previous) << "call " << i;
    EXPECT_EQ("Music/Track" +
                  std::to_string(runtime().prefs().GetInt("AudioManager.lastRandomIndex", -1)),
              now);
    seen.insert(now);
    previous = now;
  }
  EXPECT_EQ(seen.size(), 4u);  // every track of the range comes up
}

// The same seed makes the second run's first draw the first run's pick; only the stored
// index can make it differ.
TEST_F(AudioManagerTest, PlayRandomDoesNotRepeatAcrossARestart) {
  for (uint32_t seed : {1u, 7u, 12345u, 99u, 2024u}) {
    RuntimeOptions o = DefaultOptions();
    o.seed = seed;
    Start(o);
    UseRecorder();
    runtime().prefs().DeleteAll();
    Make(4);
    AudioManager::PlayRandom(0, 3);
    std::string first = MusicClip();

    Start(o);
    UseRecorder();
    Make(4);
    AudioManager::PlayRandom(0, 3);
    EXPECT_NE(MusicClip(), first) << "seed " << seed;
  }
}

TEST_F(AudioManagerTest, PlayRandomClampsTheRangeIntoTheTracks) {
  Make(3);
  for (int i = 0; i < 20; ++i) {
    AudioManager::PlayRandom(-5, 10);
    int last = runtime().prefs().GetInt("AudioManager.lastRandomIndex", -1);
    ASSERT_GE(last, 0);
    ASSERT_LE(last, 2);
  }
  AudioManager::PlayRandom(7, 9);
  EXPECT_EQ(MusicClip(), "Music/Track2");
}

TEST_F(AudioManagerTest, PlayRandomOverOnlyTheLastPickedTrackPlaysItAgain) {
  runtime().prefs().SetInt("AudioManager.lastRandomIndex", 1);
  Make(3);
  AudioManager::PlayRandom(1, 1, 0.4f);
  EXPECT_EQ(MusicClip(), "Music/Track1");
  EXPECT_EQ(runtime().prefs().GetInt("AudioManager.lastRandomIndex", -1), 1);
  EXPECT_FLOAT_EQ(AudioManager::currentSource().initVolume, 0.4f);
}

TEST_F(AudioManagerTest, PlayRandomDefaultsToAQuietFadeIn) {
  Make(2);
  AudioManager::PlayRandom(0, 1);
  FadeIn();
  EXPECT_FLOAT_EQ(Music()->volume(), 0.1f);  // 0.2 × 100 × 0.005
}

}  // namespace
}  // namespace ss::test
