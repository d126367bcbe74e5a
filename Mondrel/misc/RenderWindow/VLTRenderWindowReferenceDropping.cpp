// Placing the selection vertically: dropping each reference onto what lies
// below its lowest points (F) and raising it by "fRaiseObjectDistance:General"
// (Alt+G). Only Z changes; the 3D, collision, link lines, sky posts and
// lights follow.

#include <cfloat>
#include <cmath>
#include <vector>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// A gap below this is taken as resting already.
constexpr float kDropRestingGap = 0.1f;
// Vertices within this height of the lowest one are the candidate points.
constexpr float kDropLowestBand = 1.0f;

// How far Alt+G raises the selection.
SettingT<INISettingCollection> fRaiseObjectDistance(3.0f, "fRaiseObjectDistance:General");

// The lowest world height of the visible triangle geometry under node.
void FindLowestVisibleHeight(NiAVObject* node, float& lowest) {
  if (node == nullptr || node->GetAppCulled()) return;
  if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(node)) {
    const NiGeometryData* data = geometry->GetModelData();
    const NiPoint3* vertices = data != nullptr ? data->GetVertices() : nullptr;
    for (uint32_t i = 0; vertices != nullptr && i < data->GetVertexCount(); ++i)
      lowest = std::min(lowest, (geometry->GetWorldTransform() * vertices[i]).z);
    return;
  }
  if (auto* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) FindLowestVisibleHeight(parent->GetAt(i), lowest);
  }
}

// Every world vertex (culled or not) of the triangle geometry under node
// within kDropLowestBand of lowest.
void CollectLowestVertices(NiAVObject* node, float lowest, std::vector<NiPoint3>& points) {
  if (node == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(node)) {
    const NiGeometryData* data = geometry->GetModelData();
    const NiPoint3* vertices = data != nullptr ? data->GetVertices() : nullptr;
    for (uint32_t i = 0; vertices != nullptr && i < data->GetVertexCount(); ++i) {
      const NiPoint3 point = geometry->GetWorldTransform() * vertices[i];
      if (point.z - lowest <= kDropLowestBand) points.push_back(point);
    }
    return;
  }
  if (auto* parent = NiDynamicCast<NiNode>(node)) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) CollectLowestVertices(parent->GetAt(i), lowest, points);
  }
}

bool LandHeightAt(QRN* world, const NiPoint3& point, float& height) {
  const float at[3] = {point.x, point.y, point.z};
  return world != nullptr && world->GetLandHeight(at, height);
}

// Puts the reference's 3D at its position with collision updated.
void PlaceDropped3D(QRNObjectREFR* reference) {
  NiAVObject* node = reference->Get3D();
  if (node == nullptr) return;
  const QRNPoint3& position = reference->GetPosition();
  node->SetTranslate(NiPoint3(position.x, position.y, position.z));
  SetCollisionUpdateFlagInTree(node, true);
  node->Update(0.0f);
}

// The selection's link lines and sky posts again, then the lights.
void RefreshAfterVerticalMove(VLTRenderWindow& window) {
  window.GetSelection().Visit([](QRNObjectREFR* reference) {
    reference->RedrawLinkLines(true);
    reference->ShowSkyPost(true);
  });
  // Every loaded reference's light is rebuilt after the next frame.
  window.SetFlag(VLTRenderWindow::kFlagLights, true);
}

}  // namespace

