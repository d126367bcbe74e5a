// Reading every file of a 200 MB archive of 10,000 entries through the
// resource system, against plain reads (fopen/fread, like cat) of the same
// bytes from loose files, and the loose files themselves through the resource
// system, named as on disk and in other letter case. The data is generated once in a temporary folder
// and removed at exit.

#include "BenchResourceRead.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "tools/Qxa/QxaWriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;

struct BenchData {
  std::filesystem::path m_root;
  std::vector<std::string> m_names;       // archive names: "meshes\f07\file0042.nif"
  std::vector<std::string> m_loosePaths;  // Linux paths of the loose copies
  uint64_t m_totalBytes = 0;
  std::unique_ptr<QXResource::LooseFileLocation> m_location;

  BenchData() {
    m_root = std::filesystem::temp_directory_path() / "tarnwick-archive-bench";
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root);
    Qxa::QxaWriter writer;
    std::string data;
    uint32_t state = 12345;
    for (int folder = 0; folder < kFolders; ++folder) {
      const std::string folderName = "meshes/f" + std::to_string(folder);
      std::filesystem::create_directories(m_root / "loose" / folderName);
      for (int file = 0; file < kFilesPerFolder; ++file) {
        const int index = folder * kFilesPerFolder + file;
        const size_t size = 1024 + (static_cast<size_t>(index) * 7919u) % 40000u;
        data.resize(size);
        for (size_t i = 0; i < size; ++i) {
          state = state * 1103515245u + 12345u;
          data[i] = static_cast<char>(state >> 16);
        }
        const std::string relative = folderName + "/file" + std::to_string(file) + ".nif";
        writer.AddFile(relative, data, Qxa::QxaWriter::Compression::Plain);
        const std::filesystem::path loose = m_root / "loose" / relative;
        std::ofstream(loose, std::ios::binary).write(data.data(), static_cast<std::streamsize>(size));
        m_loosePaths.push_back(loose.string());
        m_names.push_back(Qxa::QxaWriter::NormalisePath(relative));
        m_totalBytes += size;
      }
    }
    if (!writer.WriteToFile((m_root / "bench.qxa").string())) {
      std::fprintf(stderr, "could not write the archive\n");
    }
    QXResource::Initialize();
    m_location = std::make_unique<QXResource::LooseFileLocation>(m_root.string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location.get(), 0);
    QXResource::RegisterArchive("bench.qxa");
  }
  ~BenchData() {
    QXResource::GetLocationList()->RemoveLocation(m_location.get());
    QXResource::Shutdown();
    m_location.reset();
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }
};

BenchData& Data() {
  static BenchData s_data;
  return s_data;
}

void BM_LooseFilesPlainRead(benchmark::State& state) {
  BenchData& data = Data();
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    uint64_t total = 0;
    for (const std::string& path : data.m_loosePaths) {
      std::FILE* file = std::fopen(path.c_str(), "rb");
      size_t got = 0;
      while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        total += got;
      }
      std::fclose(file);
    }
    benchmark::DoNotOptimize(total);
    if (total != data.m_totalBytes) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.m_totalBytes));
}

void BM_ArchiveThroughResourceSystem(benchmark::State& state) {
  BenchData& data = Data();
  ReadThroughResourceSystem(state, data.m_names, data.m_totalBytes, "");
}

// For comparison: the loose copies opened through the resource system.
void BM_LooseFilesThroughResourceSystem(benchmark::State& state) {
  BenchData& data = Data();
  ReadThroughResourceSystem(state, data.m_names, data.m_totalBytes, "loose\\");
}

// The same with the names spelled in other letter case than on disk, as data
// made on Windows often is: every path needs the case-insensitive look-up.
void BM_LooseFilesInOtherCaseThroughResourceSystem(benchmark::State& state) {
  BenchData& data = Data();
  std::vector<std::string> upper = data.m_names;
  for (std::string& name : upper) {
    for (char& c : name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  ReadThroughResourceSystem(state, upper, data.m_totalBytes, "Loose\\");
}

}  // namespace

BENCHMARK(BM_LooseFilesPlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ArchiveThroughResourceSystem)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LooseFilesThroughResourceSystem)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LooseFilesInOtherCaseThroughResourceSystem)->Unit(benchmark::kMillisecond)->MinTime(2.0);
