// Moving the world manager's grid centre across 100 cell borders of a
// generated worldspace: a line of exterior cells with 1,000 references each
// (eight shared models), the default 5 x 5 grid and its 36-cell buffer. Each
// border crossing detaches one column of five cells, loads and attaches the
// five cells that come in (5,000 references queued to the model loader,
// their models loaded and copied on the I/O worker, attached on the UI
// thread) and unloads the cells pushed out of the buffer. The time per border includes
// waiting until every queued reference has its 3D; move_ms_per_border is
// the call that crosses the border alone (it detaches the leaving column and
// leaves loading, attaching, queueing and unloading to the frames);
// cpu_ms_per_border the processor time of all threads per border (the wall
// times depend on how busy the machine is). After the move the UI thread runs
// frames as the render window does (the model loader's per-frame step and the
// I/O manager's post-processing under their budget, a millisecond apart)
// until nothing is outstanding; longest_ui_block_ms is the longest single
// UI-thread block over all borders, the move or one frame.
// TARNWICK_BENCH_REFERENCES sets another number of references per cell.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/QXPerformanceCounter.h"
#include "QXMain/IOManager.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"

namespace {

constexpr int32_t kBorders = 100;
constexpr uint32_t kModels = 8;

uint32_t ReferencesPerCell() {
  const char* text = std::getenv("TARNWICK_BENCH_REFERENCES");
  const long value = text != nullptr ? std::strtol(text, nullptr, 10) : 0;
  return value > 0 ? uint32_t(value) : 1000u;
}

// A model as the game's are: a fade node root (the reference is picked
// through it) with four child nodes.
void WriteModel(const std::filesystem::path& path, const char* name) {
  std::filesystem::create_directories(path.parent_path());
  NiNodePtr root = new QXFadeNode();
  root->SetName(name);
  for (int i = 0; i < 4; ++i) root->AttachChild(new NiNode());
  QXStream stream;
  stream.InsertObject(root);
  stream.SaveToFile(path.string().c_str());
  stream.RemoveAllObjects();
}

void BM_GridAcross100CellBorders(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-worldbench-" + std::to_string(GetCurrentProcessId()));
  std::filesystem::remove_all(folder);
  InitMessageHandler(true, false, true, true, nullptr);
  InitPerformanceFrequency();
  QXStream::RegisterBlockTypes();
  QXShaderManager::RegisterClasses();
  for (uint32_t m = 0; m < kModels; ++m) {
    char name[32];
    std::snprintf(name, sizeof(name), "Model%u.nif", m);
    WriteModel(folder / "meshes" / name, name);
  }
  WriteModel(folder / "meshes" / "Marker_Error.NIF", "Error");
  QXResource::Initialize();
  auto* location = new QXResource::LooseFileLocation(folder.string().c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  QRNModelDB::Init();
  QRNDataHandler::Create();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  world->SetPurgeTexturesOnUnload(false);

  // The worldspace: cells x = -2 .. kBorders + 2, y = -2 .. 2.
  auto* worldSpace = new QRNWorldSpace();
  worldSpace->SetEditorID("BenchWorld");
  handler->AddForm(worldSpace);
  std::vector<QRNObjectSTAT*> bases;
  for (uint32_t m = 0; m < kModels; ++m) {
    auto* base = new QRNObjectSTAT();
    char name[32];
    std::snprintf(name, sizeof(name), "Model%u.nif", m);
    base->SetModelPath(name);
    handler->AddForm(base);
    bases.push_back(base);
  }
  const uint32_t perCell = ReferencesPerCell();
  uint64_t references = 0;
  for (int32_t x = -2; x <= kBorders + 2; ++x) {
    for (int32_t y = -2; y <= 2; ++y) {
      QRNObjectCELL* cell = handler->GetCellFromCellCoord(x, y, worldSpace, true);
      for (uint32_t r = 0; r < perCell; ++r) {
        auto* reference = new QRNObjectREFR();
        reference->SetBaseObject(bases[r % kModels]);
        reference->SetPosition({x * 4096.0f + float(r % 64) * 64.0f, y * 4096.0f + float(r / 64) * 64.0f, 0.0f});
        cell->AddReference(reference);
        ++references;
      }
    }
  }
  world->SetWorldSpace(worldSpace, true);
  const float start[2] = {2048.0f, 2048.0f};
  world->SetExteriorCentre(start, false);
  IOManager::GetSingleton()->WaitForCompletion(5);

  double slowest = 0.0;
  double total = 0.0;
  double moving = 0.0;
  double longestBlock = 0.0;
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    for (int32_t border = 1; border <= kBorders; ++border) {
      const auto begin = std::chrono::steady_clock::now();
      const float position[2] = {border * 4096.0f + 2048.0f, 2048.0f};
      world->UpdateCentreFromPosition(position, false);
      const double move = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      moving += move;
      longestBlock = std::max(longestBlock, move);
      IOManager* io = IOManager::GetSingleton();
      bool drained = true;
      do {
        Sleep(1);
        const auto frame = std::chrono::steady_clock::now();
        drained = io->ProcessCompletedTasks();
        longestBlock = std::max(longestBlock, std::chrono::duration<double>(std::chrono::steady_clock::now() - frame).count());
      } while (ModelLoader::GetSingleton()->IsBusy() || !drained);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      slowest = std::max(slowest, seconds);
      total += seconds;
    }
  }
  const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  state.counters["borders"] = kBorders;
  state.counters["cpu_ms_per_border"] = cpuSeconds * 1000.0 / (double(kBorders) * double(state.iterations()));
  state.counters["refs_per_cell"] = perCell;
  state.counters["refs_total"] = double(references);
  state.counters["ms_per_border"] = total * 1000.0 / (double(kBorders) * double(state.iterations()));
  state.counters["move_ms_per_border"] = moving * 1000.0 / (double(kBorders) * double(state.iterations()));
  state.counters["slowest_border_ms"] = slowest * 1000.0;
  state.counters["longest_ui_block_ms"] = longestBlock * 1000.0;
  state.counters["models_loaded"] = QRNModelDB::GetProcessor()->GetProcessedCount();

  QRN::Destroy();
  handler->ClearData();
  QRNDataHandler::Destroy();
  VLTDefaultObjectManager::DestroySingleton();
  QRNModelDB::Shutdown();
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_GridAcross100CellBorders)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
