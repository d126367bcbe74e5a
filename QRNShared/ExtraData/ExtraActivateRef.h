#pragma once
// ExtraActivateRef (extra type 82): the references that activate this one,
// each with a delay, and the activate-parent flags (bit 0 readable and
// settable). The extra owns the entries of its list.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QXCore/QXSimpleList.h"

#include <cstdint>

class QRNObjectREFR;

struct ActivateParentEntry {
  uint32_t m_parent = 0;  // handle value; the form ID as read until resolved
  float m_delay = 0.0f;
};

class ExtraActivateRef : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraActivateRef;
  ExtraActivateRef() : QXExtraData(kExtraActivateRef) {}
  ~ExtraActivateRef() override { ClearParents(); }

  // Puts a new entry at the front of the parent list.
  ActivateParentEntry* PushParent(uint32_t parent, float delay);
  // Deletes every entry.
  void ClearParents();
  // Unlinks and deletes one entry.
  void RemoveParent(ActivateParentEntry* entry);
  // The entry of the reference's handle, or null.
  ActivateParentEntry* FindParent(QRNObjectREFR* reference) const;
  // Only from another ExtraActivateRef: the parents are copied, each pushed
  // to the front (so in reverse order), and the flags taken over.
  void CopyParents(const QXExtraData* other);
  // True when the flags or the numbers of entries differ, or when a parent
  // of this list has no entry in other's or one with another delay. The
  // order of the entries does not matter.
  bool IsNotEqual(const QXExtraData* other) const override;

  const QXSimpleList<ActivateParentEntry*>& GetParents() const { return m_parents; }
  uint8_t m_flags = 0;

 private:
  QXSimpleList<ActivateParentEntry*> m_parents;
};

// The entry of a parent handle value in a parent list, or null.
ActivateParentEntry* FindActivateParentEntryInList(const QXSimpleList<ActivateParentEntry*>& list, uint32_t parent);
