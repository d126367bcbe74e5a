#include "QXHavok/phxLiquidAction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // Kept between calls (the worlds step on one thread): no allocation a body and step.
  static thread_local std::vector<hkpWorld::EntityContact> contacts;
  contacts.clear();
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
    const std::vector<NiPoint3>& places = snapshot->m_positions;
    const float reach = 2.0f * m_radius, falloff = m_radius * kNeighbourFalloff;
    // A member at distance d (when it counts) adds its term, in group order.
    const auto add = [&](uint32_t index, float distance, float gain) {
      if (!snapshot->m_valid[index] || !(distance > 0.0f && distance < reach)) return;
      NiPoint3 term = (position - places[index]) * gain;
      if (wall) term = term - m_wallNormal * term.Dot(m_wallNormal);
      force = force + term;
    };
    size_t k = 0;
#if defined(__SSE2__)
    // The distances and gains (the square root and division) four members at
    // a time: the same correctly rounded steps in the same order as one at a
    // time, so the same bits.
    const __m128 px = _mm_set1_ps(position.x), py = _mm_set1_ps(position.y), pz = _mm_set1_ps(position.z);
    const __m128 radius = _mm_set1_ps(m_radius), spread = _mm_set1_ps(falloff);
    const __m128 least = _mm_set1_ps(kLeastWeight), greatest = _mm_set1_ps(kGreatestWeight);
    const __m128 strength = _mm_set1_ps(m_neighbourStrength);
    alignas(16) float distances[4], gains[4];
    for (; k + 4 <= near.size(); k += 4) {
      const NiPoint3 &a = places[near[k]], &b = places[near[k + 1]], &c = places[near[k + 2]], &d = places[near[k + 3]];
      const __m128 ax = _mm_sub_ps(px, _mm_set_ps(d.x, c.x, b.x, a.x));
      const __m128 ay = _mm_sub_ps(py, _mm_set_ps(d.y, c.y, b.y, a.y));
      const __m128 az = _mm_sub_ps(pz, _mm_set_ps(d.z, c.z, b.z, a.z));
      const __m128 distance =
          _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, ax), _mm_mul_ps(ay, ay)), _mm_mul_ps(az, az)));
      // std::clamp's answer for every number (a NaN distance is not counted).
      const __m128 weight =
          _mm_min_ps(_mm_max_ps(_mm_div_ps(_mm_sub_ps(radius, distance), spread), least), greatest);
      _mm_store_ps(distances, distance);
      _mm_store_ps(gains, _mm_mul_ps(strength, weight));
      for (int lane = 0; lane < 4; ++lane) add(near[k + size_t(lane)], distances[lane], gains[lane]);
    }
#endif
    for (; k < near.size(); ++k) {
      const float distance = (position - places[near[k]]).Length();
      add(near[k], distance,
          m_neighbourStrength * std::clamp((m_radius - distance) / falloff, kLeastWeight, kGreatestWeight));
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
