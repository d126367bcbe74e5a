#include "QXHavok/phxLiquidAction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/hkLiquidAction.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxLiquidActionGroups.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxLiquidAction::ms_RTTI("phxLiquidAction", &phxUnaryAction::ms_RTTI);

phxLiquidAction::~phxLiquidAction() {
  if (m_ownerNode != nullptr) phxLiquidActionGroups::Remove(m_ownerNode, this);
}

hkLiquidAction* phxLiquidAction::GetLiquidAction() const { return static_cast<hkLiquidAction*>(GetAction()); }

void phxLiquidAction::CreateHavokObject(void* cinfo) {
  if (auto* info = static_cast<phxLiquidActionCinfo*>(cinfo)) {
    m_push = info->m_push;
    m_reserved = info->m_reserved;
    m_radius = info->m_radius;
    m_neighbourStrength = info->m_neighbourStrength;
    auto* action = new hkLiquidAction(info->m_entityA, 0);
    SetReferencedObject(action);
    action->removeReference();
    if (NiAVObject* node = FindOwnerNode()) SetNode(node);
  }
  PostCreate(cinfo);
}

void phxLiquidAction::FillCinfo(phxActionCinfo& base) const {
  FillUnaryCinfo(base);
  auto& info = static_cast<phxLiquidActionCinfo&>(base);
  info.m_push = m_push;
  info.m_reserved = m_reserved;
  info.m_radius = m_radius;
  info.m_neighbourStrength = m_neighbourStrength;
}

void phxLiquidAction::ReadFields(NiStream& stream, phxActionCinfo& base, bool swapped) {
  auto& info = static_cast<phxLiquidActionCinfo&>(base);
  float values[4] = {};
  phxActionReadFloats(stream, values, 4, swapped);
  info.m_push = values[0], info.m_reserved = values[1], info.m_radius = values[2], info.m_neighbourStrength = values[3];
}

void phxLiquidAction::WriteFields(NiStream& stream, const phxActionCinfo& base, bool swapped) const {
  const auto& info = static_cast<const phxLiquidActionCinfo&>(base);
  const float values[4] = {info.m_push, info.m_reserved, info.m_radius, info.m_neighbourStrength};
  phxActionWriteFloats(stream, values, 4, swapped);
}

void phxLiquidAction::SetNode(NiAVObject* node) {
  if (node == nullptr || node == m_ownerNode) return;
  if (m_ownerNode != nullptr) phxLiquidActionGroups::Remove(m_ownerNode, this);
  m_ownerNode = node;
  phxLiquidActionGroups::Add(node, this);
}

NiAVObject* phxLiquidAction::FindOwnerNode() const {
  phxRigidBody* body = WrapperOf(GetEntity());
  phxCollisionObject* owner = body != nullptr ? body->GetCollisionOwner() : nullptr;
  NiAVObject* scene = owner != nullptr ? owner->GetSceneObject() : nullptr;
  return scene != nullptr ? scene->GetParent() : nullptr;
}

namespace {

// A body wrapper's position in scene units (from its world's origin).
NiPoint3 phxLiquidPosition(const phxRigidBody& body) {
  NiPoint3 position;
  ConvertPhysicsToWorldUnits(position, body.GetPosition());
  return position;
}

}  // namespace

void phxLiquidAction::FindWallContact(const hkpEntity* body, hkVector4& velocity) {
  hkpWorld* world = body->getWorld();
  if (world == nullptr) return;
  std::vector<hkpWorld::EntityContact> contacts;
  world->getContacts(body, contacts);
  for (const hkpWorld::EntityContact& contact : contacts) {
    const auto* other = dynamic_cast<const hkpRigidBody*>(contact.m_other);
    if (other == nullptr || contact.m_numPoints < 1) continue;
    const uint32_t layer = other->getCollisionFilterInfo() & 0x7F;
    if (layer != 1 && layer != 13) continue;
    if (!(contact.m_normal.z < kWallNormalLimit)) continue;
    ConvertPhysicsToWorldUnits(m_wallContactPoint, contact.m_position);
    m_wallNormal = NiPoint3(contact.m_normal.x, contact.m_normal.y, contact.m_normal.z);
    velocity = {0.0f, 0.0f, 0.0f, 0.0f};
    return;
  }
}

