/*
 * Moves a translated convex child between three forms: the stream block, a plain record in m_cinfo
 * and the kit object in m_shape. Loading fills the record, and CreateHavokObject joins it with the
 * child wrapper's kit shape to make m_shape. Saving and cloning go back through GetCinfo, which
 * hands out either the pending record or a temporary one filled from m_shape. The child needs its
 * kit shape before this one is built, or the result is a wrapper without one.
 */
#include "QXHavok/phxConvexTranslateShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/PhysicsGlue.h"

const NiRTTI phxConvexTranslateShape::ms_RTTI("phxConvexTranslateShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxConvexTranslateShape::ms_liveCount{0};

phxConvexTranslateShape::phxConvexTranslateShape() { ++ms_liveCount; }

phxConvexTranslateShape::~phxConvexTranslateShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxConvexTranslateShape::CreateObject() { return new phxConvexTranslateShape(); }

// A pending record wins over the live kit shape. With neither present the caller gets the struct's
// defaults plus the current material. The created flag tells the caller whether the record is new
// and so its own to free.
void* phxConvexTranslateShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxConvexTranslateShapeCinfo))) phxConvexTranslateShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    const hkVector4& t = m_shape->getTranslation();
    const float values[4] = {t.x, t.y, t.z, t.w};
    std::copy(values, values + 4, cinfo->m_translation);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxConvexTranslateShape::LoadCinfo(NiStream& stream) {
  // GetCinfo returns an existing record unchanged, so the old one must go before a fresh one can
  // be filled.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTranslateShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  // Read just to move the stream on: 4 + 4 + 4 + 4 + 16 bytes make up the 32 that GetCinfoSize
  // reports.
  phxReadU32(stream, swapped);  // the child travels as the link
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_translation, 4, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxConvexTranslateShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxConvexTranslateShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  phxWriteU32(stream, 0, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_translation, 4, swapped);
}

void phxConvexTranslateShape::LoadBinary(NiStream& stream) {
  // The link id stands before the record in the block, so it is consumed before the base class
  // reads on.
  stream.ReadLinkID();
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxConvexTranslateShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (float& value : cinfo->m_translation) value = ToCurrentScale(value, version);
}

void phxConvexTranslateShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveLinkID(m_child);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTranslateShapeCinfo*>(GetCinfo(created));
  // The wrapper's material may have been taken from the child, so it replaces the one in a pending
  // record before writing.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

void phxConvexTranslateShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // Dropped up front, so a null record or a missing child leaves no stale kit shape behind.
  m_shape.reset();
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxConvexTranslateShapeCinfo*>(record);
    std::shared_ptr<hkpShape> child = m_child != nullptr ? m_child->GetKitShape() : nullptr;
    // Without a child there is nothing to place: no kit shape.
    if (child != nullptr) {
      const float* t = cinfo->m_translation;
      // The translation's w is replaced by 0 and the record's radius is not passed on, so a record
      // refilled from this shape does not bring back the loaded w.
      m_shape = std::make_shared<hkpConvexTranslateShape>(child, hkVector4{t[0], t[1], t[2], 0.0f});
      m_material = m_child->GetMaterial();
    } else {
      m_material = cinfo->m_material;
    }
  }
  PostCreate(record);
}

void phxConvexTranslateShape::ReleaseHavokObject() {
  m_shape.reset();
  phxConvexChildShape::ReleaseHavokObject();
}

NiObject* phxConvexTranslateShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxConvexTranslateShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxConvexTranslateShapeCinfo*>(GetCinfo(created));
  // Must come before CreateHavokObject, which reads the clone's own child to build the shape and
  // to pick its material.
  CloneChildInto(clone, process, cinfo->m_translation);
  clone->CreateHavokObject(cinfo);
  FreeCinfo(true);
  return clone;
}

void phxConvexTranslateShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  NiPoint3 t;
  if (m_shape != nullptr) ConvertPhysicsToWorldUnits(t, m_shape->getTranslation());
  strings->push_back(NiGetViewerString("Trans", NiFormatViewerString("%f %f %f", t.x, t.y, t.z).c_str()));
  if (m_child != nullptr) m_child->GetViewerStrings(strings);
}

void phxConvexTranslateShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  AttachPlacedChildDisplay(node, colour, ms_RTTI.GetName(), m_shape != nullptr ? &m_shape->getTranslation() : nullptr,
                           nullptr);
}
