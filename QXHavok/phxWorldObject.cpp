/*
 * Carries a physics wrapper between its file block, its construction record and its kit object. A
 * record is read with a null shape and gets the shape pointer in LinkObject, once the link can be
 * resolved; saving and cloning take the record from GetCinfo and hand it to FreeCinfo. Filter
 * info, properties and entry into a world go through protected virtuals whose versions here do
 * nothing or answer 0, null or false. phxEntity adds two fields behind the base record and keeps a
 * live count of its own.
 */
#include "QXHavok/phxWorldObject.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpPropertyList.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxUtilFunctions.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxWorldObject::ms_RTTI("phxWorldObject", &phxSerializable::ms_RTTI);
const NiRTTI phxEntity::ms_RTTI("phxEntity", &phxWorldObject::ms_RTTI);

std::atomic<uint32_t> phxWorldObject::ms_liveCount{0};
std::atomic<uint32_t> phxEntity::ms_liveCount{0};

phxWorldObject::phxWorldObject() { ++ms_liveCount; }
phxWorldObject::~phxWorldObject() {
  // The record is freed here, while the class's size is still known.
  FreeCinfo(true);
  --ms_liveCount;
}

// An entity is counted in both classes, because the base constructor has already raised
// phxWorldObject's separate counter.
phxEntity::phxEntity() { ++ms_liveCount; }
phxEntity::~phxEntity() { --ms_liveCount; }

bool phxWorldObject::LayerIgnoresStoredNoCollision(uint32_t filterInfo) {
  // The layer is the low 7 bits: 0x4020 gives layer 32, so ReadWorldObjectRecord drops the
  // no-collision bit and keeps 0x20.
  const uint32_t layer = filterInfo & 0x7F;
  return layer == 8 || layer == 32 || layer == 33;
}

void phxWorldObject::ReadWorldObjectRecord(NiStream& stream, phxWorldObjectCinfo& cinfo, bool swapped) {
  uint32_t filterInfo = 0;
  uint32_t shapeSlot = 0;
  uint8_t broadphaseType = 0;
  uint8_t padding[3] = {};
  uint32_t propertyWords[3] = {};
  stream.Read(filterInfo);
  stream.Read(shapeSlot);
  stream.Read(broadphaseType);
  // The padding and the three property words are read only to move the stream on, so that exactly
  // kRecordSize bytes (4 + 4 + 1 + 3 + 12 = 24) are consumed and an entity's fields follow at
  // once.
  stream.ReadBytes(padding, sizeof(padding));
  for (uint32_t& word : propertyWords) stream.Read(word);
  // The swap must come before the layer test, which looks at bits in native order.
  if (swapped) filterInfo = __builtin_bswap32(filterInfo);
  if (LayerIgnoresStoredNoCollision(filterInfo)) filterInfo &= ~kNoCollisionBit;
  cinfo.m_filterInfo = filterInfo;
  // The shape comes from the link; the property array is the kit object's own.
  cinfo.m_shape = nullptr;
  cinfo.m_broadphaseType = broadphaseType;
  cinfo.m_propertyData = nullptr;
  cinfo.m_propertySize = 0;
  cinfo.m_propertyCapacityAndFlags = 0;
}

void phxWorldObject::WriteWorldObjectRecord(NiStream& stream, const phxWorldObjectCinfo& cinfo, bool swapped) {
  stream.Write(swapped ? __builtin_bswap32(cinfo.m_filterInfo) : cinfo.m_filterInfo);
  // A run-time address means nothing in a file.
  stream.Write(uint32_t{0});
  stream.Write(cinfo.m_broadphaseType);
  const uint8_t padding[3] = {};
  stream.WriteBytes(padding, sizeof(padding));
  stream.Write(uint32_t{0});
  stream.Write(uint32_t{0});
  stream.Write(uint32_t{0x80000000u});
}

void phxWorldObject::LoadBinary(NiStream& stream) {
  // The shape's link id leads the block, so it is read ahead of the base's part; SaveBinary writes
  // it ahead of the record to match.
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
}

uint32_t phxWorldObject::LoadCinfo(NiStream& stream) {
  bool created = false;
  auto* cinfo = static_cast<phxWorldObjectCinfo*>(GetCinfo(created));
  if (cinfo == nullptr) {
    stream.RefuseBlock("no construction info for the block.");
    // A size of 0 tells phxEntity::LoadCinfo to stop before it touches the record.
    return 0;
  }
  ReadWorldObjectRecord(stream, *cinfo, IsForeignByteOrder(stream));
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  // GetCinfoSize is virtual, so for an entity this is already 28 although 24 bytes have been read
  // here.
  return GetCinfoSize();
}

void phxWorldObject::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  WriteWorldObjectRecord(stream, *static_cast<phxWorldObjectCinfo*>(cinfo), IsForeignByteOrder(stream));
}

