/*
 * Keeps a kit body at a fixed offset, m_localTranslation and m_localRotation, from the frame
 * callers use. The setters compose a given owner frame with that offset before they place the kit
 * body, and the getters undo it from the kit body's current transform, so no owner frame is stored
 * here. PostCreate moves the offset out of the creation record into the two fields; saving and
 * cloning write it back into the record before they call the base. ConvertFrom and SetOwnerFrame
 * instead derive the offset from where a kit body already stands.
 */
#include "QXHavok/phxRigidBodyT.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"

const NiRTTI phxRigidBodyT::ms_RTTI("phxRigidBodyT", &phxRigidBody::ms_RTTI);
std::atomic<uint32_t> phxRigidBodyT::ms_liveCount{0};

// Clones and converted bodies are counted too, as both are made through this constructor.
phxRigidBodyT::phxRigidBodyT() { ++ms_liveCount; }

phxRigidBodyT::~phxRigidBodyT() { --ms_liveCount; }

// The product turns by b first and then by a, so the order matters: owner rotation times local
// rotation gives the kit body's rotation.
hkQuaternion phxRigidBodyT::Multiply(const hkQuaternion& a, const hkQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Forms q v q*, a pure rotation for a unit q; a quaternion of length 2 would also stretch v by 4.
// The w of v is ignored and comes back as 0.
hkVector4 phxRigidBodyT::Rotate(const hkQuaternion& q, const hkVector4& v) {
  const hkQuaternion p = Multiply(Multiply(q, {v.x, v.y, v.z, 0.0f}), Conjugate(q));
  return {p.x, p.y, p.z, 0.0f};
}

namespace {
hkQuaternion phxNormalized(const hkQuaternion& q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // The negated test also catches a NaN length, which a plain <= 0 test would let through to the
  // divisions.
  if (!(length > 0.0f)) return hkQuaternion();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}
hkQuaternion phxBodyRotation(const hkpRigidBody& body) {
  float q[4];
  body.getRotation(q);
  return {q[0], q[1], q[2], q[3]};
}
}  // namespace

void phxRigidBodyT::LoadBinary(NiStream& stream) {
  phxRigidBody::LoadBinary(stream);
  auto* record = static_cast<phxRigidBodyCinfo*>(m_cinfo);
  // Has to happen before PostCreate copies the record. The rotation has no unit and is left alone;
  // a stored 20 becomes 2 at version 46 and stays 20 at version 47.
  if (record != nullptr && stream.GetEngineVersion() < 47)
    for (float& value : record->m_position) value *= 0.1f;
}

void phxRigidBodyT::SaveBinary(NiStream& stream) {
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(GetCinfo(created));
  // PostCreate cleared the offset from the record it was given, so the fields are written back
  // before the base saves; otherwise the block would hold whatever GetCinfo supplied.
  if (record != nullptr) {
    record->m_position[0] = m_localTranslation.x, record->m_position[1] = m_localTranslation.y;
    record->m_position[2] = m_localTranslation.z, record->m_position[3] = m_localTranslation.w;
    record->m_rotation[0] = m_localRotation.x, record->m_rotation[1] = m_localRotation.y;
    record->m_rotation[2] = m_localRotation.z, record->m_rotation[3] = m_localRotation.w;
  }
  phxRigidBody::SaveBinary(stream);
  FreeCinfo(true);
}

void phxRigidBodyT::PostCreate(void* cinfo) {
  auto* record = static_cast<phxRigidBodyCinfo*>(cinfo);
  if (record != nullptr) {
    m_localTranslation = {record->m_position[0], record->m_position[1], record->m_position[2], record->m_position[3]};
    m_localRotation = {record->m_rotation[0], record->m_rotation[1], record->m_rotation[2], record->m_rotation[3]};
    // With the offset taken, the record is reset to the origin and the identity, so the base below
    // is handed no placement. The kit body is set from the same cleared rotation, which is why the
    // reset comes first.
    for (float& value : record->m_position) value = 0.0f;
    record->m_rotation[0] = record->m_rotation[1] = record->m_rotation[2] = 0.0f;
    record->m_rotation[3] = 1.0f;
    if (m_body != nullptr) m_body->setPositionAndRotation(hkVector4{}, record->m_rotation);
  }
  phxRigidBody::PostCreate(cinfo);
}

NiObject* phxRigidBodyT::CreateClone(NiCloningProcess& process) {
  // Held until the function returns, so construction and copying both run under it.
  phxCreationLockScope lock;
  auto* clone = new phxRigidBodyT();
  CopyToClone(clone, process);
  return clone;
}

void phxRigidBodyT::CopyToClone(phxRigidBody* clone, NiCloningProcess& process) {
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(GetCinfo(created));
  if (record != nullptr) {
    // The clone takes the offset again as its kit body is made.
    const float scale = process.m_afScale[0];
    // Only the translation grows with the clone: at scale 1.5 an offset of 2 along x becomes 3,
    // while the rotation is copied as it is.
    const hkVector4& t = m_localTranslation;
    record->m_position[0] = t.x * scale, record->m_position[1] = t.y * scale;
    record->m_position[2] = t.z * scale, record->m_position[3] = t.w * scale;
    record->m_rotation[0] = m_localRotation.x, record->m_rotation[1] = m_localRotation.y;
    record->m_rotation[2] = m_localRotation.z, record->m_rotation[3] = m_localRotation.w;
  }
  phxRigidBody::CopyToClone(clone, process);
}

hkVector4 phxRigidBodyT::GetPosition() const {
  if (m_body == nullptr) return hkVector4{};
  const hkVector4 body = m_body->getPosition();
  // The offset is turned by the owner's rotation, not the kit body's. With a local translation of
  // (1, 0, 0) and an owner turned 90 degrees about z it is (0, 1, 0), so a kit body at (5, 1, 0)
  // puts the owner at (5, 0, 0).
  const hkVector4 offset = Rotate(GetRotation(), m_localTranslation);
  return {body.x - offset.x, body.y - offset.y, body.z - offset.z, 0.0f};
}

hkQuaternion phxRigidBodyT::GetRotation() const {
  if (m_body == nullptr) return hkQuaternion();
  // Solves body = owner x local for the owner. The conjugate is an inverse only for a unit
  // quaternion, and SetLocalOffset stores its rotation unnormalised, so its callers must pass a
  // unit one.
  return Multiply(phxBodyRotation(*m_body), Conjugate(m_localRotation));
}

void phxRigidBodyT::SetPosition(const hkVector4& position) {
  if (m_body == nullptr) return;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  // The owner keeps its present rotation here, so the offset is turned by that one, read under the
  // write lock.
  const hkVector4 offset = Rotate(GetRotation(), m_localTranslation);
  m_body->setPosition({position.x + offset.x, position.y + offset.y, position.z + offset.z, 0.0f});
}

void phxRigidBodyT::OwnerToBodyFrame(hkVector4& position, hkQuaternion& rotation) const {
  // The offset needs the owner's rotation, so it is worked out before the last line overwrites
  // rotation with the kit body's. phxRigidBody::MoveToTransform relies on this override to aim at
  // the kit body's own place.
  const hkVector4 offset = Rotate(rotation, m_localTranslation);
  position = {position.x + offset.x, position.y + offset.y, position.z + offset.z, 0.0f};
  rotation = phxNormalized(Multiply(rotation, m_localRotation));
}

void phxRigidBodyT::SetRotation(const hkQuaternion& rotation) {
  if (m_body == nullptr) return;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  // The kit body turns where it stands; with a nonzero local translation the position GetPosition
  // derives therefore changes. SetPositionAndRotation fixes both at once.
  const hkQuaternion body = phxNormalized(Multiply(rotation, m_localRotation));
  const float quaternion[4] = {body.x, body.y, body.z, body.w};
  m_body->setPositionAndRotation(m_body->getPosition(), quaternion);
}

void phxRigidBodyT::SetPositionAndRotation(const hkVector4& position, const hkQuaternion& rotation) {
  if (m_body == nullptr) return;
  phxWorldLock lock(GetKitWorldWrapper(), phxWorldLock::kWrite);
  // Turned by the new rotation, not the one GetRotation would still report at this point.
  const hkVector4 offset = Rotate(rotation, m_localTranslation);
  const hkQuaternion body = phxNormalized(Multiply(rotation, m_localRotation));
  const float quaternion[4] = {body.x, body.y, body.z, body.w};
  m_body->setPositionAndRotation({position.x + offset.x, position.y + offset.y, position.z + offset.z, 0.0f},
                                 quaternion);
}

hkVector4 phxRigidBodyT::GetCenterOfMass() const {
  if (m_body == nullptr) return hkVector4{};
  const hkVector4 centre = phxRigidBody::GetCenterOfMass();
  const hkVector4 offset = Rotate(phxBodyRotation(*m_body), m_localTranslation);
  return {centre.x - offset.x, centre.y - offset.y, centre.z - offset.z, 0.0f};
}

hkVector4 phxRigidBodyT::GetCenterOfMassLocal() const {
  if (m_body == nullptr) return hkVector4{};
  // The kit body reports its centre in its own axes; the local rotation brings it into the owner's
  // before the offset is added.
  const hkVector4 centre = Rotate(m_localRotation, m_body->getCenterOfMassLocal());
  return {m_localTranslation.x + centre.x, m_localTranslation.y + centre.y, m_localTranslation.z + centre.z, 0.0f};
}

hkTransform phxRigidBodyT::GetTransform() const {
  hkTransform transform;
  transform.m_translation = GetPosition();
  const hkQuaternion q = GetRotation();
  // Each column is the image of one unit axis, the layout FromRotation reads back.
  transform.m_rotation.m_col0 = Rotate(q, {1, 0, 0, 0});
  transform.m_rotation.m_col1 = Rotate(q, {0, 1, 0, 0});
  transform.m_rotation.m_col2 = Rotate(q, {0, 0, 1, 0});
  return transform;
}

void phxRigidBodyT::GetViewerStrings(NiViewerStringsArray* strings) {
  phxRigidBody::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const hkQuaternion& q = m_localRotation;
  strings->push_back(NiGetViewerString("Local Rot", NiFormatViewerString("(%g, %g, %g, %g)", q.x, q.y, q.z, q.w).c_str()));
  const hkVector4& t = m_localTranslation;
  strings->push_back(NiGetViewerString(
      "Local Pos", NiFormatViewerString("(%g, %g, %g)", PhysicsGlue::ToWorld(t.x), PhysicsGlue::ToWorld(t.y),
                                        PhysicsGlue::ToWorld(t.z))
                       .c_str()));
}

void phxRigidBodyT::SetTransform(const hkTransform& transform) {
  SetPositionAndRotation(transform.m_translation, FromRotation(transform.m_rotation));
}

hkQuaternion phxRigidBodyT::FromRotation(const hkRotation& r) {
  // Element (row i, column j) of the matrix, columns as stored.
  const float m00 = r.m_col0.x, m10 = r.m_col0.y, m20 = r.m_col0.z;
  const float m01 = r.m_col1.x, m11 = r.m_col1.y, m21 = r.m_col1.z;
  const float m02 = r.m_col2.x, m12 = r.m_col2.y, m22 = r.m_col2.z;
  const float trace = m00 + m11 + m22;
  hkQuaternion q;
  // Each branch divides by four times the component it takes from the diagonal, chosen so that for
  // a true rotation s is at least 2. A half turn about x has the diagonal 1, -1, -1 and trace -1:
  // the second branch gets s = 4 and x = 1, where the first would divide by zero.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return phxNormalized(q);
}

void phxRigidBodyT::SetOwnerFrame(const hkTransform& owner) {
  if (m_body == nullptr) return;
  // Inverse of SetPositionAndRotation, solved for the offset: a kit body at (5, 1, 0) under an
  // owner at (5, 0, 0) turned 90 degrees about z yields (1, 0, 0).
  const hkQuaternion back = Conjugate(FromRotation(owner.m_rotation));
  const hkVector4 at = m_body->getPosition();
  m_localRotation = phxNormalized(Multiply(back, phxBodyRotation(*m_body)));
  m_localTranslation = Rotate(back, {at.x - owner.m_translation.x, at.y - owner.m_translation.y,
                                     at.z - owner.m_translation.z, 0.0f});
}

NiPointer<phxRigidBodyT> phxRigidBodyT::ConvertFrom(phxRigidBody& body) {
  NiPointer<phxRigidBodyT> converted = new phxRigidBodyT();
  converted->SetShapeWrapper(body.GetShapeWrapper());
  converted->SetObjectFlags(body.GetObjectFlags());
  converted->m_flags = body.m_flags;
  // The linked objects go with the kit body: they stay in its world and
  // keep their kit bodies, which now name the new wrapper.
  converted->m_linkedObjects = std::move(body.m_linkedObjects);
  body.m_linkedObjects.clear();
  converted->m_attachedEntries = std::move(body.m_attachedEntries);
  body.m_attachedEntries.clear();
  converted->m_body = std::move(body.m_body);
  if (hkpRigidBody* kit = converted->m_body.get()) {
    // The pointer is stored as the base type, so code reading m_userData must cast it back to
    // phxRigidBody*.
    kit->m_userData = reinterpret_cast<uintptr_t>(static_cast<phxRigidBody*>(converted));
    converted->m_localTranslation = kit->getPosition();
    converted->m_localTranslation.w = 0.0f;
    converted->m_localRotation = phxBodyRotation(*kit);
  }
  return converted;
}

NiPointer<NiNode> phxRigidBodyT::CreateDisplayNode(NiNode* node) {
  NiPointer<NiNode> display = node;
  // A named node keeps its name and transform, since both are set below on the child instead.
  if (display == nullptr) {
    display = new NiNode();
  } else if (display->GetName().Exists() && *static_cast<const char*>(display->GetName()) != '\0') {
    NiPointer<NiNode> child = new NiNode();
    display->AttachChild(child);
    display = child;
  }
  display->SetName("phxRigidBodyT");
  hkRotation rotation = hkRotationFromQuaternion(m_localRotation);
  NiMatrix3 matrix;
  KitRotationToMatrix(matrix, rotation);
  display->SetRotate(matrix);
  NiPoint3 translation;
  ConvertPhysicsToWorldUnits(translation, m_localTranslation);
  display->SetTranslate(translation);
  // The base builds on the offset node, so what it attaches there inherits the offset.
  return phxRigidBody::CreateDisplayNode(display);
}
