/*
 * Moves a placed child shape between its file record, its live kit shape, clones and display
 * output. On loading, LoadBinary reads the link id and corrects the record, LinkObject settles the
 * child, and CreateHavokObject builds the kit shape from both, so the child has to be set before
 * that call. GetCinfo goes the other way and derives a record from the live shape when none is
 * held. Its created flag tells the caller whether the record was made for that call.
 */
#include "QXHavok/phxTransformShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxTransformRecord.h"
#include "QXMain/MessageHandler.h"

const NiRTTI phxTransformShape::ms_RTTI("phxTransformShape", &phxShape::ms_RTTI);

const char* const phxTransformShape::kMissingChildWarning =
    "phxTransform shape found with no child shape in asset : %s.  Temp sphere created.  Please fix & re-export";

std::atomic<uint32_t> phxTransformShape::ms_liveCount{0};

phxTransformShape::phxTransformShape() { ++ms_liveCount; }

phxTransformShape::~phxTransformShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxTransformShape::CreateObject() { return new phxTransformShape(); }

namespace {

// Rebuilds a rotation (three columns of four) through a quaternion, which
// makes it orthonormal again.
void phxTransformShapeOrthonormalise(float* columns) {
  // Names are row first, while the array runs down the columns: m10 is row 1 of column 0, hence
  // index 1, and m01 is index 4.
  const float m00 = columns[0], m10 = columns[1], m20 = columns[2];
  const float m01 = columns[4], m11 = columns[5], m21 = columns[6];
  const float m02 = columns[8], m12 = columns[9], m22 = columns[10];
  float x, y, z, w;
  const float trace = m00 + m11 + m22;
  // The four cases pick a quaternion component that is well away from zero to divide by. The
  // identity has trace 3, so s = 4, w = 1 and x = y = z = 0.
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    w = 0.25f * s, x = (m21 - m12) / s, y = (m02 - m20) / s, z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    // A half turn about x has the diagonal (1, -1, -1) and trace -1: s = 4, x = 1 and w = 0.
    // Dividing by w would fail here.
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    w = (m21 - m12) / s, x = 0.25f * s, y = (m01 + m10) / s, z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    w = (m02 - m20) / s, x = (m01 + m10) / s, y = 0.25f * s, z = (m12 + m21) / s;
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    w = (m10 - m01) / s, x = (m02 + m20) / s, y = (m12 + m21) / s, z = 0.25f * s;
  }
  // Normalising is what removes scale from the input. A diagonal of (2, 2, 2) gives only a w of
  // about 1.32, which becomes 1, and the rebuilt rotation is the identity.
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  if (length <= 0.0f) return;
  x /= length, y /= length, z /= length, w /= length;
  const float rows[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
  for (int column = 0; column < 3; ++column) {
    // The table is laid out by rows, so the indices swap on the way back into columns.
    for (int row = 0; row < 3; ++row) columns[column * 4 + row] = rows[row][column];
    columns[column * 4 + 3] = 0.0f;
  }
}

}  // namespace

// Returns the held record unchanged if there is one. Otherwise it builds one in storage from
// AllocateCinfo and keeps it in m_cinfo; without a kit shape the placement stays at the record's
// defaults, identity and zero.
void* phxTransformShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxTransformShapeCinfo))) phxTransformShapeCinfo();
  if (m_shape != nullptr) {
    phxTransformToRecord(m_shape->getTransform(), cinfo->m_rotation, cinfo->m_translation);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxTransformShape::LoadCinfo(NiStream& stream) {
  // GetCinfo would hand back a held record as it is, so the old one goes first.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxTransformShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadU32(stream, swapped);  // the child travels as the link
  cinfo->m_childSlot = 0;
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_rotation, 12, swapped);
  phxReadFloats(stream, cinfo->m_translation, 4, swapped);
  // Failure is tested once, after the last field. A full record is 4 + 4 + 8 + 48 + 16 = 80 bytes,
  // the size returned below.
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

// Must write the fields in the order LoadCinfo reads them. The child slot goes out as 0 whatever
// the record holds, and a null record writes nothing.
void phxTransformShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxTransformShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteU32(stream, 0, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_rotation, 12, swapped);
  phxWriteFloats(stream, cinfo->m_translation, 4, swapped);
}

void phxTransformShape::LoadBinary(NiStream& stream) {
  // The link id precedes the record in the block, so it has to be read before the base class reads
  // on; SaveBinary writes them in the same order.
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxTransformShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // Only the translation carries a length, so the rotation is not rescaled. These corrections
  // change the record itself and must come before a kit shape is built from it.
  for (float& value : cinfo->m_translation) value = phxConvexShape::ToCurrentScale(value, version);
  // Version 49 is rebuilt, version 50 is kept as read.
  if (version < kFirstOrthonormalVersion) phxTransformShapeOrthonormalise(cinfo->m_rotation);
}

