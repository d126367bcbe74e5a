#pragma once
// QXPathingDebugPath: a built path as the movement code gives it to the
// pathing debug renderer: the node locations, one tangent a node, the
// colour it is drawn in and the ribbon's width. Plain data.

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXPathingLocation.h"

struct QXPathingDebugPath {
  QXTArray<QXPathingLocation> nodes;
  QXTArray<NiPoint3> tangents;
  NiColorA colour;
  // The ribbon's width; a follower draws its path as wide as the actor's radius.
  float width = 4.0f;

  // Node k's tangent, zero when the path has none for it.
  NiPoint3 GetTangent(uint32_t node) const { return node < tangents.GetSize() ? tangents[node] : NiPoint3(); }
};
