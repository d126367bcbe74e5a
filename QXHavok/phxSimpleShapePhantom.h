#pragma once
// phxSimpleShapePhantom ("phxSimpleShapePhantom" in model files): a shape
// phantom of one shape, used to sweep that shape through a world and
// collect what it meets (the max-height casts of a cell), to find the bodies
// it overlaps (trigger volumes) and as the decal caster's probe. Counted;
// UI thread.
//
// Block: the world-object block (shape link, the 24-byte record with
// broad-phase type 2), 8 reserved bytes (zero), then the transform: three
// rotation columns and the translation, 4 x f32 each, every word converted
// in the other byte order (96 record bytes). A phantom read from a file
// starts at the identity: its owner places it.

#include <atomic>
#include <memory>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"
#include "QXHavok/phxShapePhantom.h"

class hkpAllCdPointCollector;
class hkpShape;

struct phxSimpleShapePhantomCinfo : phxWorldObjectCinfo {
  phxSimpleShapePhantomCinfo() { m_broadphaseType = 2; }
  hkTransform m_transform;
};

class phxSimpleShapePhantom : public phxShapePhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // An empty wrapper, filled by the model stream.
  phxSimpleShapePhantom();
  // A phantom of the shape at the kit origin, unrotated.
  explicit phxSimpleShapePhantom(std::shared_ptr<hkpShape> shape);
  // A phantom made at once from a record (its shape wrapper, when the record
  // names none, is shapeWrapper). The record stays the caller's.
  phxSimpleShapePhantom(phxSimpleShapePhantomCinfo& record, phxShape* shapeWrapper);
  ~phxSimpleShapePhantom() override;
  static NiObject* CreateObject() { return new phxSimpleShapePhantom(); }
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  hkpSimpleShapePhantom* GetPhantom() const override { return static_cast<hkpSimpleShapePhantom*>(m_havokObject); }
  uint32_t GetCollisionFilterInfo() const override;
  void SetCollisionFilterInfo(uint32_t info) override;
  void GetRotation(NiQuaternion& out) const override;
  void SetRotation(const NiQuaternion& rotation);
  using phxShapePhantom::SetTransform;
  // Puts the phantom at from and sweeps it to to (world points, world
  // units); every contact goes to collector in the kit's units (positions in
  // the world's frame: phxWorld::FromWorldPosition makes them world points).
  // Nothing outside a world.
  void LinearCast(const NiPoint3& from, const NiPoint3& to, hkpAllCdPointCollector& collector);

  NiObject* CreateClone(NiCloningProcess& process) override;
  // The world object's load; the transform read is dropped (identity).
  void LoadBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetCinfoSize() const override { return kPhantomRecordSize + 64; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  // Makes the kit phantom with the record's shape, transform (made
  // orthonormal) and filter info.
  void CreateHavokObject(void* cinfo) override;
  // The defaults (identity), filled from the kit phantom when there is one.
  void* GetCinfo(bool& created) override;

 protected:
  bool GetKitTransform(hkTransform& out) const override;
  void SetKitTransform(const hkTransform& transform) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
};

using phxSimpleShapePhantomPtr = NiPointer<phxSimpleShapePhantom>;
