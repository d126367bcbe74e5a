/*
 * Moves a scene node and its rigid body together according to two gains. UpdateFromSceneNode and
 * UpdateSceneNode choose by the object's flags between a one-time keying, Blend and a plain node
 * update. Blend then picks one of three ways from the gains: the node drives the body, the body
 * drives the node, or a mix is written to the node and turned into velocities for the body. The
 * motion state remembers what Blend last set, so the motion type is touched only on a switch.
 * RefreshInWorld brings the body into the stored world after such a switch and around a Begin/End
 * pair.
 */
#include "QXHavok/phxBlendCollisionObject.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "Platform/Havok/hkRotationQuaternion.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxBlendCollisionObject::ms_RTTI("phxBlendCollisionObject", &phxCollisionObject::ms_RTTI);
std::atomic<int32_t> phxBlendCollisionObject::s_liveCount{0};

namespace {

struct Quat {
  float x, y, z, w;
};

Quat FromRotation(const hkRotation& r) {
  const hkQuaternion q = hkQuaternionFromRotation(r);
  return {q.x, q.y, q.z, q.w};
}

// Expects a unit quaternion, since the formulas do not divide by its length; Slerp's result meets
// this.
hkRotation ToRotation(const Quat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  hkRotation r;
  r.m_col0 = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), 0.0f};
  r.m_col1 = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), 0.0f};
  r.m_col2 = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), 0.0f};
  return r;
}

