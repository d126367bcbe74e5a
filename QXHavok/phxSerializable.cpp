/*
 * Implements the life shared by the physics wrappers: the reference on the held kit object, and
 * the record it is built from. On loading, LoadBinary fills the record through LoadCinfo,
 * LinkObject hands it to CreateHavokObject, and PostCreate frees it. On saving, GetCinfo supplies
 * a record and its created flag decides whether FreeCinfo gives it back afterwards. Both paths
 * share m_cinfo, so a non-null value means a record is still waiting to be used or freed. The rest
 * covers the shape base's material and display helpers, byte-order conversion for record fields,
 * the creation lock and the registration of stream loaders.
 */
#include "QXHavok/phxSerializable.h"

#include <bit>
#include <cstring>
#include <mutex>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkReferencedObject.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXSpinLock.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHavok/phxAabbPhantom.h"
#include "QXHavok/phxExtraData.h"
#include "QXHavok/phxSpringAction.h"
#include "QXHavok/phxOrientHingedBodyAction.h"
#include "QXHavok/phxMotorAction.h"
#include "QXHavok/phxMouseSpringAction.h"
#include "QXHavok/phxLiquidAction.h"
#include "QXHavok/phxDashpotAction.h"
#include "QXHavok/phxAngularDashpotAction.h"
#include "QXHavok/phxGroupConstraint.h"
#include "QXHavok/phxBallSocketConstraintChain.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxBlendController.h"
#include "QXHavok/phxPCollisionObject.h"
#include "QXHavok/phxSPCollisionObject.h"
#include "QXHavok/phxBallAndSocketConstraint.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxBreakableConstraint.h"
#include "QXHavok/phxFixedConstraint.h"
#include "QXHavok/phxHingeConstraint.h"
#include "QXHavok/phxHingeLimitsConstraint.h"
#include "QXHavok/phxLimitedHingeConstraint.h"
#include "QXHavok/phxMalleableConstraint.h"
#include "QXHavok/phxPoseArray.h"
#include "QXHavok/phxPrismaticConstraint.h"
#include "QXHavok/phxRagdollConstraint.h"
#include "QXHavok/phxRagdollLimitsConstraint.h"
#include "QXHavok/phxRagdollTemplate.h"
#include "QXHavok/phxStiffSpringConstraint.h"
#include "QXHavok/phxWheelConstraint.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxCachingShapePhantom.h"
#include "QXHavok/phxSimpleShapePhantom.h"
#include "QXHavok/phxCapsuleShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxCompressedMeshShapeData.h"
#include "QXHavok/phxConvexSweepShape.h"
#include "QXHavok/phxConvexTransformShape.h"
#include "QXHavok/phxConvexTranslateShape.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxCylinderShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxPlaneShape.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxTriangleShape.h"
#include "QXHavok/phxNiTriStripsShape.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxRigidBodyT.h"
#include "QXHavok/phxTransformShape.h"
#include "QXHavok/phxTriSampledHeightFieldBvTreeShape.h"
#include "QXHavok/phxUtilFunctions.h"

// Each entry points at its base class's entry, so a run-time type check can walk from phxShape
// through phxSerializable and phxRefObject to NiObject.
const NiRTTI phxRefObject::ms_RTTI("phxRefObject", &NiObject::ms_RTTI);
const NiRTTI phxSerializable::ms_RTTI("phxSerializable", &phxRefObject::ms_RTTI);
const NiRTTI phxShape::ms_RTTI("phxShape", &phxSerializable::ms_RTTI);

const char* const phxSerializable::kNotScrapMessage =
    "Construction info object are expected to only be created in scrap memory!";

// Drops the reference directly instead of calling AdjustReferenceCount, since a virtual call made
// in a destructor does not reach an override in a derived class.
phxRefObject::~phxRefObject() {
  MemoryContextTracker memoryContext(44, true, __FILE__, __LINE__);
  if (m_havokObject != nullptr) m_havokObject->removeReference();
  m_havokObject = nullptr;
}

