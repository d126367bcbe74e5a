#pragma once
// A loaded interior cell (3D built, attached) and the main shadow scene node
// for one test; the references left in the cell are removed and released at
// the end.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"

// Takes every reference out of the cell and releases it.
inline void ReleaseReferences(QRNObjectCELL& cell) {
  for (uint32_t i = cell.GetReferenceCount(); i > 0; --i) {
    QRNObjectREFR* reference = cell.GetReferenceAt(i - 1);
    cell.RemoveReference(reference);
    QRNObjectREFR::Release(reference);
  }
}

// A placed water's 3D: a fade node over one water surface (a triangle shape
// with a water shader property); the surface is the node's first child.
inline QXFadeNode* MakeWaterModel() {
  auto* root = new QXFadeNode();
  NiPointer<NiTriShape> surface = new NiTriShape();
  surface->SetName("LoadedCellWaterSurface");
  surface->SetShaderProperty(new QXWaterShaderProperty());
  root->AttachChild(surface);
  return root;
}
inline NiAVObject* WaterSurfaceOf(NiAVObject* root) {
  NiNode* node = root != nullptr ? root->IsNode() : nullptr;
  return node != nullptr && node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
}

struct LoadedCell {
  QRNObjectCELL cell;
  LoadedCell() {
    ShadowSceneNode::CreateMain();
    cell.SetInterior(true);
    cell.Create3D();
    cell.SetLoadState(QRNObjectCELL::kLoadStateAttached);
  }
  ~LoadedCell() {
    ReleaseReferences(cell);
    ShadowSceneNode::DestroyMain();
  }
  LoadedCell(const LoadedCell&) = delete;
  LoadedCell& operator=(const LoadedCell&) = delete;
  // A reference of base with a fade node as its 3D (over a water surface for
  // a base with a water type), added to the cell.
  QRNObjectREFR* Place(QRNForm* base, QRNForm* emittanceSource = nullptr) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    if (emittanceSource != nullptr) reference->GetExtraDataList().SetEmittanceSource(emittanceSource);
    reference->Set3D(base != nullptr && base->HasWaterType() ? MakeWaterModel() : new QXFadeNode(), false);
    cell.AddReference(reference);
    return reference;
  }
};

// The main shadow scene node and the exterior physics world of start-up for one test.
struct ExteriorPhysicsScope {
  ExteriorPhysicsScope() {
    ShadowSceneNode::CreateMain();
    QRNObjectCELL::InitWorldPhysics();
  }
  ~ExteriorPhysicsScope() {
    QRNObjectCELL::ReleaseWorldPhysics();
    ShadowSceneNode::DestroyMain();
  }
  ExteriorPhysicsScope(const ExteriorPhysicsScope&) = delete;
  ExteriorPhysicsScope& operator=(const ExteriorPhysicsScope&) = delete;
};
