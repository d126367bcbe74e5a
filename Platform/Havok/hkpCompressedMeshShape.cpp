/*
 * Decodes compressed chunks into plain triangles and builds collision, material lookup and welding
 * on them. getChunkGeometry is the common source: the tree's constructor and computeWeldingInfo
 * both read chunk triangles through it, so a triangle's number in its chunk means the same in
 * shape keys and in welding words. The arrays must be filled before a tree is built, and setBvh
 * then wraps that tree at the shape's scale. A hit runs the other way, from Bullet's triangle
 * index to a shape key to a material record.
 */
#include "Platform/Havok/hkpCompressedMeshShape.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

namespace {

// Rotates v by the quaternion q (x, y, z, w).
hkVector4 Rotate(const hkQuaternion& q, const hkVector4& v) {
  const btVector3 out = quatRotate(btQuaternion(q.x, q.y, q.z, q.w), btVector3(v.x, v.y, v.z));
  return {float(out.x()), float(out.y()), float(out.z()), 0.0f};
}

hkVector4 Place(const hkpCompressedMeshShape& shape, uint16_t transformIndex, const hkVector4& v) {
  // An index past the transform table counts as no transform, so it leaves the point where it is
  // instead of reading outside the array.
  if (transformIndex == hkpCompressedMeshShape::kNoTransform || transformIndex >= shape.m_transforms.m_size) return v;
  const hkQsTransform& t = shape.m_transforms[transformIndex];
  const hkVector4 r = Rotate(t.m_rotation, v);
  return {r.x + t.m_translation.x, r.y + t.m_translation.y, r.z + t.m_translation.z, 0.0f};
}

// Index triples of a chunk: strips first, then the remaining indices as a list.
void ChunkTriangles(const hkpCompressedMeshShape::Chunk& chunk, std::vector<uint32_t>& triangles) {
  // A strip of n indices yields n - 2 triangles: indices 0 1 2 3 4 become (0,1,2), (1,3,2) and
  // (2,3,4), the swap in the middle one keeping the same facing. Strips shorter than three give no
  // triangle but still move the position on.
  int32_t position = 0;
  for (int32_t s = 0; s < chunk.m_stripLengths.m_size; ++s) {
    const int32_t length = chunk.m_stripLengths[s];
    if (position + length > chunk.m_indices.m_size) break;
    for (int32_t j = 0; j + 2 < length; ++j) {
      const uint32_t a = chunk.m_indices[position + j], b = chunk.m_indices[position + j + 1],
                     c = chunk.m_indices[position + j + 2];
      // Every second triangle of a strip turns the other way.
      if (j % 2 == 0) {
        triangles.insert(triangles.end(), {a, b, c});
      } else {
        triangles.insert(triangles.end(), {a, c, b});
      }
    }
    position += length;
  }
  for (; position + 2 < chunk.m_indices.m_size; position += 3)
    triangles.insert(triangles.end(), {uint32_t(chunk.m_indices[position]), uint32_t(chunk.m_indices[position + 1]),
                                       uint32_t(chunk.m_indices[position + 2])});
}

}  // namespace

hkpCompressedMeshShape::hkpCompressedMeshShape(int32_t bitsPerIndex, float radius)
    : m_bitsPerIndex(bitsPerIndex), m_radius(radius) {}

hkpCompressedMeshShape::~hkpCompressedMeshShape() { ReleaseBulletShape(); }

void hkpCompressedMeshShape::getChunkGeometry(int32_t index, std::vector<hkVector4>& vertices,
                                              std::vector<uint32_t>& triangles) const {
  vertices.clear();
  triangles.clear();
  if (index < 0 || size_t(index) >= m_chunks.size()) return;
  const Chunk& chunk = m_chunks[size_t(index)];
  // Three stored values make a vertex: with offset x 10, error 0.001 and a stored 500, x comes out
  // as 10.5. The chunk's transform is applied to that, and the shape's scale is left to setBvh.
  for (int32_t i = 0; i + 2 < chunk.m_vertices.m_size; i += 3) {
    const hkVector4 local = {chunk.m_offset.x + chunk.m_vertices[i] * m_error,
                             chunk.m_offset.y + chunk.m_vertices[i + 1] * m_error,
                             chunk.m_offset.z + chunk.m_vertices[i + 2] * m_error, 0.0f};
    vertices.push_back(Place(*this, chunk.m_transformIndex, local));
  }
  std::vector<uint32_t> all;
  ChunkTriangles(chunk, all);
  // Triangles naming a vertex the chunk does not have are left out.
  for (size_t t = 0; t + 2 < all.size(); t += 3) {
    // The triangles that remain close up, so numbers count kept triangles: if the second of three
    // is dropped, the third becomes number 1. Keys and welding words use these numbers.
    if (all[t] >= vertices.size() || all[t + 1] >= vertices.size() || all[t + 2] >= vertices.size()) continue;
    triangles.insert(triangles.end(), {all[t], all[t + 1], all[t + 2]});
  }
}

