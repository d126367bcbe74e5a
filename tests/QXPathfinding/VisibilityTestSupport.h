#pragma once
// The visibility and debug-drawing tests' read-back of what a geometry
// builder put under a test node: every triangle's corners and colour, every
// line segment's ends and colour.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

struct DrawnTriangle {
  NiPoint3 corners[3];
  NiColorA colour;
};
struct DrawnLine {
  NiPoint3 start;
  NiPoint3 end;
  NiColorA colour;
};

struct DrawnGeometry {
  std::vector<DrawnTriangle> triangles;
  std::vector<DrawnLine> lines;

  // Reads every tri shape and line set directly under node.
  explicit DrawnGeometry(NiNode* node) {
    for (uint32_t child = 0; child < node->GetArrayCount(); ++child) {
      if (auto* shape = NiDynamicCast<NiTriShape>(node->GetAt(child))) {
        const auto* data = NiDynamicCast<NiTriShapeData>(shape->GetModelData());
        const uint16_t* list = data->GetTriList();
        for (uint32_t t = 0; t < data->GetTriangleCount(); ++t) {
          DrawnTriangle triangle;
          for (int k = 0; k < 3; ++k) triangle.corners[k] = data->GetVertices()[list[3 * t + k]];
          triangle.colour = data->GetColors()[list[3 * t]];
          triangles.push_back(triangle);
        }
      } else if (auto* set = NiDynamicCast<NiLines>(node->GetAt(child))) {
        const NiPoint3* points = set->GetModelData()->GetVertices();
        const NiColorA* colours = set->GetModelData()->GetColors();
        for (uint32_t i = 0; i + 1 < set->GetVertexCount(); ++i) {
          if (set->GetFlags()[i] != 0) lines.push_back({points[i], points[i + 1], colours[i]});
        }
      }
    }
  }
};
