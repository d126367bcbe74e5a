/*
 * Gathers violated group constraints, each entry owning one kit reference taken as it is added.
 * TakeViolatedConstraints moves the list and its references to the caller, and the destructor
 * releases those still held.
 */
#include "QXHavok/phxWorldConstraintListener.h"

#include <algorithm>

#include "Platform/Havok/hkpConstraintInstance.h"
#include "QXHavok/phxGroupConstraint.h"

phxWorldConstraintListener::~phxWorldConstraintListener() {
  for (hkpConstraintInstance* constraint : m_violated) constraint->removeReference();
}

void phxWorldConstraintListener::constraintViolatedCallback(hkpConstraintInstance* constraint) {
  if (constraint == nullptr) return;
  // The wrappers keep their own address in the kit constraint's user data.
  auto* wrapper = reinterpret_cast<phxConstraint*>(constraint->m_userData);
  // IsKindOf also accepts subclasses; other constraints are dropped before the lock is touched.
  if (wrapper == nullptr || !wrapper->IsKindOf(&phxGroupConstraint::ms_RTTI)) return;
  if (m_usesSpinLock) m_lock.Lock();
  // A constraint reported again is neither added nor referenced twice, so one release per entry
  // balances the count.
  if (std::find(m_violated.begin(), m_violated.end(), constraint) == m_violated.end()) {
    constraint->addReference();
    m_violated.push_back(constraint);
  }
  if (m_usesSpinLock) m_lock.Unlock();
}

std::vector<hkpConstraintInstance*> phxWorldConstraintListener::TakeViolatedConstraints() {
  if (m_usesSpinLock) m_lock.Lock();
  std::vector<hkpConstraintInstance*> taken = std::move(m_violated);
  m_violated.clear();
  if (m_usesSpinLock) m_lock.Unlock();
  return taken;
}
