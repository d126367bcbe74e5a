#include "QXHavok/phxConvert.h"

#include <cmath>

#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXMain/MessageHandler.h"

void phxConvert::HK2NINS(const hkQsTransform& in, NiTransform& out) {
  NiQuaternion rotation(in.m_rotation.w, in.m_rotation.x, in.m_rotation.y, in.m_rotation.z);
  rotation.Normalize();
  rotation.ToRotation(out.m_Rotate);
  out.m_Translate = NiPoint3(in.m_translation.x, in.m_translation.y, in.m_translation.z);
  out.m_fScale = in.m_scale.x;
  const float spread = std::fabs(in.m_scale.x - in.m_scale.y) + std::fabs(in.m_scale.y - in.m_scale.z);
  if (spread >= 0.001f) {
    ReportWarning(WarningCategory::Havok, "phxConvert:: HK2NINS() - Conversion assumes uniform scale.");
  }
}
