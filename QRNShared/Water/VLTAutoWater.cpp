// The automatic water of cells with water (see VLTAutoWater.h).

#include "QRNShared/Water/VLTAutoWater.h"

#include <cstdio>

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"

namespace {

constexpr uint32_t kWaterContext = 36;
constexpr float kCellSize = 4096.0f;

}  // namespace

VLTAutoWater::VLTAutoWater() = default;

NiNode* VLTAutoWater::GetDefaultWaterModel() {
  if (m_modelAsked) return m_defaultWaterModel;
  MemoryContextTracker scope(kWaterContext, true, __FILE__, __LINE__);
  if (QXModelDB::GetSingleton() == nullptr) return nullptr;
  m_modelAsked = true;
  char path[QXModelDB::kMaxPath];
  std::snprintf(path, sizeof path, kModelFormat, "Meshes");
  QXModelDB::Parameters parameters;
  parameters.m_prepare = true;
  NiPointer<NiNode> model;
  if (QXModelDB::Demand(path, model, parameters) == QXResource::kResultSuccess) m_defaultWaterModel = model;
  return m_defaultWaterModel;
}

VLTAutoWater::~VLTAutoWater() { m_defaultWaterModel = nullptr; }

QRNObjectREFR* VLTAutoWater::GenerateCellWater(QRNObjectCELL* cell) {
  MemoryContextTracker scope(kWaterContext, true, __FILE__, __LINE__);
  if (cell == nullptr || (cell->GetCellFlags() & QRNObjectCELL::kCellFlagHasWater) == 0) return nullptr;
  NiNode* original = GetDefaultWaterModel();
  if (original == nullptr) return nullptr;
  NiPointer<NiObject> copy = original->CloneWithDefaultProcess();
  NiNode* model = NiDynamicCast<NiNode>(static_cast<NiObject*>(copy));
  if (model == nullptr) return nullptr;
  return BuildCellWater(cell, model);
}

QRNObjectREFR* VLTAutoWater::BuildCellWater(QRNObjectCELL* cell, NiNode* model) {
  MemoryContextTracker scope(kWaterContext, true, __FILE__, __LINE__);
  if (cell == nullptr || model == nullptr) return nullptr;
  NiPointer<NiNode> held = model;
  // Without a water type there is no activator to place (the default water
  // type is always there in the editor).
  auto* waterType = dynamic_cast<QRNWaterForm*>(cell->GetWaterType());
  QRNObjectACTI* activator = waterType != nullptr ? waterType->GetProceduralWaterActivator() : nullptr;
  if (activator == nullptr) return nullptr;
  // 1. The model's name and flag.
  char name[256];
  std::snprintf(name, sizeof name, "AutoWater: %s (%i, %i)", cell->GetFormEditorID(), cell->GetGridX(),
                cell->GetGridY());
  model->SetName(name);
  model->SetFlags(model->GetFlags() | kModelFlag);
  // 2. The reference at the cell centre and water height, of the water
  // type's procedural-water activator.
  QXPointerHandle<QRNObjectREFR> handle;
  QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() == nullptr) return nullptr;
  const NiPoint3 position(float(cell->GetGridX()) * kCellSize + kHalfCell,
                          float(cell->GetGridY()) * kCellSize + kHalfCell, cell->GetWaterHeight());
  reference->SetBaseObject(activator);
  // 3. The fade node, always drawn and fully faded in, as the reference's 3D.
  NiPointer<QXFadeNode> fade = new QXFadeNode();
  fade->SetIgnoreFade(true);
  fade->SetCurrentFade(1.0f);
  fade->SetTranslate(position);
  reference->Set3D(fade, false);
  reference->SetPosition({position.x, position.y, position.z});
  // 4. One flat cell of multibound around the node's origin, holding the model.
  auto* box = new QXMultiBoundAABB(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(kHalfCell, kHalfCell, 0.0f));
  auto* bound = new QXMultiBound();
  bound->SetShape(box);
  NiPointer<QXMultiBoundNode> boundNode = new QXMultiBoundNode();
  boundNode->SetMultiBound(bound);
  fade->AttachChild(boundNode);
  boundNode->AttachChild(model);
  // 5. World transforms and shaders.
  fade->Update(0.0f);
  QXShaderManager::PrepareObject(fade, 0, 0);
  // 6. Into the cell, never saved; its water volume (a box up to the
  // surface over the cell's land) joins the cell's physics world.
  cell->AddReference(reference.Get());
  reference->MakeTemporary();
  reference->BuildWaterCollision();
  return reference.Get();
}
