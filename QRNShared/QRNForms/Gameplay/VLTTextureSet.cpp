#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

#include "QXCore/Memory/MemoryContextTracker.h"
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
