// The silent backend of autoplayed runs: it counts what played and lets voices run their
// course on the frame clock exactly as the recorder does, and it forgets ended voices.
#include "platform/audio/SilentAudioBackend.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"

namespace ss::test {
namespace {

class SilentAudioBackendTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    silent_ = &AudioSystem::Use(std::make_unique<SilentAudioBackend>());
  }
  SilentAudioBackend& silent() { return *silent_; }

 private:
  SilentAudioBackend* silent_ = nullptr;
};

TEST_F(SilentAudioBackendTest, CountsWhatPlayedBySourcesByClipAndInOrder) {
  auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(ToneClip("Sounds/Jump", 0.2f));
  source->PlayOneShot(ToneClip("Sounds/Dunk", 0.2f));
  source->PlayOneShot(ToneClip("Sounds/Jump", 0.2f));
  EXPECT_EQ(silent().lastClip(), "Sounds/Jump");
  source->SetClip(ToneClip("Music/Theme", 1));
  source->Play();

  EXPECT_EQ(silent().name(), "silent");
  EXPECT_EQ(silent().started(), 4);
  EXPECT_EQ(silent().started("Sounds/Jump"), 2);
  EXPECT_EQ(silent().started("Sounds/Dunk"), 1);
  EXPECT_EQ(silent().started("Music/Theme"), 1);
  EXPECT_EQ(silent().started("Sounds/Never"), 0);
  EXPECT_EQ(silent().lastClip(), "Music/Theme");
  EXPECT_TRUE(source->isPlaying());
}

// The same voices on the recorder and on the silent backend, frame by frame: playing or not
// and the position agree, for plain, fast, reversed, looping and restarted voices.
TEST_F(SilentAudioBackendTest, VoicesRunTheirCourseAsOnTheRecorder) {
  RecordingAudioBackend recorder;
  SilentAudioBackend& quiet = silent();
  struct Case {
    float seconds;
    VoiceSettings settings;
  };
  const Case cases[] = {{0.25f, {1, 1, false}},
                        {0.25f, {1, 2, false}},
                        {0.25f, {1, -1.5f, false}},
                        {0.1f, {0.5f, 1, true}},
                        {0.3f, {1, 0.5f, true}}};
  std::vector<std::pair<AudioBackend::Voice, AudioBackend::Voice>> voices;
  for (const Case& c : cases) {
    auto clip = ToneClip("Tone", c.seconds);
    voices.push_back({recorder.Start(clip, c.settings), quiet.Start(clip, c.settings)});
  }
  // The backends advance on the frame's real time; the audio system moves only `quiet`.
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 10) {  // a voice slowed down midway
      recorder.Update(voices[0].first, {1, 0.5f, false});
      quiet.Update(voices[0].second, {1, 0.5f, false});
    }
    RunFrames(1, 0.02f);
    recorder.Advance(0.02f);
    for (size_t i = 0; i < voices.size(); ++i) {
      SCOPED_TRACE("voice " + std::to_string(i) + ", frame " + std::to_string(frame));
      ASSERT_EQ(quiet.IsPlaying(voices[i].second), recorder.IsPlaying(voices[i].first));
      ASSERT_EQ(quiet.Time(voices[i].second), recorder.Time(voices[i].first));
    }
  }
  EXPECT_FALSE(quiet.IsPlaying(voices[1].second)) << "a fast quarter second has ended";
  EXPECT_TRUE(quiet.IsPlaying(voices[3].second)) << "a loop keeps playing";
}

TEST_F(SilentAudioBackendTest, EndedAndStoppedVoicesAreForgotten) {
  auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  for (int i = 0; i < 50; ++i) source->PlayOneShot(ToneClip("Sounds/Tick", 0.05f));
  auto loop = ToneClip("Sounds/Hum", 0.05f);
  const auto hum = silent().Start(loop, {1, 1, true});
  EXPECT_EQ(silent().live(), 51);
  RunFrames(6, 1.0f / 60);  // 0.1 s: every tick has ended and the source let go of it
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(silent().live(), 1) << "only the loop is left";
  EXPECT_TRUE(silent().IsPlaying(hum));
  silent().Stop(hum);
  EXPECT_EQ(silent().live(), 0);
  EXPECT_FALSE(silent().IsPlaying(hum));
  EXPECT_EQ(silent().Time(hum), 0.0f);
  EXPECT_EQ(silent().started(), 51) << "counts stay after the voices are gone";
}

}  // namespace
}  // namespace ss::test
