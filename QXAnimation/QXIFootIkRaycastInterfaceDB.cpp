/*
 * Holds the published foot IK instance in an atomic pointer, so that Get and Set may run on
 * different threads without a lock.
 */
#include "QXAnimation/QXIFootIkRaycastInterfaceDB.h"

#include <atomic>

namespace {

std::atomic<QXIFootIkRaycastInterfaceDB*>& PublishedFootIkDB() {
  static std::atomic<QXIFootIkRaycastInterfaceDB*> instance{nullptr};
  return instance;
}

}  // namespace

QXIFootIkRaycastInterfaceDB* QXIFootIkRaycastInterfaceDB::Get() { return PublishedFootIkDB().load(); }

void QXIFootIkRaycastInterfaceDB::Set(QXIFootIkRaycastInterfaceDB* instance) { PublishedFootIkDB().store(instance); }
