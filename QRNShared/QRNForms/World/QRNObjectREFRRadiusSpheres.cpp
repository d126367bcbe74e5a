// The radius spheres of a placed reference: translucent spheres under its 3D
// root that show its radius (ExtraRadius) and its editor test radius
// (ExtraEditorTestRadius). Each is rebuilt, not stacked, when its value
// changes. UI thread only.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QRNShared/misc/AttachEffectShaderProperties.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"

namespace {

constexpr const char* kRadiusSphereName = "RadiusSphere";
constexpr const char* kTestRadiusSphereName = "TestRadiusSphere";
constexpr uint16_t kSphereSegments = 10;
// The node flag that keeps editor-only geometry out of the game's own passes.
constexpr uint32_t kEditorGeometryFlag = 0x200000;

// Builds the blended sphere under root; false when radius leaves none.
NiNode* AttachSphere(NiNode* root, const char* name, float radius, const NiColorA& colour) {
  RemoveNamedChildren(root, name);
  if (radius <= 0.0f) return nullptr;
  NiNode* sphere = CreateSphereGeometry(radius, kSphereSegments, kSphereSegments, colour);
  sphere->SetName(name);
  auto* alpha = new NiAlphaProperty();
  alpha->SetAlphaBlending(true);
  sphere->AttachProperty(alpha);
  root->AttachChild(sphere, true);
  return sphere;
}

void FinishSphere(NiNode* sphere) {
  QXEffectShaderStep::PrepareObject(sphere);
  sphere->Update(0.0f);
  sphere->SetFlags(sphere->GetFlags() | kEditorGeometryFlag);
}

}  // namespace

void QRNObjectREFR::UpdateTestRadiusSphere() {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  NiNode* sphere = AttachSphere(root, kTestRadiusSphereName, m_extraData->GetEditorTestRadius(),
                                NiColorA(0.65f, 0.75f, 0.95f, 0.2f));
  if (sphere == nullptr) return;
  for (uint32_t i = 0; i < sphere->GetArrayCount(); ++i) {
    NiAVObject* child = sphere->GetAt(i);
    if (NiGeometry* geometry = child != nullptr ? child->IsGeometry() : nullptr) {
      QXEffectShaderStep::AssignEffectShader(geometry);
    }
  }
  FinishSphere(sphere);
}

void QRNObjectREFR::UpdateRadiusSphere() { UpdateRadiusSphereUnder(Get3D()); }

void QRNObjectREFR::UpdateRadiusSphereUnder(NiAVObject* node) {
  NiNode* root = node != nullptr ? node->IsNode() : nullptr;
  if (root == nullptr) return;
  NiNode* sphere =
      AttachSphere(root, kRadiusSphereName, m_extraData->GetRadius(), NiColorA(1.0f, 1.0f, 1.0f, 0.5f));
  if (sphere == nullptr) return;
  AttachEffectShaderProperties(sphere);
  FinishSphere(sphere);
}
