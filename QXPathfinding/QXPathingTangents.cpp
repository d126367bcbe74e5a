// QXPathing's tangent smoothing of a built path.

#include "QXPathfinding/QXPathTangentBuilder.h"
#include "QXPathfinding/QXPathing.h"
#include "QXPathfinding/QXPathingSolution.h"

bool QXPathing::SmoothPathTangents(QXPathingSolution& solution, float smoothing) {
  uint32_t count = solution.m_pathNodes.GetSize();
  if (count == 0) return false;
  // A last node with bit 0x4 in its owner byte keeps its tangent.
  if ((solution.m_pathNodes.GetAt(count - 1).m_location.m_ownerByte & 0x4) != 0) --count;
  QXPathTangentBuilder builder(solution, count, smoothing);
  return builder.Run();
}
