#include "Platform/Havok/hkaRagdollInstance.h"

hkaRagdollInstance::hkaRagdollInstance(const std::vector<hkReferencedObject*>& rigidBodies,
                                       const std::vector<hkReferencedObject*>& constraints, hkaSkeleton* skeleton,
                                       const std::vector<int32_t>& boneToRigidBodyMap)
    : m_rigidBodies(rigidBodies),
      m_constraints(constraints),
      m_skeleton(skeleton),
      m_boneToRigidBodyMap(boneToRigidBodyMap),
      m_counted(true) {
  for (hkReferencedObject* body : m_rigidBodies)
    if (body != nullptr) body->addReference();
  for (hkReferencedObject* constraint : m_constraints)
    if (constraint != nullptr) constraint->addReference();
  if (m_skeleton != nullptr) m_skeleton->addReference();
}

hkaRagdollInstance::~hkaRagdollInstance() {
  if (!m_counted) return;
  for (hkReferencedObject* body : m_rigidBodies)
    if (body != nullptr) body->removeReference();
  for (hkReferencedObject* constraint : m_constraints)
    if (constraint != nullptr) constraint->removeReference();
  if (m_skeleton != nullptr) m_skeleton->removeReference();
}

void hkaRagdollInstance::Read(hkxMemberReader& reader) {
  // Bodies and constraints of classes the program does not build stay null.
  if (const hkx::Value* bodies = reader.Get("rigidBodies", hkx::kArray, hkx::kPointer))
    m_rigidBodies.assign(bodies->m_elements.size(), nullptr);
  if (const hkx::Value* constraints = reader.Get("constraints", hkx::kArray, hkx::kPointer))
    m_constraints.assign(constraints->m_elements.size(), nullptr);
  m_skeleton = reader.Link<hkaSkeleton>("skeleton");
  if (const hkx::Value* map = reader.Get("boneToRigidBodyMap", hkx::kArray, hkx::kInt32)) {
    m_boneToRigidBodyMap.clear();
    for (const hkx::Value& value : map->m_elements) m_boneToRigidBodyMap.push_back(int32_t(value.m_int));
  }
}
