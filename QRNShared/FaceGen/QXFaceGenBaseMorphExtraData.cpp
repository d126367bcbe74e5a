/*
 * Builds the flat float array that a face geometry's morphs start from. The constructor stores
 * geometry positions first and TRI target vertices behind them, under the same extra data name
 * that Find later looks up.
 */
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"

const NiRTTI QXFaceGenBaseMorphExtraData::ms_RTTI("QXFaceGenBaseMorphExtraData", &NiExtraData::ms_RTTI);

QXFaceGenBaseMorphExtraData::QXFaceGenBaseMorphExtraData(const NiGeometry* geometry,
                                                         const QXFaceGenDB::TRI::TriData* tri)
    : NiExtraData(QXFaceGenModelExtraData::GetBaseMorphName()) {
  const NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  m_baseCount = data != nullptr ? data->GetVertexCount() : 0;
  const uint32_t targets = tri != nullptr ? tri->GetArrays().m_statMorphVertices.GetSize() : 0;
  m_totalCount = m_baseCount + targets;
  // With 100 positions and 20 targets this reserves 360 floats, and target i becomes vertex 100 +
  // i. That matches StatMorph's m_firstVertex numbering as long as the geometry has as many
  // vertices as the TRI's base mesh.
  m_vertices.reserve(size_t{m_totalCount} * 3);
  const NiPoint3* positions = data != nullptr ? data->GetVertices() : nullptr;
  for (uint32_t i = 0; i < m_baseCount && positions != nullptr; ++i) {
    m_vertices.push_back(positions[i].x);
    m_vertices.push_back(positions[i].y);
    m_vertices.push_back(positions[i].z);
  }
  for (uint32_t i = 0; i < targets; ++i) {
    const QXFaceGenDB::TRI::Vertex& vertex = tri->GetArrays().m_statMorphVertices[i];
    m_vertices.push_back(vertex.x);
    m_vertices.push_back(vertex.y);
    m_vertices.push_back(vertex.z);
  }
  // Recounted from the stored floats, so the total stays within the array even when the geometry
  // had no positions to copy.
  m_totalCount = static_cast<uint32_t>(m_vertices.size() / 3);
}

QXFaceGenBaseMorphExtraData* QXFaceGenBaseMorphExtraData::Find(const NiGeometry* geometry) {
  if (geometry == nullptr) return nullptr;
  return NiDynamicCast<QXFaceGenBaseMorphExtraData>(
      geometry->FindExtraData(QXFaceGenModelExtraData::GetBaseMorphName()));
}
