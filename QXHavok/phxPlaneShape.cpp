/*
 * Converts a bounded plane between its 64-byte record, the kit's plane shape and the model stream.
 * The record is the meeting point: loading fills it, CreateHavokObject turns it into a kit shape,
 * and GetCinfo rebuilds it from that shape when none is held. Material is kept both in the record
 * and on the wrapper, so the two are brought into line at load, save and creation.
 */
#include "QXHavok/phxPlaneShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"

const NiRTTI phxPlaneShape::ms_RTTI("phxPlaneShape", &phxHeightFieldShape::ms_RTTI);

std::atomic<uint32_t> phxPlaneShape::ms_liveCount{0};

namespace {
void CopyVector(const hkVector4& from, float* to) {
  const float values[4] = {from.x, from.y, from.z, from.w};
  std::copy(values, values + 4, to);
}
hkVector4 VectorOf(const float* v) { return {v[0], v[1], v[2], v[3]}; }
}  // namespace

phxPlaneShape::phxPlaneShape() { ++ms_liveCount; }

phxPlaneShape::~phxPlaneShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxPlaneShape::CreateObject() { return new phxPlaneShape(); }

// A held record is returned as it is, even if the kit shape has changed since. Without a kit shape
// the new record has zero vectors and only the material filled in.
void* phxPlaneShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxPlaneShapeCinfo))) phxPlaneShapeCinfo();
  if (m_shape != nullptr) {
    CopyVector(m_shape->getPlane(), cinfo->m_plane);
    CopyVector(m_shape->getAabbHalfExtents(), cinfo->m_halfExtents);
    CopyVector(m_shape->getAabbCenter(), cinfo->m_centre);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

// Any old record is freed first; otherwise GetCinfo would return it and its contents would remain
// wherever the read fell short. The size is returned even after a failed read, which is reported
// through RefuseBlock.
uint32_t phxPlaneShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxPlaneShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_plane, 4, swapped);
  phxReadFloats(stream, cinfo->m_halfExtents, 4, swapped);
  phxReadFloats(stream, cinfo->m_centre, 4, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxPlaneShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxPlaneShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_plane, 4, swapped);
  phxWriteFloats(stream, cinfo->m_halfExtents, 4, swapped);
  phxWriteFloats(stream, cinfo->m_centre, 4, swapped);
}

void phxPlaneShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxPlaneShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // Only the box is converted, so a half extent of 10 from a version 46 stream becomes 1. The
  // plane's normal has no length to convert.
  for (int i = 0; i < 4; ++i) {
    cinfo->m_halfExtents[i] = phxConvexShape::ToCurrentScale(cinfo->m_halfExtents[i], version);
    cinfo->m_centre[i] = phxConvexShape::ToCurrentScale(cinfo->m_centre[i], version);
  }
}

void phxPlaneShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxPlaneShapeCinfo*>(GetCinfo(created));
  // A record held since loading may carry an older material than the wrapper, so the wrapper's is
  // written over it.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

// With a null record the current kit shape and material stay, and only PostCreate runs. The stored
// plane constant has no effect, as the kit works it out from the normal and centre.
void phxPlaneShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxPlaneShapeCinfo*>(record);
    m_shape = std::make_shared<hkpPlaneShape>(VectorOf(cinfo->m_plane), VectorOf(cinfo->m_centre),
                                              VectorOf(cinfo->m_halfExtents));
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

// After this, GetCinfo has no plane to read back: unless a record is still held, it gives zero
// vectors.
void phxPlaneShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

// Only the x scale is used. At scale 2, a centre of (0,0,3) becomes (0,0,6), and for normal
// (0,0,1) the kit's constant goes from -3 to -6 without m_plane being touched. The scaling is done
// in this shape's own record, so that record is freed at the end whether or not it was made here;
// kept, it would pass the scaled box on to the next clone or save.
NiObject* phxPlaneShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxPlaneShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxPlaneShapeCinfo*>(GetCinfo(created));
  const float scale = process.m_afScale[0];
  // The bounding box grows with the clone; the normal stays.
  if (scale != 1.0f)
    for (int i = 0; i < 4; ++i) cinfo->m_halfExtents[i] *= scale, cinfo->m_centre[i] *= scale;
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  FreeCinfo(true);
  return clone;
}

void phxPlaneShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxHeightFieldShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_shape == nullptr) return;
  NiPoint3 normal;
  ConvertPhysicsToWorldUnits(normal, m_shape->getPlane());
  strings->push_back(NiGetViewerString("Normal", NiFormatViewerString("%f %f %f", normal.x, normal.y, normal.z).c_str()));
  strings->push_back(NiGetViewerString("Constant", m_shape->getPlane().w));
}
