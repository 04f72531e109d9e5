/*
 * Ties the sources of a Runtime to one backend, creating the system on first use and handing its
 * ownership to the Runtime. Sources add themselves when they first play and remove themselves on
 * destruction, so the raw pointers in the list stay valid. Volume and mute changes go to each
 * listed source, which recomputes its own voices.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"

namespace ss {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

AudioSystem::~AudioSystem() {
  for (AudioSource* s : sources_) s->Detach();
}

AudioSystem* AudioSystem::Find() {
  Runtime* runtime = Runtime::Current();
  return runtime ? runtime->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::Get() {
  if (AudioSystem* s = Find()) return *s;
  Runtime& runtime = Runtime::Get();
  auto backend = OpenAudioBackend(DefaultAudioBackends(runtime.options().headless));
  auto system = std::make_unique<AudioSystem>(std::move(backend));
  AudioSystem& raw = *system;
  runtime.AddSystem(std::move(system));
  return raw;
}

AudioSystem& AudioSystem::Use(std::unique_ptr<AudioBackend> backend) {
  if (AudioSystem* s = Find()) {
    // Voice handles mean something only to the backend that issued them, so they are stopped and
    // cleared before it is replaced. The sources stay registered.
    for (AudioSource* source : std::vector<AudioSource*>(s->sources_)) source->DropVoices();
    s->backend_ = std::move(backend);
    return *s;
  }
  auto system = std::make_unique<AudioSystem>(std::move(backend));
  AudioSystem& raw = *system;
  Runtime::Get().AddSystem(std::move(system));
  return raw;
}

void AudioSystem::SetListenerVolume(float volume) {
  listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
  for (AudioSource* s : sources_) s->Apply();
}

void AudioSystem::SetMuted(bool muted) {
  if (muted_ == muted) return;
  muted_ = muted;
  for (AudioSource* s : sources_) s->Apply();
}

void AudioSystem::EndFrame() {
  // Advancing first lets a voice that ends within this frame be collected in the same frame.
  backend_->Advance(Time::unscaledDeltaTime());
  for (AudioSource* s : sources_) s->Collect();
}

void AudioSystem::Add(AudioSource* source) {
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end())
    sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  std::erase(sources_, source);
}

}  // namespace ss
