#pragma once
// phxTransformShape: a child shape wrapper placed at a local transform (the
// kit's transform shape), counted; it holds its child wrapper for as long
// as it holds its kit shape.
//
// The transform shape's block: the child wrapper's link id, then its record
// (80 bytes, little-endian): u32 material, u32 child slot (0 in a file), 8
// reserved bytes, f32 x12 rotation (three columns of four), f32 x4
// translation (the kit's units).

#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxSphereShape.h"

struct phxTransformShapeCinfo {
  uint32_t m_material = 0;
  uint32_t m_childSlot = 0;
  uint8_t m_reserved[8] = {};
  float m_rotation[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
  float m_translation[4] = {0, 0, 0, 0};
};

class phxTransformShape : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxTransformShape();
  ~phxTransformShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // Files older than this studio version may hold rotations that are not orthonormal.
  static constexpr uint32_t kFirstOrthonormalVersion = 50;
  static const char* const kMissingChildWarning;

  const std::shared_ptr<hkpTransformShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  bool ReplaceKitShape(const std::shared_ptr<hkpShape>& shape) override { return ReplaceKitShapeOf(m_shape, shape); }
  phxShape* GetChild() const { return m_child; }
  // The child the next CreateHavokObject places (a file's link sets it).
  void SetChild(phxShape* child) { m_child = child; }
  uint32_t GetChildShapeWrapperCount() const override { return m_child != nullptr ? 1 : 0; }
  phxShape* GetChildShapeWrapper(uint32_t index) const override { return index == 0 ? m_child : nullptr; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsUnscaled(const NiCloningProcess& process) const override;
  uint32_t GetCinfoSize() const override { return 80; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  // The base lines, the class name, "Trans" (world units), "Rot", then the child's lines.
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpTransformShape> m_shape;
  // The child the next CreateHavokObject places (the record's child slot in memory).
  NiPointer<phxShape> m_child;
};