bool VLTRenderWindowReferenceEditModule::DropReferenceToGround(const QXPointerHandle<QRNObjectREFR>& handle,
                                                               VLTRenderWindow& window) {
  QXHandleRefPointer<QRNObjectREFR> held = MakeReferencePointerFromConstHandle(handle);
  QRNObjectREFR* reference = held.Get();
  if (reference == nullptr) return false;
  // 1. The body: the 3D node, or a switch node's first child.
  NiNode* body = NiDynamicCast<NiNode>(reference->Get3D());
  if (auto* switchNode = NiDynamicCast<NiSwitchNode>(body)) {
    body = switchNode->GetArrayCount() > 0 ? NiDynamicCast<NiNode>(switchNode->GetAt(0)) : nullptr;
  }
  if (body == nullptr) return false;
  // 2. The picks must not hit the sky posts.
  reference->ShowSkyPost(false);
  // 3. The candidates: the lowest points of the visible geometry.
  std::vector<NiPoint3> candidates;
  if (!reference->HasNPCBase()) {
    float lowest = FLT_MAX;
    FindLowestVisibleHeight(body, lowest);
    if (!reference->IsBaseBuiltIn(BuiltInForm::MapMarker) && lowest != FLT_MAX)
      CollectLowestVertices(body, lowest, candidates);
  }
  const QRNPoint3& position = reference->GetPosition();
  if (candidates.empty()) candidates.emplace_back(position.x, position.y, position.z);
  // 4.-5. The smallest gap of at least 0.1 to the first other thing below;
  // the land serves only where nothing is hit, and only outside.
  QRN* world = QRN::GetSingletonOrNull();
  const bool exterior = world == nullptr || world->GetCurrentInteriorCell() == nullptr;
  float best = FLT_MAX;
  for (const NiPoint3& point : candidates) {
    NiPick pick(0, 8);
    if (window.PickAlongRay(point, NiPoint3(0.0f, 0.0f, -1.0f), pick)) {
      const NiPick::Results& results = pick.GetResults();
      for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
        NiPick::Record* record = results.GetAt(i);
        if (record == nullptr || QRNObjectREFR::FindForNode(record->GetAVObject()) == reference) continue;
        const float diff = record->GetIntersection().z - point.z;
        if (std::fabs(diff) < std::fabs(best) && std::fabs(diff) >= kDropRestingGap) best = diff;
        break;
      }
    } else if (float height = 0.0f; exterior && LandHeightAt(world, point, height)) {
      const float diff = height - point.z;
      if (std::fabs(diff) < std::fabs(best)) best = diff;
    }
  }
  if (float height = 0.0f; best == FLT_MAX && exterior && LandHeightAt(world, candidates.front(), height))
    best = height - candidates.front().z;
  // 6.-7.
  bool moved = false;
  if (best != FLT_MAX) {
    reference->SetPositionZ(position.z + best);
    const QRNPoint3& now = reference->GetPosition();
    reference->SetEditorMoveData(now.x, now.y, now.z);
    PlaceDropped3D(reference);
    VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
    if (active != nullptr && active->GetInteractionState() == kDragging) active->OnObjectJoinedMove(reference->Get3D());
    reference->SetAltered(true);
    moved = true;
  }
  reference->ShowSkyPost(true);
  return moved;
}

void VLTRenderWindowReferenceEditModule::DropSelectionToGround() {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  VLTRenderWindowSelection& selection = window->GetSelection();
  selection.KeepOnlyEditable();
  if (selection.IsEmpty()) return;
  UndoStack* history = UndoStack::Get();
  if (history != nullptr) history->AddReferenceChange(kUndoReferenceTransform, selection);
  for (uint32_t value : std::vector<uint32_t>(selection.GetHandles()))
    DropReferenceToGround(QXPointerHandle<QRNObjectREFR>(value), *window);
  RefreshAfterVerticalMove(*window);
  if (history != nullptr) history->AddReferenceChange(kUndoReferenceTransform, selection);
  RefreshGizmo();
}

void VLTRenderWindowReferenceEditModule::RaiseSelection() {
  VLTRenderWindow* window = GetWindow();
  if (window == nullptr) return;
  VLTRenderWindowSelection& selection = window->GetSelection();
  selection.KeepOnlyEditable();
  if (selection.IsEmpty()) return;
  // One record, of the place before the raise.
  if (UndoStack* history = UndoStack::Get()) history->AddReferenceChange(kUndoReferenceTransform, selection);
  const float distance = fRaiseObjectDistance.GetFloat();
  selection.Visit([distance](QRNObjectREFR* reference) {
    reference->SetPositionZ(reference->GetPosition().z + distance);
    const QRNPoint3& now = reference->GetPosition();
    reference->SetEditorMoveData(now.x, now.y, now.z);
    PlaceDropped3D(reference);
    reference->SetAltered(true);
  });
  RefreshAfterVerticalMove(*window);
  RefreshGizmo();
}
