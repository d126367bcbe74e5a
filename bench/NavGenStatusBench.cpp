// The generation status line's tick, called once per element of a long loop,
// against the bare clock reads it makes: 10^6 of each.
#include <benchmark/benchmark.h>

#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QXCore/QXPerformanceCounter.h"

namespace {

constexpr int kTicks = 1000000;

void TickMillionTimes(benchmark::State& state) {
  InitPerformanceFrequency();
  NavGenStatus::SetMessage("NavMeshGeneration: Finding Cover Edges");
  for (auto _ : state) {
    for (int i = 0; i < kTicks; ++i) NavGenStatus::Tick();
    benchmark::DoNotOptimize(NavGenStatus::GetDotCount());
  }
}
BENCHMARK(TickMillionTimes)->Unit(benchmark::kMillisecond);

// What a tick must at least do: one read of the clock it compares.
void ReadClockMillionTimes(benchmark::State& state) {
  InitPerformanceFrequency();
  for (auto _ : state) {
    float sum = 0.0f;
    for (int i = 0; i < kTicks; ++i) {
      sum += float(double(GetPerformanceCounter()) * double(GetPerformanceMillisecondsPerTick()) * 0.001);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(ReadClockMillionTimes)->Unit(benchmark::kMillisecond);

}  // namespace
