/*
 * The box lives in two forms: the kit shape in m_shape and a flat record in m_cinfo. Loading fills
 * the record and rescales it for older files, and CreateHavokObject builds the kit shape from it.
 * Saving and cloning go the other way, through GetCinfo, which makes a record from the shape when
 * none is held. Because m_cinfo is shared by these paths, each one must settle whether the record
 * stays or is freed when it ends.
 */
#include "QXHavok/phxBoxShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>
#include <vector>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsGlue.h"

const NiRTTI phxSphereRepShape::ms_RTTI("phxSphereRepShape", &phxShape::ms_RTTI);
const NiRTTI phxConvexShape::ms_RTTI("phxConvexShape", &phxSphereRepShape::ms_RTTI);
const NiRTTI phxBoxShape::ms_RTTI("phxBoxShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxBoxShape::ms_liveCount{0};

void phxSphereRepShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShape::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

phxBoxShape::phxBoxShape() { ++ms_liveCount; }

phxBoxShape::phxBoxShape(const hkVector4& halfExtents, float radius)
    : m_shape(std::make_shared<hkpBoxShape>(halfExtents, radius)) {
  ++ms_liveCount;
}

// Delegates to the constructor above, which does the counting, so ms_liveCount must not be raised
// again here.
phxBoxShape::phxBoxShape(const NiPoint3& worldHalfExtents)
    : phxBoxShape(ConvertWorldToPhysicsUnits(worldHalfExtents), 0.0f) {}

phxBoxShape::~phxBoxShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxBoxShape::CreateObject() { return new phxBoxShape(); }

// A record already held is returned as it is, without a refresh from the shape. Otherwise one is
// built, and created tells the caller that it came from this call and is the caller's to free.
// Without a shape the record keeps its defaults: half extents 1, 1, 1 and radius 0.05.
void* phxBoxShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxBoxShapeCinfo))) phxBoxShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    const hkVector4& half = m_shape->getHalfExtents();
    const float values[4] = {half.x, half.y, half.z, half.w};
    std::copy(values, values + 4, cinfo->m_halfExtents);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxBoxShape::LoadCinfo(NiStream& stream) {
  // The old record goes first so that GetCinfo starts a new one instead of handing back earlier
  // values.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxBoxShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  // The order of the reads is the file layout: 4 + 4 + 8 + 16 bytes make the 32 of GetCinfoSize.
  // SaveCinfo must keep the same order.
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_halfExtents, 4, swapped);
  // One check after the last read covers the whole record.
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxBoxShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxBoxShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_halfExtents, 4, swapped);
}

void phxBoxShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxBoxShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // A radius of 0.5 from version 46 becomes 0.05, while from version 47 it stays 0.5. This has to
  // happen before the kit shape is built, since CreateHavokObject takes the record's numbers
  // unchanged.
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (float& half : cinfo->m_halfExtents) half = ToCurrentScale(half, version);
}

void phxBoxShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxBoxShapeCinfo*>(GetCinfo(created));
  // A held record may carry an older material than the member, so the member is copied in before
  // writing.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // Frees the record only if this save made it; one that was already there stays.
  FreeCinfo(created);
}

void phxBoxShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // A null record leaves m_shape and m_material untouched, but PostCreate still runs.
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxBoxShapeCinfo*>(record);
    const hkVector4 half = {cinfo->m_halfExtents[0], cinfo->m_halfExtents[1], cinfo->m_halfExtents[2],
                            cinfo->m_halfExtents[3]};
    m_shape = std::make_shared<hkpBoxShape>(half, cinfo->m_radius);
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxBoxShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxBoxShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxBoxShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxBoxShapeCinfo*>(GetCinfo(created));
  // The clone's size is worked out in this object's record: half extents 1, 2, 3 at scale 2 become
  // 2, 4, 6. The kit shape of the original is not touched.
  for (float& half : cinfo->m_halfExtents) half *= process.m_afScale[0];
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  // The record now holds the clone's sizes, so it is dropped even if it existed before the call; a
  // later GetCinfo would otherwise return them for this box.
  FreeCinfo(true);
  return clone;
}

void phxBoxShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  // An empty box stops here, so neither its class names nor its sizes are listed.
  if (strings == nullptr || m_shape == nullptr) return;
  strings->push_back(std::string(phxConvexShape::ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("范围", PhysicsGlue::ToWorld(m_shape->getRadius())));
  strings->push_back(std::string(ms_RTTI.GetName()));
  NiPoint3 half;
  ConvertPhysicsToWorldUnits(half, m_shape->getHalfExtents());
  strings->push_back(
      NiGetViewerString("Half Extent", NiFormatViewerString("%f %f %f", half.x, half.y, half.z).c_str()));
}

void phxBoxShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr || m_shape == nullptr) return;
  const hkVector4& half = m_shape->getHalfExtents();
  std::vector<hkVector4> corners;
  // Bits 0, 1 and 2 of the index choose the positive side in x, y and z: corner 5 is (+x, -y, +z).
  // The triangle table depends on this numbering; its first face, 0 2 3 1, is the one at -z.
  for (int i = 0; i < 8; ++i)
    corners.push_back({i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z, 0.0f});
  // Two triangles a face, anticlockwise from outside.
  const std::vector<uint32_t> triangles = {0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                                           2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5};
  AttachGeometryDisplay(node, corners, triangles, colour, ms_RTTI.GetName());
}
