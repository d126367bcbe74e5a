#pragma once
// VLTLOSGenQuadBoxConstructor: the outline of a line-of-sight quad's box,
// its edges coloured by the quad's reach mask: the bottom edges of the -x,
// +y, +x and -y sides by the side probes 7, 4, 5 and 6, the top edges of the
// same sides by the corner probes 3, 0, 1 and 2; green where the probe was
// reached, yellow where not. The four uprights are green. One thread.

#include <cstdint>

#include "QXMain/QXShapeConstructor.h"

class VLTLOSGenQuadBoxConstructor : public QXBoxConstructor {
 public:
  VLTLOSGenQuadBoxConstructor(const NiPoint3& size, uint8_t reachMask) : QXBoxConstructor(size), m_reachMask(reachMask) {}
  // Twelve segments (24 points), each with its colour.
  bool BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) override;

 private:
  uint8_t m_reachMask;
};
