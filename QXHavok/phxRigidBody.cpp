/*
 * Wraps a Havok rigid body and moves its state between the file, a plain record and the live body.
 * LoadCinfo fills the record from the old or the current layout, LoadBinary corrects it by
 * version, and CreateHavokObject builds the body from it. FillCinfo goes the other way and reads a
 * live body back into a record. The body's user data points to its wrapper. Linked constraints and
 * actions are owned here and leave the world with the body, while a blend object may take over
 * when the body enters a world.
 */
#include "QXHavok/phxRigidBody.h"

#include "QXHavok/phxAction.h"

#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkError.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/PhysicsGlue.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxBlendCollisionObject.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConstraint.h"
#include "QXHavok/phxConstraintChain.h"
#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpListShape.h"
#include "Platform/Havok/hkpConstraintChainInstance.h"

const NiRTTI phxRigidBody::ms_RTTI("phxRigidBody", &phxEntity::ms_RTTI);

const char* const phxRigidBody::kInvalidMotionTypeMessage = "Motion Type not in known valid set.";
const char* const phxRigidBody::kOldRecordWarning =
    "File %s contains an old hkpRigidBody! Converting cinfo at runtime is slow and should be done by the build "
    "process.";

phxRigidBody::phxRigidBody() { ++ms_liveCount; }

phxRigidBody::phxRigidBody(const hkpRigidBodyCinfo& info) : m_body(std::make_unique<hkpRigidBody>(info)) {
  // The kit knows just its own body, so this back pointer is the way from a kit body to its
  // wrapper. CreateHavokObject sets it again for a body made later.
  m_body->m_userData = reinterpret_cast<uintptr_t>(this);
  ++ms_liveCount;
}

phxRigidBody::~phxRigidBody() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxRigidBody::CreateObject() { return new phxRigidBody(); }

namespace {
bool phxIsKeyframedOrFixed(hkpMotionType type) {
  return type == hkpMotionType::MOTION_KEYFRAMED || type == hkpMotionType::MOTION_FIXED;
}
}  // namespace

// Searches in two places. Actions of the body's world come first and find chains that act on the
// body; the linked objects come second and also find a chain while the body is outside a world.
bool phxRigidBody::IsHeldByConstraintChain() const {
  if (m_body == nullptr) return false;
  if (const hkpWorld* world = m_body->getWorld()) {
    std::vector<hkpEntity*> entities;
    for (const hkpAction* action : world->getActions()) {
      // The marker in the user data tells a chain's action from other actions, so no type test is
      // needed.
      if (action == nullptr || action->m_userData != phxConstraintChain::kChainActionMarker) continue;
      // The list is reused between actions; without clearing it, a body left from an earlier
      // action could match a later one.
      entities.clear();
      action->getEntities(entities);
      if (std::find(entities.begin(), entities.end(), m_body.get()) != entities.end()) return true;
    }
  }
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) {
    auto* chain = NiDynamicCast<phxConstraintChain>(static_cast<phxSerializable*>(linked));
    const hkpConstraintChainInstance* instance = chain != nullptr ? chain->GetChainInstance() : nullptr;
    if (instance != nullptr && instance->getChainAction() != nullptr &&
        instance->getChainAction()->m_userData == phxConstraintChain::kChainActionMarker)
      return true;
  }
  return false;
}

// True means that the kit type was changed; false covers a missing body, an unchanged type and the
// refusals below. A fixed body of mass 0 asked to become dynamic stays fixed, while one of mass 5
// changes.
bool phxRigidBody::SetMotionType(hkpMotionType type) {
  if (m_body == nullptr || m_body->getMotionType() == type) return false;
  const hkpMotionType current = m_body->getMotionType();
  // A body without mass cannot be simulated, and a chain's fixed link stays fixed.
  if (phxIsKeyframedOrFixed(current) && IsDynamicMotionType(int32_t(type)) && GetMass() == 0.0f) return false;
  if (current == hkpMotionType::MOTION_FIXED && type == hkpMotionType::MOTION_KEYFRAMED && IsHeldByConstraintChain())
    return false;
  hkpWorld* kit = m_body->getWorld();
  // The kit world's user data holds the wrapper world, whose write lock must cover the change. A
  // body outside a world is changed without a lock.
  auto* world = kit != nullptr ? reinterpret_cast<phxWorld*>(kit->m_userData) : nullptr;
  if (world != nullptr) world->LockForWrite();
  m_body->setMotionType(type);
  if (world != nullptr) world->UnlockWrite();
  return true;
}

void phxRigidBody::AddAttachedEntry(NiObject* entry) {
  if (entry != nullptr) m_attachedEntries.emplace_back(entry);
}

void phxRigidBody::SetActiveFlag(bool active) {
  // The flag is stored even without a body; the kit is told only when there is one.
  m_flags = active ? uint8_t(m_flags | kActive) : uint8_t(m_flags & ~kActive);
  if (m_body == nullptr) return;
  if (active) {
    m_body->activate();
  } else {
    m_body->freeze();
  }
}

// Types 1, 2, 3 and 6 are simulated; 4, 5 and 7 are not. Any other number, such as 0, is reported
// and then treated as not dynamic.
bool phxRigidBody::IsDynamicMotionType(int32_t motionType) {
  switch (motionType) {
    case 1:
    case 2:
    case 3:
    case 6:
      return true;
    case 4:
    case 5:
    case 7:
      return false;
    default:
      NiAssert::Report(__FILE__, __LINE__, kInvalidMotionTypeMessage);
      return false;
  }
}

