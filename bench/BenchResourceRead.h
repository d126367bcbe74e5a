#pragma once
// Reads files through the resource system, as the benchmarks' plain-read
// baselines do: every name (after prefix) opened, read to its end in 64 KiB
// blocks and closed, once per benchmark iteration.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QXResource/QXResourceSystem.h"

inline void ReadThroughResourceSystem(benchmark::State& state, const std::vector<std::string>& names, uint64_t expected,
                                      const char* prefix) {
  std::vector<char> buffer(1 << 16);
  std::string name;
  for (auto _ : state) {
    uint64_t total = 0;
    for (const std::string& archived : names) {
      name = prefix;
      name += archived;
      QXResource::StreamPtr stream;
      if (QXResource::OpenStream(name.c_str(), stream, 0) != QXResource::kResultSuccess ||
          stream->Open(QXResource::StreamBase::kBuffered) != QXResource::kResultSuccess) {
        state.SkipWithError("open failed");
        return;
      }
      uint64_t got = 0;
      do {
        stream->DoRead(buffer.data(), buffer.size(), &got);
        total += got;
      } while (got > 0);
      stream->Close();
    }
    benchmark::DoNotOptimize(total);
    if (total != expected) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * expected));
}
