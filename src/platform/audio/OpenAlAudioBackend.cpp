/*
 * Plays clips through OpenAL, giving each started voice its own OpenAL source and each clip one
 * buffer shared by its voices. OpenDevice and OpenLoopback build an Impl with a device and a
 * context, which the backend then owns. Start uploads the clip if needed and returns an id that
 * Update, Stop, IsPlaying and Time look up; an unknown id does nothing or reads as silent. An
 * ended voice keeps its source until Stop. Calls bind this backend's context first, because the
 * current context is shared by the whole process.
 */
#include "platform/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#else
// The browser's OpenAL (emscripten's, on Web Audio) has no loopback device and no alext.h: the
// names the loopback code is written with, which then finds the extension missing.
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_STEREO_SOFT 0x1501
#define ALC_FLOAT_SOFT 0x1406
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/base/Pool.h"

namespace ss {

namespace {

constexpr ALCint kLoopbackFrequency = 44100;
constexpr int kLoopbackChannels = 2;
constexpr int kRenderChunk = 1024;  // frames per alcRenderSamplesSOFT call

// OpenAL Soft picks its output drivers when it is first used in the process.
bool openAlTouched = false;

// Has to run before the first OpenAL call, since the variable is not read again afterwards. A
// value already in the environment is kept, and later calls leave it alone.
void ChooseDrivers(bool headless) {
  if (!openAlTouched && headless && !std::getenv("ALSOFT_DRIVERS"))
    setenv("ALSOFT_DRIVERS", "null", 0);
  openAlTouched = true;
}

// A pitch of -2 plays as 2, and 0 becomes 1/1024, so such a voice creeps forward instead of
// standing still.
float ClampPitch(float pitch) {
  // OpenAL plays forwards only and needs a positive pitch.
  return std::clamp(std::fabs(pitch), 1.0f / 1024, 16.0f);
}

}  // namespace

// Owns the device, the context and everything made in it. A half-built Impl can be dropped at any
// point: the destructor skips a context or device that is still null.
struct OpenAlAudioBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  std::string name;
  // Set for a loopback device only; Advance returns before using it on a playback device.
  LPALCRENDERSAMPLESSOFT render = nullptr;
  std::vector<float> scratch;
  // Frames owed to the mix but not rendered yet; between calls to Advance a fraction below one
  // remains.
  double pendingFrames = 0;
  float peak = 0;

  struct Buffer {
    std::shared_ptr<const AudioClip> clip;
    ALuint id = 0;
  };
  // Keyed by address. Each entry also holds the clip, so the address cannot pass to another clip
  // while its buffer is cached. Entries stay until the Impl is destroyed.
  std::unordered_map<const AudioClip*, Buffer> buffers;
  // A voice a sound played (a jump, a click): its entry comes from the pools.
  std::unordered_map<Voice, ALuint, std::hash<Voice>, std::equal_to<Voice>,
                     pool::Allocator<std::pair<const Voice, ALuint>>>
      sources;
  // Ids start at 1 because 0 means that no voice was started.
  Voice next = 1;
  bool warnedNoVoice = false;

  // Room for a game's clips and voices, so a sound played for the first time does not grow
  // the tables in the middle of a frame.
  Impl() {
    buffers.reserve(64);
    sources.reserve(64);
  }

