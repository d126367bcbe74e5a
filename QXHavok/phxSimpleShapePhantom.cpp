/*
 * Wraps a reference-counted kit phantom that carries one shape, and moves its transform and filter
 * info between the kit object, a cinfo record and the model stream. A streamed wrapper starts
 * empty: LoadCinfo fills m_cinfo, LoadBinary resets its transform, and CreateHavokObject turns the
 * record into the kit phantom. The constructor that takes a kit shape skips the record and builds
 * the phantom directly. While no phantom exists, the accessors fall back to the base class, the
 * identity or doing nothing.
 */
#include "QXHavok/phxSimpleShapePhantom.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkTransform.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxSimpleShapePhantom::ms_RTTI("phxSimpleShapePhantom", &phxShapePhantom::ms_RTTI);
std::atomic<uint32_t> phxSimpleShapePhantom::ms_liveCount{0};

phxSimpleShapePhantom::phxSimpleShapePhantom() { ++ms_liveCount; }

phxSimpleShapePhantom::phxSimpleShapePhantom(std::shared_ptr<hkpShape> shape) {
  ++ms_liveCount;
  // A new kit object starts with one reference, held by its creator. SetReferencedObject takes the
  // wrapper's own, so the creator's is dropped afterwards; dropping it first would destroy the
  // phantom.
  auto* phantom = new hkpSimpleShapePhantom(std::move(shape), hkTransform());
  SetReferencedObject(phantom);
  phantom->removeReference();
}

phxSimpleShapePhantom::phxSimpleShapePhantom(phxSimpleShapePhantomCinfo& record, phxShape* shapeWrapper) {
  ++ms_liveCount;
  // CreateHavokObject asks this wrapper, not the record, for the shape, so the shape wrapper has
  // to be in place before that call.
  if (GetShapeWrapper() == nullptr) SetShapeWrapper(shapeWrapper);
  // The record stays the caller's: PostCreate frees only a record the wrapper holds.
  CreateHavokObject(&record);
}

phxSimpleShapePhantom::~phxSimpleShapePhantom() {
  // The kit's phantom leaves the world before it goes.
  if (GetWorld() != nullptr) GetWorld()->RemovePhantomAtOnce(this);
  ReleaseHavokObject();
  --ms_liveCount;
}

uint32_t phxSimpleShapePhantom::GetCollisionFilterInfo() const {
  return GetPhantom() != nullptr ? GetPhantom()->getCollisionFilterInfo() : phxShapePhantom::GetCollisionFilterInfo();
}

void phxSimpleShapePhantom::SetCollisionFilterInfo(uint32_t info) {
  // The base is told even when a phantom exists: GetCollisionFilterInfo answers from the base
  // while there is none.
  phxShapePhantom::SetCollisionFilterInfo(info);
  if (GetPhantom() != nullptr) GetPhantom()->setCollisionFilterInfo(info);
}

void phxSimpleShapePhantom::GetRotation(NiQuaternion& out) const {
  if (GetPhantom() == nullptr) {
    out = NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f);
    return;
  }
  const hkQuaternion& q = GetPhantom()->getRotation();
  // The component order differs: NiQuaternion takes w first, the kit lists it last. No rotation is
  // (1, 0, 0, 0) here and {0, 0, 0, 1} in SetRotation.
  out = NiQuaternion(q.w, q.x, q.y, q.z);
}

void phxSimpleShapePhantom::SetRotation(const NiQuaternion& rotation) {
  if (GetPhantom() == nullptr) return;
  GetPhantom()->setRotation({rotation.GetX(), rotation.GetY(), rotation.GetZ(), rotation.GetW()});
}

// False means there is no phantom yet, and out is left as the caller had it.
bool phxSimpleShapePhantom::GetKitTransform(hkTransform& out) const {
  if (GetPhantom() == nullptr) return false;
  out = GetPhantom()->getTransform();
  return true;
}

void phxSimpleShapePhantom::SetKitTransform(const hkTransform& transform) {
  if (GetPhantom() != nullptr) GetPhantom()->setTransform(transform);
}

void phxSimpleShapePhantom::LinearCast(const NiPoint3& from, const NiPoint3& to, hkpAllCdPointCollector& collector) {
  phxWorld* world = GetWorld();
  // The world supplies the conversion of both end points, so without one the collector is left as
  // it was.
  if (world == nullptr) return;
  SetPositionAndLinearCast(world->ToWorldPosition(from), world->ToWorldPosition(to), collector, nullptr);
}

void* phxSimpleShapePhantom::GetCinfo(bool& created) {
  return GetTransformCinfo<phxSimpleShapePhantomCinfo>(GetPhantom(), created);
}


uint32_t phxSimpleShapePhantom::LoadCinfo(NiStream& stream) {
  // A 0 from the base ends the load before m_cinfo is touched. Otherwise the size returned is the
  // base record plus 64 bytes of transform: 4 vectors of 4 floats, 4 bytes each.
  if (LoadPhantomCinfo(stream) == 0) return 0;
  auto* record = static_cast<phxSimpleShapePhantomCinfo*>(m_cinfo);
  const bool swapped = IsForeignByteOrder(stream);
  // Read even though LoadBinary then puts the identity in its place: the stream has to move past
  // these bytes.
  ReadTransform(stream, record->m_transform, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxSimpleShapePhantom::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  SavePhantomCinfo(stream, cinfo);
  const hkTransform& t = static_cast<const phxSimpleShapePhantomCinfo*>(cinfo)->m_transform;
  const bool swapped = IsForeignByteOrder(stream);
  WriteTransform(stream, t, swapped);
}

void phxSimpleShapePhantom::LoadBinary(NiStream& stream) {
  phxShapePhantom::LoadBinary(stream);
  // Every phantom read from a file starts at the identity; its owner places it.
  if (auto* record = static_cast<phxSimpleShapePhantomCinfo*>(m_cinfo)) record->m_transform = hkTransform();
}

void phxSimpleShapePhantom::CreateHavokObject(void* cinfo) {
  auto* record = static_cast<phxSimpleShapePhantomCinfo*>(cinfo);
  // Without a shape wrapper the phantom is still made, with a null shape.
  std::shared_ptr<hkpShape> shape = GetShapeWrapper() != nullptr ? GetShapeWrapper()->GetKitShape() : nullptr;
  if (record != nullptr) {
    auto* phantom = new hkpSimpleShapePhantom(std::move(shape), record->m_transform, record->m_filterInfo);
    // Rotations of files may have drifted: made a proper rotation again through a quaternion.
    phantom->setRotation(hkQuaternionFromRotation(record->m_transform.m_rotation));
    SetReferencedObject(phantom);
    phantom->removeReference();
    // The phantom got its filter info through its constructor, so only the base's setter is
    // called, by its qualified name.
    phxShapePhantom::SetCollisionFilterInfo(record->m_filterInfo);
  }
  // Runs for a null record too. It comes last because it may free a record the wrapper holds, so
  // the record must not be read after it.
  PostCreate(cinfo);
}

NiObject* phxSimpleShapePhantom::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxSimpleShapePhantom();
  // The world object's clone copy: group 0, the shape cloned only when scaled.
  GetCinfoForClone(clone, process);
  return clone;
}

void phxSimpleShapePhantom::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapePhantom::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
