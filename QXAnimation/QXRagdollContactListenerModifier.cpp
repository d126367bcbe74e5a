/*
 * Turns contacts of chosen ragdoll bones into one behaviour event. Activate registers this object
 * as a listener on the bones' bodies, through the game's provider or directly, and Deactivate
 * undoes that. During the physics step contactPointCallback only sets an atomic flag, and the next
 * Update trades the flag for the event. The list of bodies serves both to unregister and to tell
 * inside from outside, so it must match the registrations.
 */
#include "QXAnimation/QXRagdollContactListenerModifier.h"

#include <algorithm>

#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbVariableBindingSet.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXAnimation/QXIRagdollContactListenerModifierSingleton.h"
#include "QXAnimation/QXModifierRules.h"

QXRagdollContactListenerModifier::~QXRagdollContactListenerModifier() {
  // Deactivation removes the listener; this covers a graph dropped while active.
  RemoveListeners();
  hkAssignReference<hkbBoneIndexArray>(m_bones, nullptr);
}

void QXRagdollContactListenerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  m_contactEvent.Read(reader, "contactEvent");
  SetBones(reader.Link<hkbBoneIndexArray>("bones"));
  m_throwEvent = false;
  m_ragdollRigidBodies.clear();
  m_userData |= 2;
}

void QXRagdollContactListenerModifier::Activate(hkbContext& context) {
  if (QXIRagdollContactListenerModifierSingleton* provider = QXIRagdollContactListenerModifierSingleton::Get())
    provider->UpdateListeners(context, *this, true);
  else
    AddListeners(context);
}

void QXRagdollContactListenerModifier::Deactivate(hkbContext& context) {
  if (QXIRagdollContactListenerModifierSingleton* provider = QXIRagdollContactListenerModifierSingleton::Get())
    provider->UpdateListeners(context, *this, false);
  else
    RemoveListeners();
}

void QXRagdollContactListenerModifier::Update(hkbContext& context, float /*timestep*/) {
  // exchange reads and clears in one step, so a contact arriving between the two cannot be lost.
  // Several contacts before an update still give one event.
  if (m_throwEvent.exchange(false)) QXModifierRules::RaiseEvent(context, m_contactEvent, this);
}

void QXRagdollContactListenerModifier::AddListeners(hkbContext& context) {
  // Starting from an empty list keeps a second call from registering a body twice; the early
  // returns below then leave nothing listened to.
  RemoveListeners();
  hkbRagdollDriver* driver = context.m_character != nullptr ? context.m_character->GetRagdollDriver() : nullptr;
  hkaRagdollInstance* ragdoll = driver != nullptr ? driver->GetRagdoll() : nullptr;
  if (m_bones == nullptr || ragdoll == nullptr) return;
  // The context's world, else the one the ragdoll's bodies are in (the
  // editor's graphs run without a world in their context).
  const hkpWorld* world = context.m_world;
  for (size_t i = 0; world == nullptr && i < ragdoll->m_bodies.size(); ++i)
    if (ragdoll->m_bodies[i] != nullptr) world = ragdoll->m_bodies[i]->getWorld();
  if (world == nullptr) return;
  m_ragdollRigidBodies.reserve(m_bones->m_boneIndices.size());
  for (int16_t bone : m_bones->m_boneIndices) {
    // The bone's body through the ragdoll's map when it has one.
    int body = bone;
    // Without a map the bone index is the body index. With the map {0, -1, 1}, bone 2 gives body
    // 1, while bone 1 and the out-of-range bone 5 give -1 and are skipped.
    if (!ragdoll->m_boneToRigidBodyMap.empty())
      body = bone >= 0 && size_t(bone) < ragdoll->m_boneToRigidBodyMap.size() ? ragdoll->m_boneToRigidBodyMap[size_t(bone)] : -1;
    hkpRigidBody* rigidBody = body >= 0 ? ragdoll->getRigidBodyOfBone(body) : nullptr;
    if (rigidBody == nullptr) continue;
    if (rigidBody->getMotionType() == hkpMotionType::MOTION_KEYFRAMED) {
      // Keyframed bodies report their contacts only at this quality.
      rigidBody->setQualityType(hkpCollidableQualityType::HK_COLLIDABLE_QUALITY_KEYFRAMED_REPORTING);
      if (hkpWorld* world = rigidBody->getWorld()) world->updateCollisionFilterOnEntity(rigidBody);
    }
    rigidBody->addContactListener(this);
    m_ragdollRigidBodies.push_back(rigidBody);
  }
}

void QXRagdollContactListenerModifier::RemoveListeners() {
  for (hkpRigidBody* body : m_ragdollRigidBodies) body->removeContactListener(this);
  m_ragdollRigidBodies.clear();
}

bool QXRagdollContactListenerModifier::IsWatched(const hkpEntity* entity) const {
  return std::find(m_ragdollRigidBodies.rbegin(), m_ragdollRigidBodies.rend(), entity) != m_ragdollRigidBodies.rend();
}

void QXRagdollContactListenerModifier::contactPointCallback(const hkpContactPointEvent& event) {
  // Only penetrating contacts, and none of the ragdoll with itself.
  if (event.m_distance >= 0.0f) return;
  // Ignored only when both bodies are in the list. With just a hand watched, hand against floor
  // counts, and so does hand against an unwatched forearm.
  if (!IsWatched(event.m_entityA) || !IsWatched(event.m_entityB)) m_throwEvent = true;
}

bool QXRagdollContactListenerModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_contactEvent.m_id == -1) {
    error = "No Event specified for contact.";
    return false;
  }
  // Bound indices can change per character, so their present values are not judged; a missing or
  // empty list passes too.
  if (m_bones == nullptr || m_bones->m_hasVariableBindings || m_bones->m_boneIndices.empty()) return true;
  const std::vector<int16_t>& bones = m_bones->m_boneIndices;
  for (size_t i = 0; i < bones.size(); ++i) {
    if (bones[i] == -1) {
      error = "Unspecified bone index.";
      return false;
    }
    // Searches only the entries before i, so the later of two equal indices is caught: {4, 7, 4}
    // fails at i = 2.
    if (std::find(bones.begin(), bones.begin() + long(i), bones[i]) != bones.begin() + long(i)) {
      error = "Duplicate bone index.";
      return false;
    }
  }
  return true;
}

hkbNode* QXRagdollContactListenerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXRagdollContactListenerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 2;
  copy->m_contactEvent = m_contactEvent;
  // An atomic cannot be copied, so its value is loaded. The bodies are not copied: the new node
  // registers its own when activated.
  copy->m_throwEvent = m_throwEvent.load();
  if (m_bones != nullptr && m_bones->m_hasVariableBindings) {
    // Bound bone indices change per character: the copy owns its own list.
    auto* own = new hkbBoneIndexArray();
    own->m_boneIndices = m_bones->m_boneIndices;
    own->m_hasVariableBindings = true;
    copy->SetBones(own);
    // SetBones holds its own reference, so the creator's is dropped and the copy remains the sole
    // owner.
    own->removeReference();
  } else {
    copy->SetBones(m_bones);
  }
  return copy;
}
