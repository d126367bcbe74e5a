/*
 * Hands out one shared log object, constructed on the first call.
 */
#include "QXPathfinding/QXNullPathingLog.h"

QXNullPathingLog* QXNullPathingLog::GetInstance() {
  static QXNullPathingLog log;
  return &log;
}
