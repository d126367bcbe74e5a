#pragma once
// QXNavmeshCorridorSet: a triangle path as a corridor that straight lines are
// priced against: under the smoother's crossing rules, each stretch inside
// the corridor costs its length times the multiplier, each stretch outside
// its length. Following the path triangle by triangle costs no look-up; a
// line that leaves the sequence is counted outside until it is looked up
// again. Counted; built by its owner and read on the owner's thread.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"
#include "QXPathfinding/IQXNavmeshRayCaster.h"
#include "QXPathfinding/QXFastNavmeshTriLocation.h"
#include "QXPathfinding/QXPathSmootherRayCast.h"
#include "QXSystem/QXIntrusiveRefCounted.h"

class QXNavmesh;
struct QXNavmeshTriangle;

class QXNavmeshCorridorSet : public QXIntrusiveRefCounted, public IQXNavmeshRayCaster {
 public:
  QXNavmeshCorridorSet(const QXTArray<QXFastNavmeshTriLocation>& path, float multiplier,
                       const QXPathSmootherRayCast& rules);

  bool MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target, QXFastNavmeshEdgeLocation& out,
                   float& cost) const override;

  // Whether the triangle is in the corridor. hint: -1, or the path index of
  // the triangle the line is in; with a hint only the next path triangle
  // counts (and advances it), any other resets it to -1.
  bool Contains(const QXNavmesh* navmesh, uint16_t triangle, int32_t& hint) const;

  uint32_t GetSize() const { return m_path.GetSize(); }

 private:
  struct Entry {
    const QXNavmesh* navmesh;
    uint16_t triangle;
  };
  QXTArray<Entry> m_path;
  QXTScatterTable<const QXNavmeshTriangle*, int32_t> m_indices;
  float m_multiplier;
  QXPathSmootherRayCast m_rules;
};
