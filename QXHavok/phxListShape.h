#pragma once
// phxListShape: an ordered list of child shape wrappers, each with its own
// collision filter info (the kit's list shape), counted. It holds its
// child wrappers while it holds its kit shape. A child wrapper without a
// kit shape (its block after the list's) leaves the list without one.
//
// Its block: u32 child count and the children's link ids in list order; the
// 28-byte record (u32 material, two empty array headers written 0, 0,
// 0x80000000 and ignored when read); the filter infos as a 32-bit array
// (child i gets value i; children past the values keep the kit's default).

#include <atomic>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpListShape.h"
#include "QXHavok/phxShapeCollection.h"

struct phxListShapeCinfo {
  uint32_t m_material = 0;
  std::vector<NiPointer<phxShape>> m_children;
  std::vector<uint32_t> m_filterInfos;
};

class phxListShape : public phxShapeCollection {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static const char* const kContainerChildWarning;
  static const char* const kBadKeyWarning;
  phxListShape();
  ~phxListShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkpListShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  bool ReplaceKitShape(const std::shared_ptr<hkpShape>& shape) override { return ReplaceKitShapeOf(m_shape, shape); }
  uint32_t GetChildCount() const { return uint32_t(m_children.size()); }
  phxShape* GetChild(uint32_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
  uint32_t GetChildShapeWrapperCount() const override { return GetChildCount(); }
  phxShape* GetChildShapeWrapper(uint32_t index) const override { return GetChild(index); }
  // Set once a child is a container other than a convex translate, convex transform or transform shape.
  bool HasContainerChild() const { return m_containerChildSeen; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  bool IsUnscaled(const NiCloningProcess& process) const override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 28; }
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  uint32_t GetChildMaterial(uint32_t key) override;

 private:
  // The container test of a child's kit shape, while no container child was seen.
  void TestContainerChild(const hkpShape* child);

  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkpListShape> m_shape;
  std::vector<NiPointer<phxShape>> m_children;
  bool m_containerChildSeen = false;
};
