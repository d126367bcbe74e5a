/*
 * Ties a kit one-body action to the wrapper of the body it works on, through streaming,
 * comparison, cloning and entry into a world. The entity is asked of the kit action at each use
 * and not cached here, so GetEntity gives null while no kit action is set. In a stream the body's
 * link id stands ahead of the action record, and LinkObject turns it into a wrapper pointer later.
 * EnsureTargetInWorld relies on the two free functions at the end, which decide whether a body is
 * in a world and how it gets there.
 */
#include "QXHavok/phxUnaryAction.h"

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkError.h"
#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxUnaryAction::ms_RTTI("phxUnaryAction", &phxAction::ms_RTTI);
const char* const phxUnaryAction::kTargetNotInWorldWarning =
    "A unary action is being added to the world before its target entities.\n";

// Every one-body wrapper builds a kit one-body action.
hkpUnaryAction* phxUnaryAction::GetUnaryAction() const { return static_cast<hkpUnaryAction*>(GetAction()); }

hkpEntity* phxUnaryAction::GetEntity() const {
  return GetUnaryAction() != nullptr ? GetUnaryAction()->getEntity() : nullptr;
}

// Reads in the order SaveBinary writes: the NiObject part, the link id, then the record. Changing
// one side alone would make the id and the record be read from the wrong bytes.
void phxUnaryAction::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.ReadWeakLinkID();
  LoadCinfo(stream);
}

void phxUnaryAction::LinkObject(NiStream& stream) {
  phxAction::LinkObject(stream);
  m_linkedA = stream.GetObjectFromLinkID();
}

void phxUnaryAction::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(WrapperOf(GetEntity()));
  // GetCinfo reports through this flag whether it made the record, and FreeCinfo takes the same
  // flag. The record is used by SaveCinfo, so it may be freed only after that call.
  bool created = false;
  void* cinfo = GetCinfo(created);
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

bool phxUnaryAction::IsEqual(NiObject* other) {
  if (!phxAction::IsEqual(other)) return false;
  // Entities are compared by address: two actions with equal settings on different bodies are not
  // equal.
  return static_cast<phxUnaryAction*>(other)->GetEntity() == GetEntity();
}

void phxUnaryAction::GetViewerStrings(NiViewerStringsArray* strings) {
  phxAction::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString(
      "hkpRigidBody", NiFormatViewerString("0x%08llX", static_cast<unsigned long long>(
                                                           reinterpret_cast<uintptr_t>(GetEntity())))
                          .c_str()));
}

void phxUnaryAction::EnsureTargetInWorld(phxWorld* world) {
  phxRigidBody* target = WrapperOf(GetEntity());
  // A body that is already in some world, even one other than the given world, is left where it
  // is. An open add batch also ends the call here, with no move and no warning.
  if (world == nullptr || target == nullptr || phxIsBodyInWorld(target) || world->IsAddBatchOpen()) return;
  phxMoveBodyToWorld(target, world);
  // A body still queued for adding or removal is left to that queue, so it gets no warning and no
  // second add.
  if ((target->GetObjectFlags() & (phxWorldObject::kQueuedForAdd | phxWorldObject::kQueuedForRemoval)) != 0) return;
  hkRaiseMessage(hkError::kWarning, kTargetNotInWorldWarningId, kTargetNotInWorldWarning, __FILE__, __LINE__);
  // Does nothing when the first move worked, since phxMoveBodyToWorld returns at once for a body
  // already in this world.
  phxMoveBodyToWorld(target, world);
}

void phxUnaryAction::MapEntities(phxActionCinfo& info, NiCloningProcess& process) {
  // The clone works on the clone of its body, or on none.
  phxRigidBody* body = WrapperOf(info.m_entityA);
  info.m_entityA = body != nullptr ? KitBodyOf(process.FindClone(body)) : nullptr;
}

void phxUnaryAction::FillUnaryCinfo(phxActionCinfo& info) const {
  // Without a kit action both fields keep what the caller put in them.
  if (hkpUnaryAction* action = GetUnaryAction()) {
    info.m_userData = uint32_t(action->m_userData);
    info.m_entityA = action->getEntity();
  }
}

bool phxIsBodyInWorld(const phxRigidBody* body) {
  return body != nullptr && body->GetBody() != nullptr && body->GetBody()->getWorld() != nullptr;
}

bool phxMoveBodyToWorld(phxRigidBody* body, phxWorld* world) {
  if (body == nullptr || body->GetBody() == nullptr || world == nullptr) return false;
  if (body->GetBody()->getWorld() == world->GetWorld()) return true;
  // A body in another world is refused and not taken out of it: the caller gets false and must
  // remove it there first.
  if (body->GetBody()->getWorld() != nullptr) return false;
  if (phxCollisionObject* owner = body->GetCollisionOwner()) {
    world->AddObject(owner);
  } else {
    // The write lock is taken only on this path, around the direct change to the kit world; the
    // path above goes through the wrapper's AddObject instead.
    world->LockForWrite();
    world->GetWorld()->addEntity(body->GetBody());
    world->UnlockWrite();
  }
  // The answer comes from the body's real state after the add, so a body that AddObject did not
  // put into the kit world yet gives false.
  return phxIsBodyInWorld(body);
}
