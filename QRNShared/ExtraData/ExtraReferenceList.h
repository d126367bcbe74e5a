#pragma once
// ExtraReferenceList: the shape of the extras that keep a simple list of
// references (the water light and lit water lists).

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
