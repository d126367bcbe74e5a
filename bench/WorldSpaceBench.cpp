// Loading and saving a worldspace through the data handler, side by side
// with the least work for the same file:
//   (a) LoadFiles of a generated plugin holding one worldspace of 64 x 64
//       exterior cells in their block and sub-block groups, each cell with
//       200 references in its children group (819,200 references), against
//       walking every record and sub-record of the same file with the data
//       file reader alone;
//   (b) Save of the loaded worldspace back into the plugin, against copying the file.
// TARNWICK_BENCH_WORLD_SIDE sets another side (e.g. 16 for a quick run),
// TARNWICK_BENCH_WORLD_REFS another count of references per cell.
// The data lives in a temporary folder, removed at exit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "bench/BenchFileLayout.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/MessageHandler.h"

namespace {

uint32_t FromEnvironment(const char* name, uint32_t fallback) {
  const char* text = std::getenv(name);
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? uint32_t(value) : fallback;
}

void PutFloat(std::string& out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  PutU32(out, bits);
}
void PutChunk(std::string& out, const char* signature, const std::string& data) {
  out.append(signature, 4);
  PutU16(out, uint16_t(data.size()));
  out += data;
}
void PutRecord(std::string& out, const char* signature, uint32_t flags, uint32_t id, const std::string& data) {
  out.append(signature, 4);
  PutU32(out, uint32_t(data.size()));
  PutU32(out, flags);
  PutU32(out, id);
  PutU32(out, 0);
  PutU16(out, 40);
  PutU16(out, 0);
  out += data;
}
std::string Group(uint32_t type, uint32_t label, const std::string& contents) {
  std::string out = "GRUP";
  PutU32(out, uint32_t(contents.size() + 24));
  PutU32(out, label);
  PutU32(out, type);
  PutU32(out, 0);
  PutU16(out, 0);
  PutU16(out, 0);
  return out + contents;
}

struct BenchData {
  std::filesystem::path m_root;
  std::filesystem::path m_file;
  uint64_t m_fileSize = 0;
  uint32_t m_side = 0;
  uint32_t m_referencesPerCell = 0;
  uint32_t m_records = 0;

