#pragma once
// phxWorldObject: the base of the physics wrappers that sit in a world
// (entities and phantoms), counted. Every class of the chain counts its live
// instances, for the memory and leak reports. UI thread.
//
// Its model-file block: the link id of the shape wrapper, then the record,
// field by field, little-endian (the pointer slots take 4 bytes):
//   0  u32 collision filter info
//   4  u32 shape slot (run-time only; read as nothing, written as 0)
//   8  u8  broadphase type (1 entity, 2 phantom), 3 bytes padding
//   12 u32 x3 property array (run-time only; written as 0, 0, 0x80000000)
// Entities continue with an i8 collision response, a padding byte and a u16
// contact-point callback delay.

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxSerializable.h"

class NiNode;
class btCollisionObject;
class hkpPropertyList;
class hkpWorld;
class phxWorld;

// The world-object part of a record, in memory.
struct phxWorldObjectCinfo {
  uint32_t m_filterInfo = 0;
  hkReferencedObject* m_shape = nullptr;
  uint8_t m_broadphaseType = 0;
  void* m_propertyData = nullptr;
  int32_t m_propertySize = 0;
  uint32_t m_propertyCapacityAndFlags = 0x80000000u;
};

// The entity part follows.
struct phxEntityCinfo : phxWorldObjectCinfo {
  int8_t m_collisionResponse = 1;
  uint16_t m_contactPointCallbackDelay = 0xFFFF;
};

