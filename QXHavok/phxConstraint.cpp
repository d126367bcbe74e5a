/*
 * Ties a constraint wrapper to its kit instance through loading, cloning and world changes.
 * LoadCinfo fills the info, LinkObject resolves the link ids to body wrappers, and PostLinkObject
 * turns those into kit bodies and calls CreateHavokObject. Cloning ends in the same call, with an
 * info whose entities were swapped for clones. SetWorld and RemoveFromWorld move the built
 * instance, and both go through UpdateEntityB, so that a constraint with no second body holds to
 * the fixed body of the world it enters.
 */
#include "QXHavok/phxConstraint.h"

#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxWorld.h"

#include <cstdio>
#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpConstraintMotor.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkError.h"
#include "QXHavok/phxConstraintChain.h"
#include "QXHavok/phxPositionConstraintMotor.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSpringDamperConstraintMotor.h"
#include "QXHavok/phxUnaryAction.h"
#include "QXHavok/phxVelocityConstraintMotor.h"

const NiRTTI phxConstraint::ms_RTTI("phxConstraint", &phxSerializable::ms_RTTI);
std::atomic<uint32_t> phxConstraint::ms_liveCount{0};
const char* const phxConstraint::kBadCinfoMessage = "Bad constraint construction info passed to constraint initialization.";

phxConstraint::phxConstraint() { ++ms_liveCount; }

// The instance has to leave its world before it is let go, because RemoveFromWorld finds it
// through m_havokObject. Inside a destructor the virtual calls no longer reach a subclass's
// versions.
phxConstraint::~phxConstraint() {
  FreeCinfo(true);
  RemoveFromWorld();
  SetReferencedObject(nullptr);
  --ms_liveCount;
}

hkpConstraintInstance* phxConstraint::GetConstraintInstance() const {
  return static_cast<hkpConstraintInstance*>(m_havokObject);
}

hkpEntity* phxConstraint::GetEntityA() const {
  return GetConstraintInstance() != nullptr ? GetConstraintInstance()->getEntityA() : nullptr;
}

hkpEntity* phxConstraint::GetEntityB() const {
  return GetConstraintInstance() != nullptr ? GetConstraintInstance()->getEntityB() : nullptr;
}

namespace {
phxRigidBody* phxBodyWrapperOf(const hkpEntity* entity) {
  return entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
}
hkpEntity* phxKitBodyOf(NiObject* wrapper) {
  auto* body = NiDynamicCast<phxRigidBody>(wrapper);
  return body != nullptr ? body->GetBody() : nullptr;
}
}  // namespace

phxRigidBody* phxConstraint::GetBody(char side) const {
  return phxBodyWrapperOf(side == 'A' || side == 'a' ? GetEntityA() : GetEntityB());
}

// The world wrapper is read before the removal, since the owner is the only way to it here.
// UpdateEntityB then clears entity B if it was that world's fixed body.
bool phxConstraint::RemoveFromWorld() {
  hkpConstraintInstance* instance = GetConstraintInstance();
  if (instance == nullptr || instance->getOwner() == nullptr) return false;
  MemoryContextTracker context(kConstraintMemoryContext, false, __FILE__, __LINE__);
  auto* world = reinterpret_cast<phxWorld*>(instance->getOwner()->m_userData);
  const bool removed = instance->getOwner()->removeConstraint(instance);
  UpdateEntityB(world, false);
  return removed;
}

bool phxConstraint::SetWorld(phxWorld* world) {
  hkpConstraintInstance* instance = GetConstraintInstance();
  if (instance == nullptr) return false;
  if (world == nullptr) {
    RemoveFromWorld();
    return false;
  }
  if (instance->getOwner() == world->GetWorld()) return false;
  MemoryContextTracker context(kConstraintMemoryContext, false, __FILE__, __LINE__);
  // Leaving the old world must come before UpdateEntityB: it resets entity B to null if that was
  // the old world's fixed body, so the next call finds no second body and takes the new world's
  // fixed body.
  RemoveFromWorld();
  UpdateEntityB(world, true);
  // The kit builds the joint once both bodies are in the world.
  world->LockForWrite();
  world->GetWorld()->addConstraint(instance);
  world->UnlockWrite();
  return true;
}