void phxTransformShape::LinkObject(NiStream& stream) {
  m_child = stream.GetObjectFromLinkIDAs<phxShape>();
  if (m_child == nullptr) {
    // Kept as the child for as long as this shape, and released with it.
    m_child = new phxSphereShape(1.0f, false);
    ReportWarning(WarningCategory::Havok, kMissingChildWarning, stream.GetFileName());
  }
  // Comes after m_child is settled, so the base class step already sees the final child, the
  // substituted sphere included.
  phxSerializable::LinkObject(stream);
}

// The child registers before this shape. Its return value is not used: the result speaks for this
// shape alone.
bool phxTransformShape::RegisterStreamables(NiStream& stream) {
  if (m_child != nullptr) m_child->RegisterStreamables(stream);
  return phxShape::RegisterStreamables(stream);
}

void phxTransformShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_child);
  bool created = false;
  auto* cinfo = static_cast<phxTransformShapeCinfo*>(GetCinfo(created));
  // A held record may be older than the wrapper's material, so the current one is put in before
  // writing.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // Frees the record only if this save made it; one that was held before stays.
  FreeCinfo(created);
}

// The child decides when there is one. This shape's own translation is not considered here, which
// is why CreateClone tests the scale separately.
bool phxTransformShape::IsUnscaled(const NiCloningProcess& process) const {
  return m_child != nullptr ? m_child->IsUnscaled(process) : phxShape::IsUnscaled(process);
}

// A null record leaves the kit shape and the material as they are, but PostCreate still runs. The
// child's kit shape is fetched at this moment, so the child should have been created first.
void phxTransformShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxTransformShapeCinfo*>(record);
    const hkTransform transform = phxTransformFromRecord(cinfo->m_rotation, cinfo->m_translation);
    m_shape = std::make_shared<hkpTransformShape>(m_child != nullptr ? m_child->GetKitShape() : nullptr, transform);
    // The shape takes its child's material.
    m_material = m_child != nullptr ? m_child->GetMaterial() : cinfo->m_material;
  }
  PostCreate(record);
}

void phxTransformShape::ReleaseHavokObject() {
  m_shape.reset();
  // The child is let go together with the kit shape, so a later CreateHavokObject needs SetChild
  // or a link again.
  m_child = nullptr;
  phxShape::ReleaseHavokObject();
}

NiObject* phxTransformShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxTransformShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxTransformShapeCinfo*>(GetCinfo(created));
  // Only the first scale component is used, so the clone scales uniformly.
  const float scale = process.m_afScale[0];
  clone->m_child = m_child;
  // At scale 1 with an unscaled child both wrappers share the same child. Otherwise the child is
  // cloned, and the shared one remains if that yields null. At scale 2 a translation of (1, 0, 0)
  // becomes (2, 0, 0), while the rotation stays.
  if (scale != 1.0f || (m_child != nullptr && !m_child->IsUnscaled(process))) {
    if (scale != 1.0f) {
      for (float& value : cinfo->m_translation) value *= scale;
    }
    if (m_child != nullptr) {
      NiObject* child = m_child->CreateClone(process);
      if (child != nullptr) clone->m_child = static_cast<phxShape*>(child);
    }
  }
  // Needs clone->m_child in place, because both the kit shape and the material are taken from it.
  clone->CreateHavokObject(cinfo);
  // The record may have been scaled in place, so it is freed whatever created says; otherwise the
  // next GetCinfo on this shape would return the clone's translation.
  FreeCinfo(true);
  return clone;
}

// Adds a node that carries the transform and lets the child build beneath it, so the child's
// geometry needs no knowledge of its placement. Without a kit shape the node is still attached,
// with no placement set.
void phxTransformShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr) return;
  NiPointer<NiNode> placed = new NiNode();
  placed->SetName(ms_RTTI.GetName());
  node->AttachChild(placed);
  if (m_shape != nullptr) {
    const hkTransform& transform = m_shape->getTransform();
    NiPoint3 t;
    ConvertPhysicsToWorldUnits(t, transform.m_translation);
    placed->SetTranslate(t);
    placed->SetRotate(phxRotationToMatrix(transform.m_rotation));
  }
  if (m_child != nullptr) m_child->BuildDisplayGeometry(placed, colour);
}

void phxTransformShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_shape != nullptr) {
    const hkTransform& transform = m_shape->getTransform();
    NiPoint3 t;
    ConvertPhysicsToWorldUnits(t, transform.m_translation);
    strings->push_back(NiGetViewerString("Trans", t));
    const NiMatrix3 r = phxRotationToMatrix(transform.m_rotation);
    // Each bracket prints one row of the matrix, not one of the kit's columns.
    strings->push_back(NiGetViewerString(
        "Rot", NiFormatViewerString("(%g, %g, %g) (%g, %g, %g) (%g, %g, %g)", r.GetEntry(0, 0), r.GetEntry(0, 1),
                                    r.GetEntry(0, 2), r.GetEntry(1, 0), r.GetEntry(1, 1), r.GetEntry(1, 2),
                                    r.GetEntry(2, 0), r.GetEntry(2, 1), r.GetEntry(2, 2))
                   .c_str()));
  }
  if (m_child != nullptr) m_child->GetViewerStrings(strings);
}
