#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace {
constexpr int kMemoryContextTextureSetForm = 97;
}

NiPointer<QXShaderTextureSet> VLTTextureSet::CreateShaderTextureSet() const {
  MemoryContextTracker tracker(kMemoryContextTextureSetForm, true, __FILE__, __LINE__);
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  for (uint32_t slot = 0; slot < kSlotCount; ++slot) {
    if (m_paths[slot].empty()) continue;
    const std::string path = "Data\\Textures\\" + m_paths[slot];
    set->SetTexturePath(slot, path.c_str());
  }
  return set;
}

bool VLTTextureSet::RetextureGeometry(NiGeometry* geometry, QRNForm* textureSet) {
  const auto* set = dynamic_cast<const VLTTextureSet*>(textureSet);
  if (geometry == nullptr || set == nullptr) return false;
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  if (property == nullptr || property->GetLightingMaterial() == nullptr) return false;
  // The geometry's own property: a clone of the model shares its properties
  // with the model and every other clone of it.
  if (property->GetRefCount() > 1) {
    NiPointer<NiObject> copy(property->CloneWithDefaultProcess());
    auto* own = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(copy));
    if (own == nullptr) return false;
    geometry->AttachProperty(own);
    property = own;
  }
  // A material of its own: a shared one belongs to every property with the same values.
  if (property->GetMaterial()->GetUniqueStamp() == 0 && !property->MakeMaterialUnique()) return false;
  QXLightingShaderMaterial* lighting = property->GetLightingMaterial();
  if (lighting == nullptr) return false;
  NiPointer<QXShaderTextureSet> textures = set->CreateShaderTextureSet();
  lighting->SetTextureSet(textures);
  lighting->ClearTextures();
  lighting->OnLoadTextureSet(nullptr, textures, false);
  property->SetupGeometry(geometry);
  property->UpdateForGeometry(geometry);
  return true;
}