  // Several Runtimes may each hold a device; calls go to this one's context.
  void Bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }

  // Returns the cached buffer or uploads the samples, and 0 on failure. Failures are not cached,
  // so the next Start of the clip tries again.
  ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end()) return it->second.id;
    ALuint id = 0;
    // OpenAL keeps an error until it is read; clearing it here stops an older one from being
    // blamed on the calls below.
    alGetError();
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto& data = clip->data();
    alBufferData(id, format, data.data(), static_cast<ALsizei>(data.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      alDeleteBuffers(1, &id);
      return 0;
    }
    buffers.emplace(clip.get(), Buffer{clip, id});
    return id;
  }

  // Gain is capped at 1, so a source at volume 1 with a one-shot scale of 1.5 is no louder than at
  // scale 1.
  void Apply(ALuint source, const VoiceSettings& s) const {
    alSourcef(source, AL_GAIN, std::clamp(s.gain, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, ClampPitch(s.pitch));
    alSourcei(source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
  }

  ~Impl() {
    if (context) {
      Bind();
      // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
      // uses. The context follows, once it is no longer current, and the device closes last.
      for (auto& [v, source] : sources) {
        alSourceStop(source);
        alDeleteSources(1, &source);
      }
      for (auto& [clip, buffer] : buffers) alDeleteBuffers(1, &buffer.id);
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }
};

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenDevice(const std::string& device,
                                                                   bool headless) {
  ChooseDrivers(headless);
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(device.empty() ? nullptr : device.c_str());
  if (!impl->device) return nullptr;
  impl->context = alcCreateContext(impl->device, nullptr);
  if (!impl->context) return nullptr;
  const ALCchar* deviceName = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
  impl->name = std::string("OpenAL: ") + (deviceName ? deviceName : "device");
  impl->Bind();
  return std::make_unique<OpenAlAudioBackend>(std::move(impl));
}

std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::OpenLoopback() {
  // The extension query below already counts as OpenAL's first use, so a later OpenDevice must not
  // try to choose drivers.
  openAlTouched = true;
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->loopback = true;
  impl->render = render;
  impl->device = open(nullptr);
  if (!impl->device) return nullptr;
  // Pairs of name and value, ended by 0. They fix the format the render call writes: interleaved
  // stereo floats, which scratch is sized for and Advance reads.
  const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                          ALC_STEREO_SOFT,
                          ALC_FORMAT_TYPE_SOFT,
                          ALC_FLOAT_SOFT,
                          ALC_FREQUENCY,
                          kLoopbackFrequency,
                          0};
  impl->context = alcCreateContext(impl->device, attrs);
  if (!impl->context) return nullptr;
  impl->name = "OpenAL loopback";
  impl->scratch.resize(static_cast<size_t>(kRenderChunk) * kLoopbackChannels);
  impl->Bind();
  return std::make_unique<OpenAlAudioBackend>(std::move(impl));
}

std::string OpenAlAudioBackend::name() const {
  return impl_->name;
}
bool OpenAlAudioBackend::loopback() const {
  return impl_->loopback;
}
float OpenAlAudioBackend::lastPeak() const {
  return impl_->peak;
}

AudioBackend::Voice OpenAlAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip,
                                              const VoiceSettings& settings) {
  // An empty clip gets no voice, and the caller sees the same 0 as for a failure.
  if (!clip || clip->samples() == 0) return 0;
  impl_->Bind();
  ALuint buffer = impl_->BufferFor(clip);
  ALuint source = 0;
  alGetError();
  if (buffer) alGenSources(1, &source);
  // Covers a failed upload as well as a failed source. The warning appears once per backend, so
  // running out of voices does not fill the log.
  if (!buffer || alGetError() != AL_NO_ERROR) {
    if (!impl_->warnedNoVoice) Log::Warning("OpenAL has no voice free for " + clip->name());
    impl_->warnedNoVoice = true;
    return 0;
  }
  // Sounds are not placed in space: relative to the listener, at its position.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  impl_->Apply(source, settings);
  alSourcePlay(source);
  Voice v = impl_->next++;
  impl_->sources.emplace(v, source);
  return v;
}

void OpenAlAudioBackend::Update(Voice voice, const VoiceSettings& settings) {
  auto it = impl_->sources.find(voice);
  if (it == impl_->sources.end()) return;
  impl_->Bind();
  impl_->Apply(it->second, settings);
}

void OpenAlAudioBackend::Stop(Voice voice) {
  auto it = impl_->sources.find(voice);
  if (it == impl_->sources.end()) return;
  impl_->Bind();
  alSourceStop(it->second);
  alDeleteSources(1, &it->second);
  impl_->sources.erase(it);
}

bool OpenAlAudioBackend::IsPlaying(Voice voice) const {
  auto it = impl_->sources.find(voice);
  if (it == impl_->sources.end()) return false;
  impl_->Bind();
  // The starting value makes a failed query read as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(it->second, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

float OpenAlAudioBackend::Time(Voice voice) const {
  auto it = impl_->sources.find(voice);
  if (it == impl_->sources.end()) return 0;
  impl_->Bind();
  ALfloat seconds = 0;
  alGetSourcef(it->second, AL_SEC_OFFSET, &seconds);
  return seconds;
}

// Renders the frames due for this step and keeps the loudest sample. At 1/144 s, 306.25 frames are
// due: 306 are rendered and 0.25 is carried over, so rounding does not make the sound drift from
// the clock. When less than one frame is due, the peak is 0.
void OpenAlAudioBackend::Advance(float seconds) {
  Impl& m = *impl_;
  if (!m.loopback) return;  // a real device plays on its own thread
  m.Bind();
  // A stalled frame is not made up for all at once.
  m.pendingFrames += std::clamp(seconds, 0.0f, 0.5f) * kLoopbackFrequency;
  float peak = 0;
  while (m.pendingFrames >= 1) {
    // The chunk limit keeps the render within scratch. 2205 frames, a step of 0.05 s, take calls
    // of 1024, 1024 and 157.
    int frames = static_cast<int>(std::min<double>(m.pendingFrames, kRenderChunk));
    m.render(m.device, m.scratch.data(), frames);
    for (int i = 0; i < frames * kLoopbackChannels; ++i)
      peak = std::max(peak, std::fabs(m.scratch[i]));
    m.pendingFrames -= frames;
  }
  m.peak = peak;
}

}  // namespace ss
