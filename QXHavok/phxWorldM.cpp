/*
 * Keeps a movable broad-phase box inside a fixed world box and recentres it on request.
 * UpdateBroadphaseCentre compares the wanted centre with the current one, clamps it through
 * ClampToWorld and calls CenterAt only when enough movement is left. The comparisons run in
 * physics units while the base's centre is in world units, so the centre is converted on the way
 * in and out.
 */
#include "QXHavok/phxWorldM.h"

#include <cmath>

#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"

namespace {
float& WorldMAxis(hkVector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float WorldMAxis(const hkVector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
}  // namespace

const NiRTTI phxWorldM::ms_RTTI("phxWorldM", &phxWorld::ms_RTTI);

phxWorldM::phxWorldM(const hkpWorldCinfo& info, const hkVector4& worldTotalSize, const hkVector4& borderSize)
    : phxWorld(info), m_worldTotalSize(worldTotalSize), m_borderSize(borderSize) {
  // The construction info gives the full edge length, the same for all three axes.
  const float half = info.m_broadPhaseWorldSize * 0.5f;
  m_broadphaseHalfSize = {half, half, half, 0.0f};
}

void phxWorldM::ClampToWorld(hkVector4& point) const {
  for (int axis = 0; axis < 3; ++axis) {
    const float total = WorldMAxis(m_worldTotalSize, axis);
    const float half = WorldMAxis(m_broadphaseHalfSize, axis);
    if (!(total > half)) ReportAssertionFailure(__FILE__, __LINE__, "Broadphase is larger than world.");
    float& v = WorldMAxis(point, axis);
    const float sign = v < 0.0f ? -1.0f : 1.0f;
    // With total 100 and half 30 the limit is 70: for v = -90 the sign is -1, the test gives -1 *
    // (-90 + 70) = 20, and v becomes -70.
    if (sign * (v + (half - total) * sign) > 0.0f) v = (total - half) * sign;
  }
}

hkVector4 phxWorldM::GetBroadphaseCentre() const { return ConvertWorldToPhysicsUnits(GetCenter()); }

bool phxWorldM::UpdateBroadphaseCentre(const hkVector4& centre) {
  const hkVector4 current = GetBroadphaseCentre();
  bool reachesBorder = false;
  for (int axis = 0; axis < 3; ++axis)
    if (std::fabs(WorldMAxis(centre, axis) - WorldMAxis(current, axis)) >= WorldMAxis(m_borderSize, axis)) reachesBorder = true;
  if (!reachesBorder) return false;
  hkVector4 clamped = centre;
  ClampToWorld(clamped);
  bool moves = false;
  for (int axis = 0; axis < 3; ++axis)
    if (std::fabs(WorldMAxis(clamped, axis) - WorldMAxis(current, axis)) > 0.5f) moves = true;
  // At the world's edge a wanted centre can stay beyond the border while its clamped place is
  // where the box already is. With limit 70, current 70, border 10 and a wanted 90, the clamped
  // move is 0 and nothing is recentred.
  if (!moves) return false;
  NiPoint3 point;
  ConvertPhysicsToWorldUnits(point, clamped);
  CenterAt(point);
  return true;
}

void phxWorldM::GetViewerStrings(NiViewerStringsArray* strings) {
  if (strings == nullptr) return;
  phxWorld::GetViewerStrings(strings);
  strings->push_back(ms_RTTI.GetName());
  NiPoint3 total, border;
  ConvertPhysicsToWorldUnits(total, m_worldTotalSize);
  ConvertPhysicsToWorldUnits(border, m_borderSize);
  strings->push_back(NiGetViewerString("WorldTotalSize", total));
  strings->push_back(NiGetViewerString("BorderSize", border));
}