const char* phxRigidBody::GetMotionTypeName(int32_t motionType) {
  static const char* const kNames[] = {"INVALID", "DYNAMIC", "SPHERE", "BOX", "KEYFRAMED", "FIXED", "THIN BOX"};
  // The range test guards the array: 7 or a negative type gives INVALID without indexing it.
  return motionType >= 1 && motionType <= 6 ? kNames[motionType] : "INVALID";
}

// Returns null for a quality without a name here, such as 3, so a caller that prints the result
// has to test it first.
const char* phxRigidBody::GetQualityTypeName(int32_t quality) {
  switch (quality) {
    case -1: return "Invalid";
    case 0: return "Fixed";
    case 1: return "Keyframed";
    case 2: return "碎片";
    case 4: return "Moving";
    case 5: return "Critical";
    case 6: return "Bullet";
    case 7: return "User";
    default: return nullptr;
  }
}

// ---- The record ----

namespace {

// Builds the value from single bytes, lowest first, so neither the alignment of the buffer nor the
// byte order of the machine matters. The bytes 01 02 00 00 give 0x0201, which is 513.
uint32_t phxRigidBodyU32At(const uint8_t* bytes, uint32_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

float phxRigidBodyF32At(const uint8_t* bytes, uint32_t offset) {
  const uint32_t bits = phxRigidBodyU32At(bytes, offset);
  float value;
  // Copying the bits reinterprets them as a float without breaking the language's aliasing rules.
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The float fields of offsets 48-175, in record order.
float* phxRigidBodyVectors(phxRigidBodyCinfo& record, uint32_t index) {
  float* blocks[] = {record.m_position, record.m_rotation, record.m_linearVelocity, record.m_angularVelocity,
                     record.m_inertiaTensor, record.m_inertiaTensor + 4, record.m_inertiaTensor + 8,
                     record.m_centerOfMass};
  return blocks[index];
}

// The scalars of offsets 176-219, in record order.
float* phxRigidBodyScalar(phxRigidBodyCinfo& record, uint32_t index) {
  float* scalars[] = {&record.m_mass, &record.m_linearDamping, &record.m_angularDamping, &record.m_gravityFactor,
                      &record.m_timeFactor, &record.m_friction, &record.m_rollingFriction, &record.m_restitution,
                      &record.m_maxLinearVelocity, &record.m_maxAngularVelocity, &record.m_allowedPenetrationDepth};
  return scalars[index];
}

// Has to equal the number of entries in phxRigidBodyScalar, as the load and save loops run up to
// it.
constexpr uint32_t kRigidBodyScalarCount = 11;

}  // namespace

// Closes gaps in the old numbering: values up to 2 stay, 3 becomes 2 and 4 becomes 3, and from 5
// on two is subtracted. So 6 becomes 4 (keyframed) and 7 becomes 5 (fixed).
int8_t phxRigidBody::ConvertOldMotionType(int8_t old) {
  if (old > 2 && old < 5) return int8_t(old - 1);
  if (old <= 2) return old;
  return int8_t(old - 2);
}

void phxRigidBody::ConvertOldRecord(const uint8_t* bytes, uint32_t version, phxRigidBodyCinfo& record) {
  // Starting from a fresh record gives the fields that old layouts lack, such as the gravity
  // factor, their constructor values.
  record = phxRigidBodyCinfo();
  record.m_filterInfo = phxRigidBodyU32At(bytes, 0);
  record.m_kitFilterInfo = record.m_filterInfo;
  record.m_broadphaseType = bytes[8];
  const bool hasFrame = version >= 35;
  // From version 35 the response byte sits at 44 instead of 40. The callback delay is taken
  // relative to it, low byte first, so it comes from 46 and 47 or from 42 and 43.
  const uint32_t response = hasFrame ? 44 : 40;
  record.m_collisionResponse = record.m_kitCollisionResponse = int8_t(bytes[response]);
  record.m_contactPointCallbackDelay = record.m_kitContactPointCallbackDelay =
      uint16_t(bytes[response + 2] | bytes[response + 3] << 8);
  for (uint32_t v = 0; v < 8; ++v) {
    float* out = phxRigidBodyVectors(record, v);
    for (uint32_t i = 0; i < 4; ++i) out[i] = phxRigidBodyF32At(bytes, 48 + v * 16 + i * 4);
  }
  record.m_mass = phxRigidBodyF32At(bytes, 176);
  record.m_linearDamping = phxRigidBodyF32At(bytes, 180);
  // For example, friction is at 188 in version 36 and at 192 in version 37, where 188 holds the
  // time factor.
  record.m_angularDamping = phxRigidBodyF32At(bytes, 184);
  // From version 37 the time factor takes 188 and the rest moves up by four.
  const uint32_t shift = version >= 37 ? 4 : 0;
  if (shift != 0) record.m_timeFactor = phxRigidBodyF32At(bytes, 188);
  record.m_friction = phxRigidBodyF32At(bytes, 188 + shift);
  record.m_restitution = phxRigidBodyF32At(bytes, 192 + shift);
  record.m_maxLinearVelocity = phxRigidBodyF32At(bytes, 196 + shift);
  record.m_maxAngularVelocity = phxRigidBodyF32At(bytes, 200 + shift);
  record.m_allowedPenetrationDepth = phxRigidBodyF32At(bytes, 204 + shift);
  const int8_t motion = int8_t(bytes[208 + shift]);
  const uint8_t deactivation = bytes[209 + shift];
  // Up to version 58 both the motion type and the deactivation byte use older codes. For
  // deactivation 2 meant enabled, so 2 becomes 1 and any other value becomes 0.
  const bool oldNumbering = version <= 58;
  record.m_motionType = oldNumbering ? ConvertOldMotionType(motion) : motion;
  record.m_enableDeactivation = oldNumbering ? uint8_t(deactivation == 2 ? 1 : 0) : deactivation;
  record.m_solverDeactivation = bytes[210 + shift];
  record.m_qualityType = int8_t(bytes[211 + shift]);
  // Offset 216 directly follows the quality byte at 215 in the shifted layout. Older versions
  // leave the record's default in place.
  if (version >= 59) record.m_autoRemoveLevel = bytes[216];
}

// Corrects what older files hold; LoadBinary calls it once, right after the base has loaded the
// record. Calling it twice on a record of version 46 or less would scale that record twice.
void phxRigidBody::FixLoadedRecord(phxRigidBodyCinfo& record, uint32_t version) {
  // Versions 77 to 79 go through the current layout, so their stored values for these two fields
  // are read and then replaced here.
  if (version < 80) {
    record.m_gravityFactor = 1.0f;
    record.m_rollingFriction = 0.0f;
  }
  record.m_maxLinearVelocity = std::min(record.m_maxLinearVelocity, 100.0f);
  if (record.m_mass == 0.0f) {
    // The low seven bits of the filter info are the collision layer.
    const uint32_t layer = record.m_filterInfo & 0x7F;
    // A body without mass cannot be simulated, so it becomes fixed, except on layers 2 and 28,
    // which keep the stored type. Layers 14 and 29 pass this test too and are then set to
    // keyframed by the next line, so the order of the two lines matters.
    if (layer != 2 && layer != 28) record.m_motionType = 5;
    if (layer == 14 || layer == 29) record.m_motionType = 4;
  }
  if (version <= 46) ScaleRecord(record, 0.1f);
}

// Positions and velocities are left alone. With a scale of 2 the centre of mass and the mass
// double, and the inertia entries grow by 8.
void phxRigidBody::ScaleRecord(phxRigidBodyCinfo& record, float scale) {
  for (float& value : record.m_centerOfMass) value *= scale;
  const float cube = scale * scale * scale;
  for (uint32_t row = 0; row < 3; ++row) {
    // The tensor is stored as three rows of four floats; the fourth of each row is not part of the
    // matrix and keeps its value.
    for (uint32_t column = 0; column < 3; ++column) record.m_inertiaTensor[row * 4 + column] *= cube;
  }
  record.m_mass *= scale;
}

// Brings the record into the range that CreateHavokObject passes to the kit.
void phxRigidBody::ClampRecord(phxRigidBodyCinfo& record) {
  // A depth that is practically zero, negative or above 0.2 is replaced rather than cut to the
  // nearest limit: 0.3 becomes 0.15, while 0.2 stays.
  if (record.m_allowedPenetrationDepth <= 1.1920929e-7f || record.m_allowedPenetrationDepth > 0.2f)
    record.m_allowedPenetrationDepth = 0.15f;
  record.m_maxLinearVelocity = std::min(record.m_maxLinearVelocity, 100.0f);
  if (record.m_restitution >= 1.99f) record.m_restitution = 1.98f;
  record.m_numShapeKeysInContactPointProperties = 3;
  // The record holds the filter info twice. The first copy is the one changed after loading, so
  // the kit's copy is brought level here.
  record.m_kitFilterInfo = record.m_filterInfo;
}

// An existing record is returned as it stands, not refreshed from the body. The created flag tells
// the caller whether this call made it. Without a body a new record holds defaults, apart from the
// broadphase type.
void* phxRigidBody::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* record = new (AllocateCinfo(sizeof(phxRigidBodyCinfo))) phxRigidBodyCinfo();
  record->m_broadphaseType = 1;
  if (m_body != nullptr) FillCinfo(*record);
  m_cinfo = record;
  created = true;
  return record;
}

// The counterpart of the copying in CreateHavokObject: a field added to the record has to be
// handled in both, or it is lost when a body is rebuilt from its own state.
void phxRigidBody::FillCinfo(phxRigidBodyCinfo& record) const {
  if (m_body == nullptr) return;
  phxWorldObject::FillCinfo(record);
  hkpRigidBodyCinfo info;
  m_body->getCinfo(info);
  record.m_filterInfo = record.m_kitFilterInfo = info.m_collisionFilterInfo;
  record.m_collisionResponse = record.m_kitCollisionResponse = info.m_collisionResponse;
  record.m_contactPointCallbackDelay = record.m_kitContactPointCallbackDelay = info.m_contactPointCallbackDelay;
  const hkVector4* vectors[] = {&info.m_position, &info.m_linearVelocity, &info.m_angularVelocity, &info.m_centerOfMass};
  float* targets[] = {record.m_position, record.m_linearVelocity, record.m_angularVelocity, record.m_centerOfMass};
  for (int i = 0; i < 4; ++i) {
    const float values[4] = {vectors[i]->x, vectors[i]->y, vectors[i]->z, vectors[i]->w};
    std::copy(values, values + 4, targets[i]);
  }
  // The kit's info may come without a quaternion; the body itself is then asked for its rotation.
  if (info.m_hasRotationQuaternion) {
    std::copy(info.m_rotationQuaternion, info.m_rotationQuaternion + 4, record.m_rotation);
  } else {
    m_body->getRotation(record.m_rotation);
  }
  std::copy(info.m_inertiaTensor, info.m_inertiaTensor + 12, record.m_inertiaTensor);
  record.m_mass = info.m_mass;
  record.m_linearDamping = info.m_linearDamping;
  record.m_angularDamping = info.m_angularDamping;
  record.m_gravityFactor = info.m_gravityFactor;
  record.m_timeFactor = info.m_timeFactor;
  record.m_friction = info.m_friction;
  record.m_rollingFriction = info.m_rollingFriction;
  record.m_restitution = info.m_restitution;
  record.m_maxLinearVelocity = info.m_maxLinearVelocity;
  record.m_maxAngularVelocity = info.m_maxAngularVelocity;
  record.m_allowedPenetrationDepth = info.m_allowedPenetrationDepth;
  record.m_motionType = int8_t(info.m_motionType);
  record.m_enableDeactivation = info.m_enableDeactivation;
  record.m_solverDeactivation = info.m_solverDeactivation;
  record.m_qualityType = int8_t(info.m_qualityType);
  record.m_autoRemoveLevel = info.m_autoRemoveLevel;
  record.m_responseModifierFlags = info.m_responseModifierFlags;
  record.m_numShapeKeysInContactPointProperties = info.m_numShapeKeysInContactPointProperties;
  record.m_forceCollideOntoPpu = info.m_forceCollideOntoPpu;
}

uint32_t phxRigidBody::LoadCinfo(NiStream& stream) {
  // Dropping the old record first makes GetCinfo build a new one, so nothing from an earlier load
  // survives.
  FreeCinfo(true);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(GetCinfo(created));
  const uint32_t version = stream.GetEngineVersion();
  // Up to version 76 the whole record is read as one run of bytes and converted, and the current
  // layout below is not touched.
  if (version <= 76) {
    uint8_t bytes[kOldCinfoSize] = {};
    if (!stream.ReadBytes(bytes, kOldCinfoSize)) {
      stream.RefuseBlock("the block is shorter than its record.");
      return GetCinfoSize();
    }
    ConvertOldRecord(bytes, version, *record);
    // Some layers ignore a stored no-collision bit; for them it is cleared before a body can be
    // made with it.
    if (LayerIgnoresStoredNoCollision(record->m_filterInfo)) record->m_filterInfo &= ~kNoCollisionBit;
    // The warning covers versions up to 60, although conversion happens up to 76. The text is cut
    // to the buffer's size, so a very long file name cannot overrun it.
    if (version <= 60) {
      char text[512];
      std::snprintf(text, sizeof(text), kOldRecordWarning, stream.GetFileName());
      hkRaiseMessage(hkError::kWarning, 0x234F2250, text, __FILE__, __LINE__);
    }
    return GetCinfoSize();
  }
  phxEntity::LoadCinfo(stream);
  // Set when the file's byte order differs from the machine's; multi-byte values are then swapped
  // as they are read.
  const bool swapped = IsForeignByteOrder(stream);
  // These four bytes carry nothing but must be consumed, or the fields after them would be read
  // from the wrong offset. The same holds for the tail at the end.
  uint8_t padding[4] = {};
  stream.ReadBytes(padding, sizeof(padding));
  record->m_kitFilterInfo = phxReadU32(stream, swapped);
  phxReadU32(stream, swapped);  // shape and local frame: run-time slots
  phxReadU32(stream, swapped);
  uint8_t pad = 0;
  stream.Read(record->m_kitCollisionResponse);
  // The response takes one byte, so a filler byte stands between it and the two-byte delay.
  stream.Read(pad);
  stream.Read(record->m_kitContactPointCallbackDelay);
  if (swapped) record->m_kitContactPointCallbackDelay = __builtin_bswap16(record->m_kitContactPointCallbackDelay);
  for (uint32_t v = 0; v < 8; ++v) phxReadFloats(stream, phxRigidBodyVectors(*record, v), 4, swapped);
  for (uint32_t i = 0; i < kRigidBodyScalarCount; ++i) phxReadFloats(stream, phxRigidBodyScalar(*record, i), 1, swapped);
  stream.Read(record->m_motionType);
  stream.Read(record->m_enableDeactivation);
  stream.Read(record->m_solverDeactivation);
  stream.Read(record->m_qualityType);
  stream.Read(record->m_autoRemoveLevel);
  stream.Read(record->m_responseModifierFlags);
  stream.Read(record->m_numShapeKeysInContactPointProperties);
  stream.Read(record->m_forceCollideOntoPpu);
  uint8_t tail[12] = {};
  stream.ReadBytes(tail, sizeof(tail));
  // One test at the end answers for the run of reads above, which are not checked one by one.
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

// Writes the current layout whatever version the body was loaded from, field by field as LoadCinfo
// reads it for versions above 76. The two methods have to change together.
void phxRigidBody::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  auto* record = static_cast<phxRigidBodyCinfo*>(cinfo);
  phxEntity::SaveCinfo(stream, cinfo);
  const bool swapped = IsForeignByteOrder(stream);
  // One zeroed array serves both gaps: four bytes of it here and all twelve at the end of the
  // record.
  const uint8_t padding[12] = {};
  stream.WriteBytes(padding, 4);
  phxWriteU32(stream, record->m_kitFilterInfo, swapped);
  // The two run-time slots are written as zero, since an address would mean nothing to a later
  // reader.
  phxWriteU32(stream, 0, swapped);
  phxWriteU32(stream, 0, swapped);
  stream.Write(record->m_kitCollisionResponse);
  stream.Write(uint8_t{0});
  stream.Write(swapped ? __builtin_bswap16(record->m_kitContactPointCallbackDelay)
                       : record->m_kitContactPointCallbackDelay);
  for (uint32_t v = 0; v < 8; ++v) phxWriteFloats(stream, phxRigidBodyVectors(*record, v), 4, swapped);
  for (uint32_t i = 0; i < kRigidBodyScalarCount; ++i)
    phxWriteFloats(stream, phxRigidBodyScalar(*record, i), 1, swapped);
  stream.Write(record->m_motionType);
  stream.Write(record->m_enableDeactivation);
  stream.Write(record->m_solverDeactivation);
  stream.Write(record->m_qualityType);
  stream.Write(record->m_autoRemoveLevel);
  stream.Write(record->m_responseModifierFlags);
  stream.Write(record->m_numShapeKeysInContactPointProperties);
  stream.Write(record->m_forceCollideOntoPpu);
  stream.WriteBytes(padding, sizeof(padding));
}

void phxRigidBody::LoadBinary(NiStream& stream) {
  phxWorldObject::LoadBinary(stream);
  auto* record = static_cast<phxRigidBodyCinfo*>(m_cinfo);
  const uint32_t version = stream.GetEngineVersion();
  if (record != nullptr) FixLoadedRecord(*record, version);
  uint32_t count = 0;
  stream.Read(count);
  // Each link id takes four bytes, so a count the block cannot hold is refused before any id is
  // read.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the linked-object count passes the end of the block.");
    return;
  }
  // Kept for LinkObject, which must fetch exactly as many objects as ids were read here.
  m_linkedCount = count;
  for (uint32_t i = 0; i < count; ++i) stream.ReadLinkID();
  // Later files store the flags in 16 bits, earlier ones in 32. The full width is read in both
  // cases, but the upper half of the older form is dropped.
  if (version > 75) {
    uint16_t flags = 0;
    stream.Read(flags);
    SetObjectFlags(flags);
  } else {
    uint32_t flags = 0;
    stream.Read(flags);
    SetObjectFlags(uint16_t(flags & 0xFFFF));
  }
}

