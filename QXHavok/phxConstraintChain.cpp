/*
 * Extends the constraint wrapper to a kit chain that runs through a list of bodies besides A and
 * B. The list travels in the info: Load reads its links ahead of the base record, LinkObject and
 * PostLinkObject turn them into kit bodies, and CreateHavokObject adds them to the new chain in
 * order. When a link leads to no rigid body, m_chainLinkMissing keeps the chain unbuilt, and
 * registering and cloning then work from the record kept in m_cinfo. Entering a world first
 * prepares the chained bodies, then adds the chain.
 */
#include "QXHavok/phxConstraintChain.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpConstraintChainInstance.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxUnaryAction.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxConstraintChain::ms_RTTI("phxConstraintChain", &phxConstraint::ms_RTTI);
const char* const phxConstraintChain::kMissingLinkWarning =
    "'%s': constraint chain block %u links a chained body that is no rigid body; the chain is not built.";
const char* const phxConstraintChain::kBodiesNotInWorldWarning =
    "A Constraint is being added to the world before its target bodies have been added. Did an bad actor skeleton "
    "just switch from keyframed?\n";

namespace {
// The marker object whose address every chain action carries.
const char g_phxChainActionMarkerObject = 0;

phxRigidBody* phxChainWrapperOf(const hkpEntity* entity) {
  return entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
}
}  // namespace

const uintptr_t phxConstraintChain::kChainActionMarker = reinterpret_cast<uintptr_t>(&g_phxChainActionMarkerObject);

void phxConstraintChainCinfo::Load(NiStream& stream) {
  uint32_t count = 0;
  stream.Read(count);
  // Each link id takes four bytes, so 10 bytes left allow at most 2 ids and a count of 3 is
  // refused. The check stands before the assign, so a wrong count cannot size the list.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the chain's body count passes the end of the block.");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
  // LinkObject draws this many ids; the list holds nulls until PostLinkObject fills it.
  m_chainedLinkCount = count;
  m_chainedEntities.assign(count, nullptr);
  phxConstraintCinfo::Load(stream);
}

// Keeps the order Load expects: count, chained links, then the base record. An entity without a
// wrapper still takes its place as a null link, so the count fits the links.
void phxConstraintChainCinfo::Save(NiStream& stream) {
  stream.Write(uint32_t(m_chainedEntities.size()));
  for (const hkpEntity* entity : m_chainedEntities) stream.SaveLinkID(phxChainWrapperOf(entity));
  phxConstraintCinfo::Save(stream);
}

hkpConstraintChainInstance* phxConstraintChain::GetChainInstance() const {
  return dynamic_cast<hkpConstraintChainInstance*>(GetConstraintInstance());
}

std::vector<hkpEntity*> phxConstraintChain::GetChainedEntities() const {
  hkpConstraintChainInstance* chain = GetChainInstance();
  return chain != nullptr ? chain->getChainedEntities() : std::vector<hkpEntity*>();
}

void phxConstraintChain::LinkObject(NiStream& stream) {
  // The chained links come first in the block.
  auto* info = static_cast<phxConstraintChainCinfo*>(m_cinfo);
  const uint32_t count = info != nullptr ? info->m_chainedLinkCount : 0;
  m_linkedChain.clear();
  m_chainLinkMissing = false;
  // The loop goes on after a missing body, since the base class draws A and B from the ids that
  // follow; stopping early would hand it chained links instead.
  for (uint32_t i = 0; i < count; ++i) {
    NiObject* linked = stream.GetObjectFromLinkID();
    if (NiDynamicCast<phxRigidBody>(linked) == nullptr) m_chainLinkMissing = true;
    m_linkedChain.push_back(linked);
  }
  if (m_chainLinkMissing) {
    uint32_t block = 0;
    for (uint32_t i = 0; i < stream.GetLoadedObjectCount(); ++i)
      if (stream.GetLoadedObjectAt(i) == this) block = i;
    ReportWarning(WarningCategory::Havok, kMissingLinkWarning,
                  *stream.GetFileName() != '\0' ? stream.GetFileName() : "<No Name>", block);
  }
  phxConstraint::LinkObject(stream);
}

void phxConstraintChain::PostLinkObject(NiStream& stream) {
  auto* info = static_cast<phxConstraintChainCinfo*>(m_cinfo);
  if (info != nullptr) {
    // Must be done before the base call, which builds the chain from this list. A link to no body
    // keeps its place as null, so order and count stay those of the block.
    info->m_chainedEntities.clear();
    for (NiObject* linked : m_linkedChain) {
      auto* body = NiDynamicCast<phxRigidBody>(linked);
      info->m_chainedEntities.push_back(body != nullptr ? body->GetBody() : nullptr);
    }
  }
  m_linkedChain.clear();
  // Resolves body A and B, then builds the kit chain (CreateHavokObject).
  phxConstraint::PostLinkObject(stream);
}

