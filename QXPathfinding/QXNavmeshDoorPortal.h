#pragma once
// QXNavmeshDoorPortal: a door of a navmesh and the index of the triangle that
// holds it. The door is counted: a copy takes a reference.

#include <cstdint>

#include "QXPathfinding/QXPathingDoor.h"
#include "QXSystem/QXTSmartPointer.h"

struct QXNavmeshDoorPortal {
  QXTSmartPointer<QXPathingDoor> door;
  uint16_t triangle = 0xFFFF;
};
