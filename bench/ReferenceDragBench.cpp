// One drag step of the reference edit module over 1,000 selected references
// of an interior (each with a scene node as its 3D): the step adds the mouse
// delta to the move and places every reference, its 3D following. The
// baseline sets the same positions directly on the references and their
// nodes. The steps go back and forth so that every one moves.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"

namespace {

// Times moving a block of selected references through the edit module and, for comparison, through
// plain setter calls. Each row builds its own DragScene, so both start from equal positions, nodes
// and selection. The scene opens the move in its constructor, and the TranslateSelection calls of
// the module row then add to that move. Both rows swing between two places that differ by (3, 2,
// 0), so positions do not drift however many iterations the library picks.
constexpr int kDragReferences = 1000;

struct DragScene {
  std::unique_ptr<VLTRenderWindow> window;
  std::unique_ptr<VLTRenderWindowReferenceEditModule> module;
  // Plain pointers, used for the direct writes and for dropping the nodes at the end. The entry of
  // starts at the same index is that reference's first position.
  std::vector<QRNObjectREFR*> references;
  std::vector<NiPoint3> starts;

  DragScene() {
    InitMessageHandler(true, false, true, true, nullptr);
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    QRNObjectCELL* cell = handler->NewInteriorCell("DragHall");
    auto* crate = new QRNBoundObject(kFormTypeSTAT);
    crate->SetFormID(0x9000, false);
    handler->AddForm(crate);
    window = std::make_unique<VLTRenderWindow>();
    VLTRenderWindowSelection& selection = window->GetSelection();
    // Automatic bounds updates stay off while the references go in, so the bounds are worked out
    // once after the loop and not on each of 1,000 additions.
    selection.SetAutoUpdateBounds(false);
    for (int i = 0; i < kDragReferences; ++i) {
      auto* reference = new QRNObjectREFR();
      // The crate has ID 0x9000, so the references run from 0x9001 to 0x93E8 and no two forms made
      // here share an ID.
      reference->SetFormID(0x9001 + static_cast<uint32_t>(i), false);
      reference->SetBaseObject(crate);
      const NiPoint3 position(static_cast<float>(i % 40) * 100.0f, static_cast<float>(i / 40) * 100.0f, 0.0f);
      reference->SetPosition({position.x, position.y, position.z});
      cell->AddReference(reference);
      NiPointer<QXFadeNode> node = new QXFadeNode();
      node->SetOwner(reference);
      node->SetTranslate(position);
      node->Update(0.0f);
      reference->Store3D(node);
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      selection.Add(handle);
      references.push_back(reference);
      starts.push_back(position);
    }
    selection.SetAutoUpdateBounds(true);
    selection.RecomputeBounds();
    module = std::make_unique<VLTRenderWindowReferenceEditModule>(window.get());
    module->OnMoveBegin(1);
  }
  // The module goes first because it was made from the raw window pointer. The references drop
  // their nodes while their pointers are still good, before the handler's data is cleared.
  ~DragScene() {
    module.reset();
    window->ClearSelectionGroup();
    for (QRNObjectREFR* reference : references) reference->Store3D(nullptr);
    window.reset();
    QRNDataHandler::GetSingleton()->ClearData();
    QRNDataHandler::Destroy();
  }
};

void BM_ReferenceModuleDragStep(benchmark::State& state) {
  DragScene scene;
  float sign = 1.0f;
  for (auto _ : state) {
    scene.module->TranslateSelection(NiPoint3(3.0f * sign, 2.0f * sign, 0.0f));
    sign = -sign;
  }
  state.SetItemsProcessed(state.iterations() * kDragReferences);
}
BENCHMARK(BM_ReferenceModuleDragStep)->Unit(benchmark::kMicrosecond);

void BM_SetPositionsDirectly(benchmark::State& state) {
  DragScene scene;
  float offset = 3.0f;
  for (auto _ : state) {
    for (size_t i = 0; i < scene.references.size(); ++i) {
      // With offset 3 the y part is 3 * 2 / 3 = 2, the same (3, 2, 0) that the module row moves
      // by; with offset 0 the reference is back at its start.
      const NiPoint3 target = scene.starts[i] + NiPoint3(offset, offset * 2.0f / 3.0f, 0.0f);
      QRNObjectREFR* reference = scene.references[i];
      reference->SetPosition({target.x, target.y, target.z});
      if (NiAVObject* node = reference->Get3D()) {
        node->SetTranslate(target);
        node->Update(0.0f);
      }
    }
    offset = offset > 0.0f ? 0.0f : 3.0f;
  }
  state.SetItemsProcessed(state.iterations() * kDragReferences);
}
BENCHMARK(BM_SetPositionsDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace
