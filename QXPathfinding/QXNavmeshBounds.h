#pragma once
// QXNavmeshBounds: the compact, resident form of a navmesh's bounds: the box
// and a coarse hull whose vertex coordinates are bytes quantised over the box
// (at most 254 triangles and 254 vertices). Owned by a navmesh info.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"

class QXNavmeshExpandedBounds;

class QXNavmeshBounds {
 public:
  static constexpr uint32_t kMaxCount = 254;

  QXNavmeshBounds() = default;
  QXNavmeshBounds(const QXNavmeshBounds& other);
  QXNavmeshBounds& operator=(const QXNavmeshBounds&) = delete;

  // Takes the box and quantises the hull. A hull of 255 or more triangles
  // or vertices is reported and dropped: the bounds keep the box alone.
  void SetFromExpanded(const QXNavmeshExpandedBounds& expanded);
  // Fills out (its arrays replaced) with the box and the expanded hull.
  void Expand(QXNavmeshExpandedBounds& out) const;

  // The byte of coordinate c on an axis from low to high (clamped to 0-255,
  // reported outside), and back.
  static uint8_t Quantize(float c, float low, float high);
  static float Dequantize(uint8_t byte, float low, float high);

  uint8_t GetTriangleCount() const { return m_triangleCount; }
  uint8_t GetVertexCount() const { return m_vertexCount; }

  NiPoint3 m_min;
  NiPoint3 m_max;

 private:
  std::unique_ptr<uint8_t[]> m_triangles;
  std::unique_ptr<uint8_t[]> m_vertices;
  uint8_t m_triangleCount = 0;
  uint8_t m_vertexCount = 0;
};
