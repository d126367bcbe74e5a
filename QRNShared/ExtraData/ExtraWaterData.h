#pragma once
// ExtraWaterData (extra type 172): the water current of a water reference or
// of a cell's own water (owned), the handle of its current marker, the cell's
// auto-water physics object (only pointed at) and a physics-kit object held
// through one kit reference, dropped with the extra. Two
// extras differ when only one has a current, or when their currents differ in
// the number of used 16-byte units or in any unit's bytes.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "QXMain/QXCurrent.h"

#include <memory>

namespace VLTWaterCollisionManager {
class phxAutoWater;
}

class ExtraWaterData : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraWaterData;
  ExtraWaterData() : QXExtraData(kExtraWaterData) {}
  ~ExtraWaterData() override { SetPhysicsObject(nullptr); }

  bool IsNotEqual(const QXExtraData* other) const override;

  QXCurrent* GetCurrent() const { return m_current.get(); }
  // Takes current over; the old one is destroyed. Null leaves none.
  void SetCurrent(std::unique_ptr<QXCurrent> current) { m_current = std::move(current); }

  // Takes a kit reference on object and drops the one held on the old object.
  void SetPhysicsObject(hkReferencedObject* object) {
    if (object == m_physicsObject) return;
    if (object != nullptr) object->addReference();
    if (m_physicsObject != nullptr) m_physicsObject->removeReference();
    m_physicsObject = object;
  }
  hkReferencedObject* GetPhysicsObject() const { return m_physicsObject; }

  ExtraRefHandle m_handle;
  VLTWaterCollisionManager::phxAutoWater* m_autoWater = nullptr;

 private:
  std::unique_ptr<QXCurrent> m_current;
  hkReferencedObject* m_physicsObject = nullptr;
};
