/*
 * Removes a group's plain and skinned decals through the decal manager if one exists, and empties
 * both identifier lists either way.
 */
#include "QRNShared/ExtraData/ExtraDecalGroup.h"

#include "QRNShared/misc/VLTDecalManager.h"

void DecalGroupRecord::RemoveDecals() {
  if (VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < m_decalIDs.GetSize(); ++i) manager->RemoveDecal(m_decalIDs[i], m_permanent);
    for (uint32_t i = 0; i < m_skinnedDecalIDs.GetSize(); ++i) manager->RemoveDecal(m_skinnedDecalIDs[i], false);
  }
  m_decalIDs.Clear(true);
  m_skinnedDecalIDs.Clear(true);
}