void phxRefObject::SetReferencedObject(hkReferencedObject* object) {
  // This test is more than a shortcut. If the wrapper held the last reference, removing it first
  // would destroy the object, and the add that follows would then touch freed memory.
  if (object == m_havokObject) return;
  // AdjustReferenceCount works on whatever m_havokObject points at, so the assignment has to stand
  // between the two calls: the first acts on the old object, the second on the new one.
  AdjustReferenceCount(false);
  m_havokObject = object;
  AdjustReferenceCount(true);
}

void phxRefObject::AdjustReferenceCount(bool add) {
  // Null is accepted so that SetReferencedObject can go from nothing to an object, or from an
  // object to nothing, without cases of its own.
  if (m_havokObject == nullptr) return;
  MemoryContextTracker memoryContext(44, true, __FILE__, __LINE__);
  if (add) {
    m_havokObject->addReference();
  } else {
    m_havokObject->removeReference();
  }
}

void phxRefObject::GetViewerStrings(NiViewerStringsArray* strings) {
  MemoryContextTracker memoryContext(66, true, __FILE__, __LINE__);
  NiObject::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_havokObject == nullptr) return;
  // The format pads the address to at least eight hexadecimal digits; a longer 64-bit address is
  // printed in full.
  strings->push_back(NiGetViewerString(
      "hkObject", NiFormatViewerString("0x%08llX", static_cast<unsigned long long>(
                                                       reinterpret_cast<uintptr_t>(m_havokObject)))
                      .c_str()));
  // Only the low sixteen bits of the count are shown, read as signed: 5 prints as 5, while 0xFFFF
  // would print as -1.
  strings->push_back(NiGetViewerString("hkRefcount", static_cast<int>(static_cast<int16_t>(
                                                         m_havokObject->getReferenceCount()))));
}

void phxSerializable::GetViewerStrings(NiViewerStringsArray* strings) {
  MemoryContextTracker memoryContext(58, true, __FILE__, __LINE__);
  phxRefObject::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

// The derived part is already gone here, so this runs phxSerializable's own FreeCinfo, not an
// override. The record goes before the base destructor drops the kit object.
phxSerializable::~phxSerializable() { FreeCinfo(true); }

// No object is made and the process is not consulted, so its scale has no effect here, and a
// change made through the clone also shows in the original.
NiObject* phxSerializable::CreateClone(NiCloningProcess&) { return this; }

void phxSerializable::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  LoadCinfo(stream);
}

// Creation waits for the link step because the stream has by then loaded its blocks, so a record
// may depend on other wrappers. With no record held, no object is created.
void phxSerializable::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  if (m_cinfo != nullptr) CreateHavokObject(m_cinfo);
}

void phxSerializable::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  void* cinfo = GetCinfo(created);
  SaveCinfo(stream, cinfo);
  // The flag from GetCinfo settles ownership. A record built for this save (true) is freed, while
  // one that was already held (false) stays in m_cinfo for its later use.
  FreeCinfo(created);
}

void phxSerializable::FreeCinfo(bool free) {
  // Clearing m_cinfo below makes a second call do nothing, which lets PostCreate,
  // ReleaseHavokObject and the destructor each call this without knowing whether another has done
  // so.
  if (!free || m_cinfo == nullptr) return;
  MemoryContextTracker memoryContext(44, true, __FILE__, __LINE__);
  ReleaseCinfo(m_cinfo);
  m_cinfo = nullptr;
}

uint32_t phxSerializable::LoadCinfo(NiStream& stream) {
  // The flag is not passed on: a record built here must outlive this call, because LinkObject
  // picks it up from m_cinfo.
  bool created = false;
  void* cinfo = GetCinfo(created);
  const uint32_t size = GetCinfoSize();
  // The bytes are taken as they stand, with no byte-order conversion. A class that has to convert
  // its fields reads them one by one with phxReadFloats and phxReadU32 in an override.
  if (cinfo != nullptr) stream.ReadBytes(cinfo, size);
  return size;
}

void phxSerializable::SaveCinfo(NiStream& stream, void* cinfo) {
  // Writes the same GetCinfoSize bytes that LoadCinfo reads, so the two must change together; a
  // null record adds nothing to the block.
  if (cinfo != nullptr) stream.WriteBytes(cinfo, GetCinfoSize());
}

