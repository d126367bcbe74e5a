// Deleting the duplicate references of one cell of 20,000 references over
// 200 base objects, 10 % of them placed on top of another reference of
// their base. BM_DeleteAllDuplicates is the cell's command (each search
// looks at its base's references only); BM_SearchWholeArrayPerReference
// searches the whole array from every reference, as a plain walk of
// DeleteDuplicatesOf does; BM_OneWalk is one walk over the same array.
// The ratios *_ms / walk_ms compare both searches with a single walk.

#include <benchmark/benchmark.h>

#include <vector>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kReferences = 20000;
constexpr uint32_t kBases = 200;
constexpr uint32_t kDuplicateEvery = 10;

struct DuplicatesWorld {
  QRNObjectCELL* m_cell = nullptr;
  std::vector<QRNObjectREFR*> m_references;

  DuplicatesWorld() {
    InitMessageHandler(true, false, true, true, nullptr);
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    std::vector<QRNObjectSTAT*> bases;
    for (uint32_t b = 0; b < kBases; ++b) {
      auto* base = new QRNObjectSTAT();
      base->SetFormID(0x800 + b, false);
      handler->AddForm(base);
      bases.push_back(base);
    }
    m_cell = handler->NewInteriorCell("BenchDuplicates");
    uint32_t formID = 0x10000;
    for (uint32_t r = 0; r < kReferences; ++r) {
      auto* reference = new QRNObjectREFR();
      reference->SetFormID(formID++, false);
      // Every tenth reference lies on the one before it, with the same base.
      const bool duplicate = r % kDuplicateEvery == kDuplicateEvery - 1;
      const uint32_t slot = duplicate ? r - 1 : r;
      reference->SetBaseObject(bases[slot % kBases]);
      reference->SetPosition({float(slot % 150) * 100.0f, float(slot / 150) * 100.0f, 0.0f});
      m_cell->AddReference(reference);
      m_references.push_back(reference);
    }
  }
  void Undelete() {
    for (QRNObjectREFR* reference : m_references) reference->SetFlags(reference->GetFlags() & ~QRNForm::kFlagDeleted);
  }
};

DuplicatesWorld& World() {
  static DuplicatesWorld* world = new DuplicatesWorld();
  return *world;
}

void BM_OneWalk(benchmark::State& state) {
  DuplicatesWorld& world = World();
  for (auto _ : state) {
    uint32_t live = 0;
    for (uint32_t i = world.m_cell->GetReferenceCount(); i-- > 0;) {
      const QRNObjectREFR* reference = world.m_cell->GetReferenceAt(i);
      live += reference != nullptr && !reference->IsDeleted() && reference->GetBaseObject() != nullptr ? 1u : 0u;
    }
    benchmark::DoNotOptimize(live);
  }
}
BENCHMARK(BM_OneWalk)->Unit(benchmark::kMillisecond);

void BM_DeleteAllDuplicates(benchmark::State& state) {
  DuplicatesWorld& world = World();
  for (auto _ : state) {
    state.PauseTiming();
    world.Undelete();
    state.ResumeTiming();
    benchmark::DoNotOptimize(world.m_cell->DeleteAllDuplicates());
  }
}
BENCHMARK(BM_DeleteAllDuplicates)->Unit(benchmark::kMillisecond);

void BM_SearchWholeArrayPerReference(benchmark::State& state) {
  DuplicatesWorld& world = World();
  for (auto _ : state) {
    state.PauseTiming();
    world.Undelete();
    state.ResumeTiming();
    uint32_t deleted = 0;
    for (uint32_t i = world.m_cell->GetReferenceCount(); i-- > 0;) {
      QRNObjectREFR* reference = world.m_cell->GetReferenceAt(i);
      if (reference != nullptr && !reference->IsDeleted()) deleted += world.m_cell->DeleteDuplicatesOf(reference);
    }
    benchmark::DoNotOptimize(deleted);
  }
}
BENCHMARK(BM_SearchWholeArrayPerReference)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
