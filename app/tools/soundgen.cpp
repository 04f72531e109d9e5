// Writes the game's sound set: the sixteen effects and the music tracks, synthesised here from
// oscillators, filtered noise and envelopes, as Ogg Vorbis (22050 Hz, mono).
//
//   springshot_soundgen [OUTPUT_DIR]     default: assets/Resources/Sounds
//
// Effects go to Effects/<Name>.ogg, music to Music/<Name>.ogg. Noise comes from a fixed seed,
// so the sound is the same on every run (Vorbis streams get a fresh serial number, so the
// bytes are not). Music is rendered on a circle: a note's tail that runs past the end is added
// to the start, so a track loops without a seam.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each sound is a function that sizes a mono float buffer in seconds and mixes layers into it with
// Add, AddNoise and Bell, which sum onto what is already there. Samples past the end are dropped
// for effects and wrapped round for music. main then runs Level, FadeEnd and Write on every
// effect, in that order, while the music functions call Level themselves and get no fade. Because
// Level rescales the whole mix, the amplitudes inside one sound only set the balance between its
// layers.
constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

// A xorshift generator: each call advances the state, so the order of draws is part of the sound.
// The seed must not be zero, because a zero state stays zero and gives a constant -1.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed) {}
  // Uniform in [-1, 1).
  float operator()() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
  // Takes one draw and maps it from -1..1 onto lo..hi; a draw of 0 with limits 0.4 and 0.8 gives
  // 0.6.
  float Uniform(float lo, float hi) { return lo + (hi - lo) * ((*this)() * 0.5f + 0.5f); }
};

// Equal temperament around note 69 = 440 Hz, so 12 steps double the pitch: 81 gives 880. Fractions
// are allowed, and the detuned pad and the drooping notes rely on that.
double Midi(double note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}
// Rounds to the nearest sample: 0.004 s is 88.2 samples and becomes 88.
int Samples(double seconds) {
  return static_cast<int>(std::lround(seconds * kRate));
}

enum class Wave { Sine, Triangle, Soft, Brass };

// One period of a wave at phase p in [0, 1); band-limited enough for the pitches used here.
float WaveAt(Wave w, double p) {
  double x = 2 * kPi * p;
  switch (w) {
    case Wave::Sine:
      return static_cast<float>(std::sin(x));
    case Wave::Triangle:
      // Starts at -1, crosses 0 at p = 0.25 and peaks at p = 0.5. Since it does not start at zero,
      // the attack ramp in Add is what keeps the note's start from clicking.
      return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    case Wave::Soft:  // a rounded square: odd harmonics, falling fast
      return static_cast<float>(std::sin(x) + std::sin(3 * x) / 5 + std::sin(5 * x) / 14);
    case Wave::Brass:  // a gentle saw
      // The partials add up to more than 1 near the crest, about 1.2 at x = 0.8, so a tone's amp
      // is not a strict peak for this wave.
      return static_cast<float>(std::sin(x) + std::sin(2 * x) / 2.5 + std::sin(3 * x) / 4.5 +
                                std::sin(4 * x) / 8 + std::sin(5 * x) / 12);
  }
  return 0;
}

// Callers fill this with designated initialisers, which must follow the declaration order, so
// moving a field breaks them. A glide divides by length, so length must be above zero whenever
// freqEnd is set.
struct Tone {
  double start = 0;     // seconds
  double length = 0.2;  // seconds, not counting the release
  double freq = 440;
  double freqEnd = 0;  // 0: no glide; otherwise an exponential glide to it over the length
  float amp = 0.5f;
  Wave wave = Wave::Sine;
  double attack = 0.005;
  // Left at 0, the note holds its full level until the release.
  double decay = 0;  // > 0: exponential decay time constant over the note
  double release = 0.03;
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the frequency
};

