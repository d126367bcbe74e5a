/*
 * Keeps screen polygons as vertex ranges over shared position and texture-coordinate arrays, and
 * turns them into an indexed triangle list. Insert must come first, because it returns the polygon
 * index that SetRectangle and SetTextures need. Each successful change runs Rebuild, which hands
 * all arrays to the base class again, so the cost of a change grows with the whole shape.
 * NiScreenElements forwards its calls to the data object.
 */
#include "Platform/Gamebryo/NiScreenElements.h"

const NiRTTI NiScreenElementsData::ms_RTTI("NiScreenElementsData", &NiTriShapeData::ms_RTTI);
const NiRTTI NiScreenElements::ms_RTTI("NiScreenElements", &NiTriShape::ms_RTTI);

// The unnamed parameters have no effect, and a set count above 8 is cut to 8.
NiScreenElementsData::NiScreenElementsData(bool, bool, uint16_t textureSets, uint16_t maxPolygons, uint16_t,
                                           uint16_t maxVertices, uint16_t, uint16_t, uint16_t)
    : m_usSets(textureSets > 8 ? 8 : textureSets) {
  m_kPolygons.reserve(maxPolygons);
  m_kPositions.reserve(maxVertices);
}

int32_t NiScreenElementsData::Insert(uint16_t vertexCount) {
  // Vertex indices are 16-bit, so the total may reach 65,535 but not pass it; a refused call
  // changes nothing.
  if (vertexCount < 3 || m_kPositions.size() + vertexCount > 0xFFFF) return -1;
  const auto first = static_cast<uint16_t>(m_kPositions.size());
  // The texture coordinates are set-major, so each set grows by the new vertices.
  std::vector<NiPoint2> uvs;
  const size_t oldCount = m_kPositions.size();
  const size_t newCount = oldCount + vertexCount;
  uvs.resize(newCount * m_usSets);
  // Each set's block starts at a multiple of the vertex count, so old coordinates must move when
  // it grows. Going from 4 to 8 vertices with two sets, set 1 of vertex 0 moves from index 4 to
  // index 8.
  for (uint16_t s = 0; s < m_usSets; ++s)
    for (size_t v = 0; v < oldCount; ++v) uvs[s * newCount + v] = m_kUVs[s * oldCount + v];
  m_kUVs = std::move(uvs);
  m_kPositions.resize(newCount, NiPoint3(0, 0, 0));
  m_kPolygons.push_back({first, vertexCount});
  Rebuild();
  return static_cast<int32_t>(m_kPolygons.size() - 1);
}

bool NiScreenElementsData::SetRectangle(int32_t polygon, float left, float top, float width, float height) {
  // The negative test comes first because the cast would turn -1 into a huge index. It also lets a
  // failed Insert's -1 be passed on and refused here.
  if (polygon < 0 || static_cast<size_t>(polygon) >= m_kPolygons.size() || m_kPolygons[polygon].m_usVertexCount != 4)
    return false;
  NiPoint3* v = &m_kPositions[m_kPolygons[polygon].m_usFirstVertex];
  v[0] = NiPoint3(left, top, 0);
  v[1] = NiPoint3(left, top + height, 0);
  v[2] = NiPoint3(left + width, top + height, 0);
  v[3] = NiPoint3(left + width, top, 0);
  Rebuild();
  return true;
}

bool NiScreenElementsData::SetTextures(int32_t polygon, uint16_t set, float left, float top, float right,
                                       float bottom) {
  if (polygon < 0 || static_cast<size_t>(polygon) >= m_kPolygons.size() || set >= m_usSets ||
      m_kPolygons[polygon].m_usVertexCount != 4)
    return false;
  // With 8 vertices, set 1 of a polygon starting at vertex 4 begins at 1 * 8 + 4 = 12.
  NiPoint2* uv = &m_kUVs[set * m_kPositions.size() + m_kPolygons[polygon].m_usFirstVertex];
  uv[0] = NiPoint2(left, top);
  uv[1] = NiPoint2(left, bottom);
  uv[2] = NiPoint2(right, bottom);
  uv[3] = NiPoint2(right, top);
  Rebuild();
  return true;
}

void NiScreenElementsData::UpdateBound() { Rebuild(); }

// The geometry data and the triangle list (a fan per polygon, clockwise on
// screen for a polygon listed upper left, lower left, lower right, upper right).
void NiScreenElementsData::Rebuild() {
  SetData(static_cast<uint16_t>(m_kPositions.size()), m_kPositions.data(), nullptr, nullptr,
          m_kUVs.empty() ? nullptr : m_kUVs.data(), m_usSets);
  // Each triangle joins the polygon's first vertex to two neighbours, the later one first to get
  // the clockwise order. A quad starting at vertex 4 gives (4, 6, 5) and (4, 7, 6), so n vertices
  // make n - 2 triangles.
  std::vector<uint16_t> triangles;
  for (const Polygon& polygon : m_kPolygons)
    for (uint16_t k = 1; k + 1 < polygon.m_usVertexCount; ++k)
      triangles.insert(triangles.end(), {polygon.m_usFirstVertex, static_cast<uint16_t>(polygon.m_usFirstVertex + k + 1),
                                         static_cast<uint16_t>(polygon.m_usFirstVertex + k)});
  SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
}

NiScreenElementsData* NiScreenElements::GetScreenData() const {
  // Null when the shape holds no data or data of another type; the forwarding methods then answer
  // -1 or false, or do nothing.
  return NiDynamicCast<NiScreenElementsData>(const_cast<NiScreenElements*>(this)->GetModelData());
}
int32_t NiScreenElements::Insert(uint16_t vertexCount) {
  NiScreenElementsData* data = GetScreenData();
  return data != nullptr ? data->Insert(vertexCount) : -1;
}
bool NiScreenElements::SetRectangle(int32_t polygon, float left, float top, float width, float height) {
  NiScreenElementsData* data = GetScreenData();
  return data != nullptr && data->SetRectangle(polygon, left, top, width, height);
}
bool NiScreenElements::SetTextures(int32_t polygon, uint16_t set, float left, float top, float right, float bottom) {
  NiScreenElementsData* data = GetScreenData();
  return data != nullptr && data->SetTextures(polygon, set, left, top, right, bottom);
}
void NiScreenElements::UpdateBound() {
  if (NiScreenElementsData* data = GetScreenData()) data->UpdateBound();
}

// Left -1, top 1, width 2 and height -2 cover the whole screen, because y runs downward from 1 to
// -1.
NiPointer<NiScreenElements> NiScreenElements::CreateQuad(float left, float top, float width, float height,
                                                         const char* name) {
  // Room for one polygon of four vertices with one texture set, just what the single Insert below
  // uses.
  NiPointer<NiScreenElementsData> data = new NiScreenElementsData(false, false, 1, 1, 1, 4, 1, 2, 1);
  NiPointer<NiScreenElements> quad = new NiScreenElements(data);
  const int32_t polygon = quad->Insert(4);
  quad->SetRectangle(polygon, left, top, width, height);
  quad->SetTextures(polygon, 0, 0.0f, 0.0f, 1.0f, 1.0f);
  quad->UpdateBound();
  if (name != nullptr) quad->SetName(name);
  quad->Update(0.0f);
  return quad;
}
