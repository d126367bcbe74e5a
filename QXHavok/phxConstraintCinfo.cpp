/*
 * Carries out the work that the constraint kinds share: holding the kit data by reference, moving
 * the common part of a block in and out, and the float, vector and matrix helpers for their own
 * fields. Load and Save mirror each other, so a change to the order in one needs the same change
 * in the other. Both call the virtual EnsureData, through which a kind supplies its data before
 * its own fields are handled. SetData is the one place that changes the data pointer, which keeps
 * the reference count and the user-data word in step with it.
 */
#include "QXHavok/phxConstraintCinfo.h"

#include <cmath>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Havok/hkpConstraintData.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "QXHavok/phxConstraintManager.h"
#include "QXHavok/phxSerializable.h"

phxConstraintCinfo::~phxConstraintCinfo() { SetData(nullptr); }

// The new data gains its reference before the old data loses one, so new data that only the old
// data kept alive survives the swap. Setting the same pointer again returns early and leaves the
// count alone.
void phxConstraintCinfo::SetData(hkpConstraintData* data) {
  if (data == m_data) return;
  if (data != nullptr) {
    data->addReference();
    data->m_userData = reinterpret_cast<uintptr_t>(this);
  }
  if (m_data != nullptr) {
    m_data->m_userData = 0;
    m_data->removeReference();
  }
  m_data = data;
}

// A target that arrives with one reference goes to two in SetData and back to one here, and that
// one belongs to the info.
void phxConstraintCinfo::CloneData(hkpConstraintData* target, const NiCloningProcess&) {
  if (target == nullptr) return;
  SetData(target);
  target->removeReference();
}

void phxConstraintCinfo::Load(NiStream& stream) {
  uint32_t count = 0;
  stream.Read(count);
  // A link id takes 4 bytes, so with 40 bytes left a count of 11 is refused before the loop
  // starts. Dividing the remainder avoids the wrap that count * 4 could suffer: 0x40000001 * 4 is
  // 4 in 32 bits.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the constraint's entity count passes the end of the block.");
    return;
  }
  for (uint32_t i = 0; i < count; ++i) stream.ReadWeakLinkID();
  m_linkCount = count;
  EnsureData();
  m_priority = phxReadU32(stream, stream.IsForeignByteOrder());
}

namespace {
// The cast adjusts nothing, so the user-data word must hold the address of the wrapper's NiObject
// part. A null entity gives a null link, which still fills its slot in the block.
const NiObject* phxEntityWrapper(const hkpEntity* entity) {
  return entity != nullptr ? reinterpret_cast<const NiObject*>(entity->m_userData) : nullptr;
}
}  // namespace

void phxConstraintCinfo::Save(NiStream& stream) {
  stream.Write(uint32_t{2});
  stream.SaveLinkID(phxEntityWrapper(m_entityA));
  stream.SaveLinkID(phxEntityWrapper(m_entityB));
  phxWriteU32(stream, m_priority, stream.IsForeignByteOrder());
  EnsureData();
}