  BenchData() {
    m_root = std::filesystem::temp_directory_path() /
             ("tarnwick-worldspace-bench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "Data");
    m_file = m_root / "Data" / "World.qdp";
    m_side = FromEnvironment("TARNWICK_BENCH_WORLD_SIDE", 64);
    m_referencesPerCell = FromEnvironment("TARNWICK_BENCH_WORLD_REFS", 200);
    Generate();
    m_fileSize = std::filesystem::file_size(m_file);
  }
  ~BenchData() {
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }

  void Generate() {
    uint32_t nextID = 0x800;
    uint32_t count = 0;
    std::string statics;
    {
      std::string data;
      PutChunk(data, "EDID", std::string("Rock", 5));
      PutRecord(statics, "STAT", 0, nextID++, data);
      ++count;
    }
    const uint32_t rock = 0x800;
    const uint32_t worldID = nextID++;
    // Cells by block and sub-block, as the groups want them.
    std::map<uint32_t, std::map<uint32_t, std::string>> blocks;
    for (uint32_t gx = 0; gx < m_side; ++gx) {
      for (uint32_t gy = 0; gy < m_side; ++gy) {
        const int32_t x = int32_t(gx) - int32_t(m_side / 2);
        const int32_t y = int32_t(gy) - int32_t(m_side / 2);
        const uint32_t cellID = nextID++;
        std::string cell;
        {
          std::string data;
          std::string flags;
          PutU16(flags, 2);
          PutChunk(data, "DATA", flags);
          std::string grid;
          PutU32(grid, uint32_t(x));
          PutU32(grid, uint32_t(y));
          PutU32(grid, 0);
          PutChunk(data, "XCLC", grid);
          PutRecord(cell, "CELL", 0, cellID, data);
          ++count;
        }
        std::string references;
        for (uint32_t i = 0; i < m_referencesPerCell; ++i) {
          std::string data;
          std::string name;
          PutU32(name, rock);
          PutChunk(data, "NAME", name);
          std::string placement;
          PutFloat(placement, float(x) * 4096.0f + float(i % 16) * 250.0f + 10.0f);
          PutFloat(placement, float(y) * 4096.0f + float(i / 16) * 250.0f + 10.0f);
          PutFloat(placement, float(i));
          PutFloat(placement, 0.0f);
          PutFloat(placement, 0.0f);
          PutFloat(placement, float(i % 6));
          PutChunk(data, "DATA", placement);
          PutRecord(references, "REFR", 0, nextID++, data);
          ++count;
        }
        cell += Group(6, cellID, Group(9, cellID, references));
        count += 2;
        blocks[QRNGroupChain::ExteriorBlockLabel(x, y, 5)][QRNGroupChain::ExteriorBlockLabel(x, y, 3)] += cell;
      }
    }
    std::string world;
    {
      std::string data;
      PutChunk(data, "EDID", std::string("BenchWorld", 11));
      PutRecord(world, "WRLD", 0, worldID, data);
      ++count;
    }
    std::string children;
    for (const auto& [block, subBlocks] : blocks) {
      std::string inside;
      for (const auto& [subBlock, cells] : subBlocks) {
        inside += Group(5, subBlock, cells);
        ++count;
      }
      children += Group(4, block, inside);
      ++count;
    }
    world += Group(1, worldID, children);
    count += 1;
    uint32_t statLabel = 0;
    std::memcpy(&statLabel, "STAT", 4);
    uint32_t worldLabel = 0;
    std::memcpy(&worldLabel, "WRLD", 4);
    const std::string body = Group(0, statLabel, statics) + Group(0, worldLabel, world);
    count += 2;

    std::string chunks = "HEDR";
    PutU16(chunks, 12);
    PutU32(chunks, QRNFile::kHeaderVersionBits);
    PutU32(chunks, count);
    PutU32(chunks, nextID);
    chunks += "INTV";
    PutU16(chunks, 4);
    PutU32(chunks, 1);
    std::string header;
    PutRecord(header, "QRN4", 0, 0, chunks);
    std::ofstream out(m_file, std::ios::binary);
    out.write(header.data(), std::streamsize(header.size()));
    out.write(body.data(), std::streamsize(body.size()));
    m_records = count;
  }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

// The working folder is the bench root, the data handler exists, messages are silent.
struct HandlerScope {
  HandlerScope() {
    InitMessageHandler(true, false, true, true, nullptr);
    SetCurrentDirectoryA(Data().m_root.c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    // The start-up registrations the load needs: the cell, worldspace and reference factories.
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    QRNDataHandler::Create();
  }
};

HandlerScope& Handler() {
  static HandlerScope scope;
  return scope;
}

void ReportSizes(benchmark::State& state) {
  state.counters["file_MB"] = double(Data().m_fileSize) / 1048576.0;
  state.counters["cells"] = double(Data().m_side) * double(Data().m_side);
  state.counters["references"] = double(Data().m_side) * double(Data().m_side) * double(Data().m_referencesPerCell);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().m_fileSize));
}

// (a) the data handler's load of the worldspace, its cells and references.
void BM_LoadWorldSpace(benchmark::State& state) {
  Data();
  Handler();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  for (auto _ : state) {
    state.PauseTiming();
    handler->ClearData();
    handler->BuildFileList("Data\\");
    QRNFile* file = handler->LookupFileByName("World.qdp");
    file->SetSelected(true);
    file->SetActive(true);
    state.ResumeTiming();
    if (!handler->LoadFiles(false)) state.SkipWithError("LoadFiles failed");
  }
  auto* world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(0x801));
  if (world == nullptr || world->GetCellCount() != Data().m_side * Data().m_side) state.SkipWithError("cells missing");
  ReportSizes(state);
}

// (a) baseline: the reader alone steps to every record and over each of its sub-records.
void BM_ReaderWalk(benchmark::State& state) {
  BenchData& data = Data();
  Handler();
  for (auto _ : state) {
    QRNFile file("World.qdp", "Data\\");
    if (!file.OpenForRead()) {
      state.SkipWithError("open failed");
      break;
    }
    uint64_t chunks = 0;
    uint64_t records = 0;
    while (file.ReadNextRecord()) {
      ++records;
      for (uint32_t code = file.GetChunkType(); code != 0; file.NextChunk(), code = file.GetChunkType()) ++chunks;
    }
    state.counters["records_walked"] = double(records);
    file.CloseQRN();
    benchmark::DoNotOptimize(chunks);
  }
  (void)data;
  ReportSizes(state);
}

// (b) the data handler's save of the loaded worldspace.
void BM_SaveWorldSpace(benchmark::State& state) {
  Handler();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler->GetActiveFile() == nullptr) {
    state.SkipWithError("run BM_LoadWorldSpace first");
    return;
  }
  for (auto _ : state) {
    if (!handler->Save(nullptr)) state.SkipWithError("Save failed");
  }
  ReportSizes(state);
  state.counters["saved_MB"] = double(std::filesystem::file_size(Data().m_file)) / 1048576.0;
}

// (b) baseline: copying the file.
void BM_CopyWorldFile(benchmark::State& state) {
  const std::filesystem::path copy = Data().m_root / "copy.qdp";
  for (auto _ : state) {
    std::filesystem::copy_file(Data().m_file, copy, std::filesystem::copy_options::overwrite_existing);
  }
  ReportSizes(state);
}

}  // namespace

BENCHMARK(BM_LoadWorldSpace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ReaderWalk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveWorldSpace)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyWorldFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
