#pragma once
// QRNRegionGrassObjectList: the entries of a region's grass data, owned, in
// list order. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/Regions/QRNRegionGrassObject.h"

class QRNRegionGrassObjectList {
 public:
  uint32_t GetCount() const { return uint32_t(m_objects.size()); }
  QRNRegionGrassObject* GetAt(uint32_t index) const {
    return index < m_objects.size() ? m_objects[index].get() : nullptr;
  }
  // Appends (owned); returns the entry.
  QRNRegionGrassObject* Add(std::unique_ptr<QRNRegionGrassObject> object);
  // The first entry of that grass form ID whose texture has textureID (no
  // texture when textureID is negative); null when none.
  QRNRegionGrassObject* FindByForms(uint32_t grassID, int64_t textureID) const;
  // Destroys the entry of the same grass and texture; false without a grass form or a match.
  bool RemoveMatching(const QRNRegionGrassObject& object);
  // Destroys every entry naming the form as grass or texture.
  void RemoveForm(const QRNForm* form);
  void RemoveAll() { m_objects.clear(); }
  bool Contains(const QRNRegionObjectBase* entry) const;
  // Clones of every entry appended to target.
  void CopyInto(QRNRegionGrassObjectList& target) const;
  // Clones of source's entries with a grass form that are not here yet
  // (same grass and texture); nothing when a priority (above 1 taken as a
  // percentage) lies outside [0, 1].
  void AddFrom(float priority, const QRNRegionGrassObjectList& source, float otherPriority);

 private:
  std::vector<std::unique_ptr<QRNRegionGrassObject>> m_objects;
};
