/*
 * Builds the triangle arrays of a bolt and reshapes them later without changing their topology.
 * CreateGeometry grows the branch tree, allocates the arrays and writes the indices;
 * UpdateGeometry then fills or rescales the vertices, so it has to come second. CreateTriShape
 * turns the result into a scene object, and CopyPositionsToShape refreshes that object after a
 * later update. All steps work on one ProceduralGeometry record, which has no destructor: its user
 * must call ResetGeometry to give the arrays back.
 */
#include "QXMain/QXProceduralGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXRandomNumberGenerator.h"

namespace {

constexpr const char* kSourceFile = "QXMain\\QXProceduralGeometry";
constexpr uint16_t kMaxSubdivision = 12;
constexpr float kTwoPi = 6.2831853071795864f;
constexpr float kTwoToThe32 = 4294967296.0f;

uint32_t NextRandom() { return GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu); }

// In [0, 2 pi).
float RandomAngle() { return static_cast<float>(static_cast<double>(NextRandom()) * kTwoPi / kTwoToThe32); }

// In [-1, 1).
float RandomSign() { return static_cast<float>(2.0 * static_cast<double>(NextRandom()) / kTwoToThe32 - 1.0); }

// In [low, high); high must exceed low.
int32_t RandomInteger(int32_t low, int32_t high) {
  // The remainder selects one of high - low values: low 2 and high 7 give 2 to 6. Equal bounds
  // would be a division by zero.
  return low + static_cast<int32_t>(NextRandom() % static_cast<uint32_t>(high - low));
}

void* AllocateAligned(size_t bytes) { return MemoryManager::GetSingleton().Allocate(bytes, 16, true); }

// Accepts null, so CreateGeometry can pass whatever it got when only some allocations succeeded.
// The flag matches the one in AllocateAligned; the index array is allocated and freed with false
// instead.
void FreeAligned(void* block) {
  if (block) MemoryManager::GetSingleton().Deallocate(block, true);
}

}  // namespace

// Arrays this record already owns are not freed here, so reset it first. Afterwards both records
// point to the same arrays and may both claim them; the controller's Update therefore clears the
// flag in its task's record right after the assignment.
ProceduralGeometry& ProceduralGeometry::operator=(const ProceduralGeometry& other) {
  if (this == &other) return *this;
  m_usVertexCount = other.m_usVertexCount;
  m_usTriangleCount = other.m_usTriangleCount;
  m_pfPositions = other.m_pfPositions;
  m_pfTexCoords = other.m_pfTexCoords;
  m_pusIndices = other.m_pusIndices;
  m_pfColors = other.m_pfColors;
  m_kBound = other.m_kBound;
  m_bOwnsArrays = other.m_bOwnsArrays;
  m_kBranches = other.m_kBranches;
  return *this;
}

