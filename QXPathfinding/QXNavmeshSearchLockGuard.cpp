#include "QXPathfinding/QXNavmeshSearchLockGuard.h"

namespace {
// Constant-initialised: no code runs to create it.
constinit QXReadWriteLock g_searchLock;
}  // namespace

QXReadWriteLock& GetNavmeshSearchLock() { return g_searchLock; }
