#pragma once
// The kit's primitive convex shapes and the shapes that place one convex
// child, over Bullet. Each keeps the values it was made from, so wrappers
// can give them back for saving and cloning. Units are the kit's (metres).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"

class btConvexShape;

// A sphere around the shape's origin.
class hkpSphereShape : public hkpShape {
 public:
  explicit hkpSphereShape(float radius);
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kSphere; }

 private:
  float m_radius;
};

// The kit's welding types of triangles and meshes.
enum hkpWeldingType : uint8_t {
  WELDING_TYPE_ANTICLOCKWISE = 0,
  WELDING_TYPE_CLOCKWISE = 4,
  WELDING_TYPE_TWO_SIDED = 5,
  WELDING_TYPE_NONE = 6,
};

// One triangle with a convex radius around it.
class hkpTriangleShape : public hkpShape {
 public:
  hkpTriangleShape(const hkVector4& a, const hkVector4& b, const hkVector4& c, float radius);
  const hkVector4& getVertex(int index) const { return m_vertices[index]; }
  float getRadius() const { return m_radius; }
  uint16_t getWeldingInfo() const { return m_weldingInfo; }
  hkpWeldingType getWeldingType() const { return m_weldingType; }
  bool isExtruded() const { return m_extruded; }
  ShapeType getType() const override { return kTriangle; }

 private:
  hkVector4 m_vertices[3];
  float m_radius;
  uint16_t m_weldingInfo = 0;
  hkpWeldingType m_weldingType = WELDING_TYPE_NONE;
  bool m_extruded = false;
};

// A plane of normal through centre, bounded by the box of half extents
// around centre. The plane vector's w is the constant -(normal . centre).
class hkpPlaneShape : public hkpShape {
 public:
  hkpPlaneShape(const hkVector4& normal, const hkVector4& centre, const hkVector4& halfExtents);
  const hkVector4& getPlane() const { return m_plane; }
  const hkVector4& getAabbCenter() const { return m_centre; }
  const hkVector4& getAabbHalfExtents() const { return m_halfExtents; }
  ShapeType getType() const override { return kPlane; }

 private:
  hkVector4 m_plane;
  hkVector4 m_centre;
  hkVector4 m_halfExtents;
};

// A cylinder between the centres of its two end caps (Bullet's cylinder
// turned onto the segment, in a compound), with a convex radius.
class hkpCylinderShape : public hkpShape {
 public:
  hkpCylinderShape(const hkVector4& vertexA, const hkVector4& vertexB, float cylinderRadius, float convexRadius);
  ~hkpCylinderShape() override;
  const hkVector4& getVertex(int index) const { return index == 0 ? m_vertexA : m_vertexB; }
  float getCylinderRadius() const { return m_cylinderRadius; }
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kCylinder; }

 private:
  hkVector4 m_vertexA;
  hkVector4 m_vertexB;
  float m_cylinderRadius;
  float m_radius;
  std::unique_ptr<btConvexShape> m_core;
};

// Up to kMaxSpheres spheres, each centre x, y, z and radius w.
class hkpMultiSphereShape : public hkpShape {
 public:
  static constexpr int32_t kMaxSpheres = 8;
  // Spheres past kMaxSpheres are left out (callers refuse such input first).
  hkpMultiSphereShape(const hkVector4* spheres, int32_t count);
  int32_t getNumSpheres() const { return int32_t(m_spheres.size()); }
  const std::vector<hkVector4>& getSpheres() const { return m_spheres; }
  ShapeType getType() const override { return kMultiSphere; }

 private:
  std::vector<hkVector4> m_spheres;
};

// A convex hull of points with its face planes (normal x, y, z, distance w).
// The planes are kept as given, to be filled back; Bullet collides with the
// hull of the points.
class hkpConvexVerticesShape : public hkpShape {
 public:
  // points: count points with a stride of 16 bytes.
  hkpConvexVerticesShape(const hkVector4* points, int32_t count, const std::vector<hkVector4>& planes, float radius);
  const std::vector<hkVector4>& getOriginalVertices() const { return m_vertices; }
  const std::vector<hkVector4>& getPlaneEquations() const { return m_planes; }
  float getRadius() const { return m_radius; }
  // One sphere a hull point (centre, radius w = the convex radius).
  void getCollisionSpheres(std::vector<hkVector4>& out) const;
  ShapeType getType() const override { return kConvexVertices; }

 private:
  std::vector<hkVector4> m_vertices;
  std::vector<hkVector4> m_planes;
  float m_radius;
};

// Points and triangles: each triangle three point indices and a material
// (16 bytes).
struct hkGeometry {
  struct Triangle {
    int32_t m_a = 0;
    int32_t m_b = 0;
    int32_t m_c = 0;
    int32_t m_material = 0;
  };
  std::vector<hkVector4> m_vertices;
  std::vector<Triangle> m_triangles;
};

// The convex hull of points as vertices and triangles (anticlockwise seen
// from outside); empty for fewer than three points not all on one line.
struct hkgpConvexHull {
  static void Build(const std::vector<hkVector4>& points, std::vector<hkVector4>& vertices,
                    std::vector<uint32_t>& triangles);
  // The same hull as a geometry (material 0).
  static void Build(const std::vector<hkVector4>& points, hkGeometry& geometry);
};

// A convex child moved by a translation; takes the child's convex radius.
// The child is kept alive while this shape lives.
class hkpConvexTranslateShape : public hkpShape {
 public:
  hkpConvexTranslateShape(std::shared_ptr<hkpShape> child, const hkVector4& translation);
  ~hkpConvexTranslateShape() override;
  const std::shared_ptr<hkpShape>& getChildShape() const { return m_child; }
  const hkVector4& getTranslation() const { return m_translation; }
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kConvexTranslate; }

 private:
  std::shared_ptr<hkpShape> m_child;
  hkVector4 m_translation;
  float m_radius = 0.0f;
};

// A convex child placed by a rotation and translation.
class hkpConvexTransformShape : public hkpShape {
 public:
  hkpConvexTransformShape(std::shared_ptr<hkpShape> child, const hkTransform& transform);
  ~hkpConvexTransformShape() override;
  const std::shared_ptr<hkpShape>& getChildShape() const { return m_child; }
  const hkTransform& getTransform() const { return m_transform; }
  float getRadius() const { return m_radius; }
  ShapeType getType() const override { return kConvexTransform; }

 private:
  std::shared_ptr<hkpShape> m_child;
  hkTransform m_transform;
  float m_radius = 0.0f;
};

// The convex radius of a kit shape (0 for shapes without one).
float hkpGetConvexRadius(const hkpShape* shape);