namespace QXProceduralGeometry {

void ResetGeometry(ProceduralGeometry& geometry) {
  if (geometry.m_bOwnsArrays) {
    FreeAligned(geometry.m_pfPositions);
    FreeAligned(geometry.m_pfTexCoords);
    FreeAligned(geometry.m_pfColors);
    if (geometry.m_pusIndices) MemoryManager::GetSingleton().Deallocate(geometry.m_pusIndices, false);
  }
  geometry.m_usVertexCount = 0;
  geometry.m_usTriangleCount = 0;
  geometry.m_pfPositions = nullptr;
  geometry.m_pfTexCoords = nullptr;
  geometry.m_pusIndices = nullptr;
  geometry.m_pfColors = nullptr;
  geometry.m_kBound = NiBound();
  geometry.m_bOwnsArrays = true;
}

// Adds a branch, then its children depth first, so a parent always precedes its children in the
// array. Count and variance are halved per level, which ends the recursion: with count 3 and
// variance 1 the main bolt gets 2 to 4 children, each of those exactly 1 (count 1, variance 0),
// and the next level none.
void GenerateBranches(ProceduralGeometry& geometry, int32_t parent, uint16_t count, uint16_t variance,
                      uint16_t subdivision, uint16_t depth) {
  const uint32_t index = geometry.m_kBranches.Add(ProceduralBranch());
  const int32_t low = variance >= count ? 0 : count - variance;
  const int32_t children = RandomInteger(low, count + variance + 1);
  // Taken after the Add and not used once the recursion starts, since an Add that grows the array
  // can move its elements. The loop uses the index and local values.
  ProceduralBranch& branch = geometry.m_kBranches[index];
  branch.m_iParent = parent;
  branch.m_usChildCount = static_cast<uint16_t>(children);
  branch.m_usSubdivision = subdivision;
  branch.m_usDepth = depth;
  const uint16_t childSubdivision = subdivision < 2 ? 0 : static_cast<uint16_t>(subdivision - 1);
  for (int32_t i = 0; i < children; ++i) {
    GenerateBranches(geometry, static_cast<int32_t>(index), static_cast<uint16_t>(count / 2),
                     static_cast<uint16_t>(variance / 2), childSubdivision, static_cast<uint16_t>(depth + 1));
  }
}

// A rejected subdivision returns before the record is touched. Later failures empty the branch
// list and leave the array pointers as they came in, because the new ones are stored only once all
// four allocations have succeeded.
bool CreateGeometry(const LightningShape& shape, ProceduralGeometry& geometry) {
  // Subdivision range.
  if (shape.m_usSubdivision == 0 || shape.m_usSubdivision > kMaxSubdivision) return false;

  // The record must come in empty.
  if (geometry.m_pfPositions || geometry.m_pfTexCoords || geometry.m_pusIndices) {
    ReportAssertionFailure(kSourceFile, __LINE__,
                           "Geometry structure should be cleared on instance creation to ensure proper memory "
                           "management");
  }
  geometry.m_kBranches.SetSize(0);

  // The branch tree.
  GenerateBranches(geometry, -1, shape.m_usBranchCount, shape.m_usBranchCountVariance, shape.m_usSubdivision, 0);

  // Counts. The index type is 16 bits: a tree past 65,535 vertices cannot be drawn.
  uint32_t vertices = 0;
  uint32_t triangles = 0;
  for (const ProceduralBranch& branch : geometry.m_kBranches) {
    // A branch has one more cross-section than segments, at four vertices each. Subdivision 3
    // means 8 segments, so 9 * 4 = 36 vertices and 8 * 4 = 32 triangles.
    const uint32_t segments = 1u << branch.m_usSubdivision;
    vertices += 4 * segments + 4;
    triangles += 4 * segments;
  }
  if (vertices > 0xFFFFu || triangles > 0xFFFFu) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Index is out of vertex array bounds");
    geometry.m_kBranches.SetSize(0);
    return false;
  }

  // Vertex arrays, each retried once.
  float* positions = static_cast<float*>(AllocateAligned(vertices * 3 * sizeof(float)));
  float* texCoords = static_cast<float*>(AllocateAligned(vertices * 2 * sizeof(float)));
  float* colors = static_cast<float*>(AllocateAligned(vertices * 4 * sizeof(float)));
  if (!positions) positions = static_cast<float*>(AllocateAligned(vertices * 3 * sizeof(float)));
  if (!texCoords) texCoords = static_cast<float*>(AllocateAligned(vertices * 2 * sizeof(float)));
  if (!colors) colors = static_cast<float*>(AllocateAligned(vertices * 4 * sizeof(float)));
  // Index array.
  auto* indices = static_cast<uint16_t*>(
      MemoryManager::GetSingleton().Allocate(triangles * 3 * sizeof(uint16_t), 4, false));
  if (!positions || !texCoords || !colors || !indices) {
    FreeAligned(positions);
    FreeAligned(texCoords);
    FreeAligned(colors);
    if (indices) MemoryManager::GetSingleton().Deallocate(indices, false);
    geometry.m_kBranches.SetSize(0);
    return false;
  }
  // The zeros matter when RebuildVertices skips a branch for lack of scratch memory: its vertices
  // then lie at the origin with alpha 0 instead of holding undefined values.
  std::memset(positions, 0, vertices * 3 * sizeof(float));
  std::memset(texCoords, 0, vertices * 2 * sizeof(float));
  std::memset(colors, 0, vertices * 4 * sizeof(float));
  geometry.m_usVertexCount = static_cast<uint16_t>(vertices);
  geometry.m_usTriangleCount = static_cast<uint16_t>(triangles);
  geometry.m_pfPositions = positions;
  geometry.m_pfTexCoords = texCoords;
  geometry.m_pusIndices = indices;
  geometry.m_pfColors = colors;
  geometry.m_bOwnsArrays = true;

