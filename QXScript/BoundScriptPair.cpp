/*
 * Answers for whichever scripts the pair holds, the first taking precedence. A lone script with
 * status 2 thus reports 0 as the first but 2 as the second.
 */
#include "QXScript/BoundScriptPair.h"

namespace QXScript {

int32_t BoundScriptPair::GetStatus() const {
  const bool hasFirst = bool(m_first);
  const bool hasSecond = bool(m_second);
  if (hasFirst && hasSecond) return m_first->GetStatus();
  if (hasSecond) return m_second->GetStatusBits() == 3 ? 3 : 2;
  if (hasFirst) return m_first->GetStatusBits() == 3 ? 3 : 0;
  return 3;
}

const QXFixedString& BoundScriptPair::GetScriptName() const {
  if (m_first) return m_first->GetScriptName();
  if (m_second) return m_second->GetScriptName();
  return GetEmptyFixedString();
}

}  // namespace QXScript
