// phxWorld's actions: the kit actions of the wrappers added to the world
// and the per-update work of the wrappers.

#include <algorithm>

#include "Platform/Havok/hkpAction.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxAction.h"
#include "QXHavok/phxWorld.h"

void phxWorld::AddAction(phxAction* action) {
  if (action == nullptr || action->GetAction() == nullptr) return;
  MemoryContextTracker context(phxAction::kActionMemoryContext, false, __FILE__, __LINE__);
  LockForWrite();
  if (action->GetAction()->getWorld() == nullptr) m_world->addAction(action->GetAction());
  UnlockWrite();
  if (action->m_listedWorld != nullptr && action->m_listedWorld != this) action->m_listedWorld->ForgetAction(action);
  if (std::find(m_actionWrappers.begin(), m_actionWrappers.end(), action) == m_actionWrappers.end())
    m_actionWrappers.push_back(action);
  action->m_listedWorld = this;
}

void phxWorld::ForgetAction(phxAction* action) {
  m_actionWrappers.erase(std::remove(m_actionWrappers.begin(), m_actionWrappers.end(), action), m_actionWrappers.end());
  if (action->m_listedWorld == this) action->m_listedWorld = nullptr;
}

bool phxWorld::RemoveAction(phxAction* action) {
  if (action == nullptr) return false;
  ForgetAction(action);
  if (action->GetAction() == nullptr) return false;
  MemoryContextTracker context(phxAction::kActionMemoryContext, false, __FILE__, __LINE__);
  LockForWrite();
  const bool removed = m_world->removeAction(action->GetAction());
  UnlockWrite();
  return removed;
}

void phxWorld::StepActions(float seconds) {
  // A wrapper's step may take it (or others) out: walk a copy.
  const std::vector<phxAction*> actions = m_actionWrappers;
  for (phxAction* action : actions) {
    if (std::find(m_actionWrappers.begin(), m_actionWrappers.end(), action) == m_actionWrappers.end()) continue;
    if (action->GetHavokWorld() == nullptr) {
      ForgetAction(action);
      continue;
    }
    action->StepAction(seconds);
  }
}