// The base has no kit object to make and goes straight to the closing step. An override must also
// finish with PostCreate, or the record stays held.
void phxSerializable::CreateHavokObject(void* cinfo) { PostCreate(cinfo); }

void* phxSerializable::GetCinfo(bool& created) {
  // The base never builds a record, so it reports false and may return null. An override that
  // builds one has to store it in m_cinfo, since that is where FreeCinfo looks.
  created = false;
  return m_cinfo;
}

// Lets go of the kit object and also of a record that was loaded but not yet used, leaving the
// wrapper empty but alive.
void phxSerializable::ReleaseHavokObject() {
  if (m_havokObject != nullptr) SetReferencedObject(nullptr);
  FreeCinfo(true);
}

// The argument is ignored and the held record is freed. When the two are the same, as in
// LinkObject, the caller's pointer dangles afterwards, so an override of CreateHavokObject must
// not read its record after this call.
void phxSerializable::PostCreate(void*) { FreeCinfo(true); }

void* phxSerializable::AllocateCinfo(size_t size) {
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  void* cinfo = scrap != nullptr ? scrap->Allocate(size, 16) : nullptr;
  // Covers both a thread without a scrap heap and a scrap heap that could not serve the request.
  // ReleaseCinfo will not find such a record in the scrap heap and takes its reporting path.
  if (cinfo == nullptr) cinfo = MemoryManager::GetSingleton().Allocate(size, 16, false);
  // Fields that a class does not set therefore read as zero. Null is returned only when both
  // sources failed, so callers have to test for it.
  if (cinfo != nullptr) std::memset(cinfo, 0, size);
  return cinfo;
}

// Gives back the bytes only and runs no destructor on the record.
void phxSerializable::ReleaseCinfo(void* cinfo) {
  if (cinfo == nullptr) return;
  ScrapHeap* scrap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  // The lookup uses the calling thread's scrap heap, so a record must be released on the thread
  // that allocated it; on another thread it would not be recognised and would go to the memory
  // manager instead.
  if (scrap != nullptr && scrap->Contains(cinfo)) {
    scrap->Deallocate(cinfo);
    return;
  }
  NiAssert::Report(__FILE__, __LINE__, kNotScrapMessage);
  MemoryManager::GetSingleton().Deallocate(cinfo, false);
}

bool phxSerializable::IsForeignByteOrder(const NiStream& stream) const { return stream.IsForeignByteOrder(); }

void phxShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSerializable::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  std::string name;
  // A failed lookup replaces only the name. The id is still printed, so an unknown material 7
  // shows the error text followed by (7).
  if (!GetMaterialName(m_material, name)) name = "Error: Unable to find material in editor! ";
  strings->push_back(NiGetViewerString("Material", NiFormatViewerString("%s (%u)", name.c_str(), m_material).c_str()));
  strings->push_back(NiGetViewerString("Stairs", phxUtilFunctions::GetMaterialIsStairs(m_material) ? "Yes" : "No"));
}

bool phxShape::IsEqual(NiObject* other) {
  // The base comparison has to come first, since the cast below is unchecked and relies on null
  // and objects of another class having been turned away.
  if (!phxSerializable::IsEqual(other)) return false;
  return static_cast<phxShape*>(other)->m_material == m_material;
}

void phxShape::BuildDisplayGeometry(NiNode*, const NiColorA&) {}

NiTriShape* phxShape::AttachGeometryDisplay(NiNode* node, const std::vector<hkVector4>& vertices,
                                            const std::vector<uint32_t>& triangles, const NiColorA& colour,
                                            const char* name) {
  // Forwards with the wrapper's own material; the longer overload serves shapes whose parts have
  // materials of their own.
  return AttachGeometryDisplay(node, vertices, triangles, colour, name, m_material);
}

NiTriShape* phxShape::AttachGeometryDisplay(NiNode* node, const std::vector<hkVector4>& vertices,
                                            const std::vector<uint32_t>& triangles, const NiColorA& colour,
                                            const char* name, uint32_t material) {
  if (node == nullptr) return nullptr;
  NiPointer<NiTriShapeData> data = BuildCollisionDisplayData(vertices, triangles);
  // No display data means nothing to attach, so node is left unchanged.
  if (data == nullptr) return nullptr;
  // The local pointer's reference ends at return. From then on the raw pointer handed back is kept
  // alive by node, and detaching the shape may destroy it.
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  if (name != nullptr) shape->SetName(name);
  SetupCollisionDisplay(shape, node, material, colour);
  return shape;
}

