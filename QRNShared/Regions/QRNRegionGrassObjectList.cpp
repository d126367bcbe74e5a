/*
 * Owns the grass entries of a region and finds, removes and merges them. An entry is identified by
 * its grass form ID together with its texture form ID, where -1 stands for no texture.
 * RemoveMatching and AddFrom both build that pair and leave the search to FindByForms.
 */
#include "QRNShared/Regions/QRNRegionGrassObjectList.h"

#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"

QRNRegionGrassObject* QRNRegionGrassObjectList::Add(std::unique_ptr<QRNRegionGrassObject> object) {
  if (object == nullptr) return nullptr;
  m_objects.push_back(std::move(object));
  // The pointer survives later growth of the vector, because only the owning pointers move; it
  // ends when the entry is erased.
  return m_objects.back().get();
}

QRNRegionGrassObject* QRNRegionGrassObjectList::FindByForms(uint32_t grassID, int64_t textureID) const {
  for (const std::unique_ptr<QRNRegionGrassObject>& entry : m_objects) {
    if (entry->GetGrass() == nullptr || entry->GetGrass()->GetFormID() != grassID) continue;
    const QRNLandTexture* texture = entry->GetLandTexture();
    // The 64-bit ID leaves room for -1 beside every 32-bit form ID, so an entry without a texture
    // never matches one that has a texture.
    if (textureID < 0 ? texture == nullptr : texture != nullptr && texture->GetFormID() == uint32_t(textureID)) {
      return entry.get();
    }
  }
  return nullptr;
}

bool QRNRegionGrassObjectList::RemoveMatching(const QRNRegionGrassObject& object) {
  if (object.GetGrass() == nullptr) return false;
  const int64_t textureID = object.GetLandTexture() != nullptr ? int64_t(object.GetLandTexture()->GetFormID()) : -1;
  const QRNRegionGrassObject* found = FindByForms(object.GetGrass()->GetFormID(), textureID);
  // Add refuses null, so when nothing was found no entry equals the null result and the loop ends
  // in false.
  for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
    if (it->get() != found) continue;
    m_objects.erase(it);
    return true;
  }
  return false;
}

void QRNRegionGrassObjectList::RemoveForm(const QRNForm* form) {
  if (form == nullptr) return;
  std::erase_if(m_objects, [form](const std::unique_ptr<QRNRegionGrassObject>& entry) {
    // Compares addresses, unlike FindByForms, which compares form IDs.
    return entry->GetGrass() == form || entry->GetLandTexture() == form;
  });
}

bool QRNRegionGrassObjectList::Contains(const QRNRegionObjectBase* entry) const {
  for (const std::unique_ptr<QRNRegionGrassObject>& held : m_objects) {
    // Only the address is compared; entry is never dereferenced.
    if (held.get() == entry) return true;
  }
  return false;
}

void QRNRegionGrassObjectList::CopyInto(QRNRegionGrassObjectList& target) const {
  for (const std::unique_ptr<QRNRegionGrassObject>& entry : m_objects) target.Add(entry->Clone());
}

void QRNRegionGrassObjectList::AddFrom(float priority, const QRNRegionGrassObjectList& source, float otherPriority) {
  // 50 becomes 0.5, 1 stays 1, and 150 becomes 1.5 and is rejected below. The priorities only
  // decide whether anything is added, not which entries.
  if (priority > 1.0f) priority /= 100.0f;
  if (otherPriority > 1.0f) otherPriority /= 100.0f;
  if (priority < 0.0f || priority > 1.0f || otherPriority < 0.0f || otherPriority > 1.0f) return;
  for (const std::unique_ptr<QRNRegionGrassObject>& entry : source.m_objects) {
    if (entry->GetGrass() == nullptr) continue;
    const int64_t textureID = entry->GetLandTexture() != nullptr ? int64_t(entry->GetLandTexture()->GetFormID()) : -1;
    // The search covers clones added earlier in this loop, so a pair repeated in source is added
    // once.
    if (FindByForms(entry->GetGrass()->GetFormID(), textureID) == nullptr) Add(entry->Clone());
  }
}