// Adds a tone; with `wrap` the samples past the end go round to the start.
void Add(Buffer& buf, const Tone& t, bool wrap = false) {
  int first = Samples(t.start);
  // The release comes on top of the length, so a tone occupies length + release seconds of the
  // buffer.
  int total = Samples(t.length + t.release);
  double phase = 0;
  for (int i = 0; i < total; ++i) {
    double s = static_cast<double>(i) / kRate;
    double f = t.freq;
    // Equal times give equal pitch ratios: a glide from 1760 to 1320 Hz passes about 1524 Hz
    // halfway, not 1540. The min holds the final pitch through the release.
    if (t.freqEnd > 0) f = t.freq * std::pow(t.freqEnd / t.freq, std::min(s / t.length, 1.0));
    if (t.vibratoDepth > 0) f *= 1 + t.vibratoDepth * std::sin(2 * kPi * t.vibratoRate * s);
    // Phase is accumulated step by step instead of computed from f * s, so a changing frequency
    // bends the wave without jumps. Keeping only the fraction gives WaveAt its range of [0, 1).
    phase += f / kRate;
    phase -= std::floor(phase);
    double env = s < t.attack ? s / t.attack : 1.0;
    // Decay is counted from the end of the attack; during the attack the exponent is 0. With
    // attack 0.001 and decay 0.015, the level at 0.016 s is 1/e, about 0.37.
    if (t.decay > 0) env *= std::exp(-(s - std::min(s, t.attack)) / t.decay);
    // The release multiplies whatever level the decay has reached, so it starts without a step and
    // falls in a straight line to zero.
    if (s > t.length) env *= std::max(0.0, 1 - (s - t.length) / t.release);
    int at = first + i;
    // The modulo needs a non-empty buffer. Without wrap, the range test below drops the tail
    // instead.
    if (wrap) at %= static_cast<int>(buf.size());
    if (at < 0 || at >= static_cast<int>(buf.size())) continue;
    buf[at] += static_cast<float>(t.amp * env) * WaveAt(t.wave, phase);
  }
}

// A struck metal bar: inharmonic partials, the high ones dying first.
void Bell(Buffer& buf, double start, double freq, float amp, double decay, bool wrap = false) {
  // The ratios are not whole numbers, which is what makes the tone sound like metal rather than a
  // string or pipe.
  const double ratios[] = {1, 2.76, 5.40, 8.93};
  const float gains[] = {1, 0.5f, 0.25f, 0.12f};
  for (int k = 0; k < 4; ++k) {
    Tone t;
    t.start = start;
    t.freq = freq * ratios[k];
    t.amp = amp * gains[k];
    t.attack = 0.002;
    // With decay 0.18 the four partials get time constants of 0.18, 0.09, 0.06 and 0.045 s.
    t.decay = decay / (1 + k);
    // After four time constants the slowest partial is down to about 2%, so the short release has
    // little left to remove.
    t.length = decay * 4;
    t.release = 0.02;
    Add(buf, t, wrap);
  }
}

// Unlike Tone, length here is the whole duration with no release added, and decay always applies,
// so it must be above zero. A cutoffEnd of 0 means no sweep.
struct NoiseShape {
  double start = 0, length = 0.2;
  float amp = 0.5f;
  double attack = 0.002, decay = 0.05;
  // Band-pass centre over the sound (state-variable filter), from cutoff to cutoffEnd.
  double cutoff = 2000, cutoffEnd = 0;
  double q = 0.7;  // lower is wider
  // With neither flag set the band-pass output is used; if both are set, highpass wins.
  bool highpass = false, lowpass = false;
  uint32_t seed = 1;
};

void AddNoise(Buffer& buf, const NoiseShape& n, bool wrap = false) {
  // The generator is local, so a burst depends only on its own seed. Two bursts with equal
  // settings and equal seeds are identical, which is why repeated hits are given different ones.
  Noise rnd(n.seed);
  int first = Samples(n.start), total = Samples(n.length);
  double low = 0, band = 0;
  for (int i = 0; i < total; ++i) {
    double s = static_cast<double>(i) / kRate;
    double fc = n.cutoff;
    if (n.cutoffEnd > 0) fc = n.cutoff * std::pow(n.cutoffEnd / n.cutoff, s / n.length);
    // Run twice per sample: the filter stays stable up to a quarter of the rate.
    double f = 2 * std::sin(kPi * std::min(fc, kRate / 4.0) / (2.0 * kRate));
    // Both passes get the same noise value; low and band carry the filter's memory from one sample
    // to the next, so they live outside the loop.
    double in = rnd(), high = 0;
    for (int pass = 0; pass < 2; ++pass) {
      low += f * band;
      high = in - low - band / std::clamp(n.q, 0.5, 4.0);
      band += f * high;
    }
    double out = n.highpass ? high : (n.lowpass ? low : band);
    double env = s < n.attack ? s / n.attack : std::exp(-(s - n.attack) / n.decay);
    // The ramp covers the last 10 ms, so shorter bursts are scaled from their first sample: the 6
    // ms tick in LuckySpin starts at a factor of 0.6.
    env *= std::min(1.0, (n.length - s) / 0.01);  // no click at the cut
    int at = first + i;
    if (wrap) at %= static_cast<int>(buf.size());
    if (at < 0 || at >= static_cast<int>(buf.size())) continue;
    buf[at] += static_cast<float>(n.amp * env * out);
  }
}

