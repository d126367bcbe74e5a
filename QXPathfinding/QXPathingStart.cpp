/*
 * Constructs a start whose heading defaults to FLT_MAX, meaning none.
 */
#include "QXPathfinding/QXPathingStart.h"

#include "QXCore/QXAssert.h"

QXPathingStart::QXPathingStart() {
  if (m_heading != FLT_MAX) QX_REPORT("Tangent angle set, but type doesn't support it");
}
