/*
 * Holds a static collision mesh as flat arrays and moves it between memory and a model-file block.
 * LoadBinary reads triangles, vertices and subparts in that order, with the engine version
 * choosing between the older layouts; SaveBinary writes the same order in a single layout.
 * Vertices land in one of two arrays, and m_hasPackedVertices tells the counting and saving code
 * which one holds them.
 */
#include "QXHavok/hkPackedNiTriStripsData.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

const NiRTTI hkPackedNiTriStripsData::ms_RTTI("hkPackedNiTriStripsData", &NiObject::ms_RTTI);

const char* const hkPackedNiTriStripsData::kPackedVerticesWarning =
    "%s: hkPackedNiTriStripsData: the block holds packed vertices only; its triangles give no collision.";

NiObject* hkPackedNiTriStripsData::CreateObject() { return new hkPackedNiTriStripsData(); }

// Both arrays hold three values per vertex, so 12 stored values count as 4 vertices.
uint32_t hkPackedNiTriStripsData::GetVertexCount() const {
  return m_hasPackedVertices ? uint32_t(m_packedVertices.size() / 3) : uint32_t(m_vertices.size() / 3);
}

// Walks the subparts with a running end index. With vertex counts 4 and 3, vertex 4 fails against
// end 4 and passes against end 7, giving subpart 1; vertex 7 is past both and gives 2, which is no
// valid index, so callers must check for it. A subpart with no vertices never matches.
uint32_t hkPackedNiTriStripsData::GetSubpartOfVertex(uint32_t vertex) const {
  uint32_t end = 0;
  for (uint32_t i = 0; i < m_subparts.size(); ++i) {
    end += m_subparts[i].m_vertexCount;
    if (vertex < end) return i;
  }
  return uint32_t(m_subparts.size());
}

void hkPackedNiTriStripsData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  const uint32_t version = stream.GetEngineVersion();
  const bool shortTriangles = version >= 33 && version <= 50;
  uint32_t triangles = 0;
  stream.Read(triangles);
  // Checked before the resize, so a corrupt count cannot force a huge allocation. Dividing the
  // bytes left avoids the overflow that multiplying the count could cause: 100 bytes left allow 5
  // full triangles or 12 short ones.
  if (triangles > stream.GetRemainingBlockBytes() / (shortTriangles ? 8u : 20u)) {
    stream.RefuseBlock("the triangle count passes the end of the block.");
    return;
  }
  m_triangles.resize(triangles);
  for (Triangle& triangle : m_triangles) {
    for (uint16_t& index : triangle.m_vertices) stream.Read(index);
    stream.Read(triangle.m_welding);
    if (!shortTriangles) {
      for (float& value : triangle.m_normal) stream.Read(value);
    }
  }
  uint32_t vertices = 0;
  stream.Read(vertices);
  uint8_t packed = 0;
  // Versions below 34 have no such byte; packed then stays 0 and the float branch is taken.
  if (version >= 34) stream.Read(packed);
  m_hasPackedVertices = packed == 1;
  if (vertices > stream.GetRemainingBlockBytes() / (m_hasPackedVertices ? 6u : 12u)) {
    stream.RefuseBlock("the vertex count passes the end of the block.");
    return;
  }
  if (m_hasPackedVertices) {
    // Kept and written back as read; they give the shapes no float positions.
    m_packedVertices.resize(size_t(vertices) * 3);
    for (uint16_t& value : m_packedVertices) stream.Read(value);
    ReportWarning(WarningCategory::Havok, kPackedVerticesWarning, stream.GetFileName());
  } else {
    m_vertices.resize(size_t(vertices) * 3);
    for (float& value : m_vertices) {
      stream.Read(value);
      // Older files store larger units: 25.0 becomes 2.5 here.
      if (version < 47) value *= 0.1f;
    }
  }
  uint16_t subparts = 0;
  stream.Read(subparts);
  if (subparts > stream.GetRemainingBlockBytes() / 12u) {
    stream.RefuseBlock("the subpart count passes the end of the block.");
    return;
  }
  m_subparts.resize(subparts);
  for (Subpart& subpart : m_subparts) {
    stream.Read(subpart.m_filterInfo);
    stream.Read(subpart.m_vertexCount);
    stream.Read(subpart.m_material);
  }
}

// Writes normals and the packed byte whatever version was loaded, which is the layout LoadBinary
// expects from version 51 on.
void hkPackedNiTriStripsData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(uint32_t(m_triangles.size()));
  for (const Triangle& triangle : m_triangles) {
    for (uint16_t index : triangle.m_vertices) stream.Write(index);
    stream.Write(triangle.m_welding);
    for (float value : triangle.m_normal) stream.Write(value);
  }
  stream.Write(GetVertexCount());
  stream.Write(uint8_t(m_hasPackedVertices ? 1 : 0));
  if (m_hasPackedVertices) {
    for (uint16_t value : m_packedVertices) stream.Write(value);
  } else {
    for (float value : m_vertices) stream.Write(value);
  }
  stream.Write(uint16_t(m_subparts.size()));
  for (const Subpart& subpart : m_subparts) {
    stream.Write(subpart.m_filterInfo);
    stream.Write(subpart.m_vertexCount);
    stream.Write(subpart.m_material);
  }
}

// The base comparison must pass before the cast to this class.
bool hkPackedNiTriStripsData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  const auto* data = static_cast<hkPackedNiTriStripsData*>(other);
  return data->m_triangles.size() == m_triangles.size() && data->m_vertices == m_vertices &&
         data->m_packedVertices == m_packedVertices && data->m_subparts.size() == m_subparts.size();
}
