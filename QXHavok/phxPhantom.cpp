/*
 * Ties a phantom to the world it is in or waiting to enter, and handles the record part that
 * phantom kinds share. Adding and removing go through the world, which may batch them.
 */
#include "QXHavok/phxPhantom.h"

#include "QXHavok/phxWorld.h"

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkpSimpleShapePhantom.h"

const NiRTTI phxPhantom::ms_RTTI("phxPhantom", &phxWorldObject::ms_RTTI);
std::atomic<uint32_t> phxPhantom::ms_liveCount{0};

phxPhantom::phxPhantom() { ++ms_liveCount; }

phxPhantom::~phxPhantom() {
  // The world holds a plain pointer relation with the phantom, so it must let go before the object
  // is gone.
  if (m_world != nullptr) m_world->RemovePhantomAtOnce(this);
  --ms_liveCount;
}

// Must run before a kind reads its own fields, which start after the reserved bytes.
uint32_t phxPhantom::LoadPhantomCinfo(NiStream& stream) {
  if (phxWorldObject::LoadCinfo(stream) == 0) return 0;
  uint8_t reserved[kPhantomRecordSize - kRecordSize];
  stream.ReadBytes(reserved, sizeof(reserved));
  return kPhantomRecordSize;
}

void phxPhantom::SavePhantomCinfo(NiStream& stream, void* cinfo) {
  phxWorldObject::SaveCinfo(stream, cinfo);
  const uint8_t reserved[kPhantomRecordSize - kRecordSize] = {};
  stream.WriteBytes(reserved, sizeof(reserved));
}

hkpPropertyList* phxPhantom::GetKitProperties() const {
  hkpSimpleShapePhantom* phantom = GetPhantom();
  return phantom != nullptr ? &phantom->getProperties() : nullptr;
}

hkpWorld* phxPhantom::GetKitWorld() const {
  hkpSimpleShapePhantom* phantom = GetPhantom();
  return phantom != nullptr ? phantom->getWorld() : nullptr;
}

// Success is read from the resulting state, so an add still waiting in a batch counts as entered.
bool phxPhantom::EnterWorld(phxWorld& world) {
  world.AddPhantom(this);
  return GetWorldOrPending() == &world;
}

bool phxPhantom::RemoveFromWorld() {
  phxWorld* world = GetWorldOrPending();
  if (world == nullptr) return false;
  world->RemovePhantom(this);
  return true;
}
