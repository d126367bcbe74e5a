#include "QXHavok/phxSimpleShapePhantom.h"

#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxSimpleShapePhantom::ms_RTTI("phxSimpleShapePhantom", &phxShapePhantom::ms_RTTI);
std::atomic<uint32_t> phxSimpleShapePhantom::ms_liveCount{0};

phxSimpleShapePhantom::phxSimpleShapePhantom(std::shared_ptr<hkpShape> shape)
    : m_phantom(std::make_unique<hkpSimpleShapePhantom>(std::move(shape), hkTransform())) {
  ++ms_liveCount;
}

phxSimpleShapePhantom::~phxSimpleShapePhantom() {
  // The kit's phantom leaves the world before it goes.
  if (GetWorld() != nullptr) GetWorld()->RemovePhantom(this);
  --ms_liveCount;
}

void phxSimpleShapePhantom::GetRotation(NiQuaternion& out) const {
  const hkQuaternion& q = m_phantom->getRotation();
  out = NiQuaternion(q.w, q.x, q.y, q.z);
}

void phxSimpleShapePhantom::SetRotation(const NiQuaternion& rotation) {
  m_phantom->setRotation({rotation.GetX(), rotation.GetY(), rotation.GetZ(), rotation.GetW()});
}

void phxSimpleShapePhantom::SetTransform(const hkTransform& transform) {
  phxWorld* world = GetWorld();
  if (world != nullptr) world->LockForWrite();
  m_phantom->setTransform(transform);
  if (world != nullptr) world->UnlockWrite();
}

void phxSimpleShapePhantom::LinearCast(const NiPoint3& from, const NiPoint3& to, hkpAllCdPointCollector& collector) {
  phxWorld* world = GetWorld();
  if (world == nullptr) return;
  world->LockForWrite();
  m_phantom->setPosition(world->ToWorldPosition(from));
  m_phantom->linearCast(world->ToWorldPosition(to), collector);
  world->UnlockWrite();
}
