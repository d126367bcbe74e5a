#pragma once
// QRNObjectGroup: the editor's group of forms, in the order they were added.
// It serves as a selection group (member references carry the selection
// marker when asked, and the group keeps their count, centre and radius) and
// as the set of dragged forms and the form clipboard (ObjectWindow::
// GetDragGroup): a window asked to take a drop decides by the first object's
// form type and walks the group. Not owning. UI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

class QRNForm;
class QRNObjectREFR;

class QRNObjectGroup {
 public:
  using ConstIterator = std::vector<QRNForm*>::const_iterator;

  // Adds form once (null adds nothing and warns that it was asked). A
  // reference loses editor flag 1, is not added while a form dialog edits it,
  // and with mark shows its selection marker. The reference count, centre and
  // radius follow (a form that is no reference puts centre and radius to 0)
  // and the display notice runs. True when it was added.
  bool AddObject(QRNForm* form, bool mark);
  // Appends form even when the group holds it already (a list that carries a
  // form once per rank); null adds nothing and warns. No marker, no measures.
  bool AppendObject(QRNForm* form);
  // Takes form out (its first entry); a reference loses editor flag 1 and,
  // with unmark, its selection marker. The measures follow and the display
  // notice runs. False when form was no member.
  bool RemoveObject(QRNForm* form, bool unmark);
  // Empties the group, giving its storage back; with unmark every member
  // reference loses its selection marker. The display notice runs; count 0,
  // centre (0, 0, 0), radius 0.
  void Clear(bool unmark);
  // Drops every member without any further effect (the editor shutting down).
  void FreeNodes();
  bool Contains(const QRNForm* form) const;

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

  // Members that are references, their centre (the middle of
  // the box of their positions) and the radius about it that holds each with
  // its 3D's world bound. World units.
  uint32_t GetReferenceCount() const { return m_referenceCount; }
  const NiPoint3& GetCentre() const { return m_centre; }
  float GetRadius() const { return m_radius; }
  // Run after every add, remove and clear (the display that shows the group).
  void SetDisplayNotice(std::function<void()> notice) { m_notice = std::move(notice); }

 protected:
  // For a holder that tracks its members' lifetimes: drops the member at
  // index without reading it (a deleted reference), and the measures of the
  // members left (every one of them must be alive).
  void EraseAt(uint32_t index) {
    if (index < m_objects.size()) m_objects.erase(m_objects.begin() + index);
  }
  void RecomputeMeasures();

 private:
  // The reference form stands for (any placed reference), or null.
  static QRNObjectREFR* AsReference(QRNForm* form);
  void Notify() const;

  std::vector<QRNForm*> m_objects;
  uint32_t m_referenceCount = 0;
  NiPoint3 m_centre{0.0f, 0.0f, 0.0f};
  float m_radius = 0.0f;
  std::function<void()> m_notice;
};
