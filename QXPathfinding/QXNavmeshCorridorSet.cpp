/*
 * Prices a straight line across the navmesh by how much of it runs inside a given triangle path.
 * MeasureCost casts a ray with a validator that applies the smoother's rules at each crossing,
 * asks Contains whether the triangle entered is in the corridor, and passes the answer to the
 * stretch cost. The hint that Contains reads and updates belongs to the validator, so the corridor
 * itself stays unchanged while it is measured.
 */
#include "QXPathfinding/QXNavmeshCorridorSet.h"

#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshRaycast.h"
#include "QXPathfinding/QXNavmeshStretchCost.h"

namespace {

// The smoother's rules and the corridor's stretches over one walk.
class CorridorCostValidator {
 public:
  CorridorCostValidator(const QXNavmeshCorridorSet& corridor, const QXPathSmootherRayCast& rules, float multiplier,
                        const QXFastNavmeshEdgeLocation& start)
      : m_corridor(corridor),
        m_rules(rules),
        m_cost(multiplier, start.point, corridor.Contains(start.navmesh, start.triangle, m_hint)) {}

  bool Validate(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                const QXNavmeshEdgeExtraInfo* extraInfo) {
    // A refused crossing returns before the hint or the stretch cost changes.
    if (!m_rules.Validate(from, to, extraInfo)) return false;
    m_cost.Enter(m_corridor.Contains(to.navmesh, to.triangle, m_hint), from.point);
    return true;
  }
  float GetCost(const NiPoint3& end) const { return m_cost.GetCost(end); }

 private:
  const QXNavmeshCorridorSet& m_corridor;
  // A copy of the rules, so one measurement can't alter those held by the corridor.
  QXPathSmootherRayCast m_rules;
  // Must stay declared before m_cost: members are initialised in declaration order, and m_cost's
  // initialiser calls Contains, which reads and writes this hint.
  int32_t m_hint = -1;
  QXNavmeshStretchCost m_cost;
};

}  // namespace

QXNavmeshCorridorSet::QXNavmeshCorridorSet(const QXTArray<QXFastNavmeshTriLocation>& path, float multiplier,
                                           const QXPathSmootherRayCast& rules)
    : m_indices(2 * path.GetSize()), m_multiplier(multiplier), m_rules(rules) {
  for (uint32_t i = 0; i < path.GetSize(); ++i) {
    const QXFastNavmeshTriLocation& location = path.GetAt(i);
    // Added even when the navmesh or its triangle record is missing, so that positions in m_path
    // match the indices stored in m_indices.
    m_path.Add({location.navmesh, location.triangle});
    const QXNavmeshTriangle* record = location.navmesh != nullptr ? location.navmesh->GetTriangle(location.triangle) : nullptr;
    if (record != nullptr) m_indices.Insert(record, int32_t(i));
  }
}

// For a path A, B, C with the hint at 0 (A), entering B moves it to 1. Entering X from there
// answers false and sets -1, and entering C next is looked up and gives 2. The step that leaves
// the sequence is not looked up itself, even if its triangle lies elsewhere in the path.
bool QXNavmeshCorridorSet::Contains(const QXNavmesh* navmesh, uint16_t triangle, int32_t& hint) const {
  if (hint == -1) {
    const QXNavmeshTriangle* record = navmesh != nullptr ? navmesh->GetTriangle(triangle) : nullptr;
    const int32_t* found = record != nullptr ? m_indices.GetValuePointer(record) : nullptr;
    if (found == nullptr) return false;
    hint = *found;
    return true;
  }
  const uint32_t next = uint32_t(hint) + 1;
  if (next < m_path.GetSize() && m_path.GetAt(next).navmesh == navmesh && m_path.GetAt(next).triangle == triangle) {
    hint = int32_t(next);
    return true;
  }
  hint = -1;
  return false;
}

bool QXNavmeshCorridorSet::MeasureCost(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                       QXFastNavmeshEdgeLocation& out, float& cost) const {
  CorridorCostValidator validator(*this, m_rules, m_multiplier, start);
  const bool reached = QXNavmeshRaycast::Cast({start, target}, validator, out);
  // The cost is filled in only after a cast that reached its target; a 0 with a false result is
  // not a price.
  cost = reached ? validator.GetCost(out.point) : 0.0f;
  return reached;
}