void phxRigidBody::LinkObject(NiStream& stream) {
  // The base goes first: the mass correction below needs a body that already exists.
  phxWorldObject::LinkObject(stream);
  // Files before version 83 gave a dynamic list body the mass of each of its children.
  if (stream.GetEngineVersion() < 83 && m_body != nullptr && IsDynamicMotionType(int32_t(m_body->getMotionType()))) {
    const hkpShape* shape = m_body->getShape();
    if (shape != nullptr && shape->getType() == hkpShape::kList) {
      const int32_t children = static_cast<const hkpListShape*>(shape)->getNumChildShapes();
      // The mass is shared out by the number of children: a stored mass of 12 with three children
      // becomes 4. The test for children keeps the division away from zero.
      if (children > 0) m_body->setMass(m_body->getMass() / float(children));
    }
  }
  for (uint32_t i = 0; i < m_linkedCount; ++i) AddLinked(stream.GetObjectFromLinkID());
  // The ids are used up, so a second call would take none from the stream.
  m_linkedCount = 0;
}

void phxRigidBody::SaveBinary(NiStream& stream) {
  phxWorldObject::SaveBinary(stream);
  stream.Write(uint32_t(m_linkedObjects.size()));
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) stream.SaveLinkID(linked);
  // The flags go out as GetObjectFlags returns them, the form that LoadBinary expects for versions
  // above 75.
  stream.Write(GetObjectFlags());
}

