/*
 * Copies the stored path out while m_uiNextCandidate is 0, then sets it to 1 so later calls fail;
 * longer paths are cut to kMaxPath - 1 characters.
 */
#include "QXResource/QXSearchPath.h"

#include <cstring>

bool QXSearchPath::GetNextSearchPath(char* out) {
  if (!out || m_uiNextCandidate != 0) return false;
  m_uiNextCandidate = 1;
  const size_t length = m_path.size() < kMaxPath - 1 ? m_path.size() : kMaxPath - 1;
  std::memcpy(out, m_path.data(), length);
  out[length] = '\0';
  return true;
}

NiSearchPath* QXSearchPath::Create() { return new QXSearchPath; }

void QXSearchPath::Install() { NiSearchPath::SetCreateFunction(&QXSearchPath::Create); }
