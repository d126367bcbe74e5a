#pragma once
// QRNRegionObjectList: the region objects of one level of an objects tree,
// owned, in list order. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

class QRNRegionObject;

class QRNRegionObjectList {
 public:
  QRNRegionObjectList();
  ~QRNRegionObjectList();
  QRNRegionObjectList(const QRNRegionObjectList&) = delete;
  QRNRegionObjectList& operator=(const QRNRegionObjectList&) = delete;

  uint32_t GetCount() const { return uint32_t(m_objects.size()); }
  QRNRegionObject* GetAt(uint32_t index) const { return index < m_objects.size() ? m_objects[index].get() : nullptr; }
  // Appends (owned); false for null.
  bool Add(std::unique_ptr<QRNRegionObject> object);
  // Destroys the entry; false when it is not in this list.
  bool Remove(const QRNRegionObject* object);
  void RemoveAll();
  // Swap the entry with its neighbour; false at the end of the list or when absent.
  bool MoveUp(const QRNRegionObject* object);
  bool MoveDown(const QRNRegionObject* object);
  // Direct entries; then with allLevels the children of every entry, or with
  // landTextureLevels the children of entries that are land textures.
  bool Contains(const QRNRegionObject* object, bool allLevels, bool landTextureLevels) const;
  // Pre-order: the first object whose base form has the ID.
  QRNRegionObject* FindByFormID(uint32_t formID) const;
  // Pre-order: the first bound-object entry whose radius is 0, or whose
  // parent radius is 0 under a bound-object parent.
  QRNRegionObject* FindZeroRadius() const;
  // Deep copies of every object appended to target, their parent parent.
  void CopyInto(QRNRegionObjectList& target, QRNRegionObject* parent) const;

 private:
  int32_t IndexOf(const QRNRegionObject* object) const;

  std::vector<std::unique_ptr<QRNRegionObject>> m_objects;
};