int32_t hkpCompressedMeshShape::getNumChunkTriangles(int32_t index) const {
  std::vector<hkVector4> vertices;
  std::vector<uint32_t> triangles;
  getChunkGeometry(index, vertices, triangles);
  return int32_t(triangles.size() / 3);
}

uint32_t hkpCompressedMeshShape::getNumTriangles() const {
  uint32_t count = 0;
  for (size_t c = 0; c < m_chunks.size(); ++c) count += uint32_t(getNumChunkTriangles(int32_t(c)));
  return count + uint32_t(m_bigTriangles.m_size);
}

const hkpMeshMaterial* hkpCompressedMeshShape::getMeshMaterialAt(uint32_t index) const {
  if (m_meshMaterials == nullptr || index >= m_numMaterials) return nullptr;
  return reinterpret_cast<const hkpMeshMaterial*>(reinterpret_cast<const uint8_t*>(m_meshMaterials) +
                                                  size_t(index) * size_t(m_meshMaterialStriding));
}

const hkpMeshMaterial* hkpCompressedMeshShape::getMeshMaterial(uint32_t key) const {
  // The invalid key has the big-triangle bit set too, so it has to be ruled out before that bit is
  // tested.
  if (key == kInvalidKey) return nullptr;
  if (key & kBigTriangleKey) {
    const uint32_t big = key & ~kBigTriangleKey;
    return big < uint32_t(m_bigTriangles.m_size) ? getMeshMaterialAt(m_bigTriangles[int32_t(big)].m_material) : nullptr;
  }
  // Key 0x00020005 names triangle 5 of chunk 2. With the chunk's m_materialInfo at 40, the
  // per-triangle tables are read at slot 45; with a single value per chunk, m_materialInfo is
  // itself the index into the material table.
  const uint32_t chunkIndex = key >> 16, triangle = key & 0xFFFF;
  if (chunkIndex >= m_chunks.size()) return nullptr;
  const Chunk& chunk = m_chunks[chunkIndex];
  const uint32_t slot = chunk.m_materialInfo + triangle;
  switch (m_materialType) {
    case MATERIAL_SINGLE_VALUE_PER_CHUNK:
      return getMeshMaterialAt(chunk.m_materialInfo);
    case MATERIAL_ONE_BYTE_PER_TRIANGLE:
      return slot < uint32_t(m_materials8.m_size) ? getMeshMaterialAt(m_materials8[int32_t(slot)]) : nullptr;
    case MATERIAL_TWO_BYTES_PER_TRIANGLE:
      return slot < uint32_t(m_materials16.m_size) ? getMeshMaterialAt(m_materials16[int32_t(slot)]) : nullptr;
    case MATERIAL_FOUR_BYTES_PER_TRIANGLE:
      return slot < uint32_t(m_materials.m_size) ? getMeshMaterialAt(m_materials[int32_t(slot)]) : nullptr;
    default:
      return nullptr;
  }
}

void hkpCompressedMeshShape::setBvh(std::shared_ptr<hkpCompressedMeshBvh> bvh) {
  // The old Bullet shape refers to the tree held by m_bvh, so it goes before that pointer is
  // replaced.
  ReleaseBulletShape();
  m_bvh = std::move(bvh);
  if (m_bvh == nullptr) return;
  // The scale is read here, so call setScale first: setting it later leaves this Bullet shape as
  // it was.
  SetBulletShape(new btScaledBvhTriangleMeshShape(m_bvh->GetTree(), btVector3(m_scale.x, m_scale.y, m_scale.z)));
}

uint32_t hkpCompressedMeshShape::getShapeKeyOfHit(int32_t, int32_t triangle) const {
  return m_bvh != nullptr ? m_bvh->getShapeKey(triangle) : kInvalidKey;
}

