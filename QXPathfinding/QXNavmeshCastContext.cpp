/*
 * Tests whether an actor can move in a straight line or along an arc over the navmesh, either as a
 * single line or with its width taken into account. Cast is the building block: the side lines of
 * WideCast and the chords of the arc casts go through it, each leg starting where the previous one
 * arrived. The centre line of WideCast goes to the ray caster instead, as it also yields a cost.
 * The plain variants skip the actor's crossing rules and need no context object.
 */
#include "QXPathfinding/QXNavmeshCastContext.h"

#include "QXPathfinding/IQXNavmeshRayCaster.h"
#include "QXPathfinding/QXNavmeshRaycast.h"

namespace {
// Side lines and the forward step are this share of the half-width.
constexpr float kSideShare = 0.9f;
}  // namespace

QXNavmeshCastContext::QXNavmeshCastContext(const QXPathingRequest::EdgeCostParameters& parameters,
                                           const IQXNavmeshRayCaster* rayCaster, float halfWidth)
    : m_preferredFactor(parameters.preferredFactor),
      m_rules(parameters),
      m_rayCaster(rayCaster),
      m_halfWidth(halfWidth) {}

bool QXNavmeshCastContext::Cast(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                QXFastNavmeshEdgeLocation& out) const {
  // Each cast works on a fresh copy, so nothing a walk changes in the rules object itself carries
  // over to the next.
  QXPathSmootherRayCast rules = m_rules;
  return QXNavmeshRaycast::Cast({start, target}, rules, out);
}

bool QXNavmeshCastContext::CastPlain(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                     QXFastNavmeshEdgeLocation& out) {
  return QXNavmeshRaycast::CastPlain({start, target}, out);
}

// Walks from the centre out to the side line first, so an obstacle between the two also fails the
// test.
bool QXNavmeshCastContext::CastSide(const QXFastNavmeshEdgeLocation& start, const NiPoint3& from,
                                    const NiPoint3& to) const {
  QXFastNavmeshEdgeLocation reached;
  if (!Cast(start, from, reached)) return false;
  QXFastNavmeshEdgeLocation end;
  return Cast(reached, to, end);
}

bool QXNavmeshCastContext::WideCast(const QXFastNavmeshEdgeLocation& start, const NiPoint3& target,
                                    QXFastNavmeshEdgeLocation& out, bool startAhead, bool endBack, bool skipFirst,
                                    bool skipSecond, float& cost) const {
  cost = 0.0f;
  QXFastNavmeshEdgeLocation centre = start;
  centre.edge = -1;
  // Without a ray caster the test fails with cost 0 and out untouched. Once the centre line
  // passes, out and cost stay filled even if a side line then fails.
  if (m_rayCaster == nullptr || !m_rayCaster->MeasureCost(centre, target, out, cost)) return false;
  NiPoint3 direction = target - start.point;
  const float length = direction.Length();
  if (length > 0.0f) direction = direction * (1.0f / length);
  // Left of the direction of travel; a sloping line gets a shorter offset.
  const NiPoint3 offset(-direction.y * kSideShare * m_halfWidth, direction.x * kSideShare * m_halfWidth, 0.0f);
  // With a half-width of 20 and a length of 100, the step is 18 and each pulled end moves 9. At a
  // length of 10 it is 9, so pulling both ends by 4.5 still leaves 1 unit and the side line never
  // reverses.
  const NiPoint3 forward = direction * (kSideShare * (length < m_halfWidth ? length : m_halfWidth));
  const NiPoint3 from = startAhead ? start.point + forward * 0.5f : start.point;
  const NiPoint3 to = endBack ? target - forward * 0.5f : target;
  if (!skipFirst && !CastSide(centre, from + offset, to + offset)) return false;
  if (skipSecond) return true;
  return CastSide(centre, from - offset, to - offset);
}

bool QXNavmeshCastContext::ArcCast(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
                                   const QXNavmeshCastArc& arc, QXFastNavmeshEdgeLocation& out) const {
  // The lambda binds this context so that the shared template can call Cast as a plain function.
  const auto cast = [this](const QXFastNavmeshEdgeLocation& from, const NiPoint3& to, QXFastNavmeshEdgeLocation& end) {
    return Cast(from, to, end);
  };
  return ArcCast(cast, start, circle, arc, out);
}

bool QXNavmeshCastContext::ArcCastPlain(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
                                        const QXNavmeshCastArc& arc, QXFastNavmeshEdgeLocation& out) {
  return ArcCast(&CastPlain, start, circle, arc, out);
}

bool QXNavmeshCastContext::OffsetArcCast(const QXFastNavmeshEdgeLocation& start, const QXNavmeshMath::Circle& circle,
                                         const QXNavmeshCastArc& arc) const {
  QXFastNavmeshEdgeLocation from = start;
  from.edge = -1;
  // The first radius is the right-hand side of travel in either sense: turning counter-clockwise
  // the centre lies to the left, so right is the larger circle. Radius 50 with half-width 20 gives
  // 70 then 30, or 30 then 70 clockwise.
  const float radii[2] = {arc.counterClockwise ? circle.radius + m_halfWidth : circle.radius - m_halfWidth,
                          arc.counterClockwise ? circle.radius - m_halfWidth : circle.radius + m_halfWidth};
  for (float radius : radii) {
    const NiPoint3 first(circle.x + arc.startNormal.x * radius, circle.y + arc.startNormal.y * radius, circle.z);
    QXFastNavmeshEdgeLocation reached;
    if (!Cast(from, first, reached)) return false;
    // On a tight turn the inner radius can be negative: 10 - 20 = -10 puts the first point across
    // the centre, still one half-width from the arc's start. It must be reachable, but there is no
    // arc to follow.
    if (radius < 1.0f) continue;
    QXNavmeshMath::Circle offset = circle;
    offset.radius = radius;
    QXFastNavmeshEdgeLocation end;
    if (!ArcCast(reached, offset, arc, end)) return false;
  }
  return true;
}
