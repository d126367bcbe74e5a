#pragma once
// QXRagdollContactListenerModifier: raises its event when chosen bodies of
// the character's ragdoll touch something outside the ragdoll (a fall onto
// the floor, a limb striking a wall). While active it listens to the
// contact points of the chosen bones' rigid bodies; a penetrating contact
// with a body outside the set sets a flag during the physics step and the
// next update raises the event. The game's provider
// (QXIRagdollContactListenerModifierSingleton) may add and remove the
// listeners; without one the modifier does it itself.

#include <atomic>
#include <vector>

#include "Platform/Havok/hkbBoneIndexArray.h"
#include "Platform/Havok/hkbEventProperty.h"
#include "Platform/Havok/hkbModifier.h"
#include "Platform/Havok/hkpWorld.h"

class hkpRigidBody;

class QXRagdollContactListenerModifier : public hkbModifier, public hkpContactListener {
 public:
  QXRagdollContactListenerModifier() { m_userData |= 2; }
  ~QXRagdollContactListenerModifier() override;
  void Read(hkxMemberReader& reader) override;
  void Activate(hkbContext& context) override;
  void Update(hkbContext& context, float timestep) override;
  void Deactivate(hkbContext& context) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;

  // Listens to the bodies of the watched bones (removing earlier listeners
  // first); public so that a provider can call them.
  void AddListeners(hkbContext& context);
  void RemoveListeners();

  // The physics step's contact points (the step's thread).
  void contactPointCallback(const hkpContactPointEvent& event) override;
  void contactBegunCallback(const hkpContactPointEvent& /*event*/) override {}
  void contactEndedCallback(const hkpContactPointEvent& /*event*/) override {}

  void SetBones(hkbBoneIndexArray* bones) { hkAssignReference(m_bones, bones); }
  hkbBoneIndexArray* GetBones() const { return m_bones; }
  const std::vector<hkpRigidBody*>& GetRagdollRigidBodies() const { return m_ragdollRigidBodies; }

  hkbEventProperty m_contactEvent;
  // Set by the physics step, read and cleared by the update.
  std::atomic<bool> m_throwEvent{false};

 private:
  bool IsWatched(const hkpEntity* entity) const;

  hkbBoneIndexArray* m_bones = nullptr;  // counted
  // The bodies listened to, each with a reference held.
  std::vector<hkpRigidBody*> m_ragdollRigidBodies;
};
