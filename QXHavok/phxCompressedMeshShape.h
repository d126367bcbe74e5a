#pragma once
// phxCompressedMeshShape: the collision shape of triangle meshes, over the
// kit's compressed mesh shape, counted. The triangles live in a shared
// phxCompressedMeshShapeData; clones share it and differ in scale. Without
// data (an empty link) it has no kit shape.
//
// Its record (32 bytes): u32 material, the data slot (4 bytes without
// meaning in a file), f32 radius, 4 reserved bytes, f32 x4 scale. Its block
// (56 bytes): the record as held when writing (skipped when read, so a
// loaded shape's material is 0: the data's mesh materials count), f32
// radius, f32 x4 scale, the data's link id.

#include <atomic>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpCompressedMeshShape.h"
#include "QXHavok/phxCompressedMeshShapeData.h"
#include "QXHavok/phxShapeCollection.h"

struct phxCompressedMeshShapeCinfo {
  uint32_t m_material = 0;
  NiPointer<phxCompressedMeshShapeData> m_data;
  float m_radius = 0.0f;
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class phxCompressedMeshShape : public phxShapeCollection {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxCompressedMeshShape();
  ~phxCompressedMeshShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The kit's bits per index of every compressed mesh made here.
  static constexpr int32_t kBitsPerIndex = 17;

  const std::shared_ptr<hkpCompressedMeshShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  phxCompressedMeshShapeData* GetData() const { return m_data; }
  // The data and values the next CreateHavokObject uses (for code building meshes).
  void SetData(phxCompressedMeshShapeData* data) { m_data = data; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 32; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  void ReleaseDisplayGeometry() override;
  uint32_t GetChildMaterial(uint32_t key) override;
  // Takes the welding the kit computed for this shape into the data (the MOPP tree's welding pass).
  void UpdateWeldingFromHavok();

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpCompressedMeshShape> m_shape;
  NiPointer<phxCompressedMeshShapeData> m_data;
};
