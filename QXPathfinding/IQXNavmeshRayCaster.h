#pragma once
// IQXNavmeshRayCaster: what measures a straight line over the navmesh: whether
// it reaches its target and at what cost. Used on the caller's thread.

#include "Platform/Gamebryo/NiPoint3.h"

struct QXFastNavmeshEdgeLocation;

class IQXNavmeshRayCaster {
 public:
  virtual ~IQXNavmeshRayCaster() = default;
  // True when target was reached; out: where the line got; cost: its cost
  // when reached, else 0.
  virtual bool MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                           QXFastNavmeshEdgeLocation& out, float& cost) const = 0;
};
