#pragma once
// ExtraReferenceList: the shape of the extras that keep a simple list of
// references (the water light and lit water lists). Two extras differ when
// their counts differ or an item of the other is missing here (order does
// not matter).

#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

#include <cstdint>

class QRNObjectREFR;

template <uint8_t kType>
class ExtraReferenceList : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kType;
  ExtraReferenceList() : QXExtraData(kType) {}

  // Pushes the reference to the front unless it is null or held.
  void AddUnique(QRNObjectREFR* reference) {
    if (reference != nullptr && !m_references.Contains(reference)) m_references.PushFront(reference);
  }
  // Removes the reference; false when it is not held.
  bool Remove(QRNObjectREFR* reference) { return m_references.Remove(reference); }
  bool Contains(QRNObjectREFR* reference) const { return m_references.Contains(reference); }
  bool IsEmpty() const { return m_references.IsEmpty(); }
  // Only from an extra of the same type: the list is emptied and receives
  // each of other's references, in other's order.
  void CopyFrom(const QXExtraData* other) {
    if (other == nullptr || other == this || other->GetType() != kType) return;
    m_references.RemoveAll();
    for (QRNObjectREFR* reference : static_cast<const ExtraReferenceList*>(other)->m_references) {
      if (!m_references.Contains(reference)) m_references.PushBack(reference);
    }
  }
  bool IsNotEqual(const QXExtraData* other) const override {
    const auto& theirs = static_cast<const ExtraReferenceList*>(other)->m_references;
    if (m_references.GetCount() != theirs.GetCount()) return true;
    for (QRNObjectREFR* reference : theirs) {
      if (!m_references.Contains(reference)) return true;
    }
    return false;
  }
  QXSimpleList<QRNObjectREFR*>& GetReferences() { return m_references; }
  const QXSimpleList<QRNObjectREFR*>& GetReferences() const { return m_references; }

 private:
  QXSimpleList<QRNObjectREFR*> m_references;
};
