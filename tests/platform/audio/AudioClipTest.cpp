/*
 * Writes sound files into a temporary assets folder, loads them through AudioClip and checks the
 * decoded samples, the caching and the log. Load takes a path below Resources, with or without an
 * extension, and gives the same clip for it as long as the Runtime lives. Start(o) replaces the
 * Runtime, which drops that cache, while decoded data is still shared for files whose bytes are
 * unchanged. A file that is missing or cannot be decoded yields a silent clip and one logged
 * error; Preload leaves that report to Load.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "TestRuntime.h"

namespace ss::test {
namespace {

// A 16-bit PCM WAV file, written byte by byte so the decoder is checked against the format
// and not against itself.
std::string Wav(const std::vector<int16_t>& samples, int channels, int rate) {
  // WAV stores its numbers with the lowest byte first. Taking them apart by shifts gives the same
  // file whatever the byte order of the machine.
  auto u32 = [](uint32_t v) {
    return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                       char(v >> 24)};
  };
  auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
  uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so it is 36 plus
  // the sample data. After the rate come the bytes per second, the bytes per frame and the bits
  // per sample; for 44100 Hz stereo that is 176400, 4 and 16.
  std::string out = "RIFF" + u32(36 + bytes) + "WAVE" + "fmt " + u32(16) + u16(1) +
                    u16(static_cast<uint16_t>(channels)) + u32(rate) + u32(rate * channels * 2) +
                    u16(static_cast<uint16_t>(channels * 2)) + u16(16) + "data" + u32(bytes);
  for (int16_t s : samples) out += u16(static_cast<uint16_t>(s));
  return out;
}

class AudioClipTest : public RuntimeTest {
 protected:
  AudioClipTest() {
    RuntimeOptions o = DefaultOptions();
    o.assetsDir = (dir_.path() / "assets").string();
    // Made before Start, and needed by WriteAsset, since opening a file for writing does not
    // create its folders.
    std::filesystem::create_directories(dir_.path() / "assets" / "Resources" / "Sounds");
    Start(o);
  }
  void WriteAsset(const std::string& path, const std::string& bytes) {
    // Binary mode keeps bytes that look like line ends unchanged. An existing file is replaced,
    // and the temporary stream closes at the end of the statement, so the bytes are written before
    // a following Load.
    std::ofstream(dir_.path() / "assets" / "Resources" / path, std::ios::binary) << bytes;
  }
};

struct WavCase {
  int channels;
  int rate;
  std::vector<int16_t> samples;
};

class WavDecoding : public AudioClipTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavDecoding, KeepsSamplesChannelsAndRate) {
  const WavCase& c = GetParam();
  WriteAsset("Sounds/Tone.wav", Wav(c.samples, c.channels, c.rate));
  auto clip = AudioClip::Load("Sounds/Tone");
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->loaded());
  EXPECT_EQ(clip->name(), "Sounds/Tone");
  EXPECT_EQ(clip->channels(), c.channels);
  EXPECT_EQ(clip->frequency(), c.rate);
  EXPECT_EQ(clip->data(), c.samples);
  // samples() counts per channel: the stereo case has 6 values and so 3 samples. The length
  // follows from that count, and the case of 8000 samples at 8000 Hz lasts 1 s.
  EXPECT_EQ(clip->samples(), static_cast<int>(c.samples.size()) / c.channels);
  EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->samples()) / c.rate);
}

// The first case includes both ends of the 16-bit range, where a conversion that scales or clips
// would show.
INSTANTIATE_TEST_SUITE_P(Cases, WavDecoding,
                         ::testing::Values(WavCase{1, 22050, {0, 1000, -1000, 32767, -32768}},
                                           WavCase{2, 44100, {1, -1, 200, -200, 30000, -30000}},
                                           WavCase{1, 8000, std::vector<int16_t>(8000, 123)}));

TEST_F(AudioClipTest, LoadsOnceAndSharesTheClip) {
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  auto a = AudioClip::Load("Sounds/Tone");
  // The extra slashes are dropped before the lookup, so both spellings share one cache entry.
  auto b = AudioClip::Load("/Sounds//Tone");
  EXPECT_EQ(a, b);
}

TEST_F(AudioClipTest, AnExtensionPicksThatFile) {
  WriteAsset("Sounds/Tone.wav", Wav({5, 6}, 1, 8000));
  // A broken neighbour of the same base name: if the extension were ignored and this file picked,
  // loaded() would be false.
  WriteAsset("Sounds/Tone.ogg", "not an ogg file");
  EXPECT_TRUE(AudioClip::Load("Sounds/Tone.wav")->loaded());
}

TEST_F(AudioClipTest, EmptyPathIsNoClip) {
  EXPECT_EQ(AudioClip::Load(""), nullptr);
  // An empty path means that no sound is wanted, so unlike a missing file it gives null and logs
  // nothing.
  EXPECT_TRUE(log_.lines().empty());
}

TEST_F(AudioClipTest, MissingFileIsLoggedOnceAndStandsInAsSilence) {
  auto clip = AudioClip::Load("Sounds/Nothing");
  auto again = AudioClip::Load("Sounds/Nothing");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->loaded());
  EXPECT_GT(clip->samples(), 0);
  for (int16_t s : clip->data()) ASSERT_EQ(s, 0);
  EXPECT_EQ(again, clip);
  EXPECT_EQ(log_.Count("Audio clip not found: Sounds/Nothing"), 1);
}

TEST_F(AudioClipTest, PathLeavingTheResourcesIsNotFound) {
  auto clip = AudioClip::Load("../Sounds/Tone.wav");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->loaded());
  EXPECT_TRUE(log_.Contains("Audio clip not found: ../Sounds/Tone.wav", LogLevel::Error));
}

class DamagedFile : public AudioClipTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(DamagedFile, IsLoggedAndStandsInAsSilence) {
  WriteAsset("Sounds/Bad.wav", GetParam());
  auto clip = AudioClip::Load("Sounds/Bad");
  ASSERT_TRUE(clip);
  EXPECT_FALSE(clip->loaded());
  EXPECT_TRUE(log_.Contains("Audio clip could not be loaded: Sounds/Bad", LogLevel::Error));
}

std::string Truncated() {
  std::string w = Wav(std::vector<int16_t>(100, 7), 1, 8000);
  // The cut falls inside the format chunk, whose 16 bytes start at offset 20, so the file ends
  // before any sample data is announced.
  return w.substr(0, 30);
}

std::string NoData() {
  // A complete 44-byte header that announces 0 bytes of data: well formed, but with nothing to
  // play it counts as damaged.
  std::string w = Wav({}, 1, 8000);
  return w;
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(std::string(), std::string("RIFF garbage here"),
                                           std::string(4096, '\x5a'), Truncated(), NoData()));

TEST_F(AudioClipTest, ClipAddedUnderAPathWinsOverTheFile) {
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  auto mine = AudioClip::Create("Mine", {9, 9}, 1, 100);
  AudioClip::Add("Sounds/Tone", mine);
  EXPECT_EQ(AudioClip::Load("Sounds/Tone"), mine);
}

TEST_F(AudioClipTest, CachesBelongToTheirRuntime) {
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  auto first = AudioClip::Load("Sounds/Tone");
  WriteAsset("Sounds/Tone.wav", Wav({4, 5}, 1, 8000));
  // Copied out first, because Start replaces the Runtime that these options are read from.
  RuntimeOptions o = runtime().options();
  Start(o);
  EXPECT_EQ(AudioClip::Load("Sounds/Tone")->data(), (std::vector<int16_t>{4, 5}));
  // The old clip outlives its Runtime through the reference held here, and the new file contents
  // do not alter it.
  EXPECT_EQ(first->data(), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(AudioClipTest, AFileIsDecodedOncePerProcessWhileItHoldsTheSameBytes) {
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  auto first = AudioClip::Load("Sounds/Tone");
  RuntimeOptions o = runtime().options();
  Start(o);
  auto again = AudioClip::Load("Sounds/Tone");
  EXPECT_EQ(again, first) << "a fresh Runtime shares the decoded clip";
  // The same size written anew: decoded anew, whatever the file's time stamp says.
  WriteAsset("Sounds/Tone.wav", Wav({7, 8, 9}, 1, 8000));
  Start(o);
  auto changed = AudioClip::Load("Sounds/Tone");
  EXPECT_EQ(changed->data(), (std::vector<int16_t>{7, 8, 9}));
  EXPECT_EQ(first->data(), (std::vector<int16_t>{1, 2, 3}));
  // Under another name the same file is a clip of that name.
  Start(o);
  // A clip's name is the path it was asked for, so sharing the decoded file must not hand out a
  // clip that carries the other name.
  EXPECT_EQ(AudioClip::Load("Sounds/Tone.wav")->name(), "Sounds/Tone.wav");
  EXPECT_EQ(AudioClip::Load("Sounds/Tone")->name(), "Sounds/Tone");
}

TEST_F(AudioClipTest, APreloadedClipIsTheOneEveryLaterLoadGives) {
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  AudioClip::Preload("Sounds/Tone");
  // Written anew after the preload: this Runtime keeps the clip it has, as after a Load.
  WriteAsset("Sounds/Tone.wav", Wav({4, 5}, 1, 8000));
  auto clip = AudioClip::Load("Sounds/Tone");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->data(), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(AudioClip::Load("/Sounds/Tone"), clip);
  // A fresh Runtime (the next game) preloads the same decoded clip while the file is unchanged.
  WriteAsset("Sounds/Tone.wav", Wav({1, 2, 3}, 1, 8000));
  RuntimeOptions o = runtime().options();
  Start(o);
  AudioClip::Preload("Sounds/Tone");
  auto next = AudioClip::Load("Sounds/Tone");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->data(), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(AudioClipTest, PreloadLeavesMissingAndDamagedFilesForLoadToReport) {
  WriteAsset("Sounds/Bad.wav", "RIFF not a sound");
  // A missing file, a damaged one, a path that leaves the resources and an empty path: each must
  // pass without a log line.
  for (const char* path : {"Sounds/Nothing", "Sounds/Bad", "../Sounds/Bad.wav", ""})
    AudioClip::Preload(path);
  EXPECT_FALSE(log_.Contains("Audio clip")) << "a preload reports nothing";
  // The failed preload must not count as a report already made: Load still logs each of the two
  // problems, once.
  EXPECT_FALSE(AudioClip::Load("Sounds/Nothing")->loaded());
  EXPECT_FALSE(AudioClip::Load("Sounds/Bad")->loaded());
  EXPECT_EQ(log_.Count("Audio clip not found: Sounds/Nothing"), 1);
  EXPECT_EQ(log_.Count("Audio clip could not be loaded: Sounds/Bad"), 1);
}

}  // namespace
}  // namespace ss::test
