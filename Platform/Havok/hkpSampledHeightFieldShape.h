#pragma once
// The kit's sampled height fields over Bullet. A sampled height field
// answers the height of each grid sample (x along the first axis, z along
// the third, the height along the second, each times the scale vector). The
// compressed field keeps the heights as 16-bit steps over their range; the
// triangle collection splits each grid cell into two triangles, and the
// tree shape collides them through a Bullet shape that finds them from the
// grid (hkpSampledHeightFieldGridShape). Welding is kept as Bullet's
// internal-edge information of those triangles. Units are the kit's.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"

class hkpSampledHeightFieldGridShape;
struct btTriangleInfoMap;

struct hkpSampledHeightFieldBaseCinfo {
  hkVector4 m_scale = {1.0f, 1.0f, 1.0f, 0.0f};
  int32_t m_xRes = 2;
  int32_t m_zRes = 2;
  float m_minHeight = 0.0f;
  float m_maxHeight = -1.0f;
  bool m_useProjectionBasedHeight = false;
};

class hkpSampledHeightFieldShape : public hkpShape {
 public:
  explicit hkpSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info);
  virtual float getHeightAt(int32_t x, int32_t z) const = 0;
  // Whether a cell is split along its other diagonal.
  virtual bool getTriangleFlip() const = 0;
  int32_t getXRes() const { return m_xRes; }
  int32_t getZRes() const { return m_zRes; }
  const hkVector4& getScale() const { return m_intToFloatScale; }
  float getMinHeight() const { return m_minHeight; }
  float getMaxHeight() const { return m_maxHeight; }
  bool getUseProjectionBasedHeight() const { return m_useProjectionBasedHeight; }
  // The centre and half extent of the height range.
  float getHeightCentre() const { return 0.5f * (m_minHeight + m_maxHeight); }
  float getHeightHalfExtent() const { return 0.5f * (m_maxHeight - m_minHeight); }

 protected:
  int32_t m_xRes;
  int32_t m_zRes;
  float m_minHeight;
  float m_maxHeight;
  hkVector4 m_intToFloatScale;
  bool m_useProjectionBasedHeight;
};

// Samples every height of another field once and keeps it as a 16-bit step
// between the lowest and highest sample.
class hkpCompressedSampledHeightFieldShape : public hkpSampledHeightFieldShape {
 public:
  explicit hkpCompressedSampledHeightFieldShape(const hkpSampledHeightFieldShape& source);
  float getHeightAt(int32_t x, int32_t z) const override;
  bool getTriangleFlip() const override { return m_triangleFlip; }
  const std::vector<uint16_t>& getStorage() const { return m_storage; }

 private:
  std::vector<uint16_t> m_storage;  // row by row (z), x within a row
  float m_offset = 0.0f;
  float m_step = 0.0f;
  bool m_triangleFlip = false;
};

// The triangles of a height field: two per cell, triangle 2 * (z * (xRes - 1) + x) + {0, 1}.
class hkpTriSampledHeightFieldCollection : public hkpShape {
 public:
  hkpTriSampledHeightFieldCollection(std::shared_ptr<const hkpSampledHeightFieldShape> field, float radius);
  const std::shared_ptr<const hkpSampledHeightFieldShape>& getHeightFieldShape() const { return m_field; }
  float getRadius() const { return m_radius; }
  int32_t getNumTriangles() const;
  // The corners of a triangle in the kit's units (anticlockwise seen from above).
  void getTriangle(int32_t index, hkVector4& a, hkVector4& b, hkVector4& c) const;
  // The sample (x, z) in the kit's units.
  hkVector4 getCorner(int32_t x, int32_t z) const;
  // The samples at the corners of a triangle of a field xRes samples wide, split either way.
  static void getTriangleCorners(int32_t index, int32_t xRes, bool flip, int32_t (&x)[3], int32_t (&z)[3]);
  bool isContainer() const override { return true; }

 private:
  std::shared_ptr<const hkpSampledHeightFieldShape> m_field;
  float m_radius;
};

class hkpTriSampledHeightFieldBvTreeShape : public hkpShape {
 public:
  hkpTriSampledHeightFieldBvTreeShape(std::shared_ptr<const hkpTriSampledHeightFieldCollection> collection,
                                      bool doAabbRejection);
  ~hkpTriSampledHeightFieldBvTreeShape() override;
  const std::shared_ptr<const hkpTriSampledHeightFieldCollection>& getShapeCollection() const { return m_collection; }
  bool getWantAabbRejectionTest() const { return m_aabbRejection; }
  bool isContainer() const override { return true; }
  uint32_t getShapeKeyOfHit(int32_t, int32_t triangle) const override { return uint32_t(triangle); }
  hkpSampledHeightFieldGridShape* getGrid() const { return m_grid; }
  // The welding information, or null before it is computed.
  const btTriangleInfoMap* getWeldingInfo() const { return m_welding.get(); }
  // Computes the welding of the tree's triangle edges (shared edges smooth,
  // open edges welded as the kit's utility is asked).
  void computeWeldingInfo();

 private:
  std::shared_ptr<const hkpTriSampledHeightFieldCollection> m_collection;
  bool m_aabbRejection;
  hkpSampledHeightFieldGridShape* m_grid = nullptr;  // owned by the base
  std::unique_ptr<btTriangleInfoMap> m_welding;
};
