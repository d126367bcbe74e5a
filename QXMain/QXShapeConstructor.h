#pragma once
// QXShapeConstructor and its family: small value objects that describe one
// primitive by a few numbers and write its geometry into arrays the caller
// supplies, as triangles (points and a 16-bit index list) and/or as lines
// (points and one flag a point: 1 draws a segment to the next point). All
// coordinates are in the shape's own space; z is up for the cylinder and the
// flat shapes lie in the plane z = 0. A point at angle a on a circle of
// radius r is (r sin a, r cos a): angle 0 lies on +y, angles grow towards +x.
//
// The arrays live on the calling thread's scrap heap and are expected empty
// on entry. The colour array is part of the interface for builders that
// colour their vertices; none of these does. A builder that cannot make a
// kind answers false; every builder that exists answers true, also when an
// array could not grow (the element is then left unwritten). Made on the
// stack and used by one thread.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"

class QXShapeConstructor {
 public:
  using PointArray = QXTArray<NiPoint3, QXScrapArrayAllocator>;
  using ColorArray = QXTArray<NiColorA, QXScrapArrayAllocator>;
  using IndexArray = QXTArray<uint16_t, QXScrapArrayAllocator>;
  using FlagArray = QXTArray<uint8_t, QXScrapArrayAllocator>;

  // 2 pi as the float nearest to it: the angle steps of the round shapes.
  static constexpr float kTwoPi = 6.2831855f;

  QXShapeConstructor() = default;
  virtual ~QXShapeConstructor() = default;

  // Triangles: points into vertices, three indices a triangle into indices.
  virtual bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices);
  // Lines: points into points, one connect flag a point into flags.
  virtual bool BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags);
};

// A box of full edge lengths x, y, z centred on the origin: 8 corners and 12
// triangles, or 16 line points drawing its 12 edges.
class QXBoxConstructor : public QXShapeConstructor {
 public:
  QXBoxConstructor(float sizeX, float sizeY, float sizeZ) : m_sizeX(sizeX), m_sizeY(sizeY), m_sizeZ(sizeZ) {}
  explicit QXBoxConstructor(const NiPoint3& size) : QXBoxConstructor(size.x, size.y, size.z) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;
  bool BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) override;

  // Corner i (0-7) of the box: 0-3 the top (+z) face, 4-7 the bottom.
  NiPoint3 GetCorner(uint32_t corner) const;

 protected:
  float m_sizeX;
  float m_sizeY;
  float m_sizeZ;
};

// A sphere of a radius made by subdividing an octahedron: 24 * 4^k vertices,
// none shared, for k subdivisions. At most 5 subdivisions fit 16-bit indices;
// more are built as 5.
class QXSphereConstructor : public QXShapeConstructor {
 public:
  static constexpr uint32_t kMaxSubdivisions = 5;
  QXSphereConstructor(float radius, uint32_t subdivisions) : m_radius(radius), m_subdivisions(subdivisions) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;
  // Each triangle as a closed loop of four points (flags 1, 1, 1, 0).
  bool BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) override;

 private:
  float m_radius;
  uint32_t m_subdivisions;
};

// A cylinder (or cone) along z from -height/2 to +height/2 with a top and a
// bottom radius; an end of radius 0 has no cap.
class QXCylinderConstructor : public QXShapeConstructor {
 public:
  QXCylinderConstructor(float topRadius, float bottomRadius, float height, uint32_t segments)
      : m_topRadius(topRadius), m_bottomRadius(bottomRadius), m_height(height), m_segments(segments) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_topRadius;
  float m_bottomRadius;
  float m_height;
  uint32_t m_segments;
};

// A circle of a radius in the plane z = 0 as a closed line loop.
class QXCircleConstructor : public QXShapeConstructor {
 public:
  QXCircleConstructor(float radius, uint32_t segments) : m_radius(radius), m_segments(segments) {}
  bool BuildLines(PointArray& points, ColorArray& colors, FlagArray& flags) override;

 private:
  float m_radius;
  uint32_t m_segments;
};

// A flat ring between two radii in the plane z = 0.
class QXRingConstructor : public QXShapeConstructor {
 public:
  QXRingConstructor(float firstRadius, float secondRadius, uint32_t segments)
      : m_firstRadius(firstRadius), m_secondRadius(secondRadius), m_segments(segments) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_firstRadius;
  float m_secondRadius;
  uint32_t m_segments;
};

// A rectangle of sizes x and y centred on the origin in the plane z = 0.
class QXRectangleConstructor : public QXShapeConstructor {
 public:
  QXRectangleConstructor(float sizeY, float sizeX) : m_sizeY(sizeY), m_sizeX(sizeX) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_sizeY;
  float m_sizeX;
};

// A flat pie slice from a start to an end angle (radians); an end angle not
// greater than the start makes the slice pass through angle 0.
class QXSectorConstructor : public QXShapeConstructor {
 public:
  QXSectorConstructor(float radius, float startAngle, float endAngle, uint32_t segments)
      : m_radius(radius), m_startAngle(startAngle), m_endAngle(endAngle), m_segments(segments) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_radius;
  float m_startAngle;
  float m_endAngle;
  uint32_t m_segments;
};

// A flat arrow along +y in the plane z = 0: a shaft of a width up to
// headStart * length, then a head 1.5 widths wide out to the tip at length.
class QXFlatArrowConstructor : public QXShapeConstructor {
 public:
  QXFlatArrowConstructor(float length, float width, float headStart)
      : m_length(length), m_width(width), m_headStart(headStart) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_length;
  float m_width;
  float m_headStart;
};

// A solid arrow from the origin along a vector: a square shaft of a
// thickness and a wedge head 5 thicknesses long and 6 wide (shorter when the
// vector is), built along +x and turned onto the vector.
class QXArrowConstructor : public QXShapeConstructor {
 public:
  QXArrowConstructor(float thickness, const NiPoint3& vector) : m_thickness(thickness), m_vector(vector) {}
  bool BuildTriangles(PointArray& vertices, ColorArray& colors, IndexArray& indices) override;

 private:
  float m_thickness;
  NiPoint3 m_vector;
};
