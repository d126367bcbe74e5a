/*
 * Keeps one counted animation graph manager for a weapon and attaches it to, or detaches it from,
 * another holder's manager. SetAnimationGraphManager has to store a manager first: until then the
 * getter reports false and both dependency calls return false without touching the parent.
 */
#include "QRNShared/Animation/WeaponAnimationGraphManagerHolder.h"

#include "QXCore/IAssertionHandler.h"

WeaponAnimationGraphManagerHolder::~WeaponAnimationGraphManagerHolder() {
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
  m_manager.Release();
}

bool WeaponAnimationGraphManagerHolder::GetAnimationGraphManager(QXAnimationGraphManagerPtr& out) const {
  // Written even when the result is false, so whatever out held before is replaced by null.
  out = m_manager;
  return m_manager != nullptr;
}

bool WeaponAnimationGraphManagerHolder::SetAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) {
  m_manager = manager;
  return true;
}

bool WeaponAnimationGraphManagerHolder::ConstructAnimationGraph(QXhkbAnimationGraphPtr& out) {
  out = new QXhkbAnimationGraph(nullptr, false);
  return out != nullptr;
}

bool WeaponAnimationGraphManagerHolder::AddAsDependentOf(IAnimationGraphManagerHolder* parent) {
  QXAnimationGraphManagerPtr parentManager;
  // The second test also fills parentManager, so it has to stand before any use of that pointer.
  if (parent == nullptr || !parent->GetAnimationGraphManager(parentManager) || m_manager == nullptr) return false;
  return parentManager->AddDependentManager(m_manager.Get());
}

bool WeaponAnimationGraphManagerHolder::RemoveAsDependentOf(IAnimationGraphManagerHolder* parent) {
  QXAnimationGraphManagerPtr parentManager;
  if (parent == nullptr || !parent->GetAnimationGraphManager(parentManager) || m_manager == nullptr) return false;
  return parentManager->RemoveDependentManager(m_manager.Get());
}
