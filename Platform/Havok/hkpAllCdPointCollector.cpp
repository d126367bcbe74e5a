/*
 * Gathers cast points up to an early-out distance in the order they arrive; a stable sort orders
 * them by distance on request.
 */
#include "Platform/Havok/hkpAllCdPointCollector.h"

#include <algorithm>
#include <cstring>

float hkpAllCdPointCollector::LargestDistance() {
  const uint32_t bits = kLargestDistanceBits;
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

void hkpAllCdPointCollector::reset() {
  m_hits.clear();
  m_earlyOutDistance = LargestDistance();
}

void hkpAllCdPointCollector::addCdPoint(const hkpRootCdPoint& point) {
  // The negated <= also drops a NaN distance, for which the comparison is false.
  if (!(point.m_distance <= m_earlyOutDistance)) return;
  m_hits.push_back(point);
}

void hkpAllCdPointCollector::sortHits() {
  std::stable_sort(m_hits.begin(), m_hits.end(),
                   [](const hkpRootCdPoint& a, const hkpRootCdPoint& b) { return a.m_distance < b.m_distance; });
}
