/*
 * Copies triangles marked big out with float corners and quantises the rest into chunks. A first
 * pass over the vertices fixes the bounds and one step size for the whole mesh. The remaining
 * triangles are gathered in input order and walked twice with the same chunk limits, first to see
 * whether a chunk mixes materials, then to fill the chunks. That decision must come first, because
 * it settles what a chunk's material field means.
 */
#include "tools/Physics/CompressedMeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "QXHavok/phxCompressedMeshShapeData.h"

phxCompressedMeshShapeData* CompressedMeshBuilder::Build(const CompressedMeshInput& input) {
  auto* data = new phxCompressedMeshShapeData();
  data->m_bitsPerIndex = 17;
  data->m_bitsPerWIndex = 18;
  // The masks follow from the bit counts above: 18 bits give 0x3FFFF, 17 bits give 0x1FFFF.
  data->m_wIndexMask = (1 << 18) - 1;
  data->m_indexMask = (1 << 17) - 1;
  data->m_weldingType = input.m_weldingType;
  for (const auto& [filterInfo, material] : input.m_meshMaterials) data->m_meshMaterials.push_back({filterInfo, material});
  // Bounds and the quantisation step.
  hkAabb bounds{{1e30f, 1e30f, 1e30f, 0}, {-1e30f, -1e30f, -1e30f, 0}};
  for (const hkVector4& v : input.m_vertices) {
    bounds.m_min = {std::min(bounds.m_min.x, v.x), std::min(bounds.m_min.y, v.y), std::min(bounds.m_min.z, v.z), 0};
    bounds.m_max = {std::max(bounds.m_max.x, v.x), std::max(bounds.m_max.y, v.y), std::max(bounds.m_max.z, v.z), 0};
  }
  // Without vertices the bounds would still hold the inverted start values, and the extent below
  // would come out negative.
  if (input.m_vertices.empty()) bounds = hkAabb();
  data->m_bounds = bounds;
  // The floor of 1e-6 keeps the step above zero when all vertices coincide, since the quantisation
  // below divides by it.
  const float extent = std::max({bounds.m_max.x - bounds.m_min.x, bounds.m_max.y - bounds.m_min.y,
                                 bounds.m_max.z - bounds.m_min.z, 1e-6f});
  data->m_error = extent / 65535.0f;
  std::vector<const CompressedMeshTriangle*> chunked;
  for (const CompressedMeshTriangle& t : input.m_triangles) {
    if (!t.m_big) {
      chunked.push_back(&t);
      continue;
    }
    // Big triangles keep float vertices of their own.
    phxCompressedMeshShapeData* d = data;
    // Corners are not shared between big triangles: each one appends three vertices, so the second
    // big triangle gets indices 3, 4 and 5.
    hkpCompressedMeshShape::BigTriangle big;
    uint16_t corners[3];
    for (int c = 0; c < 3; ++c) {
      corners[c] = uint16_t(d->m_bigVertices.size());
      d->m_bigVertices.push_back(input.m_vertices[t.m_corners[c]]);
    }
    big.m_a = corners[0], big.m_b = corners[1], big.m_c = corners[2];
    big.m_material = t.m_material;
    d->m_bigTriangles.push_back(big);
  }
  // One flag for the whole mesh: a single mixed chunk switches every chunk to materials per
  // triangle.
  bool oneMaterialPerChunk = true;
  for (size_t first = 0; first < chunked.size(); first += kTrianglesPerChunk) {
    const size_t last = std::min(chunked.size(), first + kTrianglesPerChunk);
    for (size_t i = first; i < last; ++i)
      if (chunked[i]->m_material != chunked[first]->m_material) oneMaterialPerChunk = false;
  }
  data->m_materialType = chunked.empty() ? 0 : (oneMaterialPerChunk ? 1 : 4);
  for (size_t first = 0; first < chunked.size(); first += kTrianglesPerChunk) {
    const size_t last = std::min(chunked.size(), first + kTrianglesPerChunk);
    phxCompressedMeshShapeData::Chunk chunk;
    chunk.m_offset = {bounds.m_min.x, bounds.m_min.y, bounds.m_min.z, 0.0f};
    // With mixed materials this is the chunk's start in m_materials. It must be read before the
    // loop below appends this chunk's entries.
    chunk.m_materialInfo = oneMaterialPerChunk ? chunked[first]->m_material : uint32_t(data->m_materials.size());
    // Maps mesh vertices to chunk vertices. It starts empty for each chunk, so a vertex used by
    // two chunks is stored in both.
    std::map<uint32_t, uint16_t> local;
    for (size_t i = first; i < last; ++i) {
      for (uint32_t corner : chunked[i]->m_corners) {
        auto found = local.find(corner);
        if (found == local.end()) {
          // m_vertices holds three values per vertex, hence the division. A chunk has at most 256
          // x 3 = 768 corners, so the index fits 16 bits.
          found = local.emplace(corner, uint16_t(chunk.m_vertices.size() / 3)).first;
          const hkVector4& v = input.m_vertices[corner];
          const float values[3] = {v.x - bounds.m_min.x, v.y - bounds.m_min.y, v.z - bounds.m_min.z};
          // Rounds to the nearest step: with a largest side of 131070 the step is 2, and a
          // distance of 5 from the minimum gives 2.5, stored as 3.
          for (float value : values) chunk.m_vertices.push_back(uint16_t(std::lround(value / data->m_error)));
        }
        chunk.m_indices.push_back(found->second);
      }
      if (!oneMaterialPerChunk) data->m_materials.push_back(chunked[i]->m_material);
    }
    data->m_chunks.push_back(std::move(chunk));
  }
  return data;
}