Quat Normalised(Quat q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A zero quaternion has no direction to keep, so it becomes the identity instead of dividing by
  // zero.
  if (length == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

// Spherical interpolation from a to b by t, along the shorter arc.
Quat Slerp(const Quat& a, Quat b, float t) {
  float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation. Flipping b when the dot product is negative makes the turn
  // take the short way round.
  if (cosine < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    cosine = -cosine;
  }
  float wa = 1.0f - t, wb = t;
  // Above 0.9995 (an angle under about 0.032 radians) the sine is close to zero and the division
  // loses precision. The linear weights 1-t and t are kept there, and the final normalising
  // restores unit length.
  if (cosine < 0.9995f) {
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    wa = std::sin((1.0f - t) * angle) / sine;
    wb = std::sin(t * angle) / sine;
  }
  return Normalised({wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w});
}

// The angular velocity turning from to to in one step of 1/inverseStep seconds.
hkVector4 AngularStep(const Quat& from, const Quat& to, float inverseStep) {
  // delta = to * conjugate(from)
  const Quat c = {-from.x, -from.y, -from.z, from.w};
  Quat d = {to.w * c.x + to.x * c.w + to.y * c.z - to.z * c.y, to.w * c.y - to.x * c.z + to.y * c.w + to.z * c.x,
            to.w * c.z + to.x * c.y - to.y * c.x + to.z * c.w, to.w * c.w - to.x * c.x - to.y * c.y - to.z * c.z};
  // With w not negative, the angle computed below is at most half a turn, so the body takes the
  // shorter way.
  if (d.w < 0.0f) d = {-d.x, -d.y, -d.z, -d.w};
  const float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // Almost no turn leaves no usable axis, and the division by sine below would fail at zero.
  if (sine < 1e-7f) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float angle = 2.0f * std::atan2(sine, d.w);
  // Dividing by sine makes the axis unit length. Example: a quarter turn about z gives d.z = d.w =
  // 0.7071 and angle 1.5708; with inverseStep 62.5 the result is about 98.2 radians per second
  // about z.
  const float k = angle / sine * inverseStep;
  return {d.x * k, d.y * k, d.z * k, 0.0f};
}

// The gains a link gives: entries 0-29 key the body to its node, 30 and 31 leave it to the simulation.
constexpr float kLinkGains[32][2] = {
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1},
    {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {0, 0},
};

}  // namespace

phxBlendCollisionObject::phxBlendCollisionObject() {
  SetFlags(uint16_t(GetFlags() & ~kBlendPosFlag));
  ++s_liveCount;
}

phxBlendCollisionObject::phxBlendCollisionObject(NiAVObject* owner) : phxBlendCollisionObject() {
  if (owner != nullptr) owner->SetCollisionObject(this);
}

phxBlendCollisionObject::~phxBlendCollisionObject() { --s_liveCount; }

NiObject* phxBlendCollisionObject::CreateObject() { return new phxBlendCollisionObject(); }

void phxBlendCollisionObject::GainsForFilterInfo(uint32_t filterInfo, float& heirGain, float& velocityGain) {
  // Five bits keep the index within 0-31, the table's size. Example: 0x1E00 gives 30 and gains 0,
  // 0; 0x0500 gives 5 and gains 1, 1.
  const uint32_t index = (filterInfo >> 8) & 0x1F;
  heirGain = kLinkGains[index][0];
  velocityGain = kLinkGains[index][1];
}

void phxBlendCollisionObject::LoadBinary(NiStream& stream) {
  phxCollisionObject::LoadBinary(stream);
  stream.Read(m_heirGain);
  stream.Read(m_velocityGain);
}

void phxBlendCollisionObject::LinkObject(NiStream& stream) {
  phxCollisionObject::LinkObject(stream);
  SetFlags(uint16_t(GetFlags() | kSceneUpdateFlag | kSetLocalFlag));
  phxRigidBody* body = GetRigidBody();
  // The gains read by LoadBinary are replaced here by those of the body's link, which is known
  // only after linking. Without a body, filter info 0 selects entry 0, so both gains become 1.
  GainsForFilterInfo(body != nullptr ? body->GetBody()->getCollisionFilterInfo() : 0, m_heirGain, m_velocityGain);
}

void phxBlendCollisionObject::SaveBinary(NiStream& stream) {
  phxCollisionObject::SaveBinary(stream);
  stream.Write(m_heirGain);
  stream.Write(m_velocityGain);
}

bool phxBlendCollisionObject::IsEqual(NiObject* other) {
  if (!phxCollisionObject::IsEqual(other)) return false;
  auto* blend = static_cast<phxBlendCollisionObject*>(other);
  return blend->m_heirGain == m_heirGain && blend->m_velocityGain == m_velocityGain;
}

void phxBlendCollisionObject::CopyBlendMembers(phxBlendCollisionObject* clone, NiCloningProcess&) {
  clone->m_heirGain = m_heirGain;
  clone->m_velocityGain = m_velocityGain;
  // Only the pointer is copied: the clone refers to the same world but is not added to it here.
  clone->m_storedWorld = m_storedWorld;
}

NiObject* phxBlendCollisionObject::CreateClone(NiCloningProcess& process) {
  auto* clone = new phxBlendCollisionObject();
  FillClone(clone, process);
  return clone;
}

// The motion state is not copied. A new clone starts at kStateNone, so its first Blend counts as a
// switch and sets the motion type anew.
void phxBlendCollisionObject::FillClone(phxBlendCollisionObject* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->SetFlags(GetFlags());
  if (phxRigidBody* body = GetPhysicsObject()) {
    // A body already cloned in this process is reused, so the clone's links agree with those of
    // other objects that refer to it.
    NiObject* copy = process.FindClone(body);
    if (copy == nullptr) copy = body->CreateClone(process);
    clone->SetPhysicsObject(static_cast<phxRigidBody*>(copy));
  }
  CopyBlendMembers(clone, process);
}

void phxBlendCollisionObject::GetViewerStrings(NiViewerStringsArray* strings) {
  phxCollisionObject::GetViewerStrings(strings);
  if (strings == nullptr) return;
  // The longest float printed by %f takes 47 characters with its sign, so label and value fit.
  char line[96];
  strings->push_back(std::string(ms_RTTI.GetName()));
  std::snprintf(line, sizeof(line), "fHeirGain = %f", m_heirGain);
  strings->push_back(line);
  std::snprintf(line, sizeof(line), "fVelGain = %f", m_velocityGain);
  strings->push_back(line);
  strings->push_back(std::string("bBlendPos = ") + ((GetFlags() & kBlendPosFlag) != 0 ? "true" : "false"));
  strings->push_back(std::string("bAlwaysBlend = ") + ((GetFlags() & kAlwaysBlendFlag) != 0 ? "true" : "false"));
  // The cast keeps only the low 32 bits of the pointer, so on a 64-bit platform this is not the
  // full address.
  std::snprintf(line, sizeof(line), "Stored World = 0x%08X", unsigned(reinterpret_cast<uintptr_t>(m_storedWorld)));
  strings->push_back(line);
}

bool phxBlendCollisionObject::IsBodyMarked() const {
  phxRigidBody* body = GetPhysicsObject();
  return body != nullptr && (body->GetObjectFlags() & phxRigidBody::kStaysOutOfWorlds) != 0;
}

void phxBlendCollisionObject::UpdateFromSceneNode(uint32_t updateFlags) {
  uint16_t flags = GetFlags();
  // The flag mirrors bit 0x2000 of this call: it is cleared again when the bit is absent.
  flags = (updateFlags & 0x2000) != 0 ? uint16_t(flags | kSceneUpdateFlag) : uint16_t(flags & ~kSceneUpdateFlag);
  SetFlags(flags);
  if ((flags & kSyncOnUpdateFlag) != 0 && !IsBodyMarked()) {
    // Pending one-time keying goes before blending. The flag is cleared even when UpdateKeyframed
    // found no body or node.
    if ((flags & kKeyedOnceFlag) != 0) {
      UpdateKeyframed();
      SetFlags(uint16_t(GetFlags() & ~kKeyedOnceFlag));
      return;
    }
    if ((flags & kActiveFlag) != 0) {
      // With no rigid body, a heir gain of 1 and a state other than dynamic, nothing is left to
      // blend, and the node is not updated either.
      if (GetRigidBody() != nullptr || m_heirGain < 1.0f || m_motionState == kStateDynamic) Blend();
      return;
    }
  }
  if (NiAVObject* node = GetSceneObject()) node->UpdateWorldData();
}

void phxBlendCollisionObject::UpdateFromScene(uint32_t /*updateFlags*/) {
  if (NiAVObject* node = GetSceneObject()) node->UpdateWorldData();
}

// Makes the same choice as UpdateFromSceneNode, but without testing the body's mark or the gains,
// so a caller that cares about the mark has to test it first, as SetMotion does.
void phxBlendCollisionObject::UpdateSceneNode() {
  const uint16_t flags = GetFlags();
  if ((flags & kSyncOnUpdateFlag) != 0 && (flags & kKeyedOnceFlag) != 0) {
    UpdateKeyframed();
    SetFlags(uint16_t(GetFlags() & ~kKeyedOnceFlag));
  } else if ((flags & kSyncOnUpdateFlag) != 0 && (flags & kActiveFlag) != 0) {
    Blend();
  } else if (NiAVObject* node = GetSceneObject()) {
    node->UpdateWorldData();
  }
}

hkTransform phxBlendCollisionObject::NodeToPhysics(const NiTransform& transform) const {
  if (m_conversionWorld != nullptr) return m_conversionWorld->ToPhysicsTransform(transform);
  hkTransform out;
  ConvertTransformToPhysics(out, transform);
  return out;
}

// A physics transform carries no scale, so the caller passes the node's own world scale to keep
// its size.
NiTransform phxBlendCollisionObject::PhysicsToNode(const hkTransform& transform, float scale) const {
  if (m_conversionWorld != nullptr) return m_conversionWorld->FromPhysicsTransform(transform, scale);
  NiTransform out;
  ConvertRotationFromPhysics(out.m_Rotate, transform.m_rotation);
  ConvertPhysicsToWorldUnits(out.m_Translate, transform.m_translation);
  out.m_fScale = scale;
  return out;
}

void phxBlendCollisionObject::PlaceNode(const NiTransform& world) {
  NiAVObject* node = GetSceneObject();
  if (node == nullptr) return;
  // The local transform is set along with the world one, because a later UpdateWorldData computes
  // the world transform from it and would otherwise undo the placement.
  node->SetLocalTransform(LocalForWorld(*node, world));
  node->SetWorldTransform(world);
}

void phxBlendCollisionObject::UpdateKeyframed() {
  phxRigidBody* body = GetRigidBody();
  NiAVObject* node = GetSceneObject();
  if (body == nullptr || node == nullptr) return;
  // The world transform has to be current before it is read, or the body would be placed where the
  // node was before.
  node->UpdateWorldData();
  const hkTransform target = NodeToPhysics(node->GetWorldTransform());
  body->GetBody()->setTransform(target);
  // The body was placed directly, so any velocity left from before would carry it away from the
  // node in the next step.
  body->GetBody()->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  body->GetBody()->setAngularVelocity({0.0f, 0.0f, 0.0f, 0.0f});
  SetLastTransform(target);
}

void phxBlendCollisionObject::CopyBodyToNode() {
  phxRigidBody* body = GetRigidBody();
  NiAVObject* node = GetSceneObject();
  if (body == nullptr || node == nullptr) return;
  const hkTransform now = body->GetMotionStateTransform();
  PlaceNode(PhysicsToNode(now, node->GetWorldScale()));
  SetLastTransform(now);
}

void phxBlendCollisionObject::SetBodyMotion(hkpMotionType type) {
  phxRigidBody* body = GetRigidBody();
  if (body == nullptr) return;
  const hkpMotionType current = body->GetMotionType();
  if (current == type) return;
  const bool dynamic = phxRigidBody::IsDynamicMotionType(int32_t(type));
  // A body that already has some dynamic type keeps it, and its flags stay as they are.
  if (dynamic && phxRigidBody::IsDynamicMotionType(int32_t(current))) return;
  body->SetMotionType(type);
  SetFlags(dynamic ? uint16_t(GetFlags() | kSetLocalFlag) : uint16_t(GetFlags() & ~kSetLocalFlag));
}

// Chooses the branch from the gains, handles a switch of motion state, then carries out the
// branch. The switch comes first so that the velocities set further down act on a body that
// already has its new motion type.
void phxBlendCollisionObject::Blend() {
  const float g = m_heirGain;
  phxRigidBody* body = GetRigidBody();
  NiAVObject* node = GetSceneObject();
  enum class Branch { Blend, Keyframed, Dynamic };
  int32_t wanted = kStateDynamic;
  Branch branch = Branch::Blend;
  // Exactly 1 selects keying. Exactly 0 hands over to the simulation only if the velocity gain is
  // 0 too or the position flag is set; every other case is mixed, for which the body must be
  // dynamic.
  if (g == 1.0f) {
    wanted = kStateKeyframed;
    branch = Branch::Keyframed;
  } else if (g == 0.0f && (m_velocityGain == 0.0f || (GetFlags() & kBlendPosFlag) != 0)) {
    branch = Branch::Dynamic;
  }
  bool changed = false;
  // The initial kStateNone equals neither wanted state, so the first call always enters here.
  if (wanted != m_motionState) {
    // On leaving the key-framed state the body is put on the node once more with zero velocity, so
    // the simulation starts from the animated pose. In other switches only the velocities are
    // cleared.
    if (m_motionState == kStateKeyframed) {
      UpdateKeyframed();
    } else if (body != nullptr) {
      body->GetBody()->setLinearVelocity({0.0f, 0.0f, 0.0f, 0.0f});
      body->GetBody()->setAngularVelocity({0.0f, 0.0f, 0.0f, 0.0f});
    }
    SetBodyMotion(wanted == kStateKeyframed ? hkpMotionType::MOTION_KEYFRAMED : hkpMotionType::MOTION_DYNAMIC);
    m_motionState = wanted;
    changed = true;
  }
  if (branch == Branch::Dynamic) {
    CopyBodyToNode();
  } else if (branch == Branch::Keyframed) {
    UpdateKeyframed();
  } else if (node != nullptr) {
    // Refreshes the node's animated pose, which is the target; PlaceNode overwrites it with the
    // blend below.
    node->UpdateWorldData();
    const hkTransform target = NodeToPhysics(node->GetWorldTransform());
    // Without a body the start equals the target, so the mix yields the node's own pose.
    const hkTransform now = body != nullptr ? body->GetMotionStateTransform() : target;
    const hkVector4& p = now.m_translation;
    const hkVector4& t = target.m_translation;
    // Weighted mean of body and node. Example: gain 0.25 with the body at x = 0 and the node at x
    // = 4 gives x = 1.
    const hkVector4 position = {(1.0f - g) * p.x + g * t.x, (1.0f - g) * p.y + g * t.y, (1.0f - g) * p.z + g * t.z, 0.0f};
    const Quat from = FromRotation(now.m_rotation);
    const Quat rotation = Slerp(from, FromRotation(target.m_rotation), g);
    const bool blendPos = (GetFlags() & kBlendPosFlag) != 0;
    hkTransform written;
    written.m_rotation = ToRotation(rotation);
    // Without the position flag the node keeps its animated position and takes only the blended
    // rotation.
    written.m_translation = blendPos ? position : t;
    PlaceNode(PhysicsToNode(written, node->GetWorldScale()));
    if (body != nullptr) {
      // The key-frame step: the velocities that reach the blend in one time step.
      const float inverseStep = s_timeStep != 0.0f ? 1.0f / s_timeStep : 1.0f;
      const float gain = blendPos ? 1.0f : m_velocityGain;
      // Distance per step becomes units per second. Example: a way of 1 unit at step 0.016 and
      // gain 1 gives 62.5, and at gain 0.5 gives 31.25. A zero time step uses the factor 1 instead
      // of dividing by zero.
      const float k = inverseStep * gain;
      body->GetBody()->setLinearVelocity({(position.x - p.x) * k, (position.y - p.y) * k, (position.z - p.z) * k, 0.0f});
      const hkVector4 spin = AngularStep(from, rotation, inverseStep);
      body->GetBody()->setAngularVelocity({spin.x * gain, spin.y * gain, spin.z * gain, 0.0f});
    }
  }
  // Only a switch of motion state can lead to a world change here, and not while the world has an
  // add or remove batch open.
  if (changed && m_storedWorld != nullptr && !m_storedWorld->IsAddBatchOpen() && !m_storedWorld->IsRemoveBatchOpen()) RefreshInWorld();
}

void phxBlendCollisionObject::SetMotion(hkpMotionType type, NiObject* object, bool activate) {
  phxRigidBody* body = object != nullptr && object->IsKindOf(&phxRigidBody::ms_RTTI) ? static_cast<phxRigidBody*>(object)
                                                                                      : GetRigidBody();
  if (body == nullptr || body->GetBody() == nullptr) return;
  if (activate) body->GetBody()->activate();
  // The result of the change decides the gains: an accepted dynamic type gives 0, 0, while a
  // key-framed or fixed type, or a refused change, gives 1, 1 and so keys the body to the node.
  const bool refused = !body->SetMotionType(type);
  const bool dynamic = phxRigidBody::IsDynamicMotionType(int32_t(type));
  m_heirGain = m_velocityGain = dynamic && !refused ? 0.0f : 1.0f;
  // The update is skipped when Blend already runs in this state, when a one-time keying is still
  // pending, or when the body is marked to stay out of worlds.
  if (m_motionState != int32_t(type) && (GetFlags() & kKeyedOnceFlag) == 0 &&
      (body->GetObjectFlags() & phxRigidBody::kStaysOutOfWorlds) == 0)
    UpdateSceneNode();
}

void phxBlendCollisionObject::RefreshInWorld() {
  phxRigidBody* body = GetRigidBody();
  if (body == nullptr || m_storedWorld == nullptr) return;
  // The layer is in the low 7 bits. Example: filter info 0x1E20 gives layer 32, which passes the
  // test below.
  const uint32_t layer = body->GetBody()->getCollisionFilterInfo() & 0x7F;
  if (layer != 8 && layer != 32 && layer != 33) return;
  // The body moves into the stored world, out of any other world it is in.
  hkpWorld* current = body->GetBody()->getWorld();
  if (current == m_storedWorld->GetWorld()) return;
  if (current != nullptr) {
    // RemoveObject may release the world's reference to this object; the hold keeps it alive
    // through the removal and the check after it.
    NiPointer<phxBlendCollisionObject> hold(this);
    // The kit world's user data is taken as its wrapper. A world without one has the entity
    // removed directly.
    if (auto* other = reinterpret_cast<phxWorld*>(current->m_userData)) {
      other->RemoveObject(this);
    } else {
      current->removeEntity(body->GetBody());
    }
    // If the removal did not take the body out, adding it elsewhere would put it in two worlds, so
    // the move ends here.
    if (body->GetBody()->getWorld() != nullptr) return;
  }
  if (!m_storedWorld->ContainsObject(this)) m_storedWorld->AddObject(this);
}

void phxBlendCollisionObject::BeginBlendUpdate() {
  // Calls may nest: only the outermost Begin updates the node and refreshes the world, inner ones
  // just count.
  if (m_updateDepth++ == 0) {
    UpdateSceneNode();
    RefreshInWorld();
  }
}

void phxBlendCollisionObject::EndBlendUpdate() {
  // Only the End that brings the depth to zero refreshes. A surplus End refreshes too, and the
  // reset to 0 keeps the count from going negative and spoiling the next Begin.
  if (--m_updateDepth <= 0) {
    m_updateDepth = 0;
    RefreshInWorld();
  }
}
