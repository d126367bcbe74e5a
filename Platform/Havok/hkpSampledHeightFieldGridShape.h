#pragma once
// hkpSampledHeightFieldGridShape: the Bullet shape of a height field's
// triangles (hkpTriSampledHeightFieldCollection), answered from the grid
// itself: a box or a ray asks only the grid cells under it, so no tree is
// built. The triangles keep the collection's numbers (part 0) and corners.
// Welding is computed from the grid's neighbours, edge by edge, with the
// steps of Bullet's internal-edge utility; Bullet reads welding only from a
// mesh shape, so a stand-in collision object over an empty mesh shape
// carries it for contacts with this shape (hkpWorld). Built once, then read
// by any thread.

#include <cstdint>
#include <memory>
#include <vector>

#include <BulletCollision/CollisionShapes/btConcaveShape.h>

class btBvhTriangleMeshShape;
class btCollisionObject;
class btTriangleIndexVertexArray;
class hkpTriSampledHeightFieldCollection;
struct btTriangleInfoMap;

class hkpSampledHeightFieldGridShape : public btConcaveShape {
 public:
  explicit hkpSampledHeightFieldGridShape(const hkpTriSampledHeightFieldCollection& collection);
  ~hkpSampledHeightFieldGridShape() override;
  hkpSampledHeightFieldGridShape(const hkpSampledHeightFieldGridShape&) = delete;
  hkpSampledHeightFieldGridShape& operator=(const hkpSampledHeightFieldGridShape&) = delete;

  void getAabb(const btTransform& transform, btVector3& aabbMin, btVector3& aabbMax) const override;
  // Every triangle whose bounds meet the box, cell by cell from the south-west.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
  // A fixed shape: no inertia.
  void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
  // The corners carry the field's scale; another scaling is kept but not applied.
  void setLocalScaling(const btVector3& scaling) override { m_localScaling = scaling; }
  const btVector3& getLocalScaling() const override { return m_localScaling; }
  const char* getName() const override { return "SampledHeightFieldGrid"; }

  int32_t getNumTriangles() const { return m_triangleCount; }
  // The corners of a triangle (0 <= index < getNumTriangles()).
  void getTriangle(int32_t index, btVector3 (&corners)[3]) const;
  // Fills map with the welding of every shared edge and keeps it (the map
  // stays the caller's and must outlive the shape's use).
  void computeWeldingInfo(btTriangleInfoMap* map);
  const btTriangleInfoMap* getTriangleInfoMap() const { return m_welding; }
  // The stand-in that carries the welding for Bullet's contact adjustment; null before welding.
  const btCollisionObject* getWeldingCarrier() const { return m_carrier.get(); }

 private:
  // The grid-point numbers of a triangle's corners, in the collection's order.
  void cornersOf(int32_t index, int32_t (&points)[3]) const;
  // Visits the triangles across the edges of triangle index (at most three).
  template <class Visit>
  void forEachNeighbour(int32_t index, Visit&& visit) const;

  int32_t m_xRes = 0;
  int32_t m_zRes = 0;
  int32_t m_triangleCount = 0;
  bool m_flip = false;
  float m_spacingX = 1.0f;
  float m_spacingZ = 1.0f;
  std::vector<btVector3> m_points;  // row by row (z), x within a row
  btVector3 m_localAabbMin;
  btVector3 m_localAabbMax;
  btVector3 m_localScaling{1.0f, 1.0f, 1.0f};
  btTriangleInfoMap* m_welding = nullptr;
  // The welding carrier: a one-triangle mesh shape without a tree, and its object.
  std::unique_ptr<btTriangleIndexVertexArray> m_carrierMesh;
  std::unique_ptr<btBvhTriangleMeshShape> m_carrierShape;
  std::unique_ptr<btCollisionObject> m_carrier;
  int32_t m_carrierIndices[3] = {0, 1, 2};
  btVector3 m_carrierPoints[3];
};
