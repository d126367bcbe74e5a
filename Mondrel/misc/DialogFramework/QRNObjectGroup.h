#pragma once
// QRNObjectGroup: the editor's selection group of forms, in the order they
// were added. The one group the editor keeps (ObjectWindow::GetDragGroup) is
// both the set of forms being dragged and the form clipboard; a window asked
// to take a drop decides by the first object's form type and walks the group.
// Not owning. UI thread only.

#include <cstdint>
#include <vector>

class QRNForm;

class QRNObjectGroup {
 public:
  using ConstIterator = std::vector<QRNForm*>::const_iterator;

  // Empties the group; with releaseStorage its storage is given back too.
  void Clear(bool releaseStorage);
  // Appends form (null adds nothing and warns that it was asked); with onlyOnce a form the group already
  // holds is not added again. True when it was added.
  bool AddObject(QRNForm* form, bool onlyOnce);

  // The walk, in order.
  ConstIterator begin() const { return m_objects.begin(); }
  ConstIterator end() const { return m_objects.end(); }
  uint32_t GetCount() const { return uint32_t(m_objects.size()); }
  bool IsEmpty() const { return m_objects.empty(); }
  // The first object, or null.
  QRNForm* GetFirst() const { return m_objects.empty() ? nullptr : m_objects.front(); }
  // The first object's form type, which decides whether a window accepts a drop; 0 when empty.
  uint8_t GetFirstFormType() const;
  const std::vector<QRNForm*>& GetObjects() const { return m_objects; }

 private:
  std::vector<QRNForm*> m_objects;
};