void phxLiquidAction::StepAction(float seconds) {
  // 1. The body and its wrapper.
  hkLiquidAction* action = GetLiquidAction();
  hkpRigidBody* body = action != nullptr ? action->getRigidBody() : nullptr;
  phxRigidBody* wrapper = WrapperOf(body);
  if (body == nullptr || wrapper == nullptr) return;
  // 2.
  if (m_ownerNode == nullptr) SetNode(FindOwnerNode());
  // 3.
  const NiPoint3 position = phxLiquidPosition(*wrapper);
  hkVector4 velocity = body->getLinearVelocity();
  // 4. The wall search, until a wall is found.
  const NiPoint3 zero(0.0f, 0.0f, 0.0f);
  if (m_wallContactPoint == zero) FindWallContact(body, velocity);
  const bool wall = !(m_wallContactPoint == zero);
  NiPoint3 force(0.0f, 0.0f, 0.0f);
  // 5. Drawn to the wall along its normal.
  if (wall) {
    const NiPoint3 toWall = m_wallContactPoint - position;
    if (toWall.Length() > 0.0f) force = force + m_wallNormal * m_wallNormal.Dot(toWall);
  }
  const float rate = wall ? kDampingWithWall : kDampingWithoutWall;
  // 6.-8. Damped, with gravity nearly cancelled on a wall.
  const float keep = std::exp(-rate * seconds);
  velocity = {velocity.x * keep, velocity.y * keep, velocity.z * keep, velocity.w * keep};
  if (wall) velocity.z += seconds * kGravity * kBuoyancy;
  wrapper->SetVelocity(velocity);
  // 9. The flock of the node's liquid actions: only members within two
  // radii count, so a grid of that side finds them; they are still summed
  // in group order, as a walk over the whole group would.
  const double stamp = body->getWorld() != nullptr ? body->getWorld()->getCurrentTime() : -1.0;
  if (const auto* snapshot = phxLiquidActionGroups::GetSnapshot(m_ownerNode, stamp, 2.0f * m_radius)) {
    // Kept between calls (the worlds step on one thread): no allocation a body and step.
    static thread_local std::vector<uint32_t> near;
    near.clear();
    if (m_radius > 0.0f) {
      snapshot->CollectNear(position, near);
    } else {
      for (uint32_t i = 0; i < snapshot->m_positions.size(); ++i) near.push_back(i);
    }
    for (uint32_t index : near) {
      if (!snapshot->m_valid[index]) continue;
      const NiPoint3 apart = position - snapshot->m_positions[index];
      const float distance = apart.Length();
      if (!(distance > 0.0f && distance < 2.0f * m_radius)) continue;
      const float weight =
          std::clamp((m_radius - distance) / (m_radius * kNeighbourFalloff), kLeastWeight, kGreatestWeight);
      NiPoint3 term = apart * (m_neighbourStrength * weight);
      if (wall) term = term - m_wallNormal * term.Dot(m_wallNormal);
      force = force + term;
    }
  }
  // 10. The fading push along the node's -Z.
  if (m_ownerNode != nullptr) {
    force = force + m_ownerNode->GetWorldRotate() * NiPoint3(0.0f, 0.0f, -m_push);
    m_push *= kPushDecay;
  }
  // 11.-12.
  const NiPoint3 kit = force * PhysicsGlue::kMetresPerGameUnit;
  action->m_force = {kit.x, kit.y, kit.z, 0.0f};
  if (!(force == zero)) wrapper->SetActive(true);
}
