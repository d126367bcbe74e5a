/*
 * Stores, streams, compares and clones extra vertex data as raw byte arrays, without interpreting
 * the elements. Both ways in, SetStreams and LoadBinary, tie each stream's size to vertex count
 * times stride. The packed flag and the revision count are runtime state: they are neither saved
 * nor compared.
 */
#include "Platform/Gamebryo/NiAdditionalGeometryData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiAdditionalGeometryData::ms_RTTI("NiAdditionalGeometryData", &NiObject::ms_RTTI);

NiObject* NiAdditionalGeometryData::CreateObject() { return new NiAdditionalGeometryData; }

bool NiAdditionalGeometryData::SetStreams(uint16_t vertexCount, std::vector<DataStream> streams) {
  // All streams are checked before any member changes. With 100 vertices and a stride of 12, a
  // stream must hold 1200 bytes.
  for (const DataStream& stream : streams) {
    if (stream.m_kData.size() != size_t(vertexCount) * stream.m_uiStride) return false;
  }
  m_usVertexCount = vertexCount;
  m_kStreams = std::move(streams);
  return true;
}

// Layout: u16 vertex count v; u32 stream count; per stream u32 type, u32 unit
// size, u32 stride s, then v * s bytes.
void NiAdditionalGeometryData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.Read(m_usVertexCount);
  uint32_t count = 0;
  stream.Read(count);
  // Each stream needs at least 12 bytes for its three u32 fields, which bounds the count before
  // anything is allocated: with 30 bytes left, 30 / 12 = 2, so a count of 3 fails.
  if (count > stream.GetRemainingBlockBytes() / 12) {
    stream.MarkReadFailed();
    return;
  }
  m_kStreams.assign(count, DataStream());
  for (DataStream& data : m_kStreams) {
    stream.Read(data.m_uiType);
    stream.Read(data.m_uiUnitSize);
    stream.Read(data.m_uiStride);
    // The product is taken in 64 bits because a large stride would wrap in 32, and it is checked
    // before the resize so that a bad stride cannot request a huge buffer.
    const uint64_t bytes = uint64_t(m_usVertexCount) * data.m_uiStride;
    if (bytes > stream.GetRemainingBlockBytes()) {
      stream.MarkReadFailed();
      return;
    }
    data.m_kData.resize(bytes);
    if (bytes) stream.ReadBytes(data.m_kData.data(), static_cast<uint32_t>(bytes));
  }
}

void NiAdditionalGeometryData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(m_usVertexCount);
  stream.Write(static_cast<uint32_t>(m_kStreams.size()));
  for (const DataStream& data : m_kStreams) {
    stream.Write(data.m_uiType);
    stream.Write(data.m_uiUnitSize);
    stream.Write(data.m_uiStride);
    // A stream without data writes its three fields alone, matching the skipped read in
    // LoadBinary.
    if (!data.m_kData.empty()) stream.WriteBytes(data.m_kData.data(), static_cast<uint32_t>(data.m_kData.size()));
  }
}

bool NiAdditionalGeometryData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiAdditionalGeometryData*>(other);
  return m_usVertexCount == data->m_usVertexCount && m_kStreams == data->m_kStreams;
}

void NiAdditionalGeometryData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("Vertices", static_cast<unsigned int>(m_usVertexCount)));
  strings->push_back(NiGetViewerString("Streams", static_cast<unsigned int>(m_kStreams.size())));
}

NiObject* NiAdditionalGeometryData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiAdditionalGeometryData;
  CopyMembers(clone, process);
  return clone;
}

void NiAdditionalGeometryData::CopyMembers(NiAdditionalGeometryData* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_usVertexCount = m_usVertexCount;
  clone->m_kStreams = m_kStreams;
  // The revision count is not copied, so a clone from CreateClone starts at 0.
  clone->m_ucPacked = m_ucPacked;
}
