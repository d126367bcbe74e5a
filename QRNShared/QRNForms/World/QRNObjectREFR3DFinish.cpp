// The last steps of a reference's loaded 3D that hang off the node: settling
// onto the world below, the map marker's radius circle and the fade node's
// reference-fades flag (see QRNObjectREFR.h). UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXHavok/phxWorldM.h"
#include "QXShader/QXFadeNode.h"

namespace {

// How far a settling 3D may drop, in world units.
constexpr float kSettleDistance = 1000.0f;
// The circle's points lie 360 / 32 = 11.25 degrees apart.
constexpr int kCircleSegments = 32;
constexpr const char* kMapMarkerRadiusName = "MapMarkerRadius";
// The root controller flag that makes a reference's 3D fade.
constexpr uint16_t kControllerFades = 0x100;

// Looks at direct children only, not deeper in the tree. Empty slots in the child array and
// children without a name are passed over.
bool HasChildNamed(NiNode* node, const char* name) {
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    const char* childName = child != nullptr ? child->GetName().c_str() : nullptr;
    if (childName != nullptr && std::strcmp(childName, name) == 0) return true;
  }
  return false;
}

}  // namespace

// Lowers the reference's own position and its 3D by the same drop, so the two stay in step: with a
// drop of 40, a z of 100 becomes 60 in both. Without a cell or a physics world, nothing moves.
void QRNObjectREFR::Settle3D(NiAVObject* node) {
  if (node == nullptr || m_parentCell == nullptr) return;
  phxWorld* world = m_parentCell->IsInterior() ? m_parentCell->GetPhysicsWorld()
                                                : static_cast<phxWorld*>(QRNObjectCELL::GetExteriorPhysicsWorld());
  if (world == nullptr) return;
  // Load3D has only just set the node's translation and rotation; the update carries them into its
  // world transform before the drop is measured.
  node->Update(0.0f);
  const float drop = world->GetSettleDrop(node, kSettleDistance);
  if (drop <= 0.0f) return;
  m_position.z -= drop;
  NiPoint3 at = node->GetTranslate();
  at.z -= drop;
  node->SetTranslate(at);
}

// True only when a circle was added by this call, which makes Load3D leave out the radius sphere.
// A 3D that is no node, or already has a child of that name, gives false.
bool QRNObjectREFR::AttachMapMarkerRadius(NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  if (root == nullptr || HasChildNamed(root, kMapMarkerRadiusName)) return false;
  const float radius = GetRadius();
  std::vector<NiPoint3> points;
  std::vector<NiColorA> colours;
  std::vector<uint8_t> joined;
  // Runs one step past the last segment: 33 points for 32 segments, the last back at the first
  // one's place, which closes the ring. Point 8, for example, is at 90 degrees: (0, radius, 0).
  for (int i = 0; i <= kCircleSegments; ++i) {
    const float angle = 2.0f * std::numbers::pi_v<float> * float(i) / float(kCircleSegments);
    points.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
    colours.emplace_back(1.0f, 1.0f, 1.0f, 1.0f);
    // Marks a point as joined to the one after it; the last point has no successor.
    joined.push_back(i < kCircleSegments ? 1 : 0);
  }
  auto* circle = new NiLines(uint16_t(points.size()), points.data(), colours.data(), joined.data());
  circle->SetName(kMapMarkerRadiusName);
  root->AttachChild(circle, true);
  return true;
}

bool QRNObjectREFR::PassesFadeTest() const { return m_baseObject != nullptr && m_baseObject->IsFlagBit8Set(); }

// The flag is only ever set here, not cleared. The base's bit 8 is enough by itself; otherwise one
// controller on the root with the fade bit decides, and the walk stops at the first such
// controller.
void QRNObjectREFR::SetFadeFlag(NiAVObject* node) {
  auto* fade = NiDynamicCast<QXFadeNode>(node);
  if (fade == nullptr) return;
  bool fades = PassesFadeTest();
  for (NiTimeController* controller = fade->GetControllers(); controller != nullptr && !fades;
       controller = controller->GetNext()) {
    fades = (controller->GetFlags() & kControllerFades) != 0;
  }
  if (fades) fade->SetExtendedFlags(uint8_t(fade->GetExtendedFlags() | QXFadeNode::kReferenceFadesBit));
}
