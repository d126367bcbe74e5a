#pragma once
// QXNavmeshRaycast: the straight-line walk from a point on a navmesh toward a
// goal, triangle by triangle and through portals into neighbouring navmeshes.
// One walk over a validator type: before each crossing the validator's
// Validate(from, to, extra info of the edge or null) decides; the variants
// differ only in their validator. A line that leaves a triangle exactly
// through a vertex goes on into the triangle around that vertex that holds
// its direction, crossing each edge between (each crossing validated). A walk
// fails at a boundary (a vertex with no triangle ahead too), at a refused
// crossing or at its 1000th crossing; the result then holds the last
// triangle, the edge it tried to leave by and the exit point.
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
  // The most triangles a pass through one vertex may cross.
  static constexpr uint32_t kFanLimit = 32;
  // The next crossing of a walk: false at its end (goal inside); fails sets
  // success false. Shared by every instance of Cast.
  struct WalkState {
    NiPoint3 start;
    NiPoint3 goal;
    QXFastNavmeshEdgeLocation current;
    uint32_t steps = 0;
    bool success = true;
    bool endOnEdge = false;
    // A pass through a vertex: the crossings left around it and the edge of
    // the current triangle the next one leaves by.
    NiPoint3 vertex;
    uint32_t fanLeft = 0;
    int32_t fanEdge = -1;
    // The crossing being made is one around that vertex.
    bool passing = false;
  };
  static bool NextCrossing(WalkState& state, QXFastNavmeshEdgeLocation& matching,
                           const QXNavmeshEdgeExtraInfo*& extraInfo);
  // With no exit edge: whether the goal lies in the current triangle.
  static bool GoalInCurrentTriangle(const WalkState& state);
  // Sets the current edge when the point reached lies on one edge only and
  // the line heads out through it.
  static bool LeaveByEdgeAtPoint(WalkState& state);
  // Plans the pass through the vertex ahead on the line; false when the line
  // passes no vertex ahead or no triangle around it holds the line.
  static bool PlanVertexPass(WalkState& state);
  // Around vertex from the current triangle, leaving first by edge: the
  // crossings up to the triangle that holds direction, 0 for none.
  static uint32_t CountFanCrossings(const QXFastNavmeshEdgeLocation& from, int32_t edge, const NiPoint3& vertex,
                                    const NiPoint3& direction);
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
