#pragma once
// NiGeometryData: the vertex data of a shape: positions, optional normals,
// colours and texture-coordinate sets, all with one vertex count (at most
// 65,535), and the model-space bound. Data objects may be shared by several
// shapes; LockData/UnlockData guard them across threads (tried, never waited for).

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <vector>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiAdditionalGeometryData;

class NiGeometryData : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  uint16_t GetVertexCount() const { return static_cast<uint16_t>(m_kVertices.size()); }
  const NiPoint3* GetVertices() const { return m_kVertices.empty() ? nullptr : m_kVertices.data(); }
  // Positions to edit in place: the editor calls MarkAsChanged when done, so
  // that what the renderer keeps of them is made again.
  NiPoint3* GetVertices() { return m_kVertices.empty() ? nullptr : m_kVertices.data(); }
  const NiPoint3* GetNormals() const { return m_kNormals.empty() ? nullptr : m_kNormals.data(); }
  const NiColorA* GetColors() const { return m_kColors.empty() ? nullptr : m_kColors.data(); }
  // Colours to edit in place (MarkAsChanged when done), or null.
  NiColorA* GetColors() { return m_kColors.empty() ? nullptr : m_kColors.data(); }
  uint16_t GetTextureSets() const { return m_usTextureSets; }
  // Texture coordinates of set (vertex count entries), or null.
  const NiPoint2* GetTextureSet(uint16_t set) const {
    return set < m_usTextureSets ? m_kTextures.data() + static_cast<size_t>(set) * m_kVertices.size() : nullptr;
  }
  const NiBound& GetBound() const { return m_kBound; }
  void SetBound(const NiBound& bound) { m_kBound = bound; }

  // Replaces the vertex data; normals, colours and textures may be null
  // (textures holds textureSets * vertexCount entries). The bound is recomputed.
  void SetData(uint16_t vertexCount, const NiPoint3* vertices, const NiPoint3* normals, const NiColorA* colors,
               const NiPoint2* textures, uint16_t textureSets);

  // The change count of the vertex arrays: every replacement (SetData,
  // SetNormalTangentSpace, a load) and every MarkAsChanged after an edit in
  // place counts one. With the data's serial (never given to another data
  // object) it names what the renderer keeps of the arrays between frames.
  void MarkAsChanged() { m_uiRevision.fetch_add(1, std::memory_order_release); }
  uint32_t GetRevisionID() const { return m_uiRevision.load(std::memory_order_acquire); }
  uint64_t GetSerial() const { return m_uiSerial; }

  // The renderer's flag byte of the data (set when the geometry is prepared for drawing).
  uint8_t GetRenderFlags() const { return m_ucRenderFlags; }
  void SetRenderFlags(uint8_t flags) { m_ucRenderFlags = flags; }

  // The normal-tangent-bitangent form: nbt holds 3 x vertex count vectors
  // (normals, then tangents, then bitangents); the normals replace the data's
  // and the normal mode becomes 4096. Null drops the tangent space (mode 0).
  void SetNormalTangentSpace(const NiPoint3* nbt);
  // (A tangent space made for other vertices than the present ones counts as none.)
  bool HasTangentSpace() const { return !m_kVertices.empty() && m_kTangentSpace.size() == 2 * m_kVertices.size(); }
  const NiPoint3* GetTangents() const { return HasTangentSpace() ? m_kTangentSpace.data() : nullptr; }
  const NiPoint3* GetBitangents() const { return HasTangentSpace() ? m_kTangentSpace.data() + m_kVertices.size() : nullptr; }
  static constexpr uint16_t kNormalTangentSpace = 4096;
  uint16_t GetNormalMode() const { return HasTangentSpace() ? kNormalTangentSpace : 0; }

  // Extra per-vertex streams (shared with clones; kept in memory only, not in model files), or null.
  NiAdditionalGeometryData* GetAdditionalGeometryData() const;
  void SetAdditionalGeometryData(NiAdditionalGeometryData* data);

  // Tries the write or read lock once; true when taken. With packed
  // additional data a write lock counts a new revision of it and tells the
  // renderer; a read lock tells the renderer only.
  bool LockData(bool write);
  // Releases the lock LockData took; releasing a read lock of packed
  // additional data first counts a new revision.
  void UnlockData(bool write);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  NiGeometryData() = default;
  void CopyMembers(NiGeometryData* clone, NiCloningProcess& process);

 private:
  std::vector<NiPoint3> m_kVertices;
  std::vector<NiPoint3> m_kNormals;
  std::vector<NiColorA> m_kColors;
  std::vector<NiPoint2> m_kTextures;
  std::vector<NiPoint3> m_kTangentSpace;  // tangents then bitangents, or empty
  uint8_t m_ucRenderFlags = 0;
  uint16_t m_usTextureSets = 0;
  NiBound m_kBound;
  NiPointer<NiObject> m_spAdditionalData;  // an NiAdditionalGeometryData
  std::shared_mutex m_kLock;
  std::atomic<uint32_t> m_uiRevision{0};
  const uint64_t m_uiSerial = NextSerial();
  static uint64_t NextSerial();

 public:
  // The kit's data flags word (0 by default; kept in memory only). The
  // directional-material conversion passes over data with 0x1 or 0x200 set.
  uint16_t GetDataFlags() const { return m_usDataFlags; }
  void SetDataFlags(uint16_t flags) { m_usDataFlags = flags; }

 private:
  uint16_t m_usDataFlags = 0;
};

using NiGeometryDataPtr = NiPointer<NiGeometryData>;