  // Triangles: two crossed ribbons per segment.
  uint32_t first = 0;
  uint16_t* out = indices;
  for (ProceduralBranch& branch : geometry.m_kBranches) {
    branch.m_usFirstVertex = static_cast<uint16_t>(first);
    const uint32_t segments = 1u << branch.m_usSubdivision;
    for (uint32_t segment = 0; segment < segments; ++segment) {
      const auto b = static_cast<uint16_t>(first + 4 * segment);
      // Vertices b to b + 3 form this cross-section, b + 4 to b + 7 the next. The first segment of
      // the main bolt gives 0, 1, 4, 1, 5, 4 for the horizontal ribbon and 2, 3, 6, 3, 7, 6 for
      // the vertical one.
      const uint16_t pattern[12] = {b,
                                    static_cast<uint16_t>(b + 1),
                                    static_cast<uint16_t>(b + 4),
                                    static_cast<uint16_t>(b + 1),
                                    static_cast<uint16_t>(b + 5),
                                    static_cast<uint16_t>(b + 4),
                                    static_cast<uint16_t>(b + 2),
                                    static_cast<uint16_t>(b + 3),
                                    static_cast<uint16_t>(b + 6),
                                    static_cast<uint16_t>(b + 3),
                                    static_cast<uint16_t>(b + 7),
                                    static_cast<uint16_t>(b + 6)};
      std::memcpy(out, pattern, sizeof(pattern));
      out += 12;
    }
    first += 4 * segments + 4;
  }
  return true;
}

// Contributions add up over the recursion. Both ends of the range are left alone, so a branch
// keeps its start and tip undisplaced. With 4 segments the first pass adds 0.5, 1 and 0.5 times
// the amplitude to sections 1 to 3; the two halves then add half the amplitude to sections 1 and
// 3, each in its own direction.
void DisplaceMidpoints(float* offsets, uint32_t first, uint32_t last, float amplitude) {
  if (first >= last) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Indices should be ascending");
    return;
  }
  const float angle = RandomAngle();
  const float dirX = std::cos(angle) * amplitude;
  const float dirY = std::sin(angle) * amplitude;
  const uint32_t span = last - first;
  for (uint32_t g = 1; g < span; ++g) {
    const float tent = 1.0f - 2.0f * std::fabs(static_cast<float>(g) / static_cast<float>(span) - 0.5f);
    offsets[2 * (first + g)] += dirX * tent;
    offsets[2 * (first + g) + 1] += dirY * tent;
  }
  const uint32_t middle = first + span / 2;
  if (middle + 1 >= last) return;
  DisplaceMidpoints(offsets, first, middle, amplitude * 0.5f);
  DisplaceMidpoints(offsets, middle, last, amplitude * 0.5f);
}

void GetAttachPoint(const ProceduralBranch& parent, const ProceduralGeometry& geometry, float point[3]) {
  const uint16_t subdivision = parent.m_usSubdivision;
  // Subdivision 3 has 8 segments, so a section from 0 to 3 is drawn. Subdivision 1 leaves only
  // section 0; subdivision 0 is handled apart because its shift count would be negative.
  const uint32_t section =
      subdivision == 0 ? 0 : static_cast<uint32_t>(RandomInteger(0, 1 << (subdivision - 1)));
  const uint32_t vertex = parent.m_usFirstVertex + 4u * section;
  point[0] = point[1] = point[2] = 0.0f;
  if (!geometry.m_pfPositions || vertex + 1 >= geometry.m_usVertexCount) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Index is out of vertex array bounds");
    return;
  }
  const float* a = geometry.m_pfPositions + 3 * vertex;
  const float* b = a + 3;
  for (int lane = 0; lane < 3; ++lane) point[lane] = (a[lane] + b[lane]) * 0.5f;
}

