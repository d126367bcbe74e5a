#pragma once
// QXNavmeshCastContext: what a series of straight-line tests over the
// navmesh share: the actor's crossing rules (from the request's traversal
// record), the ray caster that measures centre lines and the half-width of
// wide lines. Built on the caller's stack; the ray caster outlives it.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXPathSmootherRayCast.h"
#include "QXPathfinding/QXPathingRequest.h"

class IQXNavmeshRayCaster;

class QXNavmeshCastContext {
 public:
  QXNavmeshCastContext(const QXPathingRequest::EdgeCostParameters& parameters, const IQXNavmeshRayCaster* rayCaster,
                       float halfWidth);

  // A line from start to target under the crossing rules; out: where it got.
  bool Cast(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target, QXFastNavmeshEdgeLocation& out) const;
  // A line with only the navmesh's own limits.
  static bool CastPlain(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                        QXFastNavmeshEdgeLocation& out);
  // The centre line measured by the ray caster (out and cost are its), then
  // a line 0.9 x half-width to its left and one to its right, each walked
  // from start to its own start point and on to its end. startAhead and
  // endBack pull the side lines in by half a forward step (0.9 x half-width,
  // or 0.9 x the length when shorter); skipFirst and skipSecond leave out
  // the left or the right line.
  bool WideCast(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target, QXFastNavmeshEdgeLocation& out,
                bool startAhead, bool endBack, bool skipFirst, bool skipSecond, float& cost) const;

  float GetHalfWidth() const { return m_halfWidth; }
  const QXPathSmootherRayCast& GetRules() const { return m_rules; }

 private:
  bool CastSide(const QXFastNavmeshEdgeLocation& start, const NiPoint3& from, const NiPoint3& to) const;

  float m_preferredFactor;
  QXPathSmootherRayCast m_rules;
  const IQXNavmeshRayCaster* m_rayCaster;
  float m_halfWidth;
};
