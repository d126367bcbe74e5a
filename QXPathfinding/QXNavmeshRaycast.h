#pragma once
// QXNavmeshRaycast: the straight-line walk from a point on a navmesh toward a
// goal, triangle by triangle and through portals into neighbouring navmeshes.
// The variants differ only in which crossings they refuse. A walk fails at a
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

 private:
  // The loop all variants share; visited (may be null) collects the
  // navmeshes entered, canCross (from, to, extra info) decides each crossing.
  template <class CanCross>
  static bool Walk(const Request& request, VisitedNavmeshes* visited, const CanCross& canCross,
                   QXFastNavmeshEdgeLocation& out);
};
