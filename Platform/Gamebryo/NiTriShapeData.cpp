/*
 * Keeps the index list and the inherited triangle count in step, at three indices per triangle.
 * LoadBinary checks the list against the triangle count, the bytes left and the vertex count, and
 * marks the stream failed at the first mismatch.
 */
#include "Platform/Gamebryo/NiTriShapeData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTriShapeData::ms_RTTI("NiTriShapeData", &NiTriBasedGeomData::ms_RTTI);

NiObject* NiTriShapeData::CreateObject() { return new NiTriShapeData; }

void NiTriShapeData::SetTriangles(uint16_t triangleCount, const uint16_t* indices) {
  // A null pointer gives an empty list and a count of 0, whatever triangleCount says. The product
  // fits easily: 3 * 65535 is 196605.
  m_kTriList.assign(indices, indices + (indices ? 3u * triangleCount : 0u));
  SetTriangleCount(indices ? triangleCount : 0);
}

void NiTriShapeData::LoadBinary(NiStream& stream) {
  NiTriBasedGeomData::LoadBinary(stream);
  uint32_t listLength = 0;
  bool hasList = false;
  stream.Read(listLength);
  stream.Read(hasList);
  if (!hasList) {
    if (listLength != 0 && GetTriangleCount() != 0) stream.MarkReadFailed();
    return;
  }
  // The length is checked before the resize, so a bad value cannot cause a huge allocation. For 4
  // triangles it must be 12, with at least 24 bytes left in the block.
  if (listLength != 3u * GetTriangleCount() || listLength > stream.GetRemainingBlockBytes() / 2) {
    stream.MarkReadFailed();
    return;
  }
  m_kTriList.resize(listLength);
  const uint16_t vertexCount = GetVertexCount();
  for (uint16_t& index : m_kTriList) {
    stream.Read(index);
    // An index past the vertices would send every user of the list out of its arrays.
    if (index >= vertexCount) {
      stream.MarkReadFailed();
      return;
    }
  }
}

void NiTriShapeData::SaveBinary(NiStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kTriList.size()));
  stream.Write(!m_kTriList.empty());
  for (uint16_t index : m_kTriList) stream.Write(index);
}

bool NiTriShapeData::IsEqual(NiObject* other) {
  return NiTriBasedGeomData::IsEqual(other) && m_kTriList == static_cast<NiTriShapeData*>(other)->m_kTriList;
}

NiObject* NiTriShapeData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTriShapeData;
  CopyMembers(clone, process);
  // NiTriBasedGeomData declares no CopyMembers of its own, so the count has to be carried over
  // here.
  clone->SetTriangleCount(GetTriangleCount());
  clone->m_kTriList = m_kTriList;
  return clone;
}