void phxWorldObject::LinkObject(NiStream& stream) {
  m_shapeWrapper = stream.GetObjectFromLinkIDAs<phxShape>();
  // Files before studio version 49 sized shapes without their convex radius.
  if (m_shapeWrapper != nullptr && stream.GetEngineVersion() < kFirstShrunkShapeVersion)
    phxUtilFunctions::ShrinkShape(m_shapeWrapper, true);
  // The read left m_shape null; it takes the wrapper's kit shape here, before the base links, and
  // stays null without a wrapper.
  if (m_cinfo != nullptr)
    static_cast<phxWorldObjectCinfo*>(m_cinfo)->m_shape =
        m_shapeWrapper ? m_shapeWrapper->GetReferencedObject() : nullptr;
  phxSerializable::LinkObject(stream);
}

bool phxWorldObject::RegisterStreamables(NiStream& stream) {
  if (m_shapeWrapper) m_shapeWrapper->RegisterStreamables(stream);
  return phxSerializable::RegisterStreamables(stream);
}

void phxWorldObject::SaveBinary(NiStream& stream) {
  // Goes to NiObject directly, past phxSerializable, because the link id and the record are
  // written below in the order loading expects.
  NiObject::SaveBinary(stream);
  bool created = false;
  void* cinfo = GetCinfo(created);
  stream.SaveLinkID(m_shapeWrapper);
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

void phxWorldObject::GetViewerStrings(NiViewerStringsArray* strings) {
  MemoryContextTracker memoryContext(58, true, __FILE__, __LINE__);
  phxSerializable::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (!m_shapeWrapper) return;
  strings->push_back(NiGetViewerString(
      "Shape", NiFormatViewerString("%s: 0x%8llX", m_shapeWrapper->GetRTTI()->GetName(),
                                    static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(
                                        static_cast<phxShape*>(m_shapeWrapper))))
                   .c_str()));
}

uint32_t phxEntity::LoadCinfo(NiStream& stream) {
  const uint32_t size = phxWorldObject::LoadCinfo(stream);
  if (size == 0) return 0;
  // The cast relies on the record having been created as a phxEntityCinfo, not as the smaller base
  // struct.
  auto* cinfo = static_cast<phxEntityCinfo*>(m_cinfo);
  // These starting values match the defaults of phxEntityCinfo.
  int8_t response = 1;
  uint8_t padding = 0;
  uint16_t delay = 0xFFFF;
  stream.Read(response);
  stream.Read(padding);
  stream.Read(delay);
  if (IsForeignByteOrder(stream)) delay = __builtin_bswap16(delay);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  cinfo->m_collisionResponse = response;
  cinfo->m_contactPointCallbackDelay = delay;
  return GetCinfoSize();
}

// The order mirrors LoadCinfo: the 24 base bytes, the response, one padding byte and the delay, 28
// in all. Only the two-byte delay needs swapping.
void phxEntity::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  phxWorldObject::SaveCinfo(stream, cinfo);
  const auto* entity = static_cast<const phxEntityCinfo*>(cinfo);
  stream.Write(entity->m_collisionResponse);
  stream.Write(uint8_t{0});
  const bool swapped = IsForeignByteOrder(stream);
  stream.Write(swapped ? __builtin_bswap16(entity->m_contactPointCallbackDelay) : entity->m_contactPointCallbackDelay);
}

void phxWorldObject::SetUserProperty(uint32_t value, uint32_t key) {
  hkpPropertyList* properties = GetKitProperties();
  if (properties == nullptr) return;
  // GetUserProperty maps key 0 the same way; both must agree or a value stored under the default
  // key would not be found.
  if (key == 0) key = kDefaultPropertyKey;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  // Removing first makes a repeated set replace the old value. A value of 0 just leaves the key
  // absent, and the lock covers both steps.
  properties->removeProperty(key);
  if (value != 0) properties->addProperty(key, value);
}

uint32_t phxWorldObject::GetUserProperty(uint32_t key) const {
  const hkpPropertyList* properties = GetKitProperties();
  if (properties == nullptr) return 0;
  return static_cast<uint32_t>(properties->getProperty(key == 0 ? kDefaultPropertyKey : key));
}

void phxWorldObject::FillCinfo(phxWorldObjectCinfo& record) const {
  record.m_shape = m_shapeWrapper != nullptr ? m_shapeWrapper->GetReferencedObject() : nullptr;
  // The run-time type decides, so whatever does not derive from phxEntity is recorded as a
  // phantom.
  record.m_broadphaseType = IsKindOf(&phxEntity::ms_RTTI) ? 1 : 2;
  record.m_filterInfo = GetKitFilterInfo();
  record.m_propertySize = 0;
}

