/*
 * Connects a two-body action to the wrappers of its bodies for streaming, cloning and moving
 * between worlds. The kit action holds the two entities, and the accessors here read them from it
 * each time. Loading takes two steps: LoadBinary reads the link ids and the record, then
 * LinkObject resolves the ids to wrappers. Body B gets extra care, as it is registered, cloned and
 * moved into the world from here, while body A is only looked up.
 */
#include "QXHavok/phxBinaryAction.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxUnaryAction.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxBinaryAction::ms_RTTI("phxBinaryAction", &phxAction::ms_RTTI);
const char* const phxBinaryAction::kNoBodyAMessage = "NULL body A in binary action!";

// Null when there is no kit action or it is not a binary one; the getters then give null and the
// setters do nothing.
hkpBinaryAction* phxBinaryAction::GetBinaryAction() const { return dynamic_cast<hkpBinaryAction*>(GetAction()); }

hkpEntity* phxBinaryAction::GetEntityA() const {
  return GetBinaryAction() != nullptr ? GetBinaryAction()->getEntityA() : nullptr;
}

hkpEntity* phxBinaryAction::GetEntityB() const {
  return GetBinaryAction() != nullptr ? GetBinaryAction()->getEntityB() : nullptr;
}

phxRigidBody* phxBinaryAction::GetBody(char side) const {
  return WrapperOf(side == 'A' || side == 'a' ? GetEntityA() : GetEntityB());
}

void phxBinaryAction::SetEntityA(hkpEntity* entity) {
  if (hkpBinaryAction* action = GetBinaryAction()) action->setEntityA(entity);
}

void phxBinaryAction::SetEntityB(hkpEntity* entity) {
  if (hkpBinaryAction* action = GetBinaryAction()) action->setEntityB(entity);
}

void phxBinaryAction::LoadBinary(NiStream& stream) {
  // NiObject's part is called directly, since the two link ids stand between it and the record
  // that LoadCinfo reads.
  NiObject::LoadBinary(stream);
  stream.ReadWeakLinkID();
  stream.ReadWeakLinkID();
  LoadCinfo(stream);
}

void phxBinaryAction::LinkObject(NiStream& stream) {
  phxAction::LinkObject(stream);
  // The ids come back in the order LoadBinary read them, A before B; swapping these lines would
  // swap the bodies.
  m_linkedA = stream.GetObjectFromLinkID();
  m_linkedB = stream.GetObjectFromLinkID();
}

void phxBinaryAction::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(GetBody('A'));
  stream.SaveLinkID(GetBody('B'));
  // GetCinfo sets this to tell whether it made the record, and FreeCinfo needs the same value
  // after the save.
  bool created = false;
  void* cinfo = GetCinfo(created);
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

bool phxBinaryAction::RegisterStreamables(NiStream& stream) {
  if (phxRigidBody* bodyB = GetBody('B')) bodyB->RegisterStreamables(stream);
  return phxAction::RegisterStreamables(stream);
}

bool phxBinaryAction::IsEqual(NiObject* other) {
  if (!phxAction::IsEqual(other)) return false;
  auto* action = static_cast<phxBinaryAction*>(other);
  // The entities are compared by address, so equal actions must work on the very same kit bodies.
  return action->GetEntityA() == GetEntityA() && action->GetEntityB() == GetEntityB();
}

void phxBinaryAction::GetViewerStrings(NiViewerStringsArray* strings) {
  phxAction::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

bool phxBinaryAction::MoveToWorld(phxWorld* world) {
  if (world == nullptr) {
    RemoveFromWorld();
    return false;
  }
  phxRigidBody* bodyB = GetBody('B');
  if (bodyB != nullptr) {
    // Body B already in this very world counts as success too, so the action still follows. If B
    // is neither there nor can be moved in, the action stays where it is.
    const bool wasIn = phxIsBodyInWorld(bodyB) && bodyB->GetBody()->getWorld() == world->GetWorld();
    const bool movedIn = !wasIn && phxMoveBodyToWorld(bodyB, world);
    if (!movedIn && !wasIn) return false;
  }
  return phxAction::MoveToWorld(world);
}

void phxBinaryAction::MapEntities(phxActionCinfo& info, NiCloningProcess& process) {
  // The report does not stop the mapping: body B is still handled.
  if (info.m_entityA == nullptr) NiAssert::Report(__FILE__, __LINE__, kNoBodyAMessage);
  if (phxRigidBody* bodyA = WrapperOf(info.m_entityA)) {
    // Body A's clone is only looked up. When there is none yet, the record keeps the original
    // entity.
    if (hkpEntity* cloned = KitBodyOf(process.FindClone(bodyA))) info.m_entityA = cloned;
  }
  if (phxRigidBody* bodyB = WrapperOf(info.m_entityB)) {
    NiObject* cloneB = process.FindClone(bodyB);
    // Looking up first prevents a second clone of a body that this process has already copied.
    if (cloneB == nullptr) cloneB = bodyB->CreateClone(process);
    if (hkpEntity* cloned = KitBodyOf(cloneB)) info.m_entityB = cloned;
  }
}

void phxBinaryAction::FillBinaryCinfo(phxActionCinfo& info) const {
  if (hkpBinaryAction* action = GetBinaryAction()) {
    info.m_userData = uint32_t(action->m_userData);
    info.m_entityA = action->getEntityA();
    info.m_entityB = action->getEntityB();
  }
}
