#pragma once
// QXNavmeshCastContext: what a series of straight-line tests over the
// navmesh share: the actor's crossing rules (from the request's traversal
// record), the ray caster that measures centre lines and the half-width of
// wide lines. Built on the caller's stack; the ray caster outlives it.

#include <cmath>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXPathfinding/QXFastNavmeshEdgeLocation.h"
#include "QXPathfinding/QXNavmeshCastArc.h"
#include "QXPathfinding/QXNavmeshMath.h"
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

  // Arc casts walk a turn in chords of 15 degrees, at most 24 of them.
  static constexpr float kArcStep = 15.0f * 3.14159265358979f / 180.0f;
  static constexpr int kArcSteps = 24;

  // Chords around the circle from the arc's start normal to its end normal,
  // each cast from where the last arrived (the centre follows a chord that
  // ends off its point), then the last chord to the end. False, out where it
  // stopped, when a chord is blocked or 24 chords do not finish the turn.
  // cast(start, target, out) -> bool walks one chord.
  template <class CastFunction>
  static bool ArcCast(const CastFunction& cast, const QXFastNavmeshEdgeLocation& start,
                      const QXNavmeshMath::Circle& circle, const QXNavmeshCastArc& arc,
                      QXFastNavmeshEdgeLocation& out);
  // The same with this context's crossing rules, or with none.
  bool ArcCast(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
               const QXNavmeshCastArc& arc, QXFastNavmeshEdgeLocation& out) const;
  static bool ArcCastPlain(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
                           const QXNavmeshCastArc& arc, QXFastNavmeshEdgeLocation& out);
  // The turn's outer and inner edges: the arc on the circle grown by the
  // half-width and on the one shrunk by it (on the outer side by the arc's
  // sense), each reached from start by a straight line first. A radius
  // below 1 is only reached, not walked.
  bool OffsetArcCast(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
                     const QXNavmeshCastArc& arc) const;

  float GetHalfWidth() const { return m_halfWidth; }
  const QXPathSmootherRayCast& GetRules() const { return m_rules; }

 private:
  bool CastSide(const QXFastNavmeshEdgeLocation& start, const NiPoint3& from, const NiPoint3& to) const;

  float m_preferredFactor;
  QXPathSmootherRayCast m_rules;
  const IQXNavmeshRayCaster* m_rayCaster;
  float m_halfWidth;
};

template <class CastFunction>
bool QXNavmeshCastContext::ArcCast(const CastFunction& cast, const QXFastNavmeshEdgeLocation& start,
                                   const QXNavmeshMath::Circle& circle, const QXNavmeshCastArc& arc,
                                   QXFastNavmeshEdgeLocation& out) {
  const float step = arc.counterClockwise ? kArcStep : -kArcStep;
  const float sine = std::sin(step), cosine = std::cos(step);
  const auto rotate = [sine, cosine](const NiPoint2& v) {
    return NiPoint2(v.x * cosine - v.y * sine, v.x * sine + v.y * cosine);
  };
  // The turn still ahead from the start normal to the end normal, in its sense, in [0, 2 pi).
  const float twoPi = 2.0f * 3.14159265358979f;
  float turn = std::atan2(arc.startNormal.x * arc.endNormal.y - arc.startNormal.y * arc.endNormal.x,
                          arc.startNormal.x * arc.endNormal.x + arc.startNormal.y * arc.endNormal.y);
  if (!arc.counterClockwise) turn = -turn;
  if (turn < 0.0f) turn += twoPi;
  NiPoint3 centre(circle.x, circle.y, circle.z);
  const auto onCircle = [&centre, &circle](const NiPoint2& n) {
    return NiPoint3(centre.x + n.x * circle.radius, centre.y + n.y * circle.radius, centre.z);
  };
  QXFastNavmeshEdgeLocation current = start;
  NiPoint2 normal = rotate(arc.startNormal);
  NiPoint3 point = onCircle(normal);
  int k = 0;
  bool blocked = false;
  while (float(k + 1) * kArcStep < turn && k < kArcSteps) {
    QXFastNavmeshEdgeLocation reached;
    if (!cast(current, point, reached)) {
      // Blocked: the walk ends as one that ran out of steps, where it stopped.
      out = reached;
      blocked = true;
      k = kArcSteps;
      break;
    }
    current = reached;
    const float dx = reached.point.x - point.x, dy = reached.point.y - point.y;
    if (dx * dx + dy * dy > 0.0001f) {
      centre.x += dx;
      centre.y += dy;
    }
    normal = rotate(normal);
    point = onCircle(normal);
    ++k;
  }
  // All steps used (blocked, or no way out of the arc within a full turn).
  if (k == kArcSteps) {
    if (!blocked) out = current;
    return false;
  }
  return cast(current, onCircle(arc.endNormal), out);
}
