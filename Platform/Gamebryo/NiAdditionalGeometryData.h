#pragma once
// NiAdditionalGeometryData: extra per-vertex data streams of a shape beyond
// positions, normals, colours and texture coordinates (tangents, instance
// values ...), each a typed array of one element per vertex. The packed flag
// says the streams are laid out for the device as they stand; the revision
// count rises whenever the data is written (the renderer re-reads it).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"

class NiAdditionalGeometryData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  struct DataStream {
    uint32_t m_uiType = 0;      // the kit's element type number
    uint32_t m_uiUnitSize = 0;  // bytes of one component
    uint32_t m_uiStride = 0;    // bytes of one vertex's element
    std::vector<uint8_t> m_kData;  // vertex count * stride bytes
    bool operator==(const DataStream& other) const {
      return m_uiType == other.m_uiType && m_uiUnitSize == other.m_uiUnitSize && m_uiStride == other.m_uiStride &&
             m_kData == other.m_kData;
    }
  };

  NiAdditionalGeometryData() = default;

  uint16_t GetVertexCount() const { return m_usVertexCount; }
  uint32_t GetStreamCount() const { return static_cast<uint32_t>(m_kStreams.size()); }
  const DataStream* GetStream(uint32_t index) const { return index < m_kStreams.size() ? &m_kStreams[index] : nullptr; }
  // Replaces the streams; each must hold vertexCount * stride bytes (false otherwise, nothing changed).
  bool SetStreams(uint16_t vertexCount, std::vector<DataStream> streams);

  bool IsPacked() const { return m_ucPacked != 0; }
  void SetPacked(bool packed) { m_ucPacked = packed ? 1 : 0; }
  uint32_t GetRevisionID() const { return m_uiRevisionID; }
  void IncRevisionID() { ++m_uiRevisionID; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void CopyMembers(NiAdditionalGeometryData* clone, NiCloningProcess& process);

 private:
  uint16_t m_usVertexCount = 0;
  std::vector<DataStream> m_kStreams;
  uint8_t m_ucPacked = 0;
  uint32_t m_uiRevisionID = 0;
};

using NiAdditionalGeometryDataPtr = NiPointer<NiAdditionalGeometryData>;
