#pragma once
// QXNavmeshRaycast: the straight-line walk from a point on a navmesh toward a
// goal, triangle by triangle and through portals into neighbouring navmeshes.
// One walk over a validator type: before each crossing the validator's
// Validate(from, to, extra info of the edge or null) decides; the variants
// differ only in their validator. A walk fails at a
// boundary, at a refused crossing or at its 1000th crossing; the result then
// holds the last triangle, the edge it tried to leave by and the exit point.
// On success the result is the goal, on the plane of the triangle reached.
// Reads navmeshes only; any thread that may read them.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"

class IQXNavmeshEdgeValidator;
class QXNavmesh;
class QXPathSmootherEdgeValidator;
struct QXNavmeshEdgeExtraInfo;

class QXNavmeshRaycast {
 public:
  // The most crossings a walk may make; the next one fails it.
  static constexpr uint32_t kStepLimit = 1000;
  // The start's edge is -1, or the edge the start lies on (never exited).
  struct Request {
    const QXFastNavmeshEdgeLocation& start;
    const NiPoint3& goal;
  };
  using VisitedNavmeshes = QXTArray<QXNavmesh*>;
  // From the exit point to the matching edge; extraInfo is null for a plain edge.
  using EdgeFunction = bool (*)(const QXFastNavmeshEdgeLocation& from, const QXFastNavmeshEdgeLocation& to,
                                const QXNavmeshEdgeExtraInfo* extraInfo);

  // Only a boundary or the step limit stops it.
  static bool CastPlain(const Request& request, QXFastNavmeshEdgeLocation& out);
  // Refuses what the validator (may be null) refuses and every edge of type 1.
  static bool CastWithValidator(const Request& request, VisitedNavmeshes& visited,
                                const IQXNavmeshEdgeValidator* validator, QXFastNavmeshEdgeLocation& out);
  static bool CastWithEdgeFunction(const Request& request, VisitedNavmeshes& visited, EdgeFunction function,
                                   QXFastNavmeshEdgeLocation& out);
  static bool CastWithSmootherRule(const Request& request, const QXPathSmootherEdgeValidator& validator,
                                   QXFastNavmeshEdgeLocation& out);

  // The walk itself; visited (may be null) collects the navmeshes entered.
  // The validator may keep state over the walk (costs, a hint).
  template <class Validator>
  static bool Cast(const Request& request, Validator& validator, QXFastNavmeshEdgeLocation& out,
                   VisitedNavmeshes* visited = nullptr);

 private:
  // The next crossing of a walk: false at its end (goal inside); fails sets
  // success false. Shared by every instance of Cast.
  struct WalkState {
    NiPoint3 start;
    NiPoint3 goal;
    QXFastNavmeshEdgeLocation current;
    uint32_t steps = 0;
    bool success = true;
    bool endOnEdge = false;
  };
  static bool NextCrossing(WalkState& state, QXFastNavmeshEdgeLocation& matching,
                           const QXNavmeshEdgeExtraInfo*& extraInfo);
  static void Cross(WalkState& state, const QXFastNavmeshEdgeLocation& matching,
                    const QXNavmeshEdgeExtraInfo* extraInfo);
  static bool Finish(const WalkState& state, QXFastNavmeshEdgeLocation& out);
};

template <class Validator>
bool QXNavmeshRaycast::Cast(const Request& request, Validator& validator, QXFastNavmeshEdgeLocation& out,
                            VisitedNavmeshes* visited) {
  if (request.start.navmesh == nullptr) return false;
  WalkState state;
  state.start = request.start.point;
  state.goal = request.goal;
  state.current = request.start;
  QXFastNavmeshEdgeLocation matching;
  const QXNavmeshEdgeExtraInfo* extraInfo = nullptr;
  while (NextCrossing(state, matching, extraInfo)) {
    if (visited != nullptr && (visited->IsEmpty() || visited->GetAt(visited->GetSize() - 1) != matching.navmesh)) {
      visited->Add(matching.navmesh);
    }
    if (!validator.Validate(state.current, matching, extraInfo)) {
      state.success = false;
      break;
    }
    Cross(state, matching, extraInfo);
  }
  return Finish(state, out);
}