bool phxShape::IsUnscaled(const NiCloningProcess& process) const {
  // The comparison is exact, with no tolerance: a scale of 1.0001 on one axis already counts as
  // scaled.
  return process.m_afScale[0] == 1.0f && process.m_afScale[1] == 1.0f && process.m_afScale[2] == 1.0f;
}

void phxReadFloats(NiStream& stream, float* values, uint32_t count, bool swapped) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t bits = 0;
    stream.Read(bits);
    // The swap is done on the integer pattern, because a swapped word held as a float could be a
    // NaN whose bits change when copied. For example, 1.0 is 0x3F800000, arrives as 0x0000803F
    // from the other byte order, and is restored here.
    if (swapped) bits = __builtin_bswap32(bits);
    values[i] = std::bit_cast<float>(bits);
  }
}

void phxWriteFloats(NiStream& stream, const float* values, uint32_t count, bool swapped) {
  for (uint32_t i = 0; i < count; ++i) {
    // Taken as bits for the same reason as in phxReadFloats; the swap undoes itself, so both
    // directions use the same flag.
    const uint32_t bits = std::bit_cast<uint32_t>(values[i]);
    stream.Write(swapped ? __builtin_bswap32(bits) : bits);
  }
}

uint32_t phxReadU32(NiStream& stream, bool swapped) {
  uint32_t value = 0;
  stream.Read(value);
  // For example, 55 (0x00000037) from a block in the other order is read as 0x37000000 and swapped
  // back.
  return swapped ? __builtin_bswap32(value) : value;
}

void phxWriteU32(NiStream& stream, uint32_t value, bool swapped) { stream.Write(swapped ? __builtin_bswap32(value) : value); }

namespace {
// The creation lock's own part, taken after the kit's stream lock.
QXSpinLock g_phxCreationSpinLock;
}  // namespace

void phxCreationLock::Lock() {
  // Every user must take the two locks in this order, or two threads could each hold one and wait
  // for the other. Taking the stream lock first also means no thread coming through here spins
  // while another waits for that lock.
  NiStream::GetGlobalStreamLock().lock();
  g_phxCreationSpinLock.Lock();
}

void phxCreationLock::Unlock() {
  // Released in reverse, so the spin lock is already free when the next thread gets past the
  // stream lock.
  g_phxCreationSpinLock.Unlock();
  NiStream::GetGlobalStreamLock().unlock();
}

