#include "QXPathfinding/QXPathManagerAccess.h"

#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/QXPathManager.h"

QXPathManagerAccess& QXPathManagerAccess::Get() {
  // The tasklet manager is made first so that it is destroyed after the
  // access object, whose path manager still uses it while it goes.
  QXTaskletManager::GetSingleton();
  static QXPathManagerAccess access;
  return access;
}

QXPathManagerAccess::~QXPathManagerAccess() { DestroyPathManager(); }

void QXPathManagerAccess::SetPathManager(QXPathManager* manager) {
  QXPathManager* previous = m_pathManager.exchange(manager);
  if (previous != manager) delete previous;
}
