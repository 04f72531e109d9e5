// What the main menu costs a frame while nobody touches it: the game's own start scene, booted
// as the executable boots it and left to settle (start-up, the menu's show animation), then
// timed frame by frame. Reported as the share of a 60 Hz frame a frame takes ("budget") and the
// heap allocations a frame makes ("allocs", counted by the bench binary; "alloc_frames" the share
// of frames that allocate at all); the frames run over
// several seconds, so anything done once a second is in them. The menu may reach no host beyond
// this machine, as with the game's --loopback-only.
//
// BM_IdleMenuFrame is the normal state: every promotion video is already in the cache (written
// into the benchmark's data folder before start-up), so the cache only checks the list every
// 15 s. BM_IdleMenuFrameFailingDownload is a menu whose videos cannot be downloaded: the cache
// tries one every 5 s; "retries" is how many tries the timed frames held and "allocs_per_retry"
// what they allocated over that count.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "BenchRace.h"
#include "BenchRuntime.h"
#include "advertising/PimCrossAds.h"
#include "advertising/PimVideoCache.h"
#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/net/WebRequest.h"

namespace {

using namespace ss;

constexpr float kFrame = 1.0f / 60;

// Puts a stand-in file for every enabled promotion video where the cache keeps it.
void CacheEveryVideo() {
  for (const auto& video : PimCrossAds::GetList()) {
    auto path = PimVideoCache::CachePath(video.url);
    if (!path) continue;
    std::filesystem::create_directories(std::filesystem::path(*path).parent_path());
    std::ofstream(*path, std::ios::binary) << "video";
  }
}

void RunMenu(benchmark::State& state, bool videosCached) {
  Log::SetStderr(false);
  // As the game's flows and tests run: no host beyond this machine, so what the menu asks of
  // the network (the cross promotion's videos) fails at once, the same on every machine.
  WebRequest::SetLoopbackOnly(true);
  bench::BenchRuntime game("menu");
  if (videosCached) CacheEveryVideo();
  game.runtime().Boot("Scenes/Start");
  game.runtime().RunFrames(600, kFrame);  // ten seconds: start-up done, the menu shown
  if (!Camera::main()) state.SkipWithError("the start scene has no main camera");
  Ref<PimVideoCache> cache = PimVideoCache::instance();
  if (!cache) state.SkipWithError("the game made no video cache");
  const int triesBefore = cache ? cache->index : 0;
  bench::FrameMeter meter(kFrame);
  for (auto _ : state) {
    meter.Step(game.runtime());
    state.SetIterationTime(meter.last());
  }
  meter.Report(state);
  const int retries = cache ? cache->index - triesBefore : 0;
  if (videosCached && retries > 0) state.SkipWithError("a cached video was downloaded again");
  if (!videosCached) {
    state.counters["retries"] = retries;
    state.counters["allocs_per_retry"] =
        retries > 0 ? meter.allocations() / static_cast<double>(retries) : 0;
  }
}

void BM_IdleMenuFrame(benchmark::State& state) {
  RunMenu(state, true);
}
BENCHMARK(BM_IdleMenuFrame)->MinTime(0.5)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_IdleMenuFrameFailingDownload(benchmark::State& state) {
  RunMenu(state, false);
}
BENCHMARK(BM_IdleMenuFrameFailingDownload)
    ->MinTime(0.5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