bool phxConstraint::UpdateEntityB(phxWorld* world, bool adding) {
  hkpConstraintInstance* instance = GetConstraintInstance();
  if (instance == nullptr || world == nullptr || world->GetWorld() == nullptr) return false;
  hkpRigidBody* fixed = world->GetWorld()->getFixedRigidBody();
  // 1. Leaving: the fixed body taken on entering is given back.
  if (!adding) {
    // An entity B other than the fixed body is a real second body and stays attached, ready for
    // the next world.
    if (fixed != nullptr && instance->getEntityB() == fixed) instance->setEntityB(nullptr);
    return false;
  }
  phxRigidBody* b = GetBody('B');
  // 3. No second body with a wrapper: the constraint holds to the world's fixed body.
  if (b == nullptr || b->GetBody() == nullptr) {
    instance->setEntityB(fixed);
    return true;
  }
  // 2. A second body not yet in a world joins body A's collision group, and
  // comes into the world first unless the world is collecting a batch.
  hkpRigidBody* kitB = b->GetBody();
  const phxRigidBody* a = GetBody('A');
  if (kitB->getWorld() == nullptr && a != nullptr && a->GetBody() != nullptr) {
    // Upper half from A, lower half kept from B: with A at 0x00050003 and B at 0x00020007, the
    // group is 0x00050000 and B gets 0x00050007.
    const uint32_t group = a->GetBody()->getCollisionFilterInfo() & 0xFFFF0000u;
    kitB->setCollisionFilterInfo(group | (kitB->getCollisionFilterInfo() & 0xFFFFu));
  }
  if (world->IsAddBatchOpen() || kitB->getWorld() == world->GetWorld()) return false;
  phxMoveBodyToWorld(b, world);
  if (kitB->getWorld() != nullptr) return false;
  if ((b->GetObjectFlags() & (phxWorldObject::kQueuedForAdd | phxWorldObject::kQueuedForRemoval)) != 0) return false;
  char text[512];
  std::snprintf(text, sizeof(text), "%s", phxConstraintChain::kBodiesNotInWorldWarning);
  hkRaiseMessage(hkError::kWarning, phxConstraintChain::kBodiesNotInWorldWarningId, text, __FILE__, __LINE__);
  phxMoveBodyToWorld(b, world);
  return false;
}

bool phxConstraint::IsInWorld() const {
  const hkpConstraintInstance* instance = GetConstraintInstance();
  return instance != nullptr && instance->getOwner() != nullptr;
}

void phxConstraint::ReplaceConstraintInstance(hkpConstraintInstance* instance) {
  if (instance == GetConstraintInstance()) return;
  // The old instance leaves while it is still the held one, as RemoveFromWorld acts on that. The
  // new one is not put into a world here.
  if (IsInWorld()) RemoveFromWorld();
  SetReferencedObject(instance);
}

bool phxConstraint::SetEnabled(bool enable) {
  hkpConstraintInstance* instance = GetConstraintInstance();
  if (instance == nullptr) return false;
  // Outside a world the kit keeps the state for when the joint is built.
  instance->setEnabled(enable);
  return true;
}

// Keeps the instance's way back to this wrapper in step with the reference: set on add, 0 on
// release.
void phxConstraint::AdjustReferenceCount(bool add) {
  hkpConstraintInstance* instance = GetConstraintInstance();
  if (instance != nullptr) instance->m_userData = add ? reinterpret_cast<uintptr_t>(this) : 0;
  phxSerializable::AdjustReferenceCount(add);
}

