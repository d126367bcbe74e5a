/*
 * Handles a constraint record that has no constraint data, keeping it so its links and priority
 * outlast the failed creation. Creation and cloning each have two paths: phxConstraint does the
 * work when there is data or a kit constraint, and otherwise the record is kept or copied here.
 */
#include "QXHavok/phxGroupConstraint.h"

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpRigidBody.h"

const NiRTTI phxGroupConstraint::ms_RTTI("phxGroupConstraint", &phxConstraint::ms_RTTI);

void phxGroupConstraint::CreateHavokObject(void* cinfo) {
  auto* info = static_cast<phxConstraintCinfo*>(cinfo);
  // A null info is passed on to the base; only a record that lacks data stops here.
  if (info != nullptr && info->GetData() == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, kBadCinfoMessage);
    // Kept: freeing it would lose the links and the priority on the next save.
    if (info != m_cinfo) PostCreate(cinfo);
    return;
  }
  phxConstraint::CreateHavokObject(cinfo);
}

void phxGroupConstraint::GetViewerStrings(NiViewerStringsArray* strings) {
  phxConstraint::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("EntityB Original Group", int(m_entityBOriginalGroup)));
}

namespace {
// The kit body of the clone of entity's wrapper, or entity itself without one.
hkpEntity* phxGroupClonedEntity(hkpEntity* entity, NiCloningProcess& process) {
  auto* wrapper = entity != nullptr ? reinterpret_cast<phxRigidBody*>(entity->m_userData) : nullptr;
  auto* clone = wrapper != nullptr ? NiDynamicCast<phxRigidBody>(process.FindClone(wrapper)) : nullptr;
  // A body whose wrapper has no clone in this process, or whose clone has no kit body, keeps its
  // original entity, so a copied record can link to a body outside the cloned set.
  return clone != nullptr && clone->GetBody() != nullptr ? clone->GetBody() : entity;
}
}  // namespace

NiObject* phxGroupConstraint::CreateClone(NiCloningProcess& process) {
  // Past this line m_cinfo is not null, which the copying below relies on.
  if (GetConstraintInstance() != nullptr || m_cinfo == nullptr) return phxConstraint::CreateClone(process);
  phxCreationLockScope lock;
  auto* clone = new phxGroupConstraint();
  CopyMembers(clone, process);
  clone->m_entityBOriginalGroup = m_entityBOriginalGroup;
  const auto* info = static_cast<const phxConstraintCinfo*>(m_cinfo);
  phxConstraintCinfo* copy = clone->NewCinfo();
  // Without a new record the clone still carries the copied members and the original group, but no
  // links.
  if (copy == nullptr) return clone;
  copy->m_priority = info->m_priority;
  copy->m_entityA = phxGroupClonedEntity(info->m_entityA, process);
  copy->m_entityB = phxGroupClonedEntity(info->m_entityB, process);
  clone->m_cinfo = copy;
  return clone;
}
