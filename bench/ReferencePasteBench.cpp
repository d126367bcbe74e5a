// Pasting 500 copied references into a loaded exterior with the reference
// edit module (names, cells, persistence, links among the copies, selection)
// against making the same copies with CreateCopy alone. Each pass adds 500
// references, so the passes are few and fixed.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

// Measures what the module's paste costs on top of bare reference copying. PasteScene puts the
// sources into one exterior cell, selects them, copies them once and clears the selection, so the
// loop of the module row only has to call Paste. The other row's loop leaves the module alone and
// calls CreateCopy on the same sources. Teardown runs from the module out to the data handler, the
// reverse of the set-up.
constexpr int kPastedReferences = 500;
// Pasted references stay in the world between passes, so the eighth pass begins with the 500
// sources and 7 * 500 = 3,500 copies already there.
constexpr int kPastePasses = 8;
// The sources share one editor ID, so every copy is named on from the last.
constexpr bool kNamedSources = true;

struct PasteScene {
  std::unique_ptr<VLTRenderWindow> window;
  std::unique_ptr<VLTRenderWindowReferenceEditModule> module;
  std::vector<QRNObjectREFR*> sources;

  PasteScene() {
    InitMessageHandler(true, false, true, true, nullptr);
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    auto* worldSpace = new QRNWorldSpace();
    worldSpace->SetEditorID("PasteWorld");
    handler->AddForm(worldSpace);
    QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
    world->SetWorldFrozen(true);
    world->SetWorldSpace(worldSpace, true);
    const float centre[2] = {2048.0f, 2048.0f};
    world->SetExteriorCentre(centre, false);
    auto* rock = new QRNBoundObject(kFormTypeSTAT);
    rock->SetFormID(0x9000, false);
    handler->AddForm(rock);
    window = std::make_unique<VLTRenderWindow>();
    QRNObjectCELL* cell = handler->GetCellFromCellCoord(0, 0, worldSpace, true);
    VLTRenderWindowSelection& selection = window->GetSelection();
    selection.SetAutoUpdateBounds(false);
    for (int i = 0; i < kPastedReferences; ++i) {
      auto* reference = new QRNObjectREFR();
      reference->SetFormID(0x9001 + static_cast<uint32_t>(i), false);
      reference->SetBaseObject(rock);
      if (kNamedSources) reference->SetEditorID("PastedRock");
      // Rows of 25, 150 units apart: reference 26 lands at (150, 150) and the last one, 499, at
      // (3600, 2850).
      reference->SetPosition({static_cast<float>(i % 25) * 150.0f, static_cast<float>(i / 25) * 150.0f, 0.0f});
      cell->AddReference(reference);
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      selection.AddReference(handle, false);
      sources.push_back(reference);
    }
    module = std::make_unique<VLTRenderWindowReferenceEditModule>(window.get());
    // Copy works from the window's selection, so it has to run after the loop above and before the
    // selection is cleared.
    module->Copy();
    window->ClearSelectionGroup();
  }
  ~PasteScene() {
    module.reset();
    window->ClearSelectionGroup();
    window.reset();
    // This comes before the handler's data is cleared, because the world was given a world space
    // that the handler holds as a form.
    QRN::Destroy();
    QRNDataHandler::GetSingleton()->ClearData();
    QRNDataHandler::Destroy();
  }
};

void BM_PasteFiveHundredReferences(benchmark::State& state) {
  PasteScene scene;
  for (auto _ : state) {
    scene.module->Paste(true);
    state.PauseTiming();
    // Clearing is left out of the timing, and it keeps the copies of one pass from still being
    // selected in the next.
    scene.window->ClearSelectionGroup();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPastedReferences);
}
BENCHMARK(BM_PasteFiveHundredReferences)->Unit(benchmark::kMillisecond)->Iterations(kPastePasses);

void BM_CreateCopyAlone(benchmark::State& state) {
  PasteScene scene;
  // Holds the copies until the loop is over, so that the row times making them and storing the
  // pointers but not releasing them.
  std::vector<QRNObjectREFR*> copies;
  for (auto _ : state) {
    for (QRNObjectREFR* source : scene.sources) copies.push_back(source->CreateCopy(nullptr));
  }
  for (QRNObjectREFR* copy : copies) QRNObjectREFR::Release(copy);
  state.SetItemsProcessed(state.iterations() * kPastedReferences);
}
BENCHMARK(BM_CreateCopyAlone)->Unit(benchmark::kMillisecond)->Iterations(kPastePasses);

}  // namespace
