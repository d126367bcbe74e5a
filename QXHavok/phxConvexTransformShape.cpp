/*
 * Wraps a kit shape that places one child shape by a rotation and a translation. Loading reads the
 * child's link id and then a record, linking resolves the child, and CreateHavokObject joins the
 * child's kit shape and the record's transform into the kit shape. Saving and cloning go the other
 * way: GetCinfo derives a record from the kit shape when none is held. The child must be set and
 * have its kit shape before creation, otherwise this wrapper gets none.
 */
#include "QXHavok/phxConvexTransformShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxTransformRecord.h"

const NiRTTI phxConvexTransformShape::ms_RTTI("phxConvexTransformShape", &phxConvexShape::ms_RTTI);

// Counts the living wrappers, clones included; atomic, so that threads may create and destroy them
// at the same time.
std::atomic<uint32_t> phxConvexTransformShape::ms_liveCount{0};

phxConvexTransformShape::phxConvexTransformShape() { ++ms_liveCount; }

phxConvexTransformShape::~phxConvexTransformShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxConvexTransformShape::CreateObject() { return new phxConvexTransformShape(); }

void* phxConvexTransformShape::GetCinfo(bool& created) {
  created = false;
  // A record already held wins over the kit shape's current values, so a caller that needs fresh
  // ones must free it first.
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxConvexTransformShapeCinfo))) phxConvexTransformShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    phxTransformToRecord(m_shape->getTransform(), cinfo->m_rotation, cinfo->m_translation);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxConvexTransformShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTransformShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  // The word is still read, to keep the fields after it at their offsets; SaveCinfo writes a zero
  // in its place.
  phxReadU32(stream, swapped);  // the child travels as the link
  // Raw bytes, left unswapped in either byte order; SaveCinfo writes them the same way.
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_rotation, 12, swapped);
  phxReadFloats(stream, cinfo->m_translation, 4, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxConvexTransformShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxConvexTransformShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  phxWriteU32(stream, 0, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_rotation, 12, swapped);
  phxWriteFloats(stream, cinfo->m_translation, 4, swapped);
}

void phxConvexTransformShape::LoadBinary(NiStream& stream) {
  // The link id stands before the record in the block, and SaveBinary keeps that order.
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxConvexTransformShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // Radius and translation are lengths, so they are converted from the file version's scale; the
  // rotation has no unit and stays as read.
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (float& value : cinfo->m_translation) value = ToCurrentScale(value, version);
}

void phxConvexTransformShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_child);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTransformShapeCinfo*>(GetCinfo(created));
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // Frees the record only if this save made it; one that was held before stays.
  FreeCinfo(created);
}

void phxConvexTransformShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // The old kit shape goes first, so a null record or a missing child leaves the wrapper without
  // one.
  m_shape.reset();
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxConvexTransformShapeCinfo*>(record);
    std::shared_ptr<hkpShape> child = m_child != nullptr ? m_child->GetKitShape() : nullptr;
    // Without a child there is nothing to place: no kit shape.
    if (child != nullptr) {
      // Only the transform is taken from the record; its radius and reserved bytes play no part
      // here.
      m_shape = std::make_shared<hkpConvexTransformShape>(
          child, phxTransformFromRecord(cinfo->m_rotation, cinfo->m_translation));
      // The child's material replaces the record's, which counts only when there is no child
      // shape.
      m_material = m_child->GetMaterial();
    } else {
      m_material = cinfo->m_material;
    }
  }
  PostCreate(record);
}

void phxConvexTransformShape::ReleaseHavokObject() {
  // The placing shape is let go before the base drops the child wrapper it was built from.
  m_shape.reset();
  phxConvexChildShape::ReleaseHavokObject();
}

NiObject* phxConvexTransformShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxConvexTransformShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTransformShapeCinfo*>(GetCinfo(created));
  // Must run before CreateHavokObject, which needs the clone's child and the scaled translation.
  CloneChildInto(clone, process, cinfo->m_translation);
  clone->CreateHavokObject(cinfo);
  // Freed whatever created says: the translation in it may now carry the clone's scale, and a
  // later GetCinfo would return it as this shape's own.
  FreeCinfo(true);
  return clone;
}

void phxConvexTransformShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  NiPoint3 t;
  if (m_shape != nullptr) ConvertPhysicsToWorldUnits(t, m_shape->getTransform().m_translation);
  strings->push_back(NiGetViewerString("Trans", NiFormatViewerString("%f %f %f", t.x, t.y, t.z).c_str()));
  if (m_shape != nullptr) {
    // The matrix is stored by columns but shown by rows, so the first three numbers are the x
    // components of the three columns.
    const hkRotation& r = m_shape->getTransform().m_rotation;
    strings->push_back(NiGetViewerString(
        "Rot", NiFormatViewerString("%f %f %f / %f %f %f / %f %f %f", r.m_col0.x, r.m_col1.x, r.m_col2.x, r.m_col0.y,
                                    r.m_col1.y, r.m_col2.y, r.m_col0.z, r.m_col1.z, r.m_col2.z)
                   .c_str()));
  }
  if (m_child != nullptr) m_child->GetViewerStrings(strings);
}

void phxConvexTransformShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  // Without a kit shape both pointers are null and the helper skips the matching conversions, but
  // the child is still displayed.
  const hkTransform* transform = m_shape != nullptr ? &m_shape->getTransform() : nullptr;
  AttachPlacedChildDisplay(node, colour, ms_RTTI.GetName(), transform != nullptr ? &transform->m_translation : nullptr,
                           transform != nullptr ? &transform->m_rotation : nullptr);
}
