#pragma once
// The common bases of the physics wrappers. A wrapper is a scene-kit object
// that owns one physics-kit object and builds it from a construction-info
// record ("cinfo"). A record lives only from loading (or building) until the
// kit object is created; it is allocated in the calling thread's scrap heap,
// 16-byte aligned, and given back there.
//
//   phxRefObject      holds the kit object (one kit reference while set)
//   phxSerializable   holds the record; the record protocol and stream block
//   phxWorldObject    (phxWorldObject.h) filter info, shape, user properties
//   phxEntity         (phxWorldObject.h) the entity part of the record
//   phxShape          the material id

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiStream.h"

class hkReferencedObject;
class hkpShape;
class NiColorA;
class NiNode;
class NiTriShape;
class phxShapeCollection;
struct hkVector4;

class phxRefObject : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  ~phxRefObject() override;

  hkReferencedObject* GetReferencedObject() const { return m_havokObject; }
  // Replaces the held kit object: drops the reference on the old one and
  // takes one on the new one. Setting the held object again does nothing.
  virtual void SetReferencedObject(hkReferencedObject* object);
  // Adds (true) or removes (false) the wrapper's kit reference on the held object.
  virtual void AdjustReferenceCount(bool add);
  // Adds the kit object's address and reference count.
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  phxRefObject() = default;
  hkReferencedObject* m_havokObject = nullptr;
};

class phxSerializable : public phxRefObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  ~phxSerializable() override;

  // A wrapper is shared between a scene graph and its clones.
  NiObject* CreateClone(NiCloningProcess& process) override;
  // The kit's load, then the record.
  void LoadBinary(NiStream& stream) override;
  // Creates the kit object from the record loaded, when there is one.
  void LinkObject(NiStream& stream) override;
  // Writes the record, freeing it again when it was built for the save.
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The record protocol.
  virtual bool RemoveFromWorld() { return false; }
  virtual void FreeCinfo(bool free);
  // The byte size of the record in a model file.
  virtual uint32_t GetCinfoSize() const { return 1; }
  // Reads the record from the block; returns the size read.
  virtual uint32_t LoadCinfo(NiStream& stream);
  // Writes the record (built or held) to the block.
  virtual void SaveCinfo(NiStream& stream, void* cinfo);
  virtual void CreateHavokObject(void* cinfo);
  // The held record, or a new one with the class defaults filled from the
  // kit object when one is held (created is then true).
  virtual void* GetCinfo(bool& created);
  virtual void ReleaseHavokObject();
  // Ends every CreateHavokObject: the record is no longer needed.
  virtual void PostCreate(void* cinfo);

  void* GetHeldCinfo() const { return m_cinfo; }

  // A record of size bytes from the calling thread's scrap heap (16-byte
  // aligned; from the memory manager when the scrap heap has no room), zeroed.
  static void* AllocateCinfo(size_t size);
  // Gives a record back: to the scrap heap it came from; a record from
  // anywhere else is reported and freed through the memory manager.
  static void ReleaseCinfo(void* cinfo);
  static const char* const kNotScrapMessage;

  // Whether the block being read or written is in the other byte order
  // from this machine's (the stream's byte-order flags).
  virtual bool IsForeignByteOrder(const NiStream& stream) const;

 protected:
  phxSerializable() = default;
  void* m_cinfo = nullptr;
};

