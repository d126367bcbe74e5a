#pragma once
// ExtraAnimGraphManager (extra type 16): the counted animation graph manager
// of a reference whose model has behaviour graphs. The count is taken when
// the manager is stored and dropped with the extra (a count found at zero is
// reported "Bad refcount"). Two extras never count as different; the extra
// is neither saved nor copied with a reference.

#include "QXAnimation/QXAnimationGraphManager.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraAnimGraphManager : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraAnimGraphManager;
  explicit ExtraAnimGraphManager(const QXAnimationGraphManagerPtr& manager = QXAnimationGraphManagerPtr())
      : QXExtraData(kExtraAnimGraphManager), m_manager(manager) {}
  ~ExtraAnimGraphManager() override { m_manager.Release(); }

  void GetManager(QXAnimationGraphManagerPtr& out) const { out = m_manager; }
  void SetManager(const QXAnimationGraphManagerPtr& manager) { m_manager = manager; }

 private:
  QXAnimationGraphManagerPtr m_manager;
};
