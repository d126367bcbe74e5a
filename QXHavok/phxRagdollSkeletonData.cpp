/*
 * Keeps the skeletons and mappers that ragdoll controllers share, and a process-wide table that
 * finds them by name. The setters for the ragdoll skeleton and the mappers swap counted
 * references.
 */
#include "QXHavok/phxRagdollSkeletonData.h"

#include "Platform/Havok/hkaSkeletonMapper.h"
#include "QXCore/QXTScatterTable.h"

namespace {

// Made on first use and kept for the process (controllers may outlive any
// shutdown order); the table holds one reference per entry.
QXTScatterTable<NiFixedString, phxRagdollSkeletonDataPtr>& Registry() {
  static auto* table = new QXTScatterTable<NiFixedString, phxRagdollSkeletonDataPtr>();
  return *table;
}

}  // namespace

phxRagdollSkeletonData::~phxRagdollSkeletonData() {
  // The mappers hold references to both skeletons: they go first.
  hkAssignReference<hkaSkeletonMapper>(m_animationToRagdoll, nullptr);
  hkAssignReference<hkaSkeletonMapper>(m_ragdollToAnimation, nullptr);
  hkAssignReference<hkaSkeleton>(m_ragdollSkeleton, nullptr);
  if (m_animationSkeleton != nullptr) m_animationSkeleton->removeReference();
  m_animationSkeleton = nullptr;
}

void phxRagdollSkeletonData::SetRagdollSkeleton(hkaSkeleton* skeleton) {
  hkAssignReference<hkaSkeleton>(m_ragdollSkeleton, skeleton);
}

void phxRagdollSkeletonData::SetAnimationToRagdollMapper(hkaSkeletonMapper* mapper) {
  hkAssignReference<hkaSkeletonMapper>(m_animationToRagdoll, mapper);
}

void phxRagdollSkeletonData::SetRagdollToAnimationMapper(hkaSkeletonMapper* mapper) {
  hkAssignReference<hkaSkeletonMapper>(m_ragdollToAnimation, mapper);
}

void phxRagdollSkeletonData::SetAnimationSkeleton(hkaSkeleton* skeleton) {
  if (skeleton == m_animationSkeleton) return;
  delete m_animationSkeleton;
  m_animationSkeleton = skeleton;
}

// The result starts null, which is the answer for an unknown name. A found entry comes back in a
// counted pointer, so it outlives an Unregister that happens while the caller holds it.
NiPointer<phxRagdollSkeletonData> phxRagdollSkeletonData::Find(const NiFixedString& name) {
  phxRagdollSkeletonDataPtr found;
  Registry().GetAt(name, found);
  return found;
}

// Wrapping the raw pointer gives the table a reference of its own, apart from the caller's.
void phxRagdollSkeletonData::Register(const NiFixedString& name, phxRagdollSkeletonData* data) {
  Registry().Insert(name, phxRagdollSkeletonDataPtr(data));
}

// Drops the table's reference; the data lives on while a controller still holds one.
void phxRagdollSkeletonData::Unregister(const NiFixedString& name) { Registry().Remove(name); }

uint32_t phxRagdollSkeletonData::GetRegisteredCount() { return Registry().GetCount(); }