bool phxRigidBody::RegisterStreamables(NiStream& stream) {
  if (!phxWorldObject::RegisterStreamables(stream)) return false;
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) linked->RegisterStreamables(stream);
  return true;
}

// The test for the kind is what makes the cast below valid. Null and objects of other kinds are
// dropped silently, so fewer objects may be linked than a file listed.
void phxRigidBody::AddLinked(NiObject* wrapper) {
  // Constraints and actions belong to the body.
  if (wrapper == nullptr || !(wrapper->IsKindOf(&phxConstraint::ms_RTTI) || wrapper->IsKindOf(&phxAction::ms_RTTI))) return;
  m_linkedObjects.emplace_back(static_cast<phxSerializable*>(wrapper));
}

void phxRigidBody::ClearLinked() {
  // Everything leaves the world before the references go, because clearing the list may destroy
  // the objects.
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) linked->RemoveFromWorld();
  m_linkedObjects.clear();
}

// Walks the scene tree depth first and clears the body at each node that has one. Empty child
// slots need no test in the loop, as the call returns at once on null.
void phxRigidBody::ClearLinkedInTree(NiAVObject* node) {
  if (node == nullptr) return;
  NiCollisionObject* collision = node->GetCollisionObject();
  if (collision != nullptr && collision->IsKindOf(&phxCollisionObject::ms_RTTI)) {
    if (phxRigidBody* body = static_cast<phxCollisionObject*>(collision)->GetRigidBody()) body->ClearLinked();
  }
  if (NiNode* parent = node->IsNode()) {
    for (uint32_t i = 0; i < parent->GetArrayCount(); ++i) ClearLinkedInTree(parent->GetAt(i));
  }
}

