#pragma once
// hkpAllCdPointCollector: the physics kit's collector that keeps every
// contact point a cast reports, not only the nearest. A point's distance is
// the fraction of the cast's path at which it was met (0 at the start, 1 at
// the end); points beyond the early-out distance are not kept. Units are the
// kit's (metres). Owned by the caller, one thread at a time.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkpWorld.h"

// One contact point of a cast: where it touched, the surface normal there,
// the path fraction and the entity whose collision it touched (null for none).
struct hkpRootCdPoint {
  hkVector4 m_contact;
  hkVector4 m_normal;
  float m_distance = 0.0f;
  const hkpEntity* m_rootCollidable = nullptr;
};

class hkpAllCdPointCollector {
 public:
  // The kit's largest distance value, the bit pattern 0x7F7FFFEE.
  static constexpr uint32_t kLargestDistanceBits = 0x7F7FFFEEu;
  static float LargestDistance();

  hkpAllCdPointCollector() { reset(); }

  // Forgets the points and sets the early-out distance to the largest value.
  void reset();
  // Keeps the point unless its distance lies beyond the early-out distance.
  void addCdPoint(const hkpRootCdPoint& point);
  // Orders the points by distance, nearest first (equal distances keep their order).
  void sortHits();

  bool hasHit() const { return !m_hits.empty(); }
  uint32_t getNumHits() const { return static_cast<uint32_t>(m_hits.size()); }
  const std::vector<hkpRootCdPoint>& getHits() const { return m_hits; }
  float getEarlyOutDistance() const { return m_earlyOutDistance; }

 private:
  std::vector<hkpRootCdPoint> m_hits;
  float m_earlyOutDistance = 0.0f;
};