class phxWorldObject : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxWorldObject();
  ~phxWorldObject() override;
  phxWorldObject(const phxWorldObject&) = delete;
  phxWorldObject& operator=(const phxWorldObject&) = delete;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  // Flag bits of entities: queued for a batched add, for a batched removal.
  static constexpr uint16_t kQueuedForAdd = 0x10;
  static constexpr uint16_t kQueuedForRemoval = 0x20;
  uint16_t GetObjectFlags() const { return m_objectFlags; }
  void SetObjectFlags(uint16_t flags) { m_objectFlags = flags; }
  // How many users hold the object in place (the water system's count):
  // up raises it and answers 0; down lowers it, stopping at 0, and answers
  // the new count (0 when it was 0). A body leaving its world sets it to 0.
  uint16_t AdjustUseCount(bool up);
  uint16_t GetUseCount() const { return m_useCount; }
  // The body in water: the same count, raised by true and lowered (not
  // below 0) by false, and the water update stamp the water code wrote last.
  void SetInWater(bool inWater) { AdjustUseCount(inWater); }
  uint32_t GetWaterUpdateStamp() const { return m_waterUpdateStamp; }
  void SetWaterUpdateStamp(uint32_t stamp) { m_waterUpdateStamp = stamp; }

  // The record's file sizes.
  static constexpr uint32_t kRecordSize = 24;
  // Shapes of files before this studio version are shrunk by their convex radius as they link.
  static constexpr uint32_t kFirstShrunkShapeVersion = 49;
  static constexpr uint32_t kEntityRecordSize = 28;
  // Filter info: the no-collision bit, and the layers that never keep it
  // from a file.
  static constexpr uint32_t kNoCollisionBit = 0x4000;
  static bool LayerIgnoresStoredNoCollision(uint32_t filterInfo);

  // The world-object part of a record, read and written field by field;
  // swapped: the block is in the other byte order. A short block marks the
  // stream's read failed.
  static void ReadWorldObjectRecord(NiStream& stream, phxWorldObjectCinfo& cinfo, bool swapped);
  static void WriteWorldObjectRecord(NiStream& stream, const phxWorldObjectCinfo& cinfo, bool swapped);

  // The shape wrapper (the block links it).
  phxShape* GetShapeWrapper() const { return m_shapeWrapper; }
  void SetShapeWrapper(phxShape* shape) { m_shapeWrapper = shape; }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  uint32_t GetCinfoSize() const override { return kRecordSize; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;
  // Adds the shape wrapper's class and address.
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // A 32-bit value kept with the kit object under key (0: the wrappers'
  // default key, under which the game keeps the owner of a body). Setting
  // drops the key's value first and keeps value unless it is 0, with the
  // world write-locked while the object is in one. Getting answers 0 without
  // a kit object or a value. Entities and shape phantoms hold properties.
  void SetUserProperty(uint32_t value, uint32_t key);
  uint32_t GetUserProperty(uint32_t key) const;
  static constexpr uint32_t kDefaultPropertyKey = 0x54574E4B;

  // ---- worlds ----
  // Moves the object into world, out of the one it is in first: true when it
  // went in; false without a kit object, when it is there already or cannot
  // go in. Without a world: takes it out of its world, false.
  virtual bool SetWorld(phxWorld* world);
  virtual bool AddToWorld(phxWorld* world) { return phxWorldObject::SetWorld(world); }
  // The wrapper world of the kit world the object is in, null when none.
  phxWorld* GetKitWorldWrapper() const;

  // Builds the object's collision under node (a new node when null; an
  // unnamed one is named "phxWorldObject"): the shape wrapper's geometry in
  // the display colour. The node, or null when there is no shape to show.
  virtual NiPointer<NiNode> BuildDebugDisplay(NiNode* node);
  // Passes the shape query on to the shape wrapper (ReleaseDisplayGeometry).
  void ForwardShapeQuery();
  // The kit object's collidable (null without one), once no writer holds
  // the object's world.
  const btCollisionObject* GetCollidable() const;

  // The kit object takes name (entities keep it; other kit objects carry none).
  virtual void SetKitName(const char* /*name*/) {}

  // ---- collision filter info ----
  virtual uint32_t GetCollisionFilterInfo() const { return GetKitFilterInfo(); }
  // Writes the kit object's filter info, then UpdateCollisionFilter.
  virtual void SetCollisionFilterInfo(uint32_t info);
  // Has the object's world, when it has one, ask its filter again for the object.
  void UpdateCollisionFilter();
  // The group (upper 16 bits) becomes group, the rest kept.
  void SetCollisionGroup(uint32_t group);
  // Clears (true) or sets (false) the no-collision bit.
  void SetCollisionEnabled(bool enabled);

  // The world-object part of record from the kit object: the shape, the
  // broadphase type (1 entity, 2 phantom), the filter info; no properties.
  void FillCinfo(phxWorldObjectCinfo& record) const;
  // Fills clone from this object's record (GetCinfo): no properties,
  // collision group 0, the shape wrapper cloned when the process scales it
  // (shared otherwise); then the members are copied, the clone's kit object
  // is created from the record and this object's record is freed.
  void GetCinfoForClone(phxWorldObject* clone, NiCloningProcess& process);

 protected:
  // The kit object's filter info (0 without one).
  virtual uint32_t GetKitFilterInfo() const { return 0; }
  // The kit object's properties, and the kit world it is in; null without them.
  virtual hkpPropertyList* GetKitProperties() const { return nullptr; }
  virtual hkpWorld* GetKitWorld() const { return nullptr; }
  virtual const btCollisionObject* GetKitCollidable() const { return nullptr; }
  // node, or a new node when null, named "phxWorldObject" when it has no name.
  static NiPointer<NiNode> DebugDisplayNode(NiNode* node);
  virtual void SetKitFilterInfo(uint32_t /*info*/) {}
  virtual bool HasKitObject() const { return GetReferencedObject() != nullptr; }
  // Whether the object is in world or waits to enter it.
  virtual bool IsInWorld(const phxWorld& world) const;
  // Puts the object into world (it is in none); true when it went in or waits to.
  virtual bool EnterWorld(phxWorld& /*world*/) { return false; }
  // The world asks its filter again for the object.
  virtual void RefilterIn(phxWorld& /*world*/) {}

 private:
  static std::atomic<uint32_t> ms_liveCount;
  NiPointer<phxShape> m_shapeWrapper;
  uint16_t m_objectFlags = 0;
  uint16_t m_useCount = 0;
  uint32_t m_waterUpdateStamp = 0;

 protected:
  void ResetUseCount() { m_useCount = 0; }
};

// phxEntity: a world object the simulation moves or collides with.
class phxEntity : public phxWorldObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxEntity();
  ~phxEntity() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }

  uint32_t GetCinfoSize() const override { return kEntityRecordSize; }
  uint32_t LoadCinfo(NiStream& stream) override;
  void SaveCinfo(NiStream& stream, void* cinfo) override;

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