hkpCompressedMeshBvh::hkpCompressedMeshBvh(const hkpCompressedMeshShape& shape) {
  m_mesh = std::make_unique<btTriangleMesh>(true, false);
  std::vector<hkVector4> vertices;
  std::vector<uint32_t> triangles;
  // Triangle and key are added together, so Bullet's triangle index is also the index into m_keys.
  // Breaking that pairing would give hits the wrong key.
  auto add = [this](const hkVector4& a, const hkVector4& b, const hkVector4& c, uint32_t key) {
    m_mesh->addTriangle(btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z), btVector3(c.x, c.y, c.z), false);
    m_keys.push_back(key);
    ++m_triangles;
  };
  for (size_t c = 0; c < shape.m_chunks.size(); ++c) {
    shape.getChunkGeometry(int32_t(c), vertices, triangles);
    // Triangle 4 of chunk 3 gets the key 3 << 16 | 4, which is 0x00030004.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
      add(vertices[triangles[t]], vertices[triangles[t + 1]], vertices[triangles[t + 2]], uint32_t(c << 16 | (t / 3)));
  }
  const int32_t bigVertices = shape.m_bigVertices.m_size;
  for (int32_t b = 0; b < shape.m_bigTriangles.m_size; ++b) {
    const hkpCompressedMeshShape::BigTriangle& big = shape.m_bigTriangles[b];
    // A skipped big triangle still uses up its index, as the key holds b itself and
    // getMeshMaterial looks it up in m_bigTriangles.
    if (big.m_a >= bigVertices || big.m_b >= bigVertices || big.m_c >= bigVertices) continue;
    add(Place(shape, big.m_transformIndex, shape.m_bigVertices[big.m_a]),
        Place(shape, big.m_transformIndex, shape.m_bigVertices[big.m_b]),
        Place(shape, big.m_transformIndex, shape.m_bigVertices[big.m_c]),
        hkpCompressedMeshShape::kBigTriangleKey | uint32_t(b));
  }
  if (m_triangles == 0) {
    // Bullet's tree needs a triangle: one of no area far below everything.
    const btVector3 far(0.0f, 0.0f, -1.0e6f);
    // It gets no key and is not counted, so getShapeKey(0) on such a tree returns kInvalidKey.
    m_mesh->addTriangle(far, far, far, false);
  }
  m_tree = std::make_unique<btBvhTriangleMeshShape>(m_mesh.get(), true, true);
}

// The tree refers to the mesh: it goes first.
hkpCompressedMeshBvh::~hkpCompressedMeshBvh() { m_tree.reset(); }

uint32_t hkpCompressedMeshBvh::getShapeKey(int32_t triangle) const {
  return triangle >= 0 && size_t(triangle) < m_keys.size() ? m_keys[size_t(triangle)]
                                                            : hkpCompressedMeshShape::kInvalidKey;
}

void hkpMeshWeldingUtility::computeWeldingInfo(hkpCompressedMeshShape& shape) {
  // Edges by their two end points (quantised to 1/1024 of a unit), counted over all chunks.
  using Point = std::tuple<int64_t, int64_t, int64_t>;
  // Read points may be anything: NaN and values past the 64-bit range quantise to the range's ends.
  auto quantise = [](float f) -> int64_t {
    const double q = double(f) * 1024.0;
    if (!(q == q)) return 0;
    if (q >= 9.0e18) return INT64_MAX;
    if (q <= -9.0e18) return INT64_MIN;
    return int64_t(q);
  };
  auto key = [&](const hkVector4& v) { return Point(quantise(v.x), quantise(v.y), quantise(v.z)); };
  // The smaller point goes first, so ab and ba are one edge: neighbours wound the same way run
  // along their common edge in opposite directions.
  auto edge = [](const Point& a, const Point& b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); };
  std::map<std::pair<Point, Point>, int32_t> uses;
  std::vector<std::vector<hkVector4>> chunkVertices(shape.m_chunks.size());
  std::vector<std::vector<uint32_t>> chunkTriangles(shape.m_chunks.size());
  for (size_t c = 0; c < shape.m_chunks.size(); ++c) {
    shape.getChunkGeometry(int32_t(c), chunkVertices[c], chunkTriangles[c]);
    const auto& v = chunkVertices[c];
    const auto& t = chunkTriangles[c];
    for (size_t i = 0; i + 2 < t.size(); i += 3)
      for (int e = 0; e < 3; ++e) ++uses[edge(key(v[t[i + e]]), key(v[t[i + (e + 1) % 3]]))];
  }
  shape.m_computedWelding.assign(shape.m_chunks.size(), {});
  for (size_t c = 0; c < shape.m_chunks.size(); ++c) {
    const auto& v = chunkVertices[c];
    const auto& t = chunkTriangles[c];
    std::vector<uint16_t>& welding = shape.m_computedWelding[c];
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
      // The triangle's own use of an edge is already in the count, hence the test for more than 1.
      // With ab and ca shared, the word is 1 | 4 = 5.
      uint16_t word = 0;
      for (int e = 0; e < 3; ++e)
        if (uses[edge(key(v[t[i + e]]), key(v[t[i + (e + 1) % 3]]))] > 1) word |= uint16_t(1u << e);
      welding.push_back(word);
    }
    // The view takes a pointer into this vector, so it is set after the last push_back, which
    // could move the buffer. The vector must stay unchanged while the view is in use.
    shape.m_chunks[c].m_weldingInfo.Set(welding);
  }
}