bool phxRigidBody::IsEqual(NiObject* other) {
  if (!phxEntity::IsEqual(other)) return false;
  // The cast relies on the base comparison having turned down objects of other kinds.
  return static_cast<phxRigidBody*>(other)->GetObjectFlags() == GetObjectFlags();
}

// Turns a record into the kit body and changes the record on the way: values are clamped, and the
// quality and penetration depth are fitted to the shape. Without a record or a shape no body is
// made, but PostCreate still runs.
void phxRigidBody::CreateHavokObject(void* cinfo) {
  auto* record = static_cast<phxRigidBodyCinfo*>(cinfo);
  phxShape* shapeWrapper = GetShapeWrapper();
  std::shared_ptr<hkpShape> shape = shapeWrapper != nullptr ? shapeWrapper->GetKitShape() : nullptr;
  if (record == nullptr || shape == nullptr) {
    PostCreate(cinfo);
    return;
  }
  ClampRecord(*record);
  // A fixed or keyframed body with mass is made dynamic first, so that its
  // motion keeps the mass, and switched back once made.
  int8_t remembered = 0;
  // A keyframed body of mass 10, for example, gets type 1 and quality 4 here, and so passes
  // through the branch for moving bodies below. A massless fixed body gets quality 0 instead.
  if (record->m_mass != 0.0f && (record->m_motionType == 4 || record->m_motionType == 5)) {
    remembered = record->m_motionType;
    record->m_motionType = 1;
    record->m_qualityType = 4;
  } else if (record->m_mass != 0.0f && record->m_qualityType == -1) {
    record->m_qualityType = 4;
  } else if (record->m_mass == 0.0f && record->m_motionType == 5) {
    record->m_qualityType = 0;
  }
  // The quality of moving bodies: thick or slow ones are debris.
  if (record->m_motionType == 1 || record->m_motionType == 2 || record->m_motionType == 3 ||
      record->m_motionType == 6) {
    hkAabb box;
    // The box is taken with a default transform, so it describes the shape in its own frame,
    // whatever the body's placement.
    shape->getAabb(hkTransform(), 0.001f, box);
    const float extents[3] = {box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y, box.m_max.z - box.m_min.z};
    const float smallest = std::min({extents[0], extents[1], extents[2]});
    const PhysicsGlue::Settings& settings = PhysicsGlue::GetSettings();
    // Either condition is enough for quality 2. The velocity is converted by ToWorld before the
    // comparison, while the extent is compared as the kit gives it. A stored quality 2 that meets
    // neither condition is raised to 4; other qualities stay.
    if (smallest > settings.m_debrisMinExtent ||
        PhysicsGlue::ToWorld(record->m_maxLinearVelocity) < settings.m_debrisMaxVelocity) {
      record->m_qualityType = 2;
    } else if (record->m_qualityType == 2) {
      record->m_qualityType = 4;
    }
    // Keeps the allowed depth below half of the thinnest side. With a smallest extent of 0.2, a
    // depth of 0.15 exceeds 0.1 and becomes about 0.067.
    if (record->m_allowedPenetrationDepth > smallest / 2.0f) record->m_allowedPenetrationDepth = smallest / 3.0f;
  } else if (record->m_motionType != 4 && record->m_motionType != 5 && record->m_motionType != 7) {
    NiAssert::Report(__FILE__, __LINE__, kInvalidMotionTypeMessage);
  }
  // The original type returns before the kit's info is filled, so the body is made with it; the
  // quality and depth chosen above remain.
  if (remembered != 0) record->m_motionType = remembered;

  hkpRigidBodyCinfo info;
  info.m_shape = shape;
  info.m_motionType = static_cast<hkpMotionType>(record->m_motionType);
  info.m_position = {record->m_position[0], record->m_position[1], record->m_position[2], record->m_position[3]};
  // Tells the kit's info that the quaternion copied on the next line is to be used.
  info.m_hasRotationQuaternion = true;
  std::copy(record->m_rotation, record->m_rotation + 4, info.m_rotationQuaternion);
  info.m_mass = record->m_mass;
  info.m_friction = record->m_friction;
  info.m_collisionFilterInfo = record->m_filterInfo;
  const float* l = record->m_linearVelocity;
  const float* a = record->m_angularVelocity;
  const float* c = record->m_centerOfMass;
  info.m_linearVelocity = {l[0], l[1], l[2], l[3]};
  info.m_angularVelocity = {a[0], a[1], a[2], a[3]};
  info.m_centerOfMass = {c[0], c[1], c[2], c[3]};
  std::copy(record->m_inertiaTensor, record->m_inertiaTensor + 12, info.m_inertiaTensor);
  info.m_linearDamping = record->m_linearDamping;
  info.m_angularDamping = record->m_angularDamping;
  info.m_gravityFactor = record->m_gravityFactor;
  info.m_timeFactor = record->m_timeFactor;
  info.m_rollingFriction = record->m_rollingFriction;
  info.m_restitution = record->m_restitution;
  info.m_maxLinearVelocity = record->m_maxLinearVelocity;
  info.m_maxAngularVelocity = record->m_maxAngularVelocity;
  info.m_allowedPenetrationDepth = record->m_allowedPenetrationDepth;
  info.m_enableDeactivation = record->m_enableDeactivation;
  info.m_solverDeactivation = record->m_solverDeactivation;
  info.m_qualityType = static_cast<hkpCollidableQualityType>(record->m_qualityType);
  info.m_autoRemoveLevel = record->m_autoRemoveLevel;
  info.m_responseModifierFlags = record->m_responseModifierFlags;
  info.m_numShapeKeysInContactPointProperties = record->m_numShapeKeysInContactPointProperties;
  info.m_forceCollideOntoPpu = record->m_forceCollideOntoPpu;
  info.m_collisionResponse = record->m_collisionResponse;
  info.m_contactPointCallbackDelay = record->m_contactPointCallbackDelay;
  // Assigning here destroys a body the wrapper already had.
  m_body = std::make_unique<hkpRigidBody>(info);
  m_body->m_userData = reinterpret_cast<uintptr_t>(this);
  PostCreate(cinfo);
}

