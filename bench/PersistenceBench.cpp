// The minimisation of reference persistence over 100,000 persistent
// references in 100 interior cells, each reference used by the next one of
// its cell (user chains of 1,000), against one plain walk over the same
// references of the form-ID map. The version-control pass writes nothing.
// The ratio minimise_ms / walk_ms is the cost of the three passes and the
// repeated user walks in plain walks.

#include <benchmark/benchmark.h>

#include <vector>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/CheckInPassServices.h"
#include "QXMain/MessageHandler.h"

namespace {

// Builds one large world of linked references on first use and times two things over it: a
// counting walk of the form-ID map and the data handler's minimisation pass. Both benchmarks reach
// the world through World(), so they work on the same references whichever runs first. The
// minimising benchmark installs two stub services before its loop and uninstalls them after it,
// and marks every reference persistent again, off the clock, before each pass.
constexpr uint32_t kCells = 100;
constexpr uint32_t kReferencesPerCell = 1000;

// A pass that accepts everything and writes nothing.
class NullPass : public CheckInPassServices {
 public:
  bool AcquireCheckInLockWithRetry() override { return true; }
  void ReleaseCheckInLock() override {}
  // The result is only a non-null token made from this object's own address. The object behind it
  // is a NullPass, so it must not be read as a QRNVersionControl; the stubs here that receive it
  // leave the parameter unread.
  QRNVersionControl* BeginPass(QRNFile*) override { return reinterpret_cast<QRNVersionControl*>(this); }
  void EndPass(QRNVersionControl*) override {}
  bool UpdateWorldSpaceOffsets(QRNVersionControl*, QRNWorldSpace*) override { return true; }
  bool RebuildSideFiles(QRNVersionControl*, QRNFile*) override { return true; }
  void ClearCheckOutArray(QRNFile*) override {}
};

// Answers each query with a constant and stores nothing, so a value passed to a Set method is not
// seen by the matching Get.
class NullVersionControl : public QRNVersionControlServices {
 public:
  uint8_t GetCurrentUser() const override { return 1; }
  const char* GetUserName(uint32_t) const override { return "bench"; }
  uint32_t GetDateStamp() const override { return 0; }
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile, bool* opened) override {
    // The failure is told twice, by the flag and by the null result; the flag is optional, so its
    // pointer is tested first.
    if (opened != nullptr) *opened = false;
    return nullptr;
  }
  void CloseSideFile(QRNBitArrayFile*) override {}
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  uint8_t GetVersionEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetVersionEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  bool GetIDEntry(QRNBitArrayFile*, uint32_t) override { return false; }
  void SetIDEntry(QRNBitArrayFile*, uint32_t, bool) override {}
  QRNFile* GetPassFile(QRNVersionControl*, uint32_t) override { return nullptr; }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return true; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm*) override { return true; }
  QRNFile* GetCheckInMasterFile() const override { return nullptr; }
};

struct PersistenceWorld {
  // Plain pointers for marking the references again; this struct does not delete them.
  std::vector<QRNObjectREFR*> m_references;
  QRNFile m_master{"Bench.qdm", "Data\\"};

  PersistenceWorld() {
    InitMessageHandler(true, false, true, true, nullptr);
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    // The handler receives the address of a member, so this struct must stay in place for as long
    // as the handler uses the file.
    handler->AddLoadedFile(&m_master);
    auto* base = new QRNObjectSTAT();
    base->SetFormID(0x800, false);
    handler->AddForm(base);
    // The references take consecutive IDs from 0x1000 to 0x1969F (100,000 of them), clear of the
    // base object at 0x800.
    uint32_t formID = 0x1000;
    for (uint32_t c = 0; c < kCells; ++c) {
      QRNObjectCELL* cell = handler->NewInteriorCell(("BenchCell" + std::to_string(c)).c_str());
      // Reset for each cell, so no user link crosses from one cell to the next.
      QRNObjectREFR* previous = nullptr;
      for (uint32_t r = 0; r < kReferencesPerCell; ++r) {
        auto* reference = new QRNObjectREFR();
        reference->SetFormID(formID++, false);
        reference->SetBaseObject(base);
        reference->SetPosition({float(r), float(c), 0.0f});
        cell->AddReference(reference);
        // The link runs from the earlier reference to the later one: reference 4 has reference 5
        // as its user. The first of a cell has no predecessor, which leaves 999 links per cell.
        if (previous != nullptr) previous->AddFormUser(reference);
        previous = reference;
        m_references.push_back(reference);
      }
    }
  }
  ~PersistenceWorld() {
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->ClearLoadedFiles();
    handler->ClearData();
    QRNDataHandler::Destroy();
    VLTDefaultObjectManager::DestroySingleton();
  }
  void MakeAllPersistent() {
    for (QRNObjectREFR* reference : m_references) reference->SetPersistent(true);
  }
};

PersistenceWorld& World() {
  // Built by the first caller and never deleted, so its teardown does not run at program exit,
  // where it would depend on the order in which other statics are destroyed.
  static PersistenceWorld* world = new PersistenceWorld();
  return *world;
}

void BM_PlainWalkOverTheReferences(benchmark::State& state) {
  // Called for its effect alone: the world is built before the timed loop starts.
  World();
  for (auto _ : state) {
    uint32_t persistent = 0;
    ForEachFormInFormIDMap([&persistent](QRNForm* form) {
      // Forms that are not references give null here; they are still walked but not counted.
      if (QRNObjectREFR* reference = form->AsReference()) persistent += reference->IsPersistent() ? 1u : 0u;
    });
    benchmark::DoNotOptimize(persistent);
  }
}
BENCHMARK(BM_PlainWalkOverTheReferences)->Unit(benchmark::kMillisecond);

void BM_MinimizeRefPersistence(benchmark::State& state) {
  PersistenceWorld& world = World();
  NullPass pass;
  NullVersionControl versionControl;
  // Both stubs are locals and are installed by address, so they have to be uninstalled before this
  // function returns.
  CheckInPassServices::Install(&pass);
  QRNVersionControlServices::Install(&versionControl);
  IncrementMessageBoxSuppressCount();
  for (auto _ : state) {
    state.PauseTiming();
    // The pass can clear the persistence it finds unneeded, so each iteration has to start from
    // the same all-persistent state. The clock is stopped meanwhile, as this loop touches all
    // 100,000 references.
    world.MakeAllPersistent();
    state.ResumeTiming();
    benchmark::DoNotOptimize(QRNDataHandler::GetSingleton()->MinimizeRefPersistence());
  }
  DecrementMessageBoxSuppressCount();
  QRNVersionControlServices::Install(nullptr);
  CheckInPassServices::Install(nullptr);
}
BENCHMARK(BM_MinimizeRefPersistence)->Unit(benchmark::kMillisecond);

}  // namespace
