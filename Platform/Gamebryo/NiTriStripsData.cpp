/*
 * Stores strips as a list of lengths and one joined index list, so the lengths must add up to the
 * number of indices. SetStrips fills both and derives the triangle count from the lengths.
 * LoadBinary goes the other way: the count is read first, and strips that do not give it are
 * rejected. A failed check marks the stream and returns, which can leave the object partly filled.
 */
#include "Platform/Gamebryo/NiTriStripsData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiTriStripsData::ms_RTTI("NiTriStripsData", &NiTriBasedGeomData::ms_RTTI);

NiObject* NiTriStripsData::CreateObject() { return new NiTriStripsData; }

namespace {

uint32_t CountTriangles(const std::vector<uint16_t>& lengths) {
  uint32_t triangles = 0;
  // Strips of fewer than three indices add nothing, and the test also keeps the unsigned
  // subtraction from wrapping. Lengths 5, 2 and 4 give 3 + 0 + 2 = 5 triangles.
  for (uint16_t length : lengths) triangles += length > 2 ? length - 2u : 0u;
  return triangles;
}

}  // namespace

void NiTriStripsData::SetStrips(uint16_t stripCount, const uint16_t* lengths, const uint16_t* indices) {
  m_kStripLengths.assign(lengths, lengths + (lengths ? stripCount : 0));
  uint32_t sum = 0;
  for (uint16_t length : m_kStripLengths) sum += length;
  m_kStripLists.assign(indices, indices + (indices ? sum : 0));
  // Without indices the lengths are dropped too, so the two lists cannot disagree and the triangle
  // count becomes 0.
  if (!indices) m_kStripLengths.clear();
  uint32_t triangles = CountTriangles(m_kStripLengths);
  SetTriangleCount(static_cast<uint16_t>(triangles > 0xFFFF ? 0xFFFF : triangles));
}

void NiTriStripsData::LoadBinary(NiStream& stream) {
  NiTriBasedGeomData::LoadBinary(stream);
  uint16_t stripCount = 0;
  stream.Read(stripCount);
  if (stripCount > stream.GetRemainingBlockBytes() / 2) {
    stream.MarkReadFailed();
    return;
  }
  m_kStripLengths.resize(stripCount);
  // The sum cannot overflow: 65535 strips of 65535 indices still stay below 2^32.
  uint32_t sum = 0;
  for (uint16_t& length : m_kStripLengths) {
    stream.Read(length);
    sum += length;
  }
  bool hasPoints = false;
  stream.Read(hasPoints);
  if (CountTriangles(m_kStripLengths) != GetTriangleCount()) {
    stream.MarkReadFailed();
    return;
  }
  if (!hasPoints) {
    // Strips without points are accepted just when their lengths add up to 0.
    if (sum != 0) stream.MarkReadFailed();
    return;
  }
  if (sum > stream.GetRemainingBlockBytes() / 2) {
    stream.MarkReadFailed();
    return;
  }
  m_kStripLists.resize(sum);
  const uint16_t vertexCount = GetVertexCount();
  for (uint16_t& index : m_kStripLists) {
    stream.Read(index);
    if (index >= vertexCount) {
      stream.MarkReadFailed();
      return;
    }
  }
}

void NiTriStripsData::SaveBinary(NiStream& stream) {
  NiTriBasedGeomData::SaveBinary(stream);
  stream.Write(GetStripCount());
  for (uint16_t length : m_kStripLengths) stream.Write(length);
  stream.Write(!m_kStripLists.empty());
  for (uint16_t index : m_kStripLists) stream.Write(index);
}

bool NiTriStripsData::IsEqual(NiObject* other) {
  if (!NiTriBasedGeomData::IsEqual(other)) return false;
  auto* data = static_cast<NiTriStripsData*>(other);
  return m_kStripLengths == data->m_kStripLengths && m_kStripLists == data->m_kStripLists;
}

NiObject* NiTriStripsData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiTriStripsData;
  CopyMembers(clone, process);
  clone->SetTriangleCount(GetTriangleCount());
  clone->m_kStripLengths = m_kStripLengths;
  clone->m_kStripLists = m_kStripLists;
  return clone;
}