namespace {
// In registration order; a name without a factory has no stream record yet.
constexpr phxStreamClass kPhysicsStreamClassTable[kPhysicsStreamClassCount] = {
    {"phxBoxShape", &phxBoxShape::CreateObject},
    {"phxCompressedMeshShapeData", &phxCompressedMeshShapeData::CreateObject},
    {"phxCompressedMeshShape", &phxCompressedMeshShape::CreateObject},
    {"phxConvexSweepShape", &phxConvexSweepShape::CreateObject},
    {"phxConvexTransformShape", &phxConvexTransformShape::CreateObject},
    {"phxConvexTranslateShape", &phxConvexTranslateShape::CreateObject},
    {"phxConvexVerticesShape", &phxConvexVerticesShape::CreateObject},
    {"phxCylinderShape", &phxCylinderShape::CreateObject},
    {"phxMultiSphereShape", &phxMultiSphereShape::CreateObject},
    {"phxpMeshShape", &phxNiTriStripsShape::CreateObject},  // the old name of phxNiTriStripsShape blocks
    {"phxNiTriStripsShape", &phxNiTriStripsShape::CreateObject},
    {"phxPackedNiTriStripsShape", &phxPackedNiTriStripsShape::CreateObject},
    {"hkPackedNiTriStripsData", &hkPackedNiTriStripsData::CreateObject},
    {"phxPlaneShape", &phxPlaneShape::CreateObject},
    {"phxSphereShape", &phxSphereShape::CreateObject},
    {"phxTriangleShape", &phxTriangleShape::CreateObject},
    {"phxMoppBvTreeShape", &phxMoppBvTreeShape::CreateObject},
    {"phxTransformShape", &phxTransformShape::CreateObject},
    {"phxCapsuleShape", &phxCapsuleShape::CreateObject},
    {"phxListShape", &phxListShape::CreateObject},
    {"phxBallAndSocketConstraint", &phxBallAndSocketConstraint::CreateObject},
    {"phxBallSocketConstraintChain", &phxBallSocketConstraintChain::CreateObject},
    {"phxGroupConstraint", &phxGroupConstraint::CreateObject},
    {"phxHingeConstraint", &phxHingeConstraint::CreateObject},
    {"phxHingeLimitsConstraint", &phxHingeLimitsConstraint::CreateObject},
    {"phxFixedConstraint", &phxFixedConstraint::CreateObject},
    {"phxLimitedHingeConstraint", &phxLimitedHingeConstraint::CreateObject},
    {"phxPrismaticConstraint", &phxPrismaticConstraint::CreateObject},
    {"phxRagdollConstraint", &phxRagdollConstraint::CreateObject},
    {"phxRagdollLimitsConstraint", &phxRagdollLimitsConstraint::CreateObject},
    {"phxStiffSpringConstraint", &phxStiffSpringConstraint::CreateObject},
    {"phxWheelConstraint", &phxWheelConstraint::CreateObject},
    {"phxBreakableConstraint", &phxBreakableConstraint::CreateObject},
    {"phxMalleableConstraint", &phxMalleableConstraint::CreateObject},
    {"phxAngularDashpotAction", &phxAngularDashpotAction::CreateObject},
    {"phxDashpotAction", &phxDashpotAction::CreateObject},
    {"phxLiquidAction", &phxLiquidAction::CreateObject},
    {"phxMouseSpringAction", &phxMouseSpringAction::CreateObject},
    {"phxMotorAction", &phxMotorAction::CreateObject},
    {"phxOrientHingedBodyAction", &phxOrientHingedBodyAction::CreateObject},
    {"phxSpringAction", &phxSpringAction::CreateObject},
    {"phxAabbPhantom", &phxAabbPhantom::CreateObject},
    {"phxCollisionObject", &phxCollisionObject::CreateObject},
    {"phxPCollisionObject", &phxPCollisionObject::CreateObject},
    {"phxSPCollisionObject", &phxSPCollisionObject::CreateObject},
    {"phxBlendCollisionObject", &phxBlendCollisionObject::CreateObject},
    {"phxBlendController", &phxBlendController::CreateObject},
    {"phxRigidBody", &phxRigidBody::CreateObject},
    {"phxRigidBodyT", &phxRigidBodyT::CreateObject},
    {"phxSimpleShapePhantom", &phxSimpleShapePhantom::CreateObject},
    {"phxCachingShapePhantom", &phxCachingShapePhantom::CreateObject},
    {"phxExtraData", &phxExtraData::CreateObject},
    {"phxRagdollTemplate", &phxRagdollTemplate::CreateObject},
    {"phxRagdollTemplateData", &phxRagdollTemplateData::CreateObject},
    {"phxPoseArray", &phxPoseArray::CreateObject},
};
}  // namespace

// The table has static storage, so the pointer stays valid; its length is
// kPhysicsStreamClassCount, as there is no end marker.
const phxStreamClass* GetPhysicsStreamClasses() { return kPhysicsStreamClassTable; }

void RegisterPhysicsStreamClasses() {
  // The array's size is fixed by kPhysicsStreamClassCount: too many rows fail to compile, while
  // missing rows become null entries, which the test for a factory skips. Raise the constant
  // whenever a row is added.
  for (const phxStreamClass& entry : kPhysicsStreamClassTable)
    if (entry.m_create != nullptr) NiStream::RegisterLoader(entry.m_name, entry.m_create);
  // A block type outside the table's names, registered after them.
  NiStream::RegisterLoader("phxTriSampledHeightFieldBvTreeShape", &phxTriSampledHeightFieldBvTreeShape::CreateObject);
}
