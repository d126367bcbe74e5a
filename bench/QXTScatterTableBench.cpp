// QXTScatterTable against std::unordered_map, and QXFixedString creation and
// comparison, on 1M keys.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "QXCore/QXTHashMap.h"
#include "QXSystem/QXFixedString.h"

namespace {

// Compares insertion and lookup in two hash maps, then the creation and comparison of fixed
// strings, with std::string as the yardstick for comparison. Everything derives from one
// repeatable key sequence: the maps use the keys themselves and the string benchmarks use texts
// made from them. The lookup and compare benchmarks fill their containers before the timed loop,
// while the insert and create ones build and destroy theirs inside it.
constexpr uint32_t kKeys = 1u << 20;

std::vector<uint32_t> MakeKeys() {
  std::vector<uint32_t> keys(kKeys);
  // A 32-bit xorshift generator. From a non-zero seed it never reaches 0 and repeats only after
  // 2^32 - 1 steps, so the 1,048,576 keys are distinct, non-zero and the same in every run. No
  // insert therefore meets a duplicate.
  uint32_t x = 2463534242u;
  for (uint32_t& key : keys) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    key = x;
  }
  return keys;
}

const std::vector<uint32_t>& Keys() {
  // Built once on the first call; later callers share it by reference.
  static const std::vector<uint32_t> keys = MakeKeys();
  return keys;
}

void ScatterTableInsert(benchmark::State& state) {
  for (auto _ : state) {
    QXTHashMap<uint32_t, uint32_t> table;
    for (uint32_t key : Keys()) {
      table.Insert(key, key);
    }
    benchmark::DoNotOptimize(table.GetCount());
  }
  // Lets the library report keys per second as well as time per iteration.
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void UnorderedMapInsert(benchmark::State& state) {
  for (auto _ : state) {
    std::unordered_map<uint32_t, uint32_t> map;
    for (uint32_t key : Keys()) {
      map[key] = key;
    }
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void ScatterTableLookup(benchmark::State& state) {
  QXTHashMap<uint32_t, uint32_t> table;
  for (uint32_t key : Keys()) {
    table.Insert(key, key);
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t key : Keys()) {
      // Cleared for each key, so the previous key's value cannot be added again.
      uint32_t value = 0;
      table.Lookup(key, value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void UnorderedMapLookup(benchmark::State& state) {
  std::unordered_map<uint32_t, uint32_t> map;
  for (uint32_t key : Keys()) {
    map[key] = key;
  }
  for (auto _ : state) {
    uint64_t sum = 0;
    for (uint32_t key : Keys()) {
      auto found = map.find(key);
      sum += found != map.end() ? found->second : 0;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

std::vector<std::string> MakeTexts() {
  std::vector<std::string> texts;
  texts.reserve(kKeys);
  for (uint32_t i = 0; i < kKeys; ++i) {
    // All texts share a 17-character prefix and differ only in the digits after it, so comparing
    // characters from the front finds no difference until past the prefix.
    texts.push_back("Meshes\\Bench\\Node" + std::to_string(Keys()[i]));
  }
  return texts;
}

void FixedStringCreate(benchmark::State& state) {
  static const std::vector<std::string> texts = MakeTexts();
  for (auto _ : state) {
    std::vector<QXFixedString> strings;
    // Reserving up front keeps the vector from moving strings as it grows, which would be timed
    // too.
    strings.reserve(kKeys);
    for (const std::string& text : texts) {
      strings.emplace_back(text.c_str());
    }
    benchmark::DoNotOptimize(strings.data());
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void FixedStringCompare(benchmark::State& state) {
  static const std::vector<std::string> texts = MakeTexts();
  std::vector<QXFixedString> a;
  std::vector<QXFixedString> b;
  for (const std::string& text : texts) {
    a.emplace_back(text.c_str());
    b.emplace_back(text.c_str());
  }
  for (auto _ : state) {
    uint32_t equal = 0;
    for (uint32_t i = 0; i < kKeys; ++i) {
      // The mask works as a remainder because kKeys is a power of two: i = 200,000 gives 1,400,000
      // and wraps to 351,424. Since 7 is odd, every element of b is visited once, in scattered
      // order. Only i = 0 and i = 524,288 land on their own index, so two comparisons are equal
      // and the rest differ.
      equal += a[i] == b[(i * 7) & (kKeys - 1)];
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

void StdStringCompare(benchmark::State& state) {
  static const std::vector<std::string> texts = MakeTexts();
  // A deep copy, so even equal strings lie in separate buffers and their characters have to be
  // compared.
  const std::vector<std::string> copies = texts;
  for (auto _ : state) {
    uint32_t equal = 0;
    for (uint32_t i = 0; i < kKeys; ++i) {
      equal += texts[i] == copies[(i * 7) & (kKeys - 1)];
    }
    benchmark::DoNotOptimize(equal);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}

}  // namespace

// Each time covers 1,048,576 keys, so 1 ms is about 0.95 ns per key.
BENCHMARK(ScatterTableInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(ScatterTableLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapLookup)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedStringCreate)->Unit(benchmark::kMillisecond);
BENCHMARK(FixedStringCompare)->Unit(benchmark::kMillisecond);
BENCHMARK(StdStringCompare)->Unit(benchmark::kMillisecond);