class phxShape : public phxSerializable {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Also compares the material.
  bool IsEqual(NiObject* other) override;
  // The base lines, "phxShape", then "Material" (the material's name and id)
  // and "Stairs" ("Yes" or "No").
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  uint32_t GetMaterial() const { return m_material; }
  void SetMaterial(uint32_t material) { m_material = material; }
  // The kit shape the wrapper holds (shared with the bodies built on it), or null.
  virtual std::shared_ptr<hkpShape> GetKitShape() const { return nullptr; }
  // Whether the cloning process keeps sizes (its scale is exactly 1, 1, 1).
  virtual bool IsUnscaled(const NiCloningProcess& process) const;
  // Builds the shape's collision display under node (scene units), in
  // colour as the collision display mode says; the base builds nothing.
  virtual void BuildDisplayGeometry(NiNode* node, const NiColorA& colour);
  // Drops display geometry the shape keeps for reuse.
  virtual void ReleaseDisplayGeometry() {}
  // The wrapper as a collection of child shapes, or null.
  virtual phxShapeCollection* AsShapeCollection() { return nullptr; }
  // The child shape wrappers whose kit shapes sit inside this one's (lists,
  // convex translate and transform shapes, transform shapes), in key order;
  // trees keep their children to themselves and answer none.
  virtual uint32_t GetChildShapeWrapperCount() const { return 0; }
  virtual phxShape* GetChildShapeWrapper(uint32_t /*index*/) const { return nullptr; }
  // Holds shape as its kit shape instead of the one it holds (the shape
  // shrinker's replacement): false, keeping its own, when shape is not of
  // the wrapper's kind or the wrapper cannot take another.
  virtual bool ReplaceKitShape(const std::shared_ptr<hkpShape>& /*shape*/) { return false; }
  // Set once the shape shrinker's replacement was taken: a shape two bodies
  // of one file share is shrunk once.
  bool WasShrunk() const { return m_shrunk; }
  void SetShrunk() { m_shrunk = true; }
  // Attaches kit geometry (physics units) to node as a triangle shape named
  // name (when given), set up for the collision display with the material
  // (the wrapper's unless one is given). The shape, owned by node; null when
  // nothing was attached.
  NiTriShape* AttachGeometryDisplay(NiNode* node, const std::vector<hkVector4>& vertices,
                                    const std::vector<uint32_t>& triangles, const NiColorA& colour, const char* name);
  NiTriShape* AttachGeometryDisplay(NiNode* node, const std::vector<hkVector4>& vertices,
                                    const std::vector<uint32_t>& triangles, const NiColorA& colour, const char* name,
                                    uint32_t material);

  // Shape wrappers of every kind alive now.
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  ~phxShape() override { --ms_liveCount; }

 protected:
  phxShape() { ++ms_liveCount; }
  // ReplaceKitShape's common part: slot takes shape when it is a Kit.
  template <class Kit>
  static bool ReplaceKitShapeOf(std::shared_ptr<Kit>& slot, const std::shared_ptr<hkpShape>& shape) {
    std::shared_ptr<Kit> typed = std::dynamic_pointer_cast<Kit>(shape);
    if (typed == nullptr || slot == nullptr) return false;
    slot = std::move(typed);
    return true;
  }
  uint32_t m_material = 0;
  bool m_shrunk = false;
  inline static std::atomic<uint32_t> ms_liveCount{0};
};

// Record fields of the physics blocks, read and written one by one; swapped:
// the block is in the other byte order from this machine's.
void phxReadFloats(NiStream& stream, float* values, uint32_t count, bool swapped);
void phxWriteFloats(NiStream& stream, const float* values, uint32_t count, bool swapped);
uint32_t phxReadU32(NiStream& stream, bool swapped);
void phxWriteU32(NiStream& stream, uint32_t value, bool swapped);

// Serialises the filling of new wrappers from model streams and clones
// against each other and against the kit's reference counting.
class phxCreationLock {
 public:
  static void Lock();
  static void Unlock();
};

// Holds phxCreationLock for a scope.
class phxCreationLockScope {
 public:
  phxCreationLockScope() { phxCreationLock::Lock(); }
  ~phxCreationLockScope() { phxCreationLock::Unlock(); }
  phxCreationLockScope(const phxCreationLockScope&) = delete;
  phxCreationLockScope& operator=(const phxCreationLockScope&) = delete;
};

// The model-stream class table: the block names of the physics wrappers in
// registration order, each with its factory (null while the class has no
// stream record yet: its blocks then get the stream's missing-type error).
struct phxStreamClass {
  const char* m_name;
  NiStream::CreateFunction m_create;
};
constexpr uint32_t kPhysicsStreamClassCount = 55;
const phxStreamClass* GetPhysicsStreamClasses();
// Registers every factory of the table with the model stream (start-up).
void RegisterPhysicsStreamClasses();