bool phxConstraintChain::RegisterStreamables(NiStream& stream) {
  // Without a kit chain the kept record names the bodies.
  const auto* kept = static_cast<const phxConstraintChainCinfo*>(m_cinfo);
  const std::vector<hkpEntity*> bodies =
      GetChainInstance() == nullptr && kept != nullptr ? kept->m_chainedEntities : GetChainedEntities();
  for (hkpEntity* entity : bodies)
    if (phxRigidBody* body = phxChainWrapperOf(entity)) body->RegisterStreamables(stream);
  return phxConstraint::RegisterStreamables(stream);
}

bool phxConstraintChain::IsEqual(NiObject* other) {
  if (!phxConstraint::IsEqual(other)) return false;
  return static_cast<phxConstraintChain*>(other)->GetChainedEntities() == GetChainedEntities();
}

// The early return applies only to this wrapper's own record and skips PostCreate as well, so
// m_cinfo stays in place. An info from another wrapper, such as the source's when cloning, does
// not take it.
void phxConstraintChain::CreateHavokObject(void* cinfo) {
  auto* info = static_cast<phxConstraintChainCinfo*>(cinfo);
  // A chain with a link to no body is not built; its record stays for the save.
  if (m_chainLinkMissing && info == m_cinfo) return;
  if (info == nullptr || info->GetData() == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, kBadCinfoMessage);
    PostCreate(cinfo);
    return;
  }
  MemoryContextTracker context(kConstraintMemoryContext, false, __FILE__, __LINE__);
  auto* chain = new hkpConstraintChainInstance(info->GetData(), info->m_entityA, info->m_entityB, info->m_priority);
  for (hkpEntity* entity : info->m_chainedEntities) chain->addEntity(entity);
  if (chain->getChainAction() != nullptr) chain->getChainAction()->m_userData = kChainActionMarker;
  SetReferencedObject(chain);
  chain->removeReference();
  PostCreate(cinfo);
}

void* phxConstraintChain::GetCinfo(bool& created) {
  void* cinfo = phxConstraint::GetCinfo(created);
  // Only a freshly made info takes the list from the kit; one kept from loading has its own, which
  // for an unbuilt chain is the only copy.
  if (created && cinfo != nullptr) {
    if (hkpConstraintChainInstance* chain = GetChainInstance())
      static_cast<phxConstraintChainCinfo*>(cinfo)->m_chainedEntities = chain->getChainedEntities();
  }
  return cinfo;
}

namespace {
// The kit body of entity's wrapper's clone (made now, unless only found is
// asked for); entity itself when there is no such clone.
hkpEntity* phxChainClonedEntity(hkpEntity* entity, NiCloningProcess& process, bool make) {
  phxRigidBody* body = phxChainWrapperOf(entity);
  if (body == nullptr) return entity;
  NiObject* cloned = process.FindClone(body);
  if (cloned == nullptr && make) cloned = body->CreateClone(process);
  auto* clonedBody = NiDynamicCast<phxRigidBody>(cloned);
  return clonedBody != nullptr && clonedBody->GetBody() != nullptr ? clonedBody->GetBody() : entity;
}
}  // namespace

NiObject* phxConstraintChain::CreateClone(NiCloningProcess& process) {
  if (GetChainInstance() == nullptr && m_chainLinkMissing && m_cinfo != nullptr) return CloneKeptRecord(process);
  phxCreationLockScope lock;
  phxConstraint* clone = NewWrapper();
  CopyMembers(clone, process);
  bool built = false;
  auto* info = static_cast<phxConstraintChainCinfo*>(GetCinfo(built));
  if (info == nullptr) return clone;
  // The chained bodies' clones, made now where there are none yet.
  for (hkpEntity*& entity : info->m_chainedEntities) {
    // The swap happens inside the source's own info. CopyToClone finds the same info in m_cinfo,
    // builds the clone from it and frees it, so the source's next info is read from its instance
    // again. A body without a wrapper or a usable clone keeps the source's entity.
    phxRigidBody* body = phxChainWrapperOf(entity);
    if (body == nullptr) continue;
    NiObject* cloned = process.FindClone(body);
    if (cloned == nullptr) cloned = body->CreateClone(process);
    auto* clonedBody = NiDynamicCast<phxRigidBody>(cloned);
    if (clonedBody != nullptr && clonedBody->GetBody() != nullptr) entity = clonedBody->GetBody();
  }
  // Comes after the loop so that, if body A is among the chained bodies, its clone already exists;
  // CopyToClone looks A up but does not make it.
  CopyToClone(clone, process);
  return clone;
}

