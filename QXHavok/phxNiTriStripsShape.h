#pragma once
// phxNiTriStripsShape: a static triangle mesh over the scene's own strips
// data objects (vertices in world units), each entry with its collision
// filter info; its kit shape is a tree over the entries' triangles whose
// shape keys are entry << 20 | triangle (the triangle's index in its entry's
// strips; degenerate strip triangles are left out). Counted. Loaded also
// under the old block name "phxpMeshShape".
//
// Its record (48 bytes, the start of its block): u32 material, f32 triangle
// radius (always written 0.005), 24 bytes of the in-memory entry array's
// header (written 0), f32 x4 scale. The block: the record, u32 N, N link ids
// of the strips data, u32 N again, N u32 filter infos.

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxShapeCollection.h"

struct phxNiTriStripsShapeCinfo {
  uint32_t m_material = 0;
  float m_radius = 0.0f;
  uint8_t m_entryArray[24] = {};
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
};

class phxNiTriStripsShape : public phxShapeCollection {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxNiTriStripsShape();
  ~phxNiTriStripsShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The triangle radius written, and read for files before studio version 49.
  static constexpr float kTriangleRadius = 0.005f;
  static constexpr uint32_t kRecordSize = 48;
  // The key of a triangle: its entry above bit 20.
  static uint32_t MakeShapeKey(uint32_t entry, uint32_t triangle) { return entry << 20 | (triangle & 0xFFFFF); }

  struct Entry {
    NiPointer<NiTriStripsData> m_data;
    uint32_t m_filterInfo = 0;
  };
  // The entries (their data shared); the kit shape is built from them by CreateHavokObject.
  const std::vector<Entry>& GetEntries() const { return m_entries; }
  void AddEntry(NiTriStripsData* data, uint32_t filterInfo) { m_entries.push_back({data, filterInfo}); }
  float GetRadius() const { return m_radius; }
  const float* GetScale() const { return m_scale; }
  const std::shared_ptr<hkpBvTreeShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  // The strips data carry no material of their own: the wrapper's, for every key.
  uint32_t GetChildMaterial(uint32_t) override { return m_material; }
  // The collection's lines, the class name, "Subparts" (the entry count),
  // then the first five entries and, past five, the last three (at most):
  // "Part", "Material" ("name (id)"), "Stairs" and the filter info lines.
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The filter info of the key's entry; 0 past the entries.
  uint32_t GetChildFilterInfo(uint32_t key) const;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  uint32_t GetCinfoSize() const override { return kRecordSize; }
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  // Every entry's triangles in physics units at the shape's scale.
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;

 private:
  // The entries' triangles in physics units at the scale, with their keys.
  void CollectTriangles(std::vector<hkVector4>& vertices, std::vector<uint32_t>& indices,
                        std::vector<uint32_t>* keys) const;
  // One entry's triangles appended, in physics units, at the scale when scaled.
  void CollectEntryTriangles(uint32_t entry, bool scaled, std::vector<hkVector4>& vertices,
                             std::vector<uint32_t>& indices, std::vector<uint32_t>* keys) const;

  static std::atomic<uint32_t> ms_liveCount;
  std::vector<Entry> m_entries;
  // Filter infos read, waiting for their strips data at link time.
  std::vector<uint32_t> m_loadedFilterInfos;
  float m_radius = 0.0f;
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  std::shared_ptr<hkpBvTreeShape> m_shape;
};
