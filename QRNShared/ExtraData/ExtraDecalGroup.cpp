#include "QRNShared/ExtraData/ExtraDecalGroup.h"

#include "QRNShared/misc/VLTDecalManager.h"

void DecalGroupRecord::RemoveDecals() {
  if (VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < m_decalIDs.GetSize(); ++i) manager->RemoveDecal(m_decalIDs[i], m_permanent);
  }
  m_decalIDs.Clear(true);
}
