/*
 * Declares a flight request with a radius and a number of orbits, which its copies and streams
 * carry along.
 */
#pragma once
// PathingRequestFlyOrbit: a flight that circles the goal.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"

class PathingRequestFlyOrbit : public PathingRequestFly {
 public:
  PathingRequestFlyOrbit();
  ~PathingRequestFlyOrbit() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  static constexpr uint32_t kDefaultOrbitCount = 6;

  // Stays 0 until set, copied in or loaded; unlike the count it has no other default.
  float m_orbitRadius = 0.0f;
  uint32_t m_orbitCount = kDefaultOrbitCount;
};