namespace {

// Draws a new bolt over the existing tree: vertex count and indices stay, so a shape made from the
// record still fits. Branches are taken in array order, which puts a parent's positions in place
// before GetAttachPoint reads them for its children.
void RebuildVertices(const LightningParams& params, ProceduralGeometry& geometry) {
  NiBound total;
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  for (const ProceduralBranch& branch : geometry.m_kBranches) {
    const uint16_t depth = branch.m_usDepth;
    const uint32_t segments = 1u << branch.m_usSubdivision;
    const bool isMain = branch.m_iParent < 0;
    // Length and half width shrink with depth.
    const float length = RandomSign() * params.m_fLengthVariance * std::pow(0.25f, depth) +
                         params.m_fLength * std::pow(0.5f, depth);
    // In the length above, the fixed part halves per level and the random part falls to a quarter:
    // length 100 with variance 20 gives 80 to 120 at depth 0, but 23.75 to 26.25 at depth 2.
    const float segmentLength = length / static_cast<float>(segments);
    const float halfWidth = params.m_fWidth * std::pow(params.m_fChildWidthFactor, depth) * 0.5f;
    const float arc = params.m_fArcOffset * std::pow(0.5f, depth);

    // Displacements of the cross-sections.
    const size_t offsetBytes = (segments + 1) * 2 * sizeof(float);
    auto* offsets = static_cast<float*>(heap ? heap->Allocate(offsetBytes, 8) : nullptr);
    // A skipped branch keeps the vertices it had and adds nothing to the bound. Past this test
    // heap is known to be non-null, as the Deallocate below needs.
    if (!offsets) continue;
    std::memset(offsets, 0, offsetBytes);
    DisplaceMidpoints(offsets, 0, segments, arc);

    // Start point.
    float start[3] = {0.0f, 0.0f, 0.0f};
    if (!isMain && static_cast<uint32_t>(branch.m_iParent) < geometry.m_kBranches.GetSize()) {
      GetAttachPoint(geometry.m_kBranches[static_cast<uint32_t>(branch.m_iParent)], geometry, start);
    }

    const bool fades = isMain ? params.m_bFadeMainBolt : params.m_bFadeChildBranches;
    const float n = static_cast<float>(segments);
    for (uint32_t k = 0; k <= segments; ++k) {
      // Positions: the branch runs along +y.
      const float ox = offsets[2 * k];
      const float oy = offsets[2 * k + 1];
      const float x = start[0] + ox;
      const float y = start[1] + static_cast<float>(k) * segmentLength;
      const float z = start[2] + oy;
      const uint32_t vertex = branch.m_usFirstVertex + 4 * k;
      float* p = geometry.m_pfPositions + 3 * vertex;
      // Corners 0 and 1 spread along x, corners 2 and 3 along z. The index pattern, GetAttachPoint
      // and RescaleVertices depend on this order.
      const float section[12] = {x - halfWidth, y, z, x + halfWidth, y, z, x, y, z + halfWidth, x, y, z - halfWidth};
      std::memcpy(p, section, sizeof(section));
      // Texture coordinates.
      const float v = static_cast<float>(k) / n;
      float* uv = geometry.m_pfTexCoords + 2 * vertex;
      const float coords[8] = {0.0f, v, 1.0f, v, 0.0f, v, 1.0f, v};
      std::memcpy(uv, coords, sizeof(coords));
      // Colours: white, alpha fading towards the tip.
      float alpha = 1.0f;
      if (k == 0) {
        alpha = isMain ? 0.0f : 1.0f;
      } else if (k == segments) {
        alpha = 0.0f;
      } else if (fades) {
        // Falls with the square of the distance: with 8 segments, section 4 has alpha 0.75 and
        // section 7 about 0.23.
        alpha = 1.0f - static_cast<float>(k * k) / (n * n);
      }
      float* color = geometry.m_pfColors + 4 * vertex;
      for (int corner = 0; corner < 4; ++corner) {
        color[4 * corner] = 1.0f;
        color[4 * corner + 1] = 1.0f;
        color[4 * corner + 2] = 1.0f;
        color[4 * corner + 3] = alpha;
      }
    }
    // Offsets back to the scrap heap.
    heap->Deallocate(offsets);

    // The branch's bound.
    total.Merge(NiBound(NiPoint3(start[0], start[1] + length * 0.5f, start[2]),
                        std::max(arc + halfWidth, length * 0.5f)));
  }
  geometry.m_kBound = total;
}

// Shifts each cross-section as a whole, so the ribbons keep their width while the centres move
// away from or towards the y axis. With scale 1.5, a section at x 4 and half width 1 has corners
// at 3 and 5; both move by 0.5 * 4 = 2, to 5 and 7. A child's start scales like the parent section
// it sits on, so the two stay joined.
void RescaleVertices(const LightningParams& params, ProceduralGeometry& geometry) {
  const float factor = params.m_fSpreadScale - 1.0f;
  for (uint32_t section = 0; section + 4 <= geometry.m_usVertexCount; section += 4) {
    float* p = geometry.m_pfPositions + 3 * section;
    const float meanX = (p[0] + p[3]) * 0.5f;
    const float meanZ = (p[2] + p[5]) * 0.5f;
    for (int corner = 0; corner < 4; ++corner) {
      p[3 * corner] += factor * meanX;
      p[3 * corner + 2] += factor * meanZ;
    }
  }
  geometry.m_kBound.SetRadius(geometry.m_kBound.GetRadius() * params.m_fSpreadScale);
}

}  // namespace

