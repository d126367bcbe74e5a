#pragma once
// phxPackedNiTriStripsShape: a static triangle mesh over one packed strips
// data object, scaled; its kit shape is a tree over the triangles whose
// shape keys are subpart << 24 | triangle. Counted.
//
// Its record (32 bytes, the start of its block): u32 material (0; materials
// are per subpart), u32 data slot (0 in a file), f32 triangle radius, 4
// reserved bytes, f32 x4 scale. The block: the record (skipped on load), f32
// radius, f32 x4 scale, the data's link id.

#include <atomic>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpBvTreeShape.h"
#include "QXHavok/hkPackedNiTriStripsData.h"
#include "QXHavok/phxSerializable.h"
#include "QXHavok/phxShapeCollection.h"

struct phxPackedNiTriStripsShapeCinfo {
  uint32_t m_material = 0;
  uint32_t m_dataSlot = 0;
  float m_radius = 0.0f;
  uint8_t m_reserved[4] = {};
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class phxPackedNiTriStripsShape : public phxShapeCollection {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxPackedNiTriStripsShape();
  ~phxPackedNiTriStripsShape() override;
  static NiObject* CreateObject();
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The triangle radius of files before studio version 49.
  static constexpr float kOldTriangleRadius = 0.005f;
  // The key of a triangle: its subpart above bit 24.
  static uint32_t MakeShapeKey(uint32_t subpart, uint32_t triangle) { return subpart << 24 | (triangle & 0xFFFFFF); }

  hkPackedNiTriStripsData* GetData() const { return m_data; }
  void SetData(hkPackedNiTriStripsData* data) { m_data = data; }
  float GetRadius() const { return m_radius; }
  const float* GetScale() const { return m_scale; }
  void SetRadiusAndScale(float radius, const float scale[4]);
  const std::shared_ptr<hkpBvTreeShape>& GetShape() const { return m_shape; }
  std::shared_ptr<hkpShape> GetKitShape() const override { return m_shape; }
  // The material of the subpart of key; the wrapper's for -1 or a key past the subparts.
  uint32_t GetChildMaterial(uint32_t key) override;
  // The collection's lines, the class name, "Subparts" and, for the first
  // five subparts, "Part", the subpart's filter info lines and "MATERIAL".
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  uint32_t GetCinfoSize() const override { return 32; }
  void CreateHavokObject(void* cinfo) override;
  void* GetCinfo(bool& created) override;
  void ReleaseHavokObject() override;
  // One triangle shape per subpart, over the subpart's own vertices and
  // triangles (wound by their stored normals), local scale |scale x|,
  // coloured by the subpart's material. Without data: the assertion, nothing
  // built. Subparts past 16-bit counts draw nothing.
  void BuildDisplayGeometry(NiNode* node, const NiColorA& colour) override;
  // The winding test: true when normal and the winding a, b, c point away
  // from each other, so that the triangle is drawn a, c, b.
  static bool IsWoundAgainstNormal(const float a[3], const float b[3], const float c[3], const float normal[3]);

 private:
  static std::atomic<uint32_t> ms_liveCount;
  NiPointer<hkPackedNiTriStripsData> m_data;
  float m_radius = 0.0f;
  float m_scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  std::shared_ptr<hkpBvTreeShape> m_shape;
};
