// Loading and saving a large data file through the data handler, side by
// side with what the machine needs at least for the same bytes:
//   (a) LoadFiles of a generated plugin of 1,000,000 records (~300 MB, every
//       third record compressed) into forms, against reading the file like
//       `cat file > /dev/null` plus inflating the same compressed records
//       with zlib alone; the peak memory of the load is reported against the
//       file size;
//   (b) Save of the loaded forms back into the plugin (backup copy,
//       temporary file, flush to disk, replace), against copying the file
//       (and against copying it and flushing the copy to disk).
// TARNWICK_BENCH_RECORDS sets another record count (e.g. 100000 for a quick run).
// The data lives in a temporary folder, removed at exit.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "bench/BenchFileLayout.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNRecordInflater.h"
#include "QRNShared/FileIO/QRNRecordCompressor.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kSignatures[] = {"KYWD", "GLOB", "MISC", "STAT"};
constexpr uint32_t kDataSize = 285;  // DATA bytes per record: ~300 bytes a record with headers and EDID

uint32_t RecordCount() {
  const char* text = std::getenv("TARNWICK_BENCH_RECORDS");
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? uint32_t(value) : 1000000u;
}

void PutHeader(std::string& out, const char* signature, uint32_t size, uint32_t flags, uint32_t id) {
  out.append(signature, 4);
  PutU32(out, size);
  PutU32(out, flags);
  PutU32(out, id);
  PutU32(out, 0);
  PutU16(out, 40);
  PutU16(out, 0);
}

// Peak resident memory of the process in bytes (VmHWM) and its reset.
uint64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}
uint64_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  }
  return 0;
}
void ResetPeakResident() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct BenchData {
  std::filesystem::path m_root;
  std::filesystem::path m_file;
  uint64_t m_fileSize = 0;
  uint32_t m_records = 0;
  std::vector<uint64_t> m_compressedOffsets;  // of each compressed record's data (after its header)
  std::vector<uint32_t> m_compressedSizes;

  BenchData() {
    m_root = std::filesystem::temp_directory_path() /
             ("tarnwick-datafile-bench-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "Data");
    m_file = m_root / "Data" / "Bench.qdp";
    m_records = RecordCount();
    Generate();
    m_fileSize = std::filesystem::file_size(m_file);
    // On the disk before anything is timed: otherwise the first save's flush
    // also writes the generated file back.
    HANDLE file = CreateFileA(m_file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) std::abort();
    CloseHandle(file);
  }
  ~BenchData() {
    std::error_code error;
    std::filesystem::remove_all(m_root, error);
  }

  void Generate() {
    std::ofstream out(m_file, std::ios::binary);
    const uint32_t types = sizeof(kSignatures) / sizeof(kSignatures[0]);
    const uint32_t groups = types;
    std::string header;
    std::string hedr;
    PutU32(hedr, QRNFile::kHeaderVersionBits);
    PutU32(hedr, m_records + groups);
    PutU32(hedr, 0x800 + m_records);
    std::string chunks = "HEDR";
    PutU16(chunks, 12);
    chunks += hedr;
    chunks += "INTV";
    PutU16(chunks, 4);
    PutU32(chunks, 1);
    PutHeader(header, "QRN4", uint32_t(chunks.size()), 0, 0);
    header += chunks;
    out.write(header.data(), std::streamsize(header.size()));
    uint64_t offset = header.size();

    static const char* kWords[] = {"iron ",   "sword ", "of ",     "the ",  "north ", "wind ", "ancient ", "shield ",
                                   "potion ", "gold ",  "silver ", "keep ", "tower ", "road ", "river ",   "stone "};
    uint32_t state = 2463534242u;
    std::vector<unsigned char> compressed(Zlib::CompressBound(400));
    uint32_t index = 0;
    for (uint32_t type = 0; type < types; ++type) {
      const uint32_t count = m_records / types + (type < m_records % types ? 1 : 0);
      std::string group;
      for (uint32_t i = 0; i < count; ++i, ++index) {
        std::string data = "EDID";
        char editorID[16];
        std::snprintf(editorID, sizeof(editorID), "B%07u", index);
        PutU16(data, uint16_t(std::strlen(editorID) + 1));
        data.append(editorID, std::strlen(editorID) + 1);
        data += "DATA";
        PutU16(data, uint16_t(kDataSize));
        std::string text;
        while (text.size() < kDataSize) {
          state ^= state << 13;
          state ^= state >> 17;
          state ^= state << 5;
          text += (state & 0x100) ? std::to_string(state % 100000) + " " : kWords[state % 16];
        }
        data.append(text, 0, kDataSize);
        const uint32_t id = 0x800 + index;
        if (index % 3 == 0) {
          size_t written = 0;
          if (!Zlib::Compress(data.data(), data.size(), compressed.data(), compressed.size(), &written, 9))
            std::abort();
          PutHeader(group, kSignatures[type], uint32_t(written + 4), QRNFile::kRecordFlagCompressed, id);
          PutU32(group, uint32_t(data.size()));
          m_compressedOffsets.push_back(offset + 24 + group.size());
          m_compressedSizes.push_back(uint32_t(written));
          group.append(reinterpret_cast<const char*>(compressed.data()), written);
        } else {
          PutHeader(group, kSignatures[type], uint32_t(data.size()), 0, id);
          group += data;
        }
      }
      std::string groupHeader = "GRUP";
      PutU32(groupHeader, uint32_t(group.size() + 24));
      uint32_t label = 0;
      std::memcpy(&label, kSignatures[type], 4);
      PutU32(groupHeader, label);
      PutU32(groupHeader, 0);
      PutU32(groupHeader, 0);
      PutU16(groupHeader, 0);
      PutU16(groupHeader, 0);
      out.write(groupHeader.data(), 24);
      out.write(group.data(), std::streamsize(group.size()));
      offset += 24 + group.size();
    }
  }
};

BenchData& Data() {
  static BenchData data;
  return data;
}

// The working folder is the bench root, the form classes' factories are
// registered as start-up registers them, the data handler exists, messages are silent.
struct HandlerScope {
  HandlerScope() {
    InitMessageHandler(true, false, true, true, nullptr);
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    SetCurrentDirectoryA(Data().m_root.c_str());
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    QRNDataHandler::Create();
  }
};

HandlerScope& Handler() {
  static HandlerScope scope;
  return scope;
}

void ReportSizes(benchmark::State& state) {
  state.counters["file_MB"] = double(Data().m_fileSize) / 1048576.0;
  state.counters["records"] = double(Data().m_records);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Data().m_fileSize));
}