// Regeneration wins when both flags are set. The assertion does not end the call, so each path
// tests the arrays itself.
void UpdateGeometry(const LightningParams& params, ProceduralGeometry& geometry) {
  if (!geometry.m_pfPositions) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Geometry resources should already be created");
  }
  if (params.m_bRegenerate) {
    if (geometry.m_pfPositions && geometry.m_pusIndices && geometry.m_pfTexCoords && geometry.m_pfColors) {
      RebuildVertices(params, geometry);
    }
  } else if (params.m_bRescaleInPlace && geometry.m_pfPositions) {
    RescaleVertices(params, geometry);
  }
}

// The vectors end with this call, so SetData has to copy from them. An empty record yields a shape
// without vertices.
NiTriShape* CreateTriShape(ProceduralGeometry& geometry) {
  auto* data = new NiTriShapeData;
  const uint16_t count = geometry.m_usVertexCount;
  std::vector<NiPoint3> positions(count);
  std::vector<NiColorA> colors(count);
  std::vector<NiPoint2> texCoords(count);
  for (uint16_t i = 0; i < count && geometry.m_pfPositions; ++i) {
    const float* p = geometry.m_pfPositions + 3 * i;
    const float* c = geometry.m_pfColors + 4 * i;
    const float* t = geometry.m_pfTexCoords + 2 * i;
    positions[i] = NiPoint3(p[0], p[1], p[2]);
    colors[i] = NiColorA(c[0], c[1], c[2], c[3]);
    texCoords[i] = NiPoint2(t[0], t[1]);
  }
  data->SetData(count, count ? positions.data() : nullptr, nullptr, count ? colors.data() : nullptr,
                count ? texCoords.data() : nullptr, count ? 1 : 0);
  if (geometry.m_pusIndices) data->SetTriangles(geometry.m_usTriangleCount, geometry.m_pusIndices);
  data->SetBound(geometry.m_kBound);
  return new NiTriShape(data);
}

// Positions and bound are enough as long as the fade flags stay the same: texture coordinates and
// alpha depend on the section number and the branch, not on random values, and a rescale leaves
// them alone.
void CopyPositionsToShape(const ProceduralGeometry& geometry, NiTriShape* shape) {
  NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
  if (!data || !geometry.m_pfPositions) return;
  NiPoint3* vertices = data->GetVertices();
  const uint16_t count = std::min(data->GetVertexCount(), geometry.m_usVertexCount);
  for (uint16_t i = 0; i < count; ++i) {
    const float* p = geometry.m_pfPositions + 3 * i;
    vertices[i] = NiPoint3(p[0], p[1], p[2]);
  }
  data->MarkAsChanged();
  data->SetBound(geometry.m_kBound);
}

}  // namespace QXProceduralGeometry
