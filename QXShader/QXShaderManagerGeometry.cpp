// The shader manager's tangent-space builder and vertex packers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/HalfFloat.h"
#include "QXShader/QXShaderManager.h"

namespace {

// The triangles of shape or strip data; strip triangles alternate winding.
void CollectTriangles(const NiGeometryData* data, std::vector<uint16_t>& out) {
  if (auto* shape = NiDynamicCast<NiTriShapeData>(const_cast<NiGeometryData*>(data))) {
    if (shape->GetTriList() != nullptr) out.assign(shape->GetTriList(), shape->GetTriList() + shape->GetTriListLength());
    return;
  }
  auto* strips = NiDynamicCast<NiTriStripsData>(const_cast<NiGeometryData*>(data));
  if (strips == nullptr || strips->GetStripLengths() == nullptr || strips->GetStripLists() == nullptr) return;
  uint32_t offset = 0;
  for (uint16_t s = 0; s < strips->GetStripCount(); ++s) {
    const uint16_t length = strips->GetStripLengths()[s];
    // A strip that would run past the stated sum ends the collection; triangles of the strips
    // before it are kept.
    if (offset + length > strips->GetStripLengthSum()) return;
    const uint16_t* index = strips->GetStripLists() + offset;
    for (uint32_t i = 2; i < length; ++i) {
      // Odd steps swap the first two indices so that the triangles keep one winding: the strip 4,
      // 5, 6, 7 gives (4, 5, 6) and then (6, 5, 7).
      if ((i & 1) == 0) {
        out.insert(out.end(), {index[i - 2], index[i - 1], index[i]});
      } else {
        out.insert(out.end(), {index[i - 1], index[i - 2], index[i]});
      }
    }
    offset += length;
  }
}

NiPoint3 Normalised(const NiPoint3& v) {
  const float lengthSquared = v.x * v.x + v.y * v.y + v.z * v.z;
  // Vectors no longer than 0.001 become zero, which spares the division a zero or tiny length.
  if (lengthSquared <= 1e-6f) return NiPoint3(0.0f, 0.0f, 0.0f);
  const float scale = 1.0f / std::sqrt(lengthSquared);
  return NiPoint3(v.x * scale, v.y * scale, v.z * scale);
}

// The source element of a vertex, or null for an unsupported access.
const uint8_t* SourceOf(const NiVertexPackRequest& request, uint32_t vertex) {
  if (request.m_uiAccess == NiVertexPackRequest::INDEX_LIST) {
    if (request.m_pusIndices == nullptr) return nullptr;
    // The vertex number is replaced by its entry in the index list: with entry 2 holding 7 and a
    // stride of 12, vertex 2 reads from byte 84.
    vertex = request.m_pusIndices[vertex];
  } else if (request.m_uiAccess != NiVertexPackRequest::STRIDE) {
    return nullptr;
  }
  return request.m_pucSource + static_cast<size_t>(vertex) * request.m_uiStride;
}

bool AccessSupported(const NiVertexPackRequest& request) {
  return request.m_uiAccess == NiVertexPackRequest::STRIDE || request.m_uiAccess == NiVertexPackRequest::INDEX_LIST;
}

}  // namespace