// Brings a sound to a common loudness (its RMS), never past the peak.
void Level(Buffer& buf, float rms, float peak) {
  double max = 0, sum = 0;
  for (float v : buf) {
    max = std::max<double>(max, std::fabs(v));
    sum += static_cast<double>(v) * v;
  }
  // Silent and empty buffers stop here, before the divisions by the RMS, the size and the maximum.
  if (max <= 0) return;
  double now = std::sqrt(sum / static_cast<double>(buf.size()));
  // The smaller gain wins, so a spiky sound can end below the target loudness. With RMS 0.1 and
  // maximum 0.5, targets 0.2 and 0.8 allow gains of 2 and 1.6; 1.6 is used and the RMS becomes
  // 0.16.
  auto gain = static_cast<float>(std::min(rms / now, peak / max));
  for (float& v : buf) v *= gain;
}

// Ends an effect without a click.
void FadeEnd(Buffer& buf) {
  int fade = std::min<int>(Samples(0.004), static_cast<int>(buf.size()));
  // Counts back from the end: the last sample is multiplied by 0, the one before by 1/88, and so
  // on. A buffer shorter than the fade is faded over its whole length.
  for (int i = 0; i < fade; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(i) / fade;
}

bool Write(const std::filesystem::path& file, const Buffer& buf, double quality) {
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 1;
  info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  SNDFILE* sf = sf_open(file.string().c_str(), SFM_WRITE, &info);
  if (!sf) {
    std::fprintf(stderr, "soundgen: cannot write %s: %s\n", file.string().c_str(),
                 sf_strerror(nullptr));
    return false;
  }
  // The encoder quality, from 0 to 1, has to be set before the first samples are written.
  sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
  sf_count_t wrote = sf_writef_float(sf, buf.data(), static_cast<sf_count_t>(buf.size()));
  sf_close(sf);
  // With one channel a frame is one sample, so a short write shows up as a count below the buffer
  // size.
  return wrote == static_cast<sf_count_t>(buf.size());
}

// The effects.

Buffer ButtonClick() {
  // Three layers: a 12 ms noise tick, a blip that falls in pitch, and a steady tone an octave
  // below the blip's start.
  Buffer b(Samples(0.09));
  AddNoise(b, {.length = 0.012,
               .amp = 0.6f,
               .attack = 0.0005,
               .decay = 0.003,
               .cutoff = 5000,
               .q = 1.5,
               .seed = 11});
  Add(b, {.length = 0.05,
          .freq = 1760,
          .freqEnd = 1320,
          .amp = 0.5f,
          .attack = 0.001,
          .decay = 0.015,
          .release = 0.02});
  Add(b,
      {.length = 0.05, .freq = 880, .amp = 0.25f, .attack = 0.001, .decay = 0.02, .release = 0.02});
  return b;
}

Buffer Start() {
  Buffer b(Samples(0.75));
  const double notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    Add(b, {.start = i * 0.09,
            .length = i == 3 ? 0.3 : 0.1,
            .freq = Midi(notes[i]),
            .amp = 0.4f,
            .wave = Wave::Triangle,
            .attack = 0.004,
            .decay = 0.25,
            .release = 0.12});
  // Lands with the fourth note, which starts at 3 * 0.09 = 0.27 s, and rings an octave above it.
  Bell(b, 0.27, Midi(96), 0.12f, 0.15);
  return b;
}

Buffer Win() {
  Buffer b(Samples(2.0));
  const double run[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i)
    Add(b, {.start = i * 0.13,
            .length = 0.11,
            .freq = Midi(run[i]),
            .amp = 0.35f,
            .wave = Wave::Brass,
            .attack = 0.015,
            .release = 0.04});
  // The chord ends at 0.4 + 1.1 + 0.4 = 1.9 s, inside the 2 s buffer; lengthening it means
  // enlarging the buffer too.
  for (double n : {72.0, 76.0, 79.0, 84.0})
    Add(b, {.start = 0.4,
            .length = 1.1,
            .freq = Midi(n),
            .amp = 0.22f,
            .wave = Wave::Brass,
            .attack = 0.03,
            .decay = 1.2,
            .release = 0.4,
            .vibratoRate = 5.5,
            .vibratoDepth = 0.006});
  Add(b, {.start = 0.4,
          .length = 1.1,
          .freq = Midi(48),
          .amp = 0.3f,
          .wave = Wave::Triangle,
          .attack = 0.02,
          .decay = 0.8,
          .release = 0.4});
  const double sparkle[] = {96, 100, 103, 108, 103, 108};
  for (int i = 0; i < 6; ++i) Bell(b, 0.45 + i * 0.09, Midi(sparkle[i]), 0.07f, 0.2);
  return b;
}

// Four notes fall by semitones. The last starts at 0.84 s and would run to 1.74 s, so the buffer
// ends during its release and FadeEnd smooths the cut.
Buffer Lose() {
  Buffer b(Samples(1.6));
  const double notes[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    Add(b, {.start = i * 0.28,
            .length = last ? 0.7 : 0.22,
            .freq = Midi(notes[i]),
            .freqEnd = last ? Midi(notes[i] - 0.6) : 0,
            .amp = 0.4f,
            .wave = Wave::Soft,
            .attack = 0.02,
            .decay = last ? 0.8 : 0.4,
            .release = last ? 0.2 : 0.05,
            .vibratoRate = last ? 6.0 : 0.0,
            .vibratoDepth = last ? 0.012 : 0});
  }
  return b;
}

Buffer Jump() {
  Buffer b(Samples(0.32));
  // The fast vibrato, 22 Hz at 5% depth, is heard as a springy wobble on the rising pitch; the
  // next tone adds a low thump at take-off.
  Add(b, {.length = 0.26,
          .freq = 170,
          .freqEnd = 540,
          .amp = 0.6f,
          .attack = 0.003,
          .decay = 0.12,
          .release = 0.05,
          .vibratoRate = 22,
          .vibratoDepth = 0.05});
  Add(b, {.length = 0.05,
          .freq = 95,
          .freqEnd = 60,
          .amp = 0.5f,
          .attack = 0.001,
          .decay = 0.03,
          .release = 0.02});
  return b;
}

Buffer Goal() {
  Buffer b(Samples(0.8));
  // The slow attack makes the noise swell until 0.12 s, and the bells follow at 0.18 and 0.26 s.
  // The rising sweep meets AddNoise's cap at about 0.39 s and stays there.
  AddNoise(b, {.length = 0.45,
               .amp = 0.9f,
               .attack = 0.12,
               .decay = 0.12,
               .cutoff = 1800,
               .cutoffEnd = 6500,
               .q = 1.2,
               .seed = 21});
  Bell(b, 0.18, Midi(88), 0.22f, 0.18);
  Bell(b, 0.26, Midi(95), 0.18f, 0.22);
  return b;
}

Buffer BallPoof() {
  Buffer b(Samples(0.45));
  // Closing the low-pass from 3000 to 250 Hz makes the burst go dull as it fades, and the tone
  // below falls with it.
  AddNoise(b, {.length = 0.42,
               .amp = 1.0f,
               .attack = 0.01,
               .decay = 0.09,
               .cutoff = 3000,
               .cutoffEnd = 250,
               .lowpass = true,
               .seed = 31});
  Add(b, {.length = 0.2,
          .freq = 420,
          .freqEnd = 110,
          .amp = 0.25f,
          .attack = 0.005,
          .decay = 0.08,
          .release = 0.05});
  return b;
}

Buffer BallHit() {
  Buffer b(Samples(0.2));
  Add(b, {.length = 0.14,
          .freq = 160,
          .freqEnd = 75,
          .amp = 0.7f,
          .attack = 0.001,
          .decay = 0.045,
          .release = 0.03});
  Add(b,
      {.length = 0.06, .freq = 310, .amp = 0.2f, .attack = 0.001, .decay = 0.02, .release = 0.02});
  AddNoise(
      b,
      {.length = 0.01, .amp = 0.5f, .attack = 0.0005, .decay = 0.002, .cutoff = 2500, .seed = 41});
  return b;
}

Buffer GlassCracking() {
  Buffer b(Samples(0.5));
  // Draws follow a fixed order per crack: noise level, ping pitch, gap to the next. Adding a draw
  // changes every later crack.
  Noise rnd(51);
  double t = 0;
  for (int i = 0; i < 12; ++i) {
    AddNoise(b, {.start = t,
                 .length = 0.012,
                 .amp = rnd.Uniform(0.4f, 0.8f),
                 .attack = 0.0003,
                 .decay = 0.002,
                 .cutoff = 4000,
                 .highpass = true,
                 .seed = static_cast<uint32_t>(100 + i)});
    Add(b, {.start = t,
            .length = 0.03,
            .freq = rnd.Uniform(3000, 6000),
            .amp = 0.15f,
            .attack = 0.0005,
            .decay = 0.012,
            .release = 0.01});
    // Gaps are 10 to 45 ms, so the twelfth crack starts at 0.495 s at the latest, just inside the
    // buffer.
    t += rnd.Uniform(0.01f, 0.045f);
  }
  return b;
}

Buffer GlassBreaking() {
  Buffer b(Samples(1.1));
  AddNoise(b, {.length = 0.6,
               .amp = 0.7f,
               .attack = 0.002,
               .decay = 0.12,
               .cutoff = 3500,
               .highpass = true,
               .seed = 61});
  Noise rnd(62);
  // Thirty small bells scattered over the first 0.6 s, the same span as the noise burst, stand for
  // the falling shards.
  for (int i = 0; i < 30; ++i)
    Bell(b, rnd.Uniform(0, 0.6f), rnd.Uniform(1800, 5200), rnd.Uniform(0.04f, 0.12f),
         rnd.Uniform(0.04f, 0.2f));
  return b;
}

Buffer Dynamite() {
  Buffer b(Samples(1.5));
  AddNoise(b, {.length = 1.45,
               .amp = 1.0f,
               .attack = 0.004,
               .decay = 0.35,
               .cutoff = 1400,
               .cutoffEnd = 120,
               .lowpass = true,
               .seed = 71});
  Add(b, {.length = 0.7,
          .freq = 60,
          .freqEnd = 32,
          .amp = 0.8f,
          .attack = 0.003,
          .decay = 0.3,
          .release = 0.2});
  // Loud samples are squeezed more than quiet ones: 0.5 becomes about 0.72 and 1.0 about 0.95. The
  // result depends on the input level, so this has to come before main calls Level.
  for (float& v : b) v = std::tanh(1.8f * v);  // a little grit
  return b;
}

Buffer MultiplyReward() {
  Buffer b(Samples(0.14));
  Add(b, {.length = 0.035,
          .freq = Midi(83),
          .amp = 0.35f,
          .wave = Wave::Soft,
          .attack = 0.001,
          .release = 0.005});
  // Starts exactly where the first note's length ends, so only that note's 5 ms release overlaps
  // it.
  Add(b, {.start = 0.035,
          .length = 0.07,
          .freq = Midi(88),
          .amp = 0.35f,
          .wave = Wave::Soft,
          .attack = 0.001,
          .decay = 0.04,
          .release = 0.02});
  return b;
}

Buffer ClaimGems() {
  Buffer b(Samples(0.75));
  const double notes[] = {88, 92, 95, 100};
  for (int i = 0; i < 4; ++i) Bell(b, i * 0.06, Midi(notes[i]), 0.25f, 0.18);
  return b;
}

Buffer LuckySpin() {
  Buffer b(Samples(0.05));
  AddNoise(b, {.length = 0.006,
               .amp = 0.6f,
               .attack = 0.0003,
               .decay = 0.0015,
               .cutoff = 4500,
               .q = 2,
               .seed = 81});
  Add(b, {.length = 0.02,
          .freq = 2600,
          .amp = 0.35f,
          .attack = 0.0005,
          .decay = 0.006,
          .release = 0.01});
  Add(b, {.length = 0.025,
          .freq = 720,
          .amp = 0.3f,
          .attack = 0.0005,
          .decay = 0.01,
          .release = 0.01});
  return b;
}

Buffer EmptyReward() {
  Buffer b(Samples(0.55));
  Add(b, {.length = 0.14,
          .freq = Midi(62),
          .amp = 0.45f,
          .wave = Wave::Triangle,
          .attack = 0.005,
          .decay = 0.12,
          .release = 0.04});
  // Starts 20 ms before the first note's release is over, then sags by half a semitone.
  Add(b, {.start = 0.16,
          .length = 0.28,
          .freq = Midi(57),
          .freqEnd = Midi(56.5),
          .amp = 0.45f,
          .wave = Wave::Triangle,
          .attack = 0.005,
          .decay = 0.2,
          .release = 0.08});
  return b;
}

Buffer OpenChest() {
  Buffer b(Samples(1.3));
  // The low wobbling tone is the creak of the lid; it fades out by 0.35 s, while the bells and the
  // noise shimmer enter at 0.3 s.
  Add(b, {.length = 0.3,
          .freq = 120,
          .freqEnd = 165,
          .amp = 0.18f,
          .wave = Wave::Brass,
          .attack = 0.03,
          .release = 0.05,
          .vibratoRate = 14,
          .vibratoDepth = 0.04});
  const double notes[] = {84, 88, 91, 96, 100, 103, 108};
  for (int i = 0; i < 7; ++i) Bell(b, 0.3 + i * 0.055, Midi(notes[i]), 0.16f, 0.25);
  AddNoise(b, {.start = 0.3,
               .length = 0.9,
               .amp = 0.12f,
               .attack = 0.2,
               .decay = 0.3,
               .cutoff = 7000,
               .highpass = true,
               .seed = 91});
  return b;
}

// The music.

struct Note {
  double midi;  // 0: rest
  int eighths;
};

// The chord list sets the track's length, so the melody should have as many bars. The first note
// of each chord feeds the bass and the others the harmony; Breeze's arpeggio needs four notes per
// chord.
struct Song {
  double bpm;
  std::vector<std::vector<int>> chords;   // per bar: chord notes, lowest first
  std::vector<std::vector<Note>> melody;  // per bar, eight eighths
};

// Like Snare and Hat, this passes wrap = true, so a hit near the end of the loop keeps its tail.
void Kick(Buffer& b, double t) {
  Add(b,
      {.start = t,
       .length = 0.12,
       .freq = 110,
       .freqEnd = 45,
       .amp = 0.55f,
       .attack = 0.001,
       .decay = 0.06,
       .release = 0.03},
      true);
}

void Snare(Buffer& b, double t, uint32_t seed) {
  AddNoise(b,
           {.start = t,
            .length = 0.16,
            .amp = 0.35f,
            .attack = 0.001,
            .decay = 0.05,
            .cutoff = 2200,
            .q = 0.6,
            .seed = seed},
           true);
  Add(b,
      {.start = t,
       .length = 0.05,
       .freq = 190,
       .amp = 0.15f,
       .attack = 0.001,
       .decay = 0.03,
       .release = 0.02},
      true);
}

void Hat(Buffer& b, double t, float amp, uint32_t seed) {
  AddNoise(b,
           {.start = t,
            .length = 0.04,
            .amp = amp,
            .attack = 0.0005,
            .decay = 0.012,
            .cutoff = 7000,
            .highpass = true,
            .seed = seed},
           true);
}

void Melody(Buffer& b, const Song& s, Wave wave, float amp, double vibrato) {
  // Half a beat in seconds: 0.25 at 120 bpm, 0.3 at 100.
  double eighth = 30.0 / s.bpm;
  for (size_t bar = 0; bar < s.melody.size(); ++bar) {
    // Each bar's start is computed afresh, so a bar whose notes do not fill eight eighths cannot
    // shift the bars after it.
    double t = bar * 8 * eighth;
    for (const Note& n : s.melody[bar]) {
      // A rest adds no tone but still moves the time on below. Notes sound for 90% of their slot,
      // which separates repeated pitches.
      if (n.midi > 0)
        Add(b,
            {.start = t,
             .length = n.eighths * eighth * 0.9,
             .freq = Midi(n.midi),
             .amp = amp,
             .wave = wave,
             .attack = 0.01,
             .decay = 0.5 + n.eighths * eighth,
             .release = 0.08,
             .vibratoRate = 5,
             .vibratoDepth = vibrato},
            true);
      t += n.eighths * eighth;
    }
  }
}

Buffer Bounce() {
  Song s{120,
         {{48, 64, 67, 72},
          {43, 62, 67, 71},
          {45, 64, 69, 72},
          {41, 65, 69, 72},
          {48, 64, 67, 72},
          {43, 62, 67, 71},
          {41, 65, 69, 72},
          {43, 62, 67, 71}},
         {{{76, 1}, {79, 1}, {0, 1}, {79, 1}, {81, 1}, {79, 2}, {76, 1}},
          {{74, 1}, {79, 1}, {0, 1}, {79, 1}, {83, 1}, {79, 2}, {74, 1}},
          {{72, 1}, {76, 1}, {0, 1}, {76, 1}, {81, 1}, {79, 1}, {76, 2}},
          {{77, 2}, {76, 1}, {74, 1}, {72, 2}, {0, 2}},
          {{76, 1}, {79, 1}, {0, 1}, {84, 1}, {83, 1}, {81, 1}, {79, 2}},
          {{79, 1}, {81, 1}, {79, 1}, {77, 1}, {76, 2}, {74, 2}},
          {{72, 1}, {74, 1}, {76, 1}, {77, 1}, {81, 2}, {79, 2}},
          {{79, 2}, {74, 1}, {71, 1}, {74, 2}, {0, 2}}}};
  double beat = 60.0 / s.bpm, bar = 4 * beat;
  // At 120 bpm a bar lasts 2 s, so eight bars make 16 s or 352800 samples. The buffer must be
  // exactly the musical length, or the wrapped tails and the loop point fall off the beat.
  Buffer b(Samples(bar * s.chords.size()));
  uint32_t seed = 1000;
  for (size_t i = 0; i < s.chords.size(); ++i) {
    double t0 = i * bar;
    const auto& c = s.chords[i];
    for (int e = 0; e < 8; ++e) {  // bass: root and octave, bouncing on eighths
      // With the octave taken off below, a chord root of 48 alternates between notes 36 and 48.
      double root = c[0] + (e % 2 ? 12 : 0);
      Add(b,
          {.start = t0 + e * beat / 2,
           .length = beat / 2 * 0.8,
           .freq = Midi(root - 12),
           .amp = 0.3f,
           .wave = Wave::Triangle,
           .attack = 0.004,
           .decay = 0.15,
           .release = 0.03},
          true);
    }
    for (int k = 0; k < 4; ++k) {  // chords on the off-beats
      for (size_t n = 1; n < c.size(); ++n)
        Add(b,
            {.start = t0 + k * beat + beat / 2,
             .length = beat * 0.3,
             .freq = Midi(c[n]),
             .amp = 0.07f,
             .wave = Wave::Soft,
             .attack = 0.003,
             .decay = 0.09,
             .release = 0.04},
            true);
      // Kick on the first and third beats, snare on the second and fourth. Each snare and hat
      // takes a fresh seed, so repeated hits are not exact copies.
      if (k % 2 == 0)
        Kick(b, t0 + k * beat);
      else
        Snare(b, t0 + k * beat, seed++);
      Hat(b, t0 + k * beat, 0.08f, seed++);
      Hat(b, t0 + k * beat + beat / 2, 0.12f, seed++);
    }
  }
  Melody(b, s, Wave::Triangle, 0.22f, 0.004);
  // Must come after every layer is mixed. The target is below the 0.2 used for effects, so the
  // music sits under them.
  Level(b, 0.16f, 0.8f);
  return b;
}

Buffer Breeze() {
  Song s{100,
         {{50, 62, 65, 69},
          {46, 62, 65, 70},
          {41, 60, 65, 69},
          {48, 60, 64, 67},
          {50, 62, 65, 69},
          {46, 62, 65, 70},
          {43, 62, 67, 70},
          {45, 61, 64, 69}},
         {{{69, 3}, {72, 1}, {74, 4}},
          {{74, 2}, {72, 2}, {70, 4}},
          {{69, 3}, {65, 1}, {69, 2}, {72, 2}},
          {{67, 6}, {0, 2}},
          {{69, 2}, {74, 2}, {76, 2}, {77, 2}},
          {{77, 3}, {76, 1}, {74, 4}},
          {{74, 2}, {70, 2}, {67, 2}, {70, 2}},
          {{69, 6}, {0, 2}}}};
  double beat = 60.0 / s.bpm, bar = 4 * beat;
  Buffer b(Samples(bar * s.chords.size()));
  uint32_t seed = 2000;
  for (size_t i = 0; i < s.chords.size(); ++i) {
    double t0 = i * bar;
    const auto& c = s.chords[i];
    Add(b,
        {.start = t0,
         .length = bar * 0.95,
         .freq = Midi(c[0] - 12),
         .amp = 0.3f,
         .attack = 0.02,
         .decay = 2.5,
         .release = 0.1},
        true);
    // The 0.4 s release overlaps the next bar's 0.4 s attack, so the chords crossfade, and the
    // last one crossfades into the first through the wrap. The pair is 0.12 of a semitone apart,
    // which at 440 Hz beats about three times a second.
    for (size_t n = 1; n < c.size(); ++n)  // a soft pad, slightly detuned pairs
      for (double detune : {-0.06, 0.06})
        Add(b,
            {.start = t0,
             .length = bar,
             .freq = Midi(c[n] + detune),
             .amp = 0.04f,
             .attack = 0.4,
             .release = 0.4},
            true);
    // Indexes into the chord, skipping the bass: the first bar plays 74, 77, 81, 77, four times
    // over.
    const int order[] = {1, 2, 3, 2};
    for (int k = 0; k < 16; ++k)  // arpeggio on sixteenths, an octave up
      Add(b,
          {.start = t0 + k * beat / 4,
           .length = beat / 4 * 0.7,
           .freq = Midi(c[order[k % 4]] + 12),
           .amp = 0.06f,
           .wave = Wave::Triangle,
           .attack = 0.002,
           .decay = 0.1,
           .release = 0.05},
          true);
    for (int k = 0; k < 8; ++k) Hat(b, t0 + k * beat / 2, k % 2 ? 0.05f : 0.03f, seed++);
    Kick(b, t0);
    // Two and a half beats in, 1.5 s at this tempo, which puts the second kick off the beat.
    Kick(b, t0 + 2.5 * beat);
  }
  Melody(b, s, Wave::Sine, 0.26f, 0.008);
  Level(b, 0.16f, 0.8f);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out = argc > 1 ? argv[1] : "assets/Resources/Sounds";
  // Both folders are made first because opening a sound file for writing does not create its
  // parent folder.
  std::filesystem::create_directories(out / "Effects");
  std::filesystem::create_directories(out / "Music");

  struct Item {
    const char* name;
    std::function<Buffer()> make;
  };
  const Item effects[] = {
      {"ButtonClick", ButtonClick},
      {"Start", Start},
      {"Win", Win},
      {"Lose", Lose},
      {"Jump", Jump},
      {"Goal", Goal},
      {"BallPoof", BallPoof},
      {"BallHit", BallHit},
      {"GlassCracking", GlassCracking},
      {"GlassBreaking", GlassBreaking},
      {"Dynamite", Dynamite},
      {"MultiplyReward", MultiplyReward},
      {"ClaimGems", ClaimGems},
      {"LuckySpin", LuckySpin},
      {"EmptyReward", EmptyReward},
      {"OpenChest", OpenChest},
  };
  const Item music[] = {{"Bounce", Bounce}, {"Breeze", Breeze}};

  // Failures are collected rather than returned at once, so one unwritable file does not stop the
  // others; the exit code still reports it.
  bool ok = true;
  for (const Item& e : effects) {
    Buffer b = e.make();
    // Level comes before the fade, so the gain is measured on the unfaded sound and the last
    // sample still ends at exactly zero.
    Level(b, 0.2f, 0.8f);
    FadeEnd(b);
    ok &= Write(out / "Effects" / (std::string(e.name) + ".ogg"), b, 0.5);
  }
  // Music is levelled already, and its end meets its start: no fade.
  for (const Item& m : music)
    ok &= Write(out / "Music" / (std::string(m.name) + ".ogg"), m.make(), 0.35);
  return ok ? 0 : 1;
}