// An unbuilt chain has no instance to make a new info from, so its record is copied into one of
// the clone's own and not edited in place. Setting m_chainLinkMissing makes the clone keep its
// record and be cloned the same way in turn.
NiObject* phxConstraintChain::CloneKeptRecord(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = static_cast<phxConstraintChain*>(NewWrapper());
  CopyMembers(clone, process);
  const auto* kept = static_cast<const phxConstraintChainCinfo*>(m_cinfo);
  auto* copy = static_cast<phxConstraintChainCinfo*>(clone->NewCinfo());
  if (copy == nullptr) return clone;
  MemoryContextTracker context(kConstraintMemoryContext, false, __FILE__, __LINE__);
  // The clone's own data, scaled as the kind scales; this record stays as it is.
  copy->SetData(kept->GetData());
  copy->CloneData(nullptr, process);
  copy->m_priority = kept->m_priority;
  copy->m_entityA = phxChainClonedEntity(kept->m_entityA, process, false);
  copy->m_entityB = phxChainClonedEntity(kept->m_entityB, process, true);
  copy->m_chainedLinkCount = kept->m_chainedLinkCount;
  for (hkpEntity* entity : kept->m_chainedEntities)
    copy->m_chainedEntities.push_back(phxChainClonedEntity(entity, process, true));
  clone->m_cinfo = copy;
  clone->m_chainLinkMissing = true;
  return clone;
}

// Unlike SetWorld, this prepares the chained bodies and not entity B alone. That has to happen
// before addConstraint, so that bodies still outside can enter first or, during a batch, at least
// have their collision group.
void phxConstraintChain::MoveToWorld(phxWorld* world) {
  hkpConstraintChainInstance* chain = GetChainInstance();
  if (chain == nullptr) return;
  if (world == nullptr) {
    RemoveFromWorld();
    return;
  }
  if (chain->getOwner() == world->GetWorld()) return;
  RemoveFromWorld();
  UpdateChainedEntitiesInWorld(world, true);
  world->LockForWrite();
  world->GetWorld()->addConstraint(chain);
  world->UnlockWrite();
}

bool phxConstraintChain::RemoveFromWorld() {
  hkpConstraintChainInstance* chain = GetChainInstance();
  // The kit world and its wrapper are fetched before the removal, because the chain leads to them
  // only while it is in that world.
  hkpWorld* kit = chain != nullptr ? chain->getOwner() : nullptr;
  auto* world = kit != nullptr ? reinterpret_cast<phxWorld*>(kit->m_userData) : nullptr;
  if (world == nullptr) return false;
  world->LockForWrite();
  const bool removed = kit->removeConstraint(chain);
  world->UnlockWrite();
  UpdateChainedEntitiesInWorld(world, false);
  return removed;
}

// True when at least one chained entity has no wrapper or kit body; entity B is then null, which
// ties the chain to the world. False does not mean failure.
bool phxConstraintChain::UpdateChainedEntitiesInWorld(phxWorld* world, bool adding) {
  hkpConstraintChainInstance* chain = GetChainInstance();
  if (chain == nullptr || world == nullptr) return false;
  // The world's fixed body is the chain's null entity B: a removal has nothing to clear.
  if (!adding) return false;
  world->LockForWrite();
  bool fixed = false;
  const hkpRigidBody* a = dynamic_cast<const hkpRigidBody*>(GetEntityA());
  for (hkpEntity* entity : chain->getChainedEntities()) {
    phxRigidBody* body = phxChainWrapperOf(entity);
    if (body == nullptr || body->GetBody() == nullptr) {
      chain->setEntityB(nullptr);
      fixed = true;
      continue;
    }
    hkpRigidBody* kit = body->GetBody();
    // A's group joins the body's own lower half: 0x00030000 and 0x00000012 give 0x00030012. If
    // entity A is no rigid body, the filter info stays as it was.
    if (kit->getWorld() == nullptr && a != nullptr)
      kit->setCollisionFilterInfo((a->getCollisionFilterInfo() & 0xFFFF0000u) | (kit->getCollisionFilterInfo() & 0xFFFFu));
    // Tested after the filter info is set, so a body left outside during a batch already carries
    // the group when it enters.
    if (world->IsAddBatchOpen()) continue;
    phxMoveBodyToWorld(body, world);
    if (kit->getWorld() != nullptr) continue;
    // A queued body is expected to be still outside; only one that is neither in a world nor
    // queued gets the warning and a single second try.
    if ((body->GetObjectFlags() & (phxWorldObject::kQueuedForAdd | phxWorldObject::kQueuedForRemoval)) != 0) continue;
    hkRaiseMessage(hkError::kWarning, kBodiesNotInWorldWarningId, kBodiesNotInWorldWarning, __FILE__, __LINE__);
    phxMoveBodyToWorld(body, world);
  }
  world->UnlockWrite();
  return fixed;
}
