// The editor's display of a water reference's current (see QRNObjectREFR.h).
//
// A current is a list of flow actions over regions in the water's horizontal
// plane, in physics units. Each action is shown at the middle of its region
// (a uniform action at the reference itself), where it acts with full
// strength, by an arrow of one second of its flow in world units. A flow
// relative to its region (across, away, up) has no direction at the middle:
// its three lanes are drawn along the world axes. A half circle, the kind
// whose region has an extent of its own, also gets a wire box of its radius.
// UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXDebugGeometry.h"

namespace {

constexpr const char* kWaterCurrentGeometryName = "WaterCurrentGeometryNode";

// The middle of the action's region in world units; a uniform action's is the reference's position.
QRNPoint3 WaterCurrentActionCentre(const QXCurrentAction& action, const QRNPoint3& position) {
  const QXCurrentVector& region = action.region;
  switch (action.GetType()) {
    case QXCurrentAction::CIRCLE:
      return {PhysicsGlue::ToWorld(region.x), PhysicsGlue::ToWorld(region.y), position.z};
    case QXCurrentAction::SEGMENT: {
      const QXCurrentVector& end = action.GetRegionEnd();
      return {PhysicsGlue::ToWorld((region.x + end.x) * 0.5f), PhysicsGlue::ToWorld((region.y + end.y) * 0.5f),
              position.z};
    }
    case QXCurrentAction::HALF_CIRCLE:
      return {PhysicsGlue::ToWorld(region.x), PhysicsGlue::ToWorld(region.y), PhysicsGlue::ToWorld(region.z)};
    default:
      return position;
  }
}

}  // namespace

void QRNObjectREFR::DrawWaterCurrentGeometry(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, kWaterCurrentGeometryName);
  const QXCurrent* current = show ? m_extraData->GetOrCreateWaterCurrent(false, 0) : nullptr;
  if (current != nullptr && current->GetActionCount() > 0) {
    auto* node = new NiNode();
    node->SetName(kWaterCurrentGeometryName);
    const NiColorA tail(1.0f, 1.0f, 1.0f, 1.0f), head(0.0f, 0.6f, 1.0f, 1.0f), extent(1.0f, 1.0f, 0.0f, 1.0f);
    const float scale = GetScale() != 0.0f ? GetScale() : 1.0f;
    for (const QXCurrentAction* action = current->GetFirstAction(); action != nullptr;
         action = current->GetNextAction(action)) {
      const QRNPoint3 centre = WaterCurrentActionCentre(*action, GetPosition());
      const QRNPoint3 tip{centre.x + PhysicsGlue::ToWorld(action->flow.x), centre.y + PhysicsGlue::ToWorld(action->flow.y),
                          centre.z + PhysicsGlue::ToWorld(action->flow.z)};
      const NiPoint3 start = WorldPointInReferenceFrame(*this, centre);
      node->AttachChild(CreateArrowGeometry(start, tail, WorldPointInReferenceFrame(*this, tip), head, true), true);
      if (action->GetType() == QXCurrentAction::HALF_CIRCLE) {
        const float size = 2.0f * PhysicsGlue::ToWorld(action->GetRegionEnd().w) / scale;
        NiLines* box = CreateWireBoxGeometry(size, size, size, extent, true);
        box->SetTranslate(start);
        node->AttachChild(box, true);
      }
    }
    root->AttachChild(node, true);
  }
  root->Update(0.0f);
}
