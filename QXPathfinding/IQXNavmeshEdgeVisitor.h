#pragma once
// IQXNavmeshEdgeVisitor: what a visit of the edges near a point calls for
// each edge that passes its test. Used on the visiting thread.

#include <cstdint>

class QXNavmesh;

class IQXNavmeshEdgeVisitor {
 public:
  static constexpr int kContinue = 1;
  virtual ~IQXNavmeshEdgeVisitor() = default;
  // kContinue to go on; anything else stops the visit.
  virtual int Visit(QXNavmesh& navmesh, uint16_t triangle, uint32_t edge) = 0;
};
