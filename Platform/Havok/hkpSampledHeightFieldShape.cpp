/*
 * Stores a field's heights as 16-bit steps, numbers two triangles per grid cell and hands them to
 * Bullet. The compressed field samples its source once, while it is constructed; the collection
 * works out a triangle's scaled corners each time it is asked; the tree shape builds the grid
 * shape from that collection. Welding is a separate step after construction and may be run again.
 */
#include "Platform/Havok/hkpSampledHeightFieldShape.h"

#include "Platform/Havok/hkpSampledHeightFieldGridShape.h"

#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <algorithm>
#include <cmath>

hkpSampledHeightFieldShape::hkpSampledHeightFieldShape(const hkpSampledHeightFieldBaseCinfo& info)
    : m_xRes(info.m_xRes),
      m_zRes(info.m_zRes),
      m_minHeight(info.m_minHeight),
      m_maxHeight(info.m_maxHeight),
      m_intToFloatScale(info.m_scale),
      m_useProjectionBasedHeight(info.m_useProjectionBasedHeight) {}

hkpCompressedSampledHeightFieldShape::hkpCompressedSampledHeightFieldShape(const hkpSampledHeightFieldShape& source)
    : hkpSampledHeightFieldShape(hkpSampledHeightFieldBaseCinfo{source.getScale(), std::max(source.getXRes(), 0),
                                                                std::max(source.getZRes(), 0), source.getMinHeight(),
                                                                source.getMaxHeight(),
                                                                source.getUseProjectionBasedHeight()}),
      m_triangleFlip(source.getTriangleFlip()) {
  const size_t count = size_t(m_xRes) * size_t(m_zRes);
  std::vector<float> heights;
  heights.reserve(count);
  for (int32_t z = 0; z < m_zRes; ++z)
    for (int32_t x = 0; x < m_xRes; ++x) heights.push_back(source.getHeightAt(x, z));
  // With no samples the offset and step stay zero, and the iterators below would have nothing to
  // point at.
  if (heights.empty()) return;
  // The range is the samples' own: a stated range that misses samples would clip them.
  const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
  m_minHeight = *low;
  m_maxHeight = *high;
  m_offset = m_minHeight;
  // Heights from 10 to 75.535 give a step of 0.001, so a height of 20 is stored as 10000 and read
  // back as 10 + 10000 * 0.001.
  m_step = (m_maxHeight - m_minHeight) / 65535.0f;
  m_storage.reserve(count);
  // The clamp keeps a quotient rounded past 65535 from wrapping in 16 bits. A flat field has a
  // step of zero, so it stores zeros instead of dividing, and the offset alone gives its height.
  for (float h : heights)
    m_storage.push_back(m_step > 0.0f ? uint16_t(std::lround(std::clamp((h - m_offset) / m_step, 0.0f, 65535.0f)))
                                      : uint16_t{0});
}

float hkpCompressedSampledHeightFieldShape::getHeightAt(int32_t x, int32_t z) const {
  // A sample outside the grid reads as the lowest height. The test has to come before the index,
  // since x == xRes would otherwise read the start of the next row.
  if (x < 0 || z < 0 || x >= m_xRes || z >= m_zRes) return m_offset;
  return m_offset + float(m_storage[size_t(z) * size_t(m_xRes) + size_t(x)]) * m_step;
}

hkpTriSampledHeightFieldCollection::hkpTriSampledHeightFieldCollection(
    std::shared_ptr<const hkpSampledHeightFieldShape> field, float radius)
    : m_field(std::move(field)), m_radius(radius) {}

int32_t hkpTriSampledHeightFieldCollection::getNumTriangles() const {
  // One row or column of samples encloses no cell. A field of 3 x 3 samples has 2 x 2 cells and so
  // 8 triangles.
  if (m_field == nullptr || m_field->getXRes() < 2 || m_field->getZRes() < 2) return 0;
  return 2 * (m_field->getXRes() - 1) * (m_field->getZRes() - 1);
}

hkVector4 hkpTriSampledHeightFieldCollection::getCorner(int32_t x, int32_t z) const {
  const hkVector4& s = m_field->getScale();
  return hkVector4{float(x) * s.x, m_field->getHeightAt(x, z) * s.y, float(z) * s.z, 0.0f};
}

void hkpTriSampledHeightFieldCollection::getTriangleCorners(int32_t index, int32_t xRes, bool flip, int32_t (&x)[3],
                                                            int32_t (&z)[3]) {
  const int32_t cells = xRes - 1;
  // Needs xRes of at least 2, as the cells per row are the divisor. With xRes 3, triangle 5 is the
  // odd half of cell 2, which is cx 0, cz 1; unflipped, its corners are (1, 1), (0, 2) and (1, 2).
  const int32_t cell = index / 2, cx = cell % cells, cz = cell / cells;
  const auto set = [&](int i, int32_t at, int32_t row) { x[i] = at, z[i] = row; };
  // Anticlockwise seen from above (+y): (x, z), (x, z + 1), (x + 1, z) and
  // its partner; flipped cells split along the other diagonal.
  if (!flip) {
    if (index % 2 == 0) {
      set(0, cx, cz), set(1, cx, cz + 1), set(2, cx + 1, cz);
    } else {
      set(0, cx + 1, cz), set(1, cx, cz + 1), set(2, cx + 1, cz + 1);
    }
  } else if (index % 2 == 0) {
    set(0, cx, cz), set(1, cx + 1, cz + 1), set(2, cx + 1, cz);
  } else {
    set(0, cx, cz), set(1, cx, cz + 1), set(2, cx + 1, cz + 1);
  }
}

void hkpTriSampledHeightFieldCollection::getTriangle(int32_t index, hkVector4& a, hkVector4& b, hkVector4& c) const {
  int32_t x[3], z[3];
  getTriangleCorners(index, m_field->getXRes(), m_field->getTriangleFlip(), x, z);
  a = getCorner(x[0], z[0]), b = getCorner(x[1], z[1]), c = getCorner(x[2], z[2]);
}

hkpTriSampledHeightFieldBvTreeShape::hkpTriSampledHeightFieldBvTreeShape(
    std::shared_ptr<const hkpTriSampledHeightFieldCollection> collection, bool doAabbRejection)
    : m_collection(std::move(collection)), m_aabbRejection(doAabbRejection) {
  // A missing collection is replaced by one without a field, which counts zero triangles, so the
  // grid shape exists in either case.
  const hkpTriSampledHeightFieldCollection none(nullptr, 0.0f);
  m_grid = new hkpSampledHeightFieldGridShape(m_collection != nullptr ? *m_collection : none);
  if (m_collection != nullptr) m_grid->setMargin(m_collection->getRadius());
  SetBulletShape(m_grid);
}

// The grid refers to the welding: it goes first.
hkpTriSampledHeightFieldBvTreeShape::~hkpTriSampledHeightFieldBvTreeShape() { ReleaseBulletShape(); }

void hkpTriSampledHeightFieldBvTreeShape::computeWeldingInfo() {
  auto welding = std::make_unique<btTriangleInfoMap>();
  // The grid carries it: contacts with a body over this shape are welded (hkpWorld).
  m_grid->computeWeldingInfo(welding.get());
  // The grid already points at the new map when this assignment frees an earlier one. Moving the
  // pointer leaves the map at the address the grid was given.
  m_welding = std::move(welding);
}
