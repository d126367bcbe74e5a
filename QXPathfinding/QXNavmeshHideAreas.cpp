/*
 * Computes how strongly a set of weighted spheres and capsules bears on a point. Each entry is
 * first reduced to its point nearest the query, after which both shapes are handled alike; the set
 * then sums influences or averages those nearest points. Entries are saved and loaded field by
 * field in one fixed order, which Save and Load must share.
 */
#include "QXPathfinding/QXNavmeshHideAreas.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

bool QXNavmeshHideAreas::Entry::Save(QXPathingStreamWrite& stream) const {
  return WritePathingPoint(stream, a) && WritePathingPoint(stream, b) && stream.WriteFloat(radius) &&
         stream.WriteFloat(weight) && stream.WriteUInt32(kind);
}

bool QXNavmeshHideAreas::Entry::Load(QXPathingStreamRead& stream) {
  return ReadPathingPoint(stream, a) && ReadPathingPoint(stream, b) && stream.ReadFloat(&radius) &&
         stream.ReadFloat(&weight) && stream.ReadUInt32(&kind);
}

NiPoint3 QXNavmeshHideAreas::Entry::GetNearestPoint(const NiPoint3& point) const {
  if (kind != kCapsule) return a;
  const NiPoint3 ab = b - a;
  const float length = ab.x * ab.x + ab.y * ab.y + ab.z * ab.z;
  // length is the squared length of A B. A capsule whose ends coincide acts as a sphere, which
  // also avoids dividing by 0.
  if (length <= 0.0f) return a;
  const NiPoint3 ap = point - a;
  // The share of the way from A to B: with A (0, 0, 0), B (10, 0, 0) and point (4, 3, 0), it is 40
  // / 100 = 0.4, giving (4, 0, 0).
  const float t = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / length;
  if (t <= 0.0f) return a;
  if (t >= 1.0f) return b;
  return a + ab * t;
}

float QXNavmeshHideAreas::Entry::GetInfluence(const NiPoint3& point) const {
  const float r2 = radius * radius;
  if (r2 <= 0.0f) return 0.0f;
  const NiPoint3 d = point - GetNearestPoint(point);
  const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
  // Full weight at the nearest point, falling to 0 at the radius: with radius 10 and distance 5
  // the factor is 1 - 25 / 100 = 0.75.
  return d2 < r2 ? (1.0f - d2 / r2) * weight : 0.0f;
}

float QXNavmeshHideAreas::GetInfluence(const NiPoint3& point) const {
  float sum = 0.0f;
  for (const Entry& entry : m_entries) sum += entry.GetInfluence(point);
  return sum;
}

// Counts every entry, however far it is from the point.
float QXNavmeshHideAreas::GetWeightedCentre(const NiPoint3& point, NiPoint3& centre) const {
  float radii = 0.0f;
  float weights = 0.0f;
  NiPoint3 sum;
  for (const Entry& entry : m_entries) {
    radii += entry.radius;
    weights += entry.weight;
    sum += entry.GetNearestPoint(point) * entry.weight;
  }
  // No weight to share out (an empty set among them): the centre stays.
  if (weights != 0.0f) centre = sum * (1.0f / weights);
  return radii;
}
