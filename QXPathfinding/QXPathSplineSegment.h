#pragma once
// QXPathSplineSegment: the cubic Hermite segment between two path nodes,
// from point P0 with tangent T0 to point P1 with tangent T1. Its height
// follows the chord linearly along the XY projection, unless the chord has
// (almost) no XY length. Plain data; any thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"

class QXPathSplineSegment {
 public:
  static constexpr float kNoChordWeight = 3.4028235e38f;

  QXPathSplineSegment() = default;
  QXPathSplineSegment(const NiPoint3& p0, const NiPoint3& t0, const NiPoint3& p1, const NiPoint3& t1);

  // The position at t (0 to 1).
  void GetPosition(float t, NiPoint3& out) const;
  void GetTangent(float t, NiPoint3& out) const;
  void GetTangentAndSecondDerivative(float t, NiPoint3& tangent, NiPoint3& second) const;
  // The length of n chords from t = a to t = b (each t clamped to [0, 1]); 0 for n = 0.
  float GetApproxLength(float a, float b, uint32_t n) const;
  // Searching from t0 forward (or backward), the parameter whose position
  // lies radius +- tolerance from reference (straight distance). Not found:
  // the end (t 1) or start (t 0) the search ran into, and false.
  bool FindParameterAtPointDistance(const NiPoint3& reference, float t0, float radius, bool forward, float& outT,
                                    NiPoint3& outPoint, float tolerance) const;
  // How far a chord A B comes to a reference Q: the chord's closest point X,
  // its fraction u along the chord and the distance d; false when unknown.
  using ChordDistance = bool (*)(const NiPoint3& q, const NiPoint3& a, const NiPoint3& b, NiPoint3& x, float& u,
                                 float& d);
  // The point of the segment from t0 on closest to q by the measure, over
  // subdivisions chords (1 to 1000; others reported and held to the range).
  void FindClosestPointOnPath(ChordDistance measure, const NiPoint3& q, float t0, uint32_t subdivisions, float& outT,
                              NiPoint3& outPoint, float& outDistance) const;
  // The same search against the vertical segment top to bottom (x and y of
  // top): horizontal distance beside it, distance to the nearer end past it.
  bool FindParameterAtSegmentDistance(const NiPoint3& top, float bottom, float t0, float radius, bool forward,
                                      float& outT, NiPoint3& outPoint, float tolerance) const;
  // The same from the position at t.
  bool FindParameterAtDistanceFrom(float t, float radius, bool forward, float& outT, NiPoint3& outPoint,
                                   float tolerance) const;

  NiPoint3 m_a;
  NiPoint3 m_b;
  NiPoint3 m_c;
  NiPoint3 m_d;
  NiPoint3 m_chord;
  // 1 / (K.x^2 + K.y^2), or kNoChordWeight for a chord of 0.001 or less.
  float m_weight = kNoChordWeight;

 private:
  template <class Measure>
  bool FindParameterAtDistance(Measure measure, float t0, float radius, bool forward, float& outT, NiPoint3& outPoint,
                               float tolerance) const;
  // Replaces a vector's height by its share of the chord's along XY.
  void FollowChord(NiPoint3& v) const;
};
