#pragma once
// QXPathingStart: where a request starts and with which heading (radians,
// FLT_MAX for none). The location's owner byte is 1 while a heading is set.

#include <cfloat>

#include "QXPathfinding/QXPathingLocation.h"

class QXPathingStart {
 public:
  QXPathingStart();

  QXPathingLocation m_location;
  float m_heading = FLT_MAX;
};