// The info is made by placement new in memory from AllocateCinfo, so it needs an explicit
// destructor call before the memory is handed back; delete would not fit. Callers can pass the
// flag from GetCinfo to drop only an info they built.
void phxConstraint::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  static_cast<phxConstraintCinfo*>(m_cinfo)->~phxConstraintCinfo();
  ReleaseCinfo(m_cinfo);
  m_cinfo = nullptr;
}

// An info already kept is returned as it is and not refreshed from the instance. A new one is
// filled from the instance or, without one, keeps the defaults that LoadCinfo then reads over.
void* phxConstraint::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  phxConstraintCinfo* info = NewCinfo();
  if (info == nullptr) return nullptr;
  if (hkpConstraintInstance* instance = GetConstraintInstance()) {
    info->SetData(instance->getData());
    info->m_priority = instance->getPriority();
    info->m_entityA = instance->getEntityA();
    info->m_entityB = instance->getEntityB();
  }
  m_cinfo = info;
  created = true;
  return info;
}

uint32_t phxConstraint::LoadCinfo(NiStream& stream) {
  bool created = false;
  phxConstraintCinfo* info = GetConstraintCinfo(created);
  if (info == nullptr) {
    stream.RefuseBlock("no construction info for the block.");
    return 0;
  }
  info->Load(stream);
  if (info->GetData() != nullptr) info->GetData()->m_userData = 0;
  // LinkObject has to draw exactly as many link ids as Load took from the block, or the ids that
  // follow would go to the wrong objects.
  m_linkIdCount = info->m_linkCount + info->GetNestedLinkCount();
  if (stream.HasReadFailed() && stream.GetLastError() == NiStream::STREAM_OKAY)
    stream.RefuseBlock("the block is shorter than its record.");
  return 0;
}

void phxConstraint::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo != nullptr) static_cast<phxConstraintCinfo*>(cinfo)->Save(stream);
}

void phxConstraint::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  // The entity links, then those of nested records (read and ignored).
  for (uint32_t i = 0; i < m_linkIdCount; ++i) {
    NiObject* linked = stream.GetObjectFromLinkID();
    if (i == 0) m_linkedA = NiDynamicCast<phxRigidBody>(linked);
    if (i == 1) m_linkedB = NiDynamicCast<phxRigidBody>(linked);
  }
  m_linkIdCount = 0;
}

void phxConstraint::PostLinkObject(NiStream& stream) {
  phxSerializable::PostLinkObject(stream);
  auto* info = static_cast<phxConstraintCinfo*>(m_cinfo);
  if (info == nullptr) return;
  // A side without a wrapper or kit body becomes null. For B this is a valid state: UpdateEntityB
  // later puts the world's fixed body there.
  info->m_entityA = phxKitBodyOf(m_linkedA);
  info->m_entityB = phxKitBodyOf(m_linkedB);
  m_linkedA = m_linkedB = nullptr;
  CreateHavokObject(info);
}

bool phxConstraint::RegisterStreamables(NiStream& stream) {
  // Body A is not registered from here: it lists the constraint among its own linked objects,
  // while body B might otherwise not be reached.
  if (phxRigidBody* bodyB = GetBody('B')) bodyB->RegisterStreamables(stream);
  return phxSerializable::RegisterStreamables(stream);
}

bool phxConstraint::IsEqual(NiObject* other) {
  if (!phxSerializable::IsEqual(other)) return false;
  auto* constraint = static_cast<phxConstraint*>(other);
  return constraint->GetEntityA() == GetEntityA() && constraint->GetEntityB() == GetEntityB();
}

void phxConstraint::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSerializable::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(GetRTTI()->GetName()));
  bool built = false;
  phxConstraintCinfo* info = GetConstraintCinfo(built);
  if (info != nullptr) info->AddViewerStrings(strings);
  FreeCinfo(built);
}

