/*
 * Ties rigid bodies and constraints to the bones of a skeleton and carries poses and world
 * membership across. The pose and world methods work on m_bodies, where a body's position is its
 * bone index, and on m_constraintInstances; m_rigidBodies and m_constraints are separate object
 * lists, filled by the first constructor or sized by Read. m_counted decides whether the
 * destructor gives references back.
 */
#include "Platform/Havok/hkaRagdollInstance.h"

#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "Platform/Havok/hkpConstraintInstance.h"
#include "Platform/Havok/hkpRigidBody.h"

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

// Constraints and skeleton are counted here but bodies are not, so the caller must keep the bodies
// alive while the ragdoll uses them.
hkaRagdollInstance::hkaRagdollInstance(const std::vector<hkpRigidBody*>& bodies,
                                       const std::vector<hkpConstraintInstance*>& constraints, hkaSkeleton* skeleton)
    : m_skeleton(skeleton), m_counted(true) {
  m_bodies = bodies;
  m_constraintInstances = constraints;
  for (hkpConstraintInstance* constraint : m_constraintInstances)
    if (constraint != nullptr) constraint->addReference();
  if (m_skeleton != nullptr) m_skeleton->addReference();
  // One body per bone: three bodies give the map 0, 1, 2.
  for (size_t i = 0; i < m_bodies.size(); ++i) m_boneToRigidBodyMap.push_back(int32_t(i));
}

int hkaRagdollInstance::getBoneIndexOfRigidBody(const hkpRigidBody* body) const {
  for (size_t i = 0; i < m_bodies.size(); ++i)
    if (m_bodies[i] == body) return int(i);
  return -1;
}

void hkaRagdollInstance::getPoseModelSpace(std::vector<hkQsTransform>& pose, const hkQsTransform& worldFromModel) const {
  // Inverted once for all bodies. With the model at x = 10 and no turn or scaling, a body at x =
  // 12 lands at x = 2.
  const hkQsTransform modelFromWorld = hkQsInverse(worldFromModel);
  pose.resize(m_bodies.size());
  for (size_t i = 0; i < m_bodies.size(); ++i) {
    const hkTransform t = m_bodies[i]->getTransform();
    hkQsTransform world;
    world.m_translation = t.m_translation;
    world.m_rotation = hkQuaternionFromRotation(t.m_rotation);
    pose[i] = hkQsMul(modelFromWorld, world);
  }
}

void hkaRagdollInstance::setPoseModelSpace(const std::vector<hkQsTransform>& pose, const hkQsTransform& worldFromModel) {
  // Stops at the shorter list, so bodies beyond the pose stay where they are.
  for (size_t i = 0; i < m_bodies.size() && i < pose.size(); ++i) {
    const hkQsTransform world = hkQsMul(worldFromModel, pose[i]);
    const float rotation[4] = {world.m_rotation.x, world.m_rotation.y, world.m_rotation.z, world.m_rotation.w};
    m_bodies[i]->setPositionAndRotation(world.m_translation, rotation);
  }
}

void hkaRagdollInstance::replaceRigidBody(int index, hkpRigidBody* body) {
  if (index < 0) return;
  // Index 4 with two bodies grows the list to five, leaving 2 and 3 null until they are set.
  if (size_t(index) >= m_bodies.size()) m_bodies.resize(size_t(index) + 1, nullptr);
  m_bodies[size_t(index)] = body;
  // New map entries point at their own index; entries already present are kept.
  if (m_boneToRigidBodyMap.size() < m_bodies.size())
    for (size_t i = m_boneToRigidBodyMap.size(); i < m_bodies.size(); ++i) m_boneToRigidBodyMap.push_back(int32_t(i));
}

void hkaRagdollInstance::replaceConstraint(int index, hkpConstraintInstance* constraint) {
  if (index < 0) return;
  if (size_t(index) >= m_constraintInstances.size()) m_constraintInstances.resize(size_t(index) + 1, nullptr);
  // Bound after the resize, which may move the storage and would leave an earlier reference
  // dangling.
  hkpConstraintInstance*& slot = m_constraintInstances[size_t(index)];
  if (slot == constraint) return;
  // Unlike bodies, constraints are counted: the new one gains a reference and the old one loses
  // one.
  if (constraint != nullptr) constraint->addReference();
  if (slot != nullptr) slot->removeReference();
  slot = constraint;
}

hkpWorld* hkaRagdollInstance::getWorld() const {
  const hkpRigidBody* root = getRigidBodyOfBone(0);
  return root != nullptr ? root->getWorld() : nullptr;
}

void hkaRagdollInstance::addToWorld(hkpWorld* world, bool updateFilter) {
  if (world == nullptr) return;
  world->markForWrite();
  for (hkpRigidBody* body : m_bodies) {
    if (body == nullptr) continue;
    if (body->getWorld() != nullptr && body->getWorld() != world) body->getWorld()->removeEntity(body);
    world->addEntity(body);
    if (updateFilter) world->updateCollisionFilterOnEntity(body);
  }
  // Constraints follow the bodies, so the ragdoll's bodies are in place when one is added. One
  // already in this world is skipped; one in another world is removed from there first.
  for (hkpConstraintInstance* constraint : m_constraintInstances) {
    if (constraint == nullptr || constraint->getOwner() == world) continue;
    if (constraint->getOwner() != nullptr) constraint->getOwner()->removeConstraint(constraint);
    world->addConstraint(constraint);
  }
  world->unmarkForWrite();
}

void hkaRagdollInstance::removeFromWorld() {
  // The reverse of adding: constraints leave first, so none of the ragdoll's own stays tied to a
  // body already taken out. Each leaves the world it is in, which need not be the same for all.
  for (hkpConstraintInstance* constraint : m_constraintInstances)
    if (constraint != nullptr && constraint->getOwner() != nullptr) constraint->getOwner()->removeConstraint(constraint);
  for (hkpRigidBody* body : m_bodies)
    if (body != nullptr && body->getWorld() != nullptr) body->getWorld()->removeEntity(body);
}

hkaRagdollInstance::~hkaRagdollInstance() {
  // Read links the skeleton without taking a reference, so an uncounted ragdoll has none to give
  // back.
  if (!m_counted) return;
  for (hkpConstraintInstance* constraint : m_constraintInstances)
    if (constraint != nullptr) constraint->removeReference();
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
  // The earlier map stays when Get gives null.
  if (const hkx::Value* map = reader.Get("boneToRigidBodyMap", hkx::kArray, hkx::kInt32)) {
    m_boneToRigidBodyMap.clear();
    for (const hkx::Value& value : map->m_elements) m_boneToRigidBodyMap.push_back(int32_t(value.m_int));
  }
}