void phxConstraintCinfo::AddViewerStrings(NiViewerStringsArray* strings) const {
  if (strings == nullptr) return;
  if (m_data != nullptr)
    strings->push_back(NiGetViewerString("类型", phxConstraintManager::GetConstraintTypeName(m_data->getType())));
  // The width pads with spaces, not zeros: address 0x1A2B shows as "0x    1A2B".
  const auto address = [](const hkpEntity* entity) {
    return NiFormatViewerString("0x%8llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(entity)));
  };
  strings->push_back(NiGetViewerString("hkpEntityA", address(m_entityA).c_str()));
  strings->push_back(NiGetViewerString("hkpEntityB", address(m_entityB).c_str()));
  strings->push_back(NiGetViewerString("ePriority", m_priority));
}

float phxConstraintCinfo::GetCloningScale(const NiCloningProcess& cloning) { return cloning.m_afScale[0]; }

void phxConstraintCinfo::Scale(hkVector4& v, float scale) {
  v.x *= scale, v.y *= scale, v.z *= scale, v.w *= scale;
}

float phxReadFloat(NiStream& stream) {
  float value = 0.0f;
  phxReadFloats(stream, &value, 1, stream.IsForeignByteOrder());
  return value;
}

void phxWriteFloat(NiStream& stream, float value) { phxWriteFloats(stream, &value, 1, stream.IsForeignByteOrder()); }

void phxReadVector(NiStream& stream, hkVector4& v) {
  float values[4] = {};
  phxReadFloats(stream, values, 4, stream.IsForeignByteOrder());
  v = {values[0], values[1], values[2], values[3]};
}

void phxWriteVector(NiStream& stream, const hkVector4& v) {
  const float values[4] = {v.x, v.y, v.z, v.w};
  phxWriteFloats(stream, values, 4, stream.IsForeignByteOrder());
}

void phxReadRotation(NiStream& stream, hkRotation& r) {
  phxReadVector(stream, r.m_col0);
  phxReadVector(stream, r.m_col1);
  phxReadVector(stream, r.m_col2);
}

void phxWriteRotation(NiStream& stream, const hkRotation& r) {
  phxWriteVector(stream, r.m_col0);
  phxWriteVector(stream, r.m_col1);
  phxWriteVector(stream, r.m_col2);
}

void phxReadTransform(NiStream& stream, hkTransform& t) {
  phxReadRotation(stream, t.m_rotation);
  phxReadVector(stream, t.m_translation);
}

void phxWriteTransform(NiStream& stream, const hkTransform& t) {
  phxWriteRotation(stream, t.m_rotation);
  phxWriteVector(stream, t.m_translation);
}

// The w component is multiplied too although it takes no part in the length: (3, 0, 4, 10) has
// length2 25 and inverse 0.2, and becomes (0.6, 0, 0.8, 2).
void phxNormalize3(hkVector4& v) {
  const float length2 = v.x * v.x + v.y * v.y + v.z * v.z;
  if (length2 <= 0.0f) return;
  // The reciprocal square root, refined by one Newton step.
  float inverse = 1.0f / std::sqrt(length2);
  inverse = inverse * (1.5f - 0.5f * length2 * inverse * inverse);
  v.x *= inverse, v.y *= inverse, v.z *= inverse, v.w *= inverse;
}

void phxOrthonormalize(hkRotation& r) {
  // Matrix (columns) to quaternion and back.
  const float m00 = r.m_col0.x, m10 = r.m_col0.y, m20 = r.m_col0.z;
  const float m01 = r.m_col1.x, m11 = r.m_col1.y, m21 = r.m_col1.z;
  const float m02 = r.m_col2.x, m12 = r.m_col2.y, m22 = r.m_col2.z;
  float q[4];  // x, y, z, w
  const float trace = m00 + m11 + m22;
  // Each branch divides by s, so the choice keeps s away from zero. A half turn about x has the
  // diagonal 1, -1, -1 and trace -1: the first formula would divide by zero, while the second
  // gives s = 4 and the quaternion (1, 0, 0, 0).
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q[3] = 0.25f * s, q[0] = (m21 - m12) / s, q[1] = (m02 - m20) / s, q[2] = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q[3] = (m21 - m12) / s, q[0] = 0.25f * s, q[1] = (m01 + m10) / s, q[2] = (m02 + m20) / s;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q[3] = (m02 - m20) / s, q[0] = (m01 + m10) / s, q[1] = 0.25f * s, q[2] = (m12 + m21) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q[3] = (m10 - m01) / s, q[0] = (m02 + m20) / s, q[1] = (m12 + m21) / s, q[2] = 0.25f * s;
  }
  const float length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // The negated comparison also catches a NaN length, which a plain length <= 0 would let through.
  // Such a matrix is replaced whole, w components included.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    r = hkRotation();
    return;
  }
  const float x = q[0] / length, y = q[1] / length, z = q[2] / length, w = q[3] / length;
  // A unit quaternion yields perpendicular unit columns, which removes skew and scale. The
  // columns' own w values are carried over.
  r.m_col0 = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w), r.m_col0.w};
  r.m_col1 = {2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w), r.m_col1.w};
  r.m_col2 = {2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y), r.m_col2.w};
}

std::string phxVectorViewerString(const char* name, const hkVector4& v) {
  return NiGetViewerString(name, NiFormatViewerString("(%g, %g, %g, %g)", v.x, v.y, v.z, v.w).c_str());
}