// The info may belong to another wrapper, as CopyToClone passes the source's info to the clone.
// Without data, nothing is built and the held instance stays; PostCreate runs on both paths.
void phxConstraint::CreateHavokObject(void* cinfo) {
  auto* info = static_cast<phxConstraintCinfo*>(cinfo);
  if (info == nullptr || info->GetData() == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, kBadCinfoMessage);
    PostCreate(cinfo);
    return;
  }
  auto* instance = new hkpConstraintInstance(info->m_entityA, info->m_entityB, info->GetData(), info->m_priority);
  info->GetData()->setSolvingMethod(hkpConstraintData::METHOD_STABILIZED);
  SetReferencedObject(instance);
  // The new instance starts with one reference of its own; it is given up once the wrapper has its
  // counted hold, which then keeps the instance alive.
  instance->removeReference();
  PostCreate(cinfo);
}

NiObject* phxConstraint::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  phxConstraint* clone = NewWrapper();
  CopyMembers(clone, process);
  CopyToClone(clone, process);
  return clone;
}

void phxConstraint::CopyToClone(phxConstraint* clone, NiCloningProcess& process) {
  bool built = false;
  phxConstraintCinfo* info = GetConstraintCinfo(built);
  if (info == nullptr) return;
  // Runs before the clone is built, so that the clone gets data at its own scale; at scale 1 the
  // info's data is passed on unchanged.
  if (phxConstraintCinfo::GetCloningScale(process) != 1.0f) info->CloneData(nullptr, process);
  if (phxRigidBody* bodyA = phxBodyWrapperOf(info->m_entityA)) {
    // Body A is only looked up, not cloned from here: if it has no clone yet, the new constraint
    // stays on the source's body A. Body B below is cloned on demand.
    if (hkpEntity* cloned = phxKitBodyOf(process.FindClone(bodyA))) info->m_entityA = cloned;
  }
  if (phxRigidBody* bodyB = phxBodyWrapperOf(info->m_entityB)) {
    NiObject* cloneB = process.FindClone(bodyB);
    if (cloneB == nullptr) cloneB = bodyB->CreateClone(process);
    if (hkpEntity* cloned = phxKitBodyOf(cloneB)) info->m_entityB = cloned;
  }
  clone->CreateHavokObject(info);
  // The source keeps its own data: the scaled copy went to the clone.
  FreeCinfo(true);
}

hkpConstraintMotor* phxConstraint::LoadMotor(NiStream& stream) {
  uint8_t type = 0;
  stream.Read(type);
  switch (type) {
    case hkpConstraintMotor::TYPE_POSITION: {
      auto* motor = new phxPositionConstraintMotor();
      motor->LoadMotorFields(stream);
      return motor;
    }
    case hkpConstraintMotor::TYPE_VELOCITY: {
      auto* motor = new phxVelocityConstraintMotor();
      motor->LoadMotorFields(stream);
      return motor;
    }
    case hkpConstraintMotor::TYPE_SPRING_DAMPER: {
      auto* motor = new phxSpringDamperConstraintMotor();
      motor->LoadMotorFields(stream);
      return motor;
    }
    default:
      return nullptr;
  }
}

void phxConstraint::SaveMotor(const hkpConstraintMotor* motor, NiStream& stream) {
  // A missing motor is written as type 0 with no fields, which LoadMotor reads back as null.
  const uint8_t type = motor != nullptr ? motor->getType() : uint8_t{0};
  stream.Write(type);
  switch (type) {
    case hkpConstraintMotor::TYPE_POSITION:
      phxPositionConstraintMotor::SaveFields(*static_cast<const hkpPositionConstraintMotor*>(motor), stream);
      break;
    case hkpConstraintMotor::TYPE_VELOCITY:
      phxVelocityConstraintMotor::SaveFields(*static_cast<const hkpVelocityConstraintMotor*>(motor), stream);
      break;
    case hkpConstraintMotor::TYPE_SPRING_DAMPER:
      phxSpringDamperConstraintMotor::SaveFields(*static_cast<const hkpSpringDamperConstraintMotor*>(motor), stream);
      break;
    default:
      break;
  }
}
