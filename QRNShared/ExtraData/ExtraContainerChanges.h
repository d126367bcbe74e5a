#pragma once
// ExtraContainerChanges (extra type 21): the reference's inventory changes,
// destroyed and freed with the extra. Replacing the pointer does not release
// the object held before (its holder does). Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/misc/InventoryChanges.h"

class ExtraContainerChanges : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraContainerChanges;
  explicit ExtraContainerChanges(InventoryChanges* changes) : QXExtraData(kExtraContainerChanges), m_changes(changes) {}
  ~ExtraContainerChanges() override {
    if (m_changes != nullptr) m_changes->Clear();
    delete m_changes;
  }
  InventoryChanges* GetValue() const { return m_changes; }
  void SetValue(InventoryChanges* changes) { m_changes = changes; }

 private:
  InventoryChanges* m_changes;
};
