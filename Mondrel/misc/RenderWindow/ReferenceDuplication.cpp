#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"

#include <vector>

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QXCore/QXTHashMap.h"

uint32_t DuplicateRenderWindowSelection(VLTRenderWindow& window) {
  VLTRenderWindowSelection& selection = window.GetSelection();
  std::vector<QRNObjectREFR*> sources;
  selection.Visit([&sources](QRNObjectREFR* reference) {
    if (reference->GetParentCell() != nullptr && reference->IsEditableReference()) sources.push_back(reference);
  });
  QXTHashMap<uint32_t, uint32_t> map;
  std::vector<uint32_t> copies;
  for (QRNObjectREFR* source : sources) {
    QRNObjectREFR* copy = source->CreateCopy(nullptr);
    if (copy == nullptr) continue;
    QRNObjectCELL* cell = source->GetParentCell();
    cell->AddReference(copy);
    if (QRN* world = QRN::GetSingletonOrNull(); world != nullptr && QRNObjectCELL::IsLoaded(cell, false)) {
      world->AttachReference(copy, cell, nullptr, 0, nullptr);
    }
    QXPointerHandle<QRNObjectREFR> sourceHandle;
    QXPointerHandle<QRNObjectREFR> copyHandle;
    source->GetHandle(sourceHandle);
    copy->GetHandle(copyHandle);
    map.Insert(sourceHandle.GetValue(), copyHandle.GetValue());
    copies.push_back(copyHandle.GetValue());
  }
  if (copies.empty()) return 0;
  FixUpDuplicatedReferences(map);
  // The copies' lines are drawn once each, however many of them link to each other.
  BeginLinkLineBatch();
  for (uint32_t handle : copies) {
    QXHandleRefPointer<QRNObjectREFR> copy = MakeReferencePointerFromConstHandle(QXPointerHandle<QRNObjectREFR>(handle));
    if (copy.Get() != nullptr) copy->UpdateLinkLines(true);
  }
  EndLinkLineBatch();
  selection.Clear(false);
  for (uint32_t handle : copies) selection.AddReference(QXPointerHandle<QRNObjectREFR>(handle), false);
  // The copies are one step of the history: undo takes them away again.
  if (UndoStack* history = UndoStack::Get()) history->AddReferenceChange(kUndoReferencesCreated, selection);
  window.UpdateSceneGraph();
  return uint32_t(copies.size());
}

void InstallReferenceEditorServices() {
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_repaintCellViewReferences = &InvalidateCellViewObjectList;
  hooks.m_updateRenderWindowScene = [] {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
  };
  hooks.m_requestRenderWindowLightUpdate = [] {
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->RequestLightUpdate();
  };
}
