#pragma once
// QXFastNavmeshInfoEdgeHandle: an edge handle that names its navmesh through
// the navmesh's info, for callers that hold infos rather than navmeshes.
// Plain value.

#include <cstdint>

class QXNavmeshInfo;

struct QXFastNavmeshInfoEdgeHandle {
  QXNavmeshInfo* info = nullptr;
  uint16_t triangle = 0xFFFF;
  int32_t edge = -1;
};