// (a) the data handler's load of the plugin into forms.
void BM_LoadFilesIntoForms(benchmark::State& state) {
  Data();
  Handler();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  uint64_t peak = 0;
  uint64_t before = 0;
  uint64_t after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    handler->ClearData();
    handler->BuildFileList("Data\\");
    QRNFile* file = handler->LookupFileByName("Bench.qdp");
    file->SetSelected(true);
    file->SetActive(true);
    before = ResidentBytes();
    ResetPeakResident();
    state.ResumeTiming();
    if (!handler->LoadFiles(false)) state.SkipWithError("LoadFiles failed");
    state.PauseTiming();
    peak = PeakResidentBytes();
    after = ResidentBytes();
    state.ResumeTiming();
  }
  if (handler->GetFormCount(kFormTypeKYWD) * 4 < Data().m_records - 4) state.SkipWithError("forms missing");
  ReportSizes(state);
  state.counters["peak_MB"] = double(peak) / 1048576.0;
  state.counters["peak_growth_MB"] = double(peak - before) / 1048576.0;
  state.counters["after_MB"] = double(after) / 1048576.0;
  state.counters["peak_x_file"] = double(peak) / double(Data().m_fileSize);
}

// (a) the same load with every compressed record inflated on the reading
// thread as it is reached (no read-ahead): what the workers save.
void BM_LoadFilesIntoFormsOnOneThread(benchmark::State& state) {
  QRNRecordInflater::SetThreadCount(1);
  BM_LoadFilesIntoForms(state);
  QRNRecordInflater::SetThreadCount(0);
}

// (a) baseline: the file read like cat, plus inflating its compressed records.
void BM_CatPlusInflate(benchmark::State& state) {
  BenchData& data = Data();
  std::vector<char> blobs;  // the compressed records, gathered beforehand
  {
    std::ifstream in(data.m_file, std::ios::binary);
    for (size_t i = 0; i < data.m_compressedOffsets.size(); ++i) {
      const size_t at = blobs.size();
      blobs.resize(at + data.m_compressedSizes[i]);
      in.seekg(std::streamoff(data.m_compressedOffsets[i]));
      in.read(blobs.data() + at, data.m_compressedSizes[i]);
    }
  }
  std::vector<char> buffer(1 << 20);
  std::vector<unsigned char> inflated(4096);
  for (auto _ : state) {
    FILE* file = std::fopen(data.m_file.c_str(), "rb");
    size_t total = 0;
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0;) total += got;
    std::fclose(file);
    benchmark::DoNotOptimize(total);
    size_t at = 0;
    for (uint32_t size : data.m_compressedSizes) {
      size_t written = 0;
      if (!Zlib::Uncompress(blobs.data() + at, size, inflated.data(), inflated.size(), &written)) {
        state.SkipWithError("inflate failed");
      }
      at += size;
    }
  }
  ReportSizes(state);
}

// (b) the data handler's save of the loaded forms.
void BM_SaveForms(benchmark::State& state) {
  Handler();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler->GetActiveFile() == nullptr) {
    state.SkipWithError("run BM_LoadFilesIntoForms first");
    return;
  }
  for (auto _ : state) {
    if (!handler->Save(nullptr)) state.SkipWithError("Save failed");
  }
  ReportSizes(state);
  state.counters["saved_MB"] = double(std::filesystem::file_size(Data().m_file)) / 1048576.0;
}

// (b) the same save with every record compressed on the saving thread, for
// the gain of compressing on several threads.
void BM_SaveFormsOnOneThread(benchmark::State& state) {
  QRNRecordCompressor::SetThreadCount(1);
  BM_SaveForms(state);
  QRNRecordCompressor::SetThreadCount(0);
}

// (b) baseline: copying the file.
void BM_CopyFile(benchmark::State& state) {
  const std::filesystem::path copy = Data().m_root / "copy.qdp";
  for (auto _ : state) {
    std::filesystem::copy_file(Data().m_file, copy, std::filesystem::copy_options::overwrite_existing);
  }
  ReportSizes(state);
}

// (b) baseline with the save's durability: copying the file and flushing the copy to disk.
void BM_CopyFileAndFlush(benchmark::State& state) {
  const std::filesystem::path copy = Data().m_root / "copy.qdp";
  for (auto _ : state) {
    std::filesystem::copy_file(Data().m_file, copy, std::filesystem::copy_options::overwrite_existing);
    HANDLE file = CreateFileA(copy.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE || !FlushFileBuffers(file)) state.SkipWithError("flush failed");
    CloseHandle(file);
  }
  ReportSizes(state);
}

}  // namespace

BENCHMARK(BM_LoadFilesIntoForms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_LoadFilesIntoFormsOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CatPlusInflate)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveForms)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SaveFormsOnOneThread)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyFile)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CopyFileAndFlush)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
