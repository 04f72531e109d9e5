#include "platform/audio/AudioBackend.h"

#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/OpenAlAudioBackend.h"

namespace ss::test {
namespace {

class AudioBackendTest : public RuntimeTest {};

TEST_F(AudioBackendTest, FallsBackToTheRecorderWhenNoOutputOpens) {
  runtime();
  std::vector<AudioBackendOpener> none = {{"first device", [] { return nullptr; }},
                                          {"second device", [] { return nullptr; }}};
  auto backend = OpenAudioBackend(none);
  ASSERT_TRUE(backend);
  EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(backend.get()), nullptr);
  EXPECT_TRUE(log_.Contains("Audio output could not be opened: first device", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("Audio output could not be opened: second device", LogLevel::Warning));
  EXPECT_TRUE(log_.Contains("sounds are recorded, not heard", LogLevel::Warning));
}

TEST_F(AudioBackendTest, TakesTheFirstOutputThatOpens) {
  runtime();
  int tried = 0;
  std::vector<AudioBackendOpener> openers = {{"broken",
                                              [&] {
                                                ++tried;
                                                return nullptr;
                                              }},
                                             {"working",
                                              [&] {
                                                ++tried;
                                                return std::make_unique<RecordingAudioBackend>();
                                              }},
                                             {"never reached", [&] {
                                                ++tried;
                                                return nullptr;
                                              }}};
  auto backend = OpenAudioBackend(openers);
  EXPECT_EQ(tried, 2);
  EXPECT_TRUE(log_.Contains("Audio output: recording", LogLevel::Info));
}

// A headless run mixes on OpenAL's loopback device (and, where that is missing, on the default
// device, OpenAL Soft's null output without a card); either way it is OpenAL.
TEST_F(AudioBackendTest, HeadlessRunOpensAnOpenAlOutputWithoutASoundCard) {
  runtime();
  AudioSystem& audio = AudioSystem::Get();
  EXPECT_EQ(audio.backend().name().rfind("OpenAL", 0), 0u) << audio.backend().name();

  auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(ToneClip("Tone", 2));
  source->SetPitch(1.5f);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

// Without a window frames run as fast as they can, so a sound must last its length on the
// game's clock: a quarter-second sound is still heard after ten frames and over after twenty,
// however little wall time those frames take.
TEST_F(AudioBackendTest, HeadlessRunPlaysSoundsOnTheGameClock) {
  runtime();
  auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->PlayOneShot(ToneClip("Quarter", 0.25f));
  ASSERT_TRUE(source->isPlaying());
  runtime().RunFrames(10, 1.0f / 60);
  EXPECT_TRUE(source->isPlaying());
  runtime().RunFrames(10, 1.0f / 60);
  EXPECT_FALSE(source->isPlaying());
}

class LoopbackTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    // A device name that names nothing makes the default device fail, as without a card.
    ASSERT_EQ(OpenAlAudioBackend::OpenDevice("Springshot: no such device", true), nullptr);
    auto loopback = OpenAlAudioBackend::OpenLoopback();
    ASSERT_TRUE(loopback);
    backend_ = &AudioSystem::Use(std::move(loopback));
  }
  OpenAlAudioBackend* backend_ = nullptr;
};

TEST_F(LoopbackTest, MixesInStepWithTheFrameClockAtThePitchAsked) {
  EXPECT_TRUE(backend_->loopback());
  auto clip = ToneClip("Quarter", 0.25f);
  auto normal = backend_->Start(clip, {1, 1, false});
  auto fast = backend_->Start(clip, {1, 2, false});
  RunFrames(8, 0.02f);  // 0.16 s
  EXPECT_TRUE(backend_->IsPlaying(normal));
  EXPECT_FALSE(backend_->IsPlaying(fast));
  EXPECT_NEAR(backend_->Time(normal), 0.16f, 0.01f);
  RunFrames(6, 0.02f);
  EXPECT_FALSE(backend_->IsPlaying(normal));
}

TEST_F(LoopbackTest, MixesAtTheGainAsked) {
  auto clip = ToneClip("Long", 2);
  auto loud = backend_->Start(clip, {1, 1, true});
  RunFrames(3, 0.02f);
  float full = backend_->lastPeak();
  backend_->Update(loud, {0.25f, 1, true});
  RunFrames(3, 0.02f);
  float quarter = backend_->lastPeak();
  ASSERT_GT(full, 0.05f);
  EXPECT_NEAR(quarter / full, 0.25f, 0.03f);
  backend_->Stop(loud);
  RunFrames(3, 0.02f);
  EXPECT_LT(backend_->lastPeak(), 1e-4f);
}

TEST_F(LoopbackTest, LoopingVoiceKeepsPlaying) {
  auto voice = backend_->Start(ToneClip("Short", 0.1f), {1, 1, true});
  RunFrames(20, 0.02f);
  EXPECT_TRUE(backend_->IsPlaying(voice));
  EXPECT_LT(backend_->Time(voice), 0.1f);
}

}  // namespace
}  // namespace ss::test
