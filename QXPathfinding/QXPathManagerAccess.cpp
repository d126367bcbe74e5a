#include "QXPathfinding/QXPathManagerAccess.h"

#include "QXPathfinding/QXPathManager.h"

QXPathManagerAccess& QXPathManagerAccess::Get() {
  static QXPathManagerAccess access;
  return access;
}

QXPathManagerAccess::~QXPathManagerAccess() { DestroyPathManager(); }

void QXPathManagerAccess::SetPathManager(QXPathManager* manager) {
  QXPathManager* previous = m_pathManager.exchange(manager);
  if (previous != manager) delete previous;
}
