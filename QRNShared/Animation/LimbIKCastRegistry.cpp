/*
 * Keeps counted cast objects and drops those that serve a given reference handle. Each object
 * guards its own handle list with a shared lock, so lookups can run side by side while an addition
 * waits for sole access.
 */
#include "QRNShared/Animation/LimbIKCastRegistry.h"

#include <algorithm>
#include <mutex>

bool LimbIKCastRegistry::CastObject::Serves(uint32_t referenceHandle) const {
  std::shared_lock<std::shared_mutex> guard(m_lock);
  return std::find(m_references.begin(), m_references.end(), referenceHandle) != m_references.end();
}

void LimbIKCastRegistry::CastObject::AddReferenceHandle(uint32_t referenceHandle) {
  std::unique_lock<std::shared_mutex> guard(m_lock);
  // Duplicates are not filtered out; Serves only asks whether the handle occurs at all.
  m_references.push_back(referenceHandle);
}

void LimbIKCastRegistry::Add(CastObject* object) {
  if (object == nullptr) return;
  object->addReference();
  m_objects.Add(object);
}

void LimbIKCastRegistry::ReleaseForReference(uint32_t referenceHandle) {
  uint32_t i = 0;
  while (i < m_objects.GetSize()) {
    CastObject* object = m_objects[i];
    if (!object->Serves(referenceHandle)) {
      ++i;
      continue;
    }
    // Release must come first, since giving back the registry's reference may destroy the object.
    object->Release();
    object->removeReference();
    // The next object moves into this place and is looked at next.
    m_objects.RemoveRange(i, 1);
  }
}

LimbIKCastRegistry::~LimbIKCastRegistry() {
  // Only gives back the references; Release is not called on this path.
  for (uint32_t i = 0; i < m_objects.GetSize(); ++i) m_objects[i]->removeReference();
  m_objects.Clear(true);
}
