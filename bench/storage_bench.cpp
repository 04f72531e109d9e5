// What the store's cipher costs: Core::Encrypt of 1 MiB against a plain memcpy of the same
// buffer, timed in the same run. "vs_memcpy" is the ratio of the two times; the cipher writes a
// new buffer in one pass, so a small multiple of a copy is what it should cost.
#include <benchmark/benchmark.h>

#include "BenchRuntime.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "storage/Core.h"

namespace {

using namespace ss;
using Clock = std::chrono::steady_clock;

constexpr size_t kSize = 1 << 20;

void BM_Encrypt1MiBVsMemcpy(benchmark::State& state) {
  Log::SetStderr(false);
  bench::BenchRuntime game("storage");
  std::vector<std::uint8_t> data(kSize), copy(kSize);
  for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
  Core::Instance();  // the key is derived once, outside the timing

  double encryptSeconds = 0, memcpySeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    Bytes out = Core::Encrypt(data);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    auto t1 = Clock::now();
    std::memcpy(copy.data(), data.data(), kSize);
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    auto t2 = Clock::now();
    double e = std::chrono::duration<double>(t1 - t0).count();
    encryptSeconds += e;
    memcpySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(e);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSize);
  state.counters["vs_memcpy"] = memcpySeconds > 0 ? encryptSeconds / memcpySeconds : 0;
}
BENCHMARK(BM_Encrypt1MiBVsMemcpy)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