void phxRigidBody::ReleaseHavokObject() {
  // The linked constraints and actions leave the world while the body they refer to still exists.
  ClearLinked();
  m_body.reset();
  phxEntity::ReleaseHavokObject();
}

NiObject* phxRigidBody::CreateClone(NiCloningProcess& process) {
  // Held until the clone is complete, as copying also clones linked objects and makes the new
  // body.
  phxCreationLockScope lock;
  auto* clone = new phxRigidBody();
  CopyToClone(clone, process);
  return clone;
}

// Works through the source's record: it is adjusted for the clone and then handed on to make the
// clone's body.
void phxRigidBody::CopyToClone(phxRigidBody* clone, NiCloningProcess& process) {
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(GetCinfo(created));
  if (record == nullptr) return;
  // The clone's body may be made where the kit would warn about it.
  SetKitWarningsEnabled(false);
  // With this flag a clone becomes dynamic even if its source is fixed or keyframed.
  if ((GetObjectFlags() & kClonesDynamic) != 0) record->m_motionType = 1;
  // The first component of the process's scale stands for all three axes.
  const float scale = process.m_afScale[0];
  if (scale != 1.0f) ScaleRecord(*record, scale);
  // Marks a record that was scaled now or earlier, so a clone of a scaled body keeps the mark even
  // when this scale is 1.
  if ((record->m_filterInfo & kScaledBit) != 0 || scale != 1.0f) record->m_filterInfo |= kScaledBit;
  // The world object's clone filling copies the members and makes the clone's body.
  GetCinfoForClone(clone, process);
  // The mask keeps bits 0 to 2 and 10 to 15 of both sets of flags and clears bits 3 to 9, so those
  // are not handed down to the clone.
  clone->SetObjectFlags(uint16_t((GetObjectFlags() | clone->GetObjectFlags()) & 0xFC07));
  clone->m_flags = m_flags;
  clone->m_attachedEntries = m_attachedEntries;
  // A linked constraint already being cloned (a chain cloning its bodies) is
  // taken as it is, not cloned a second time.
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) {
    NiObject* linkedClone = process.FindClone(linked);
    clone->AddLinked(linkedClone != nullptr ? linkedClone : linked->CreateClone(process));
  }
  // There is no return between switching the warnings off and this line; one added later would
  // leave them off.
  SetKitWarningsEnabled(true);
}

