#pragma once
// phxShapePhantom: a phantom with a collision shape at a place. Its
// rotation is kept as the kit keeps it (x, y, z, w) and handed out in the
// scene graph's order (w, x, y, z). The movement operations take the write
// lock of the phantom's world while it is in one and do nothing without a
// kit phantom. Counted; UI thread.

#include <new>

#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxPhantom.h"

class hkpAllCdPointCollector;

class phxShapePhantom : public phxPhantom {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxShapePhantom();
  ~phxShapePhantom() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  // The rotation in the scene graph's order.
  virtual void GetRotation(NiQuaternion& out) const = 0;

  // Places and turns the kit phantom (physics units, in its world's frame).
  void SetTransform(const hkTransform& transform);
  // Moves it to position (physics units), keeping its rotation.
  void SetPosition(const hkVector4& position);
  // The same with a position in world units.
  void SetPositionWorld(const NiPoint3& position);
  // Moves it to position, then sweeps its shape to `to` (physics units) into
  // collector; startCollector (may be null) is cleared, as nothing is
  // gathered where the sweep starts. Only a phantom of one shape sweeps.
  void SetPositionAndLinearCast(const hkVector4& position, const hkVector4& to, hkpAllCdPointCollector& collector,
                                hkpAllCdPointCollector* startCollector);
  // The kit phantom's transform as a scene transform (translation in world
  // units, scale 1); the identity without a kit phantom.
  void GetTransform(NiTransform& out) const;
  // Adds "Rot" and "Trans" (world units).
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Checks the linked shape for mesh collision (reported), then frees the record.
  void LinkObject(NiStream& stream) override;

  // Whether the shape, or any shape below it, is a compressed mesh or a
  // packed strips mesh (MOPP trees and containers are looked through).
  static bool ContainsMeshShape(const hkpShape* shape);
  static const char* const kMeshShapeWarning;

 protected:
  // The kit phantom's transform; false without a kit phantom.
  virtual bool GetKitTransform(hkTransform& out) const = 0;
  // Sets it (the caller holds the world lock); nothing without one.
  virtual void SetKitTransform(const hkTransform& transform) = 0;
  // The record's transform in a block: three rotation columns and the
  // translation, 4 x f32 each, every word converted in the other byte order.
  static void ReadTransform(NiStream& stream, hkTransform& transform, bool swapped);
  static void WriteTransform(NiStream& stream, const hkTransform& transform, bool swapped);
  // The held record, or a new one of the class's defaults filled from the kit phantom when there is one.
  template <class Cinfo, class KitPhantom>
  void* GetTransformCinfo(const KitPhantom* phantom, bool& created) {
    created = false;
    if (m_cinfo != nullptr) return m_cinfo;
    void* memory = AllocateCinfo(sizeof(Cinfo));
    if (memory == nullptr) return nullptr;
    auto* record = new (memory) Cinfo();
    if (phantom != nullptr) {
      // The world-object part from the wrapper, the filter info and transform from the kit phantom.
      FillCinfo(*record);
      record->m_filterInfo = phantom->getCollisionFilterInfo();
      record->m_transform = phantom->getTransform();
    }
    m_cinfo = record;
    created = true;
    return record;
  }

 private:
  static std::atomic<uint32_t> ms_liveCount;
  uint32_t m_reserved = 0;
};
