#pragma once
// phxWorldConstraintListener: the constraint listener a world owns (while
// bUseConstraintProjector:HAVOK is set). It keeps the group constraints
// (phxGroupConstraint and its subclasses, found through the kit
// constraint's user data) that a step left violated, each once and with a
// kit reference, until the world projects them. Its list is guarded by a
// spin lock when the world simulates multithreaded (job threads may call).

#include <vector>

#include "Platform/Havok/hkpConstraintListener.h"
#include "QXCore/QXSpinLock.h"

class hkpConstraintInstance;

class phxWorldConstraintListener : public hkpConstraintListener {
 public:
  phxWorldConstraintListener() = default;
  ~phxWorldConstraintListener() override;
  phxWorldConstraintListener(const phxWorldConstraintListener&) = delete;
  phxWorldConstraintListener& operator=(const phxWorldConstraintListener&) = delete;

  void constraintViolatedCallback(hkpConstraintInstance* constraint) override;
  // Set: the list is taken under the spin lock.
  void SetUsesSpinLock(bool uses) { m_usesSpinLock = uses; }
  bool UsesSpinLock() const { return m_usesSpinLock; }
  // Hands the collected constraints over (the caller releases their
  // references) and empties the list.
  std::vector<hkpConstraintInstance*> TakeViolatedConstraints();

 private:
  std::vector<hkpConstraintInstance*> m_violated;
  QXSpinLock m_lock;
  bool m_usesSpinLock = false;
};