hkVector4 phxRigidBody::GetPosition() const {
  return m_body != nullptr ? m_body->getPosition() : hkVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

hkQuaternion phxRigidBody::GetRotation() const {
  if (m_body == nullptr) return hkQuaternion();
  float q[4];
  m_body->getRotation(q);
  return {q[0], q[1], q[2], q[3]};
}

void phxRigidBody::SetPosition(const hkVector4& position) {
  if (m_body == nullptr) return;
  // The lock object holds the world's write lock until the method returns; SetRotation and
  // SetPositionAndRotation do the same.
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  m_body->setPosition(position);
}

void phxRigidBody::SetRotation(const hkQuaternion& rotation) {
  if (m_body == nullptr) return;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  const float q[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  // The kit sets both parts together, so the current position is passed back. It is read under the
  // lock, which keeps another writer from moving the body in between.
  m_body->setPositionAndRotation(m_body->getPosition(), q);
}

void phxRigidBody::SetPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) {
  if (m_body == nullptr) return;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  const float q[4] = {rotation.x, rotation.y, rotation.z, rotation.w};
  m_body->setPositionAndRotation(position, q);
}

hkVector4 phxRigidBody::GetCenterOfMassLocal() const {
  return m_body != nullptr ? m_body->getCenterOfMassLocal() : hkVector4{0.0f, 0.0f, 0.0f, 0.0f};
}

// Acts on the kit's shared error handler, so the listed warnings go on or off for all bodies, not
// just this one.
void phxRigidBody::SetKitWarningsEnabled(bool enabled) {
  hkError* error = hkError::getInstance();
  if (error == nullptr) return;
  for (int32_t id : kKitWarningIds) error->setEnabled(id, enabled);
}

namespace {

// The blend object of the collision object that holds body, or null.
phxBlendCollisionObject* BlendOwnerOf(const phxRigidBody& body) {
  phxCollisionObject* owner = body.GetCollisionOwner();
  return owner != nullptr && owner->IsKindOf(&phxBlendCollisionObject::ms_RTTI) ? static_cast<phxBlendCollisionObject*>(owner)
                                                                               : nullptr;
}

}  // namespace

// Decides whether the body enters the world directly, is left to its blend object or stays out.
// For the last two, true means that the request was dealt with, not that the body is now in a
// world.
bool phxRigidBody::SetWorld(phxWorld* world) {
  MemoryContextTracker memoryContext(48, true, __FILE__, __LINE__);
  phxBlendCollisionObject* blend = BlendOwnerOf(*this);
  const bool layer33 = (GetCollisionFilterInfo() & 0x7F) == 33;
  // A fully keyed blended body is left to its blend object, which moves a
  // body of a biped layer into the world it keeps (here at once: the scene
  // update runs no blend for a body outside every world).
  const bool keyedBlend = blend != nullptr && blend->GetHeirGain() == 1.0f && blend->GetVelocityGain() == 1.0f &&
                          !PhysicsGlue::GetSettings().m_addBipedWhenKeyframed && !layer33;
  const bool staysOut = (GetObjectFlags() & kStaysOutOfWorlds) != 0;
  if (keyedBlend || staysOut) {
    // The body leaves its present world before the blend object is given the new one.
    if (GetKitWorld() != nullptr) RemoveFromWorld();
    if (blend != nullptr) blend->SetStoredWorld(world);
    // A body flagged to stay out just has its world remembered; the blend object is not asked to
    // place it.
    if (keyedBlend && !staysOut) blend->RefreshInWorld();
    return true;
  }
  const bool added = phxWorldObject::SetWorld(world);
  // Linked objects follow once the body is in a world and was either newly added or is dynamic.
  // Bodies of layer 33 do not bring them in here.
  if (!layer33 && m_body != nullptr && m_body->getWorld() != nullptr &&
      (added || IsDynamicMotionType(int32_t(m_body->getMotionType())))) {
    if (phxWorld* in = GetKitWorldWrapper()) in->AddLinkedObjects(this);
  }
  if (blend != nullptr) blend->SetStoredWorld(world);
  return added;
}

// The direct way in: unlike SetWorld it does not look at the blend gains, the stay-out flag or the
// layer. Linked objects follow when the body was newly added.
bool phxRigidBody::AddToWorld(phxWorld* world) {
  MemoryContextTracker memoryContext(48, true, __FILE__, __LINE__);
  const bool added = phxWorldObject::SetWorld(world);
  if (added && m_body != nullptr && m_body->getWorld() != nullptr) {
    if (phxWorld* in = GetKitWorldWrapper()) in->AddLinkedObjects(this);
  }
  if (phxBlendCollisionObject* blend = BlendOwnerOf(*this)) blend->SetStoredWorld(world);
  return added;
}

// Leaves both arguments unchanged, so the owner's frame serves as the body's.
void phxRigidBody::OwnerToBodyFrame(hkVector4&, hkQuaternion&) const {}

hkAabb phxRigidBody::GetWorldAabb() const {
  hkAabb box;
  const hkVector4 at = GetPosition();
  // A tiny box around the position is the answer when there is no shape: for x = 5 it runs from
  // 4.999 to 5.001. With a shape, the shape's box takes its place.
  box.m_min = {at.x - 0.001f, at.y - 0.001f, at.z - 0.001f, 0.0f};
  box.m_max = {at.x + 0.001f, at.y + 0.001f, at.z + 0.001f, 0.0f};
  if (m_body != nullptr && m_body->getShape() != nullptr) m_body->getShape()->getAabb(m_body->getTransform(), 0.001f, box);
  return box;
}

void phxRigidBody::GetViewerStrings(NiViewerStringsArray* strings) {
  phxEntity::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_body == nullptr) return;
  phxRigidBodyCinfo record;
  // The values come from the live body rather than from a stored record, so the viewer shows the
  // current state.
  FillCinfo(record);
  strings->push_back(NiGetViewerString("MASS", record.m_mass));
  strings->push_back(NiGetViewerString("FRICTION", record.m_friction));
  strings->push_back(NiGetViewerString("REST", record.m_restitution));
  strings->push_back(NiGetViewerString("MOTION", GetMotionTypeName(record.m_motionType)));
  const char* quality = GetQualityTypeName(record.m_qualityType);
  strings->push_back(NiGetViewerString("QUALITYTYPE", quality != nullptr ? quality : ""));
  strings->push_back(NiGetViewerString("ACTCONCOUNT", int(m_linkedObjects.size())));
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects)
    strings->push_back(NiGetViewerString(
        "ACTCON", NiFormatViewerString("%s: 0x%8llX", linked->GetRTTI()->GetName(),
                                       static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(static_cast<phxSerializable*>(linked))))
                      .c_str()));
}

