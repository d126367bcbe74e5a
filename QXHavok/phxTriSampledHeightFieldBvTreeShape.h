#pragma once
// phxTriSampledHeightFieldBvTreeShape: the collision shape of a piece of
// landscape, counted. Its record points at the land's vertex grid; creating
// the kit shape samples the grid into a 16-bit compressed height field,
// wraps it in the kit's triangle collection and tree and, when asked, welds
// the triangle edges. A shape loaded from a file has no vertex data: it gets
// no kit shape until its owner supplies the grid (SetVertexData) and
// creates it again.
//
// Its block is the 96-byte record, field by field: u32 material, u32 child
// slot (0), 8 reserved bytes, f32 x4 scale, i32 x and z resolution, f32
// minimum and maximum height, u32 projection flag, 12 reserved bytes, u32
// vertex-data slot (0), f32 height offset, 8 reserved bytes, u8 weld now,
// 15 reserved bytes. In the other byte order every 32-bit field is swapped.

#include <atomic>
#include <memory>

#include "Platform/Havok/hkpSampledHeightFieldShape.h"
#include "QXHavok/phxBvTreeShape.h"

struct phxTriSampledHeightFieldBvTreeShapeCinfo {
  uint32_t m_material = 0;
  uint32_t m_child = 0;  // the tree's child slot: always 0 here
  uint8_t m_reserved0[8] = {};
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  int32_t m_xRes = 2;
  int32_t m_zRes = 2;
  float m_minHeight = 0.0f;
  float m_maxHeight = -1.0f;
  uint32_t m_projection = 0;
  uint8_t m_reserved1[12] = {};
  float m_heightOffset = 0.0f;
  uint8_t m_reserved2[8] = {};
  uint8_t m_weldNow = 1;
  uint8_t m_reserved3[15] = {};
  // Run-time only: the land's vertices (x, y, z each; z the height) and their number.
  const float* m_vertexData = nullptr;
  uint32_t m_vertexCount = 0;
};

class phxTriSampledHeightFieldBvTreeShape : public phxBvTreeShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxTriSampledHeightFieldBvTreeShape();
  ~phxTriSampledHeightFieldBvTreeShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The triangle radius of the kit's height-field triangles.
  static constexpr float kTriangleRadius = 0.005f;

  const std::shared_ptr<hkpTriSampledHeightFieldBvTreeShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  // Points the record at a vertex grid of count vertices (kept by the caller until the kit shape is made).
  void SetVertexData(const float* vertices, uint32_t count);
  // Sets the record's height range from its vertex grid plus the height offset; no grid, no change.
  static void ComputeHeightRange(phxTriSampledHeightFieldBvTreeShapeCinfo& info);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override { return phxShape::RegisterStreamables(stream); }
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 96; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  // Needs vertex data for at least x resolution x z resolution vertices
  // (both at least 2): without it no kit shape is made and the record stays.
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpTriSampledHeightFieldBvTreeShape> m_shape;
};
