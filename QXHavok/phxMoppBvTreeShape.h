#pragma once
// phxMoppBvTreeShape: the kit's MOPP tree over a shape collection, counted.
// The stored code serves scaled copies of a model: the kit tree is built
// over a scaled copy of the code's header that shares the code bytes. The
// code is kept opaque; the tree collides through its child (a tree stored
// without code gets one made at creation). Over a compressed mesh without
// welding, creating the tree computes the welding, which the next save of
// the mesh data stores.
//
// Its block: the child wrapper's link id; the 16-byte record (u32 material,
// two pointer slots written 0, f32 scale); then the MOPP code record
// (phxStream.h).

#include <atomic>
#include <memory>

#include "QXHavok/hkScaledMoppBvTreeShape.h"
#include "QXHavok/phxBvTreeShape.h"

struct phxMoppBvTreeShapeCinfo {
  uint32_t m_material = 0;
  hkpMoppCode* m_code = nullptr;  // the unscaled code (one reference held)
  float m_scale = 1.0f;
};

class phxMoppBvTreeShape : public phxBvTreeShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxMoppBvTreeShape();
  ~phxMoppBvTreeShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  const std::shared_ptr<hkScaledMoppBvTreeShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  // The code the next CreateHavokObject uses (one reference taken), for code building trees.
  void SetCode(hkpMoppCode* code);

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  void FreeCinfo(bool free) override;
  uint32_t GetCinfoSize() const override { return 16; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;

 private:
  // Computes the welding of a compressed mesh child that has none.
  void WeldChild();

  static std::atomic<uint32_t> ms_liveCount;
  std::shared_ptr<hkScaledMoppBvTreeShape> m_shape;
};
