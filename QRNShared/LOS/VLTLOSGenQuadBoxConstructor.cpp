/*
 * Builds the box outline as separate two-point segments around the origin, three for each side:
 * bottom edge, top edge and one upright. The colours of the bottom and top edges come from single
 * bits of the reach mask.
 */
#include "QRNShared/LOS/VLTLOSGenQuadBoxConstructor.h"

namespace {

const NiColorA kReached(0, 1, 0, 0.25f);
const NiColorA kMissed(1, 1, 0, 0.25f);

}  // namespace

bool VLTLOSGenQuadBoxConstructor::BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) {
  const float hx = m_sizeX * 0.5f, hy = m_sizeY * 0.5f, hz = m_sizeZ * 0.5f;
  // The footprint's corners going round the -x, +y, +x and -y sides.
  const NiPoint3 corners[4] = {{-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}};
  // Indexed by side in the order of corners: a mask of 0x81 turns the bottom edge of -x (bit 7)
  // and the top edge of +y (bit 0) green, and the other bottom and top edges yellow.
  static constexpr int kBottomBits[4] = {7, 4, 5, 6};
  static constexpr int kTopBits[4] = {3, 0, 1, 2};
  if (!points.SetSize(24) || !colors.SetSize(24) || !flags.SetSize(24)) return true;
  uint32_t n = 0;
  const auto segment = [&](const NiPoint3& a, const NiPoint3& b, const NiColorA& colour) {
    points[n] = a, colors[n] = colour, flags[n] = 1, ++n;
    points[n] = b, colors[n] = colour, flags[n] = 0, ++n;
  };
  const NiPoint3 down{0, 0, -hz}, up{0, 0, hz};
  for (int side = 0; side < 4; ++side) {
    const NiPoint3& a = corners[side];
    const NiPoint3& b = corners[(side + 1) % 4];
    segment(a + down, b + down, (m_reachMask >> kBottomBits[side]) & 1 ? kReached : kMissed);
    segment(a + up, b + up, (m_reachMask >> kTopBits[side]) & 1 ? kReached : kMissed);
    segment(a + down, a + up, kReached);
  }
  return true;
}