// Borrows this object's own record as the template for the clone. The shape, filter info and
// members must all be settled before CreateHavokObject, which builds the clone's kit object from
// the record.
void phxWorldObject::GetCinfoForClone(phxWorldObject* clone, NiCloningProcess& process) {
  if (clone == nullptr) return;
  bool created = false;
  auto* record = static_cast<phxWorldObjectCinfo*>(GetCinfo(created));
  if (record == nullptr) return;
  record->m_propertySize = 0;
  phxShape* shape = m_shapeWrapper;
  if (shape != nullptr && !shape->IsUnscaled(process)) {
    // Looking for an existing clone first lets objects that share a shape go on sharing one copy
    // within the same cloning process.
    NiObject* copy = process.FindClone(shape);
    if (copy == nullptr) copy = shape->CreateClone(process);
    shape = NiDynamicCast<phxShape>(copy);
    record->m_shape = shape != nullptr ? shape->GetReferencedObject() : nullptr;
  }
  clone->SetShapeWrapper(shape);
  // The clone is in no collision group yet.
  record->m_filterInfo &= 0xFFFFu;
  CopyMembers(clone, process);
  clone->CreateHavokObject(record);
  // The record now holds the clone's values, so it is freed even if it existed before this call.
  FreeCinfo(true);
}

phxWorld* phxWorldObject::GetKitWorldWrapper() const {
  hkpWorld* kit = GetKitWorld();
  // Relies on the kit world's user data holding the address of its phxWorld.
  return kit != nullptr ? reinterpret_cast<phxWorld*>(kit->m_userData) : nullptr;
}

bool phxWorldObject::IsInWorld(const phxWorld& world) const {
  // The null test keeps an object in no world from matching a wrapper whose own kit world is null.
  return GetKitWorld() != nullptr && GetKitWorld() == world.GetWorld();
}

bool phxWorldObject::SetWorld(phxWorld* world) {
  if (!HasKitObject()) return false;
  if (world == nullptr) {
    RemoveFromWorld();
    return false;
  }
  // Tested before the removal, so asking for the current world does not take the object out and
  // put it back. The false here means no change, not a failure.
  if (IsInWorld(*world)) return false;
  MemoryContextTracker memoryContext(45, true, __FILE__, __LINE__);
  // EnterWorld expects an object that is in no world.
  RemoveFromWorld();
  return EnterWorld(*world);
}

void phxWorldObject::SetCollisionFilterInfo(uint32_t info) {
  if (!HasKitObject()) return;
  // The new info has to be in the kit object before the world asks its filter again.
  SetKitFilterInfo(info);
  UpdateCollisionFilter();
}

void phxWorldObject::UpdateCollisionFilter() {
  if (phxWorld* world = GetKitWorldWrapper()) RefilterIn(*world);
}

void phxWorldObject::SetCollisionGroup(uint32_t group) {
  // Group 5 on 0x00034021 gives 0x00054021; bits of group above the lower 16 are shifted out.
  SetCollisionFilterInfo((GetCollisionFilterInfo() & 0xFFFFu) | (group << 16));
}

void phxWorldObject::SetCollisionEnabled(bool enabled) {
  const uint32_t info = GetCollisionFilterInfo();
  SetCollisionFilterInfo(enabled ? info & ~kNoCollisionBit : info | kNoCollisionBit);
}

uint16_t phxWorldObject::AdjustUseCount(bool up) {
  if (up) {
    ++m_useCount;
    return 0;
  }
  // Stopping at 0 keeps the unsigned count from wrapping to 65535 on an unmatched release.
  if (m_useCount == 0) return 0;
  return --m_useCount;
}

NiPointer<NiNode> phxWorldObject::BuildDebugDisplay(NiNode* node) {
  phxShape* shape = GetShapeWrapper();
  // Checked before DebugDisplayNode, so a call with nothing to show neither creates a node nor
  // names the caller's.
  if (shape == nullptr || !HasKitObject()) return nullptr;
  NiPointer<NiNode> display = DebugDisplayNode(node);
  shape->BuildDisplayGeometry(display, phxWorld::kDebugDisplayColour);
  return display;
}

NiPointer<NiNode> phxWorldObject::DebugDisplayNode(NiNode* node) {
  NiPointer<NiNode> display = node != nullptr ? node : new NiNode();
  // Exists is asked first, so the characters are looked at only when there is a name; an empty
  // name counts as none.
  if (!display->GetName().Exists() || *static_cast<const char*>(display->GetName()) == '\0') display->SetName("phxWorldObject");
  return display;
}

void phxWorldObject::ForwardShapeQuery() {
  if (phxShape* shape = GetShapeWrapper()) shape->ReleaseDisplayGeometry();
}

// Taking and dropping the write lock serves purely as a wait, with nothing changed under it; an
// object in no world skips it.
const btCollisionObject* phxWorldObject::GetCollidable() const {
  if (phxWorld* world = GetKitWorldWrapper()) {
    // A writer still at work has finished once the lock is had.
    world->LockForWrite();
    world->UnlockWrite();
  }
  return GetKitCollidable();
}
