#pragma once
// WeaponAnimationGraphManagerHolder: the graph holder of a weapon whose model
// has its own behaviour graph. The biped code makes one per such weapon,
// gives it a manager from the weapon's graph that follows the wielder's
// manager (CreateAndAttachAnimationGraphManager with the wielder as parent)
// and the weapon's 3D as its single target. Counted; the manager is released
// with the holder.

#include "QRNShared/Animation/IAnimationGraphManagerHolder.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class WeaponAnimationGraphManagerHolder : public IAnimationGraphManagerHolder, public QXIntrusiveRefCounted {
 public:
  WeaponAnimationGraphManagerHolder() = default;
  // A count left over is reported ("Bad refcount").
  ~WeaponAnimationGraphManagerHolder() override;

  bool GetAnimationGraphManager(QXAnimationGraphManagerPtr& out) const override;
  bool SetAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) override;
  // A graph without an owning reference.
  bool ConstructAnimationGraph(QXhkbAnimationGraphPtr& out) override;
  // This holder's manager follows (or stops following) parent's; callers ignore the result.
  bool AddAsDependentOf(IAnimationGraphManagerHolder* parent) override;
  bool RemoveAsDependentOf(IAnimationGraphManagerHolder* parent) override;

 private:
  QXAnimationGraphManagerPtr m_manager;
};

using WeaponAnimationGraphManagerHolderPtr = QXTSmartPointer<WeaponAnimationGraphManagerHolder>;
