/*
 * Ties a kit action to its wrapper and takes it through loading, worlds and cloning; derived
 * classes supply the record's type and fields. On load, LoadCinfo fills the record without
 * entities, and PostLinkObject later puts in the linked bodies and has the kit action built. World
 * membership is read from the kit action itself, and wrappers are found again through the
 * user-data words of kit worlds and entities. Cloning works on a second record, so mapping and
 * scaling leave the source's record alone.
 */
#include "QXHavok/phxAction.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpAction.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxAction::ms_RTTI("phxAction", &phxSerializable::ms_RTTI);
std::atomic<uint32_t> phxAction::ms_liveCount{0};

phxAction::phxAction() { ++ms_liveCount; }

// The order matters: the kit action is what leads to the world, so it must still be held while the
// wrapper leaves. The listed world is checked separately because the action may already be out of
// its kit world while the list still names this wrapper.
phxAction::~phxAction() {
  RemoveFromWorld();
  if (m_listedWorld != nullptr) m_listedWorld->ForgetAction(this);
  FreeCinfo(true);
  SetReferencedObject(nullptr);
  --ms_liveCount;
}

hkpAction* phxAction::GetAction() const { return static_cast<hkpAction*>(m_havokObject); }

void phxAction::StepAction(float) {}

hkpWorld* phxAction::GetHavokWorld() const { return GetAction() != nullptr ? GetAction()->getWorld() : nullptr; }

// The cast is unchecked: the user-data word must be 0 or a phxWorld pointer.
phxWorld* phxAction::WrapperOfWorld(hkpWorld* world) {
  return world != nullptr ? reinterpret_cast<phxWorld*>(world->m_userData) : nullptr;
}

phxRigidBody* phxAction::WrapperOf(const hkpEntity* entity) {
  return entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
}

hkpEntity* phxAction::KitBodyOf(NiObject* wrapper) {
  auto* body = NiDynamicCast<phxRigidBody>(wrapper);
  return body != nullptr ? body->GetBody() : nullptr;
}

bool phxAction::MoveToWorld(phxWorld* world) {
  if (GetAction() == nullptr) return false;
  if (world == nullptr) {
    RemoveFromWorld();
    return false;
  }
  if (GetHavokWorld() == world->GetWorld()) return false;
  // Leaving the old world first keeps the action from being in two worlds at once.
  RemoveFromWorld();
  PrepareToEnter(world);
  world->AddAction(this);
  return true;
}

void phxAction::PrepareToEnter(phxWorld*) {}

bool phxAction::RemoveFromWorld() {
  phxWorld* world = WrapperOfWorld(GetHavokWorld());
  if (world == nullptr) return false;
  MemoryContextTracker context(kActionMemoryContext, false, __FILE__, __LINE__);
  return world->RemoveAction(this);
}

// Clearing the word on release keeps a kit action that outlives this wrapper from pointing at it.
void phxAction::AdjustReferenceCount(bool add) {
  if (hkpAction* action = GetAction()) action->m_userData = add ? reinterpret_cast<uintptr_t>(this) : 0;
  phxSerializable::AdjustReferenceCount(add);
}

void phxAction::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSerializable::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

// Without a kit action the record keeps its defaults, which is how LoadCinfo gets an empty one to
// fill.
void* phxAction::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  phxActionCinfo* info = NewCinfo();
  if (info == nullptr) return nullptr;
  if (GetAction() != nullptr) FillCinfo(*info);
  m_cinfo = info;
  created = true;
  return info;
}

uint32_t phxAction::LoadCinfo(NiStream& stream) {
  bool created = false;
  phxActionCinfo* info = static_cast<phxActionCinfo*>(GetCinfo(created));
  if (info == nullptr) {
    stream.RefuseBlock("no construction info for the block.");
    return 0;
  }
  // The header's words are run-time values: read and forgotten.
  phxActionSkip(stream, 4 * GetHeaderWords());
  info->m_userData = 0;
  // Entities stay null until PostLinkObject, since the pointers in a file mean nothing in this
  // run.
  info->m_entityA = info->m_entityB = nullptr;
  ReadFields(stream, *info, IsForeignByteOrder(stream));
  // An error already set, for example by ReadFields, is kept rather than replaced by this general
  // one.
  if (stream.HasReadFailed() && stream.GetLastError() == NiStream::STREAM_OKAY)
    stream.RefuseBlock("the block is shorter than its record.");
  return 0;
}

void phxAction::SaveCinfo(NiStream& stream, void* cinfo) {
  if (cinfo == nullptr) return;
  phxActionWriteZeros(stream, 4 * GetHeaderWords());
  WriteFields(stream, *static_cast<const phxActionCinfo*>(cinfo), IsForeignByteOrder(stream));
}

void phxAction::LinkObject(NiStream& stream) {
  // The kit action waits for the whole model (PostLinkObject).
  NiObject::LinkObject(stream);
}

// Turns the linked wrappers into kit bodies, then clears the links, which are needed just for this
// step. A wrapper that is missing or no rigid body leaves its entity null.
void phxAction::PostLinkObject(NiStream& stream) {
  phxSerializable::PostLinkObject(stream);
  phxActionCinfo* info = ActionCinfo();
  if (info == nullptr) return;
  info->m_entityA = KitBodyOf(m_linkedA);
  info->m_entityB = KitBodyOf(m_linkedB);
  m_linkedA = m_linkedB = nullptr;
  MemoryContextTracker context(kActionMemoryContext, false, __FILE__, __LINE__);
  CreateHavokObject(info);
}

void phxAction::ScaleRecord(phxActionCinfo&, float) const {}

NiObject* phxAction::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  phxAction* clone = NewWrapper();
  CopyMembers(clone, process);
  bool built = false;
  auto* info = static_cast<phxActionCinfo*>(GetCinfo(built));
  phxActionCinfo* copy = info != nullptr ? clone->NewCinfo() : nullptr;
  if (copy != nullptr) {
    MemoryContextTracker context(kActionMemoryContext, false, __FILE__, __LINE__);
    // Entities are mapped after the copy, which would otherwise overwrite them with the source's
    // bodies.
    CopyRecord(*info, *copy);
    MapEntities(*copy, process);
    // The first scale component stands for all three, so scaling is taken as uniform.
    const float scale = process.m_afScale[0];
    if (scale != 1.0f) ScaleRecord(*copy, scale);
    // The clone's kit action frees the copy once it is built.
    clone->m_cinfo = copy;
    clone->CreateHavokObject(copy);
  }
  // built tells whether the record was made for this clone or was already held.
  FreeCinfo(built);
  return clone;
}

void phxActionReadFloats(NiStream& stream, float* values, uint32_t count, bool swapped) {
  phxReadFloats(stream, values, count, swapped);
}

void phxActionWriteFloats(NiStream& stream, const float* values, uint32_t count, bool swapped) {
  phxWriteFloats(stream, values, count, swapped);
}

void phxActionSkip(NiStream& stream, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) {
    uint8_t ignored = 0;
    stream.Read(ignored);
  }
}

void phxActionWriteZeros(NiStream& stream, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) stream.Write(uint8_t{0});
}
