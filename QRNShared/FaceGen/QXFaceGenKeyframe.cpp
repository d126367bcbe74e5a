/*
 * Stores a keyframe's type and time, and reports whether the stored value changed.
 */
#include "QRNShared/FaceGen/QXFaceGenKeyframe.h"

bool QXFaceGenKeyframe::SetType(uint32_t type) {
  if (m_type == type) return false;
  m_type = type;
  return true;
}

bool QXFaceGenKeyframe::SetTime(float time) {
  if (m_time == time) return false;
  m_time = time;
  return true;
}