// Sums per-triangle texture directions at each vertex, makes them perpendicular to the normal, and
// hands the data one block of n normals, n tangents and n bitangents. Normals are expected to have
// unit length, as the projection below does not divide by their length.
void QXShaderManager::CreateTangentSpaceSimple(NiGeometry* geometry, bool inPlace) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr) return;
  if (data->GetNormals() == nullptr) {
    ReportError(
        "QXShaderManager::CreateTangentSpaceSimple(): Trying to create a tangent space for a trigeom with no normals. "
        " Aborted.");
    return;
  }
  const uint32_t n = data->GetVertexCount();
  const NiPoint3* positions = data->GetVertices();
  const NiPoint3* normals = data->GetNormals();
  const NiPoint2* uv = data->GetTextureSet(0);
  // Normals, then room for tangents and bitangents; the two accumulators.
  std::vector<NiPoint3> nbt(3 * static_cast<size_t>(n), NiPoint3(0.0f, 0.0f, 0.0f));
  if (inPlace && data->HasTangentSpace()) {
    std::memcpy(nbt.data() + n, data->GetTangents(), sizeof(NiPoint3) * 2 * n);
  }
  std::memcpy(nbt.data(), normals, sizeof(NiPoint3) * n);
  std::vector<NiPoint3> tangentSum(n, NiPoint3(0.0f, 0.0f, 0.0f)), bitangentSum(n, NiPoint3(0.0f, 0.0f, 0.0f));
  // Each triangle's texture-space directions, added to its three vertices.
  std::vector<uint16_t> triangles;
  CollectTriangles(data, triangles);
  // Without texture coordinates the loop is skipped, the sums stay zero and each tangent and
  // bitangent comes out as the zero vector.
  for (size_t t = 0; t + 2 < triangles.size() && uv != nullptr; t += 3) {
    const uint16_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    // Repeated indices, as strips use for stitching, span no area, and an index of n or more would
    // reach outside the arrays.
    if (a == b || b == c || a == c || a >= n || b >= n || c >= n) continue;
    const NiPoint3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
    const float s1 = uv[b].x - uv[a].x, t1 = uv[b].y - uv[a].y;
    const float s2 = uv[c].x - uv[a].x, t2 = uv[c].y - uv[a].y;
    const float determinant = s1 * t2 - s2 * t1;
    // Texture coordinates that lie on one line give no direction, and the division below would
    // have a zero divisor.
    if (determinant == 0.0f) continue;
    const float r = 1.0f / determinant;
    // Solves for the position change per unit of each texture coordinate. With e1 = (2, 0, 0), e2
    // = (0, 2, 0) and texture steps (1, 0) and (0, 1), the determinant is 1, the tangent (2, 0, 0)
    // and the bitangent (0, 2, 0). The lengths are kept, so they weigh in the sums.
    const NiPoint3 tangent((e1.x * t2 - e2.x * t1) * r, (e1.y * t2 - e2.y * t1) * r, (e1.z * t2 - e2.z * t1) * r);
    const NiPoint3 bitangent((e2.x * s1 - e1.x * s2) * r, (e2.y * s1 - e1.y * s2) * r, (e2.z * s1 - e1.z * s2) * r);
    for (uint16_t v : {a, b, c}) {
      tangentSum[v] = tangentSum[v] + tangent;
      bitangentSum[v] = bitangentSum[v] + bitangent;
    }
  }
  // Orthogonalised against the normal; the bitangent keeps the accumulated sign.
  for (uint32_t v = 0; v < n; ++v) {
    const NiPoint3& normal = normals[v];
    // Removes the part along the normal: normal (0, 0, 1) and sum (3, 0, 4) leave (3, 0, 0),
    // normalised to (1, 0, 0), and the cross product gives the bitangent (0, 1, 0).
    const NiPoint3 t = tangentSum[v] - normal * normal.Dot(tangentSum[v]);
    const NiPoint3 tangent = Normalised(t);
    NiPoint3 bitangent = normal.Cross(tangent);
    // Mirrored texture coordinates turn the summed bitangent against the cross product; a sum of
    // (0, -2, 0) flips (0, 1, 0) to (0, -1, 0).
    if (bitangent.Dot(bitangentSum[v]) < 0.0f) bitangent = bitangent * -1.0f;
    nbt[n + v] = tangent;
    nbt[2 * static_cast<size_t>(n) + v] = Normalised(bitangent);
  }
  data->SetNormalTangentSpace(nbt.data());
}

uint32_t QXShaderManager::PackBlendWeights(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination) {
  if (request.m_uiDataType != 16 || request.m_uiComponents != 3 || !AccessSupported(request) || destination == nullptr) {
    QX_REPORT("Unsupported blend weight packing request");
    return 0;
  }
  float weights[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (request.m_pucSource != nullptr && request.m_uiStride != 0) {
    // Copied by bytes, so the source need not be aligned for floats. With no source element the
    // three weights stay 0 and the fourth becomes 1.
    if (const uint8_t* source = SourceOf(request, vertex)) std::memcpy(weights, source, 3 * sizeof(float));
    const float sum = weights[0] + weights[1] + weights[2];
    // While the three weights sum to at most 1, the fourth is what remains: 0.5, 0.25 and 0.125
    // leave 0.125.
    weights[3] = sum > 1.0f ? 1.0f : 1.0f - sum;
  }
  for (int i = 0; i < 4; ++i) {
    const uint16_t half = FloatToHalf(weights[i]);
    std::memcpy(destination + 2 * i, &half, 2);
  }
  return 8;
}

uint32_t QXShaderManager::PackTextureCoordinates(const NiVertexPackRequest& request, uint32_t vertex,
                                                 uint8_t* destination) {
  if (request.m_uiDataType != 15 || request.m_uiComponents != 2 || !AccessSupported(request) || destination == nullptr) {
    QX_REPORT("Unsupported texture coordinate packing request");
    return 0;
  }
  float coordinates[2] = {0.0f, 0.0f};
  // A zero stride is accepted here, unlike for blend weights; with STRIDE access each vertex then
  // reads the first element.
  if (request.m_pucSource != nullptr) {
    if (const uint8_t* source = SourceOf(request, vertex)) std::memcpy(coordinates, source, sizeof(coordinates));
  }
  for (int i = 0; i < 2; ++i) {
    const uint16_t half = FloatToHalf(coordinates[i]);
    std::memcpy(destination + 2 * i, &half, 2);
  }
  return 4;
}

uint32_t QXShaderManager::PackBoneIndices(const NiVertexPackRequest& request, uint32_t vertex, uint8_t* destination) {
  if (request.m_uiDataType != 4 || request.m_uiComponents < 24 || request.m_uiComponents > 28 ||
      !AccessSupported(request) || destination == nullptr) {
    QX_REPORT("Unsupported bone index packing request");
    return 0;
  }
  // No source gives four 255 bytes, whereas an index list without indices gives four zeros further
  // down.
  if (request.m_pucSource == nullptr) {
    std::memset(destination, 255, 4);
    return 4;
  }
  const uint8_t* source = SourceOf(request, vertex);
  std::memset(destination, 0, 4);
  // The four bytes are stored in reverse order: 1, 2, 3, 4 becomes 4, 3, 2, 1.
  for (uint32_t i = 0; i < 4 && source != nullptr; ++i) destination[3 - i] = source[i];
  return 4;
}