NiPointer<NiNode> phxRigidBody::CreateDisplayNode(NiNode* node) {
  // Uses the caller's node if there is one and makes a new one otherwise. Without a shape the node
  // comes back with nothing added.
  NiPointer<NiNode> display = node != nullptr ? node : new NiNode();
  if (phxShape* shape = GetShapeWrapper()) shape->BuildDisplayGeometry(display, phxWorld::kDebugDisplayColour);
  return display;
}

NiPointer<NiNode> phxRigidBody::BuildDebugDisplay(NiNode* node) {
  if (GetShapeWrapper() == nullptr || m_body == nullptr) return nullptr;
  return CreateDisplayNode(DebugDisplayNode(node));
}

void phxRigidBody::SetKitFilterInfo(uint32_t info) {
  if (m_body != nullptr) m_body->setCollisionFilterInfo(info);
}

// The world may know the body through its collision object or directly, so both are asked.
bool phxRigidBody::IsInWorld(const phxWorld& world) const {
  return (m_collisionOwner != nullptr && world.ContainsObject(m_collisionOwner)) || phxWorldObject::IsInWorld(world);
}

// Enters by way of the collision object, so a body without an owner is refused. The result comes
// from asking the world afterwards, not from the call that adds.
bool phxRigidBody::EnterWorld(phxWorld& world) {
  if (m_collisionOwner == nullptr) return false;
  world.AddObject(m_collisionOwner);
  return world.ContainsObject(m_collisionOwner);
}

void phxRigidBody::RefilterIn(phxWorld& world) { world.UpdateCollisionFilterOnEntity(m_body.get()); }

bool phxRigidBody::RemoveFromWorld() {
  MemoryContextTracker memoryContext(48, true, __FILE__, __LINE__);
  ResetUseCount();
  // Its constraints and actions leave with it.
  for (const NiPointer<phxSerializable>& linked : m_linkedObjects) linked->RemoveFromWorld();
  phxWorld* world = GetKitWorldWrapper();
  if (world == nullptr) return false;
  // If the world has a record of the owner, removal goes through the wrapper world so that this
  // record goes too. Otherwise the kit body is taken out directly under the write lock.
  if (m_collisionOwner != nullptr && world->ContainsObject(m_collisionOwner)) {
    world->RemoveObject(m_collisionOwner);
  } else {
    // In the kit world without the wrapper world's record of it.
    phxWorldLock lock(world, phxWorldLock::kWrite);
    world->GetWorld()->removeEntity(m_body.get());
  }
  return true;
}
