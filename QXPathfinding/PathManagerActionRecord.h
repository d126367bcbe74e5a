#pragma once
// PathManagerActionRecord: what one path-manager-stage agent asks for in an
// update: an action code (0 to 4, 0 nothing), a location (no fixed place
// until the agent gives one) and a value.

#include <cstdint>

#include "QXPathfinding/QXPathingLocation.h"

struct PathManagerActionRecord {
  PathManagerActionRecord() { location.m_flags |= QXPathingLocation::kNoFixedPlace; }

  uint32_t action = 0;
  QXPathingLocation location;
  uint32_t value = 0;
};
