#include "QXHavok/phxCapsuleShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"

const NiRTTI phxCapsuleShape::ms_RTTI("phxCapsuleShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxCapsuleShape::ms_liveCount{0};

phxCapsuleShape::phxCapsuleShape() { ++ms_liveCount; }

phxCapsuleShape::~phxCapsuleShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxCapsuleShape::CreateObject() { return new phxCapsuleShape(); }

void* phxCapsuleShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxCapsuleShapeCinfo))) phxCapsuleShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    const hkVector4& a = m_shape->getVertexA();
    const hkVector4& b = m_shape->getVertexB();
    const float values[8] = {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w};
    std::copy(values, values + 4, cinfo->m_vertexA);
    std::copy(values + 4, values + 8, cinfo->m_vertexB);
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxCapsuleShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxCapsuleShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_vertexA, 4, swapped);
  phxReadFloats(stream, cinfo->m_vertexB, 4, swapped);
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxCapsuleShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxCapsuleShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_vertexA, 4, swapped);
  phxWriteFloats(stream, cinfo->m_vertexB, 4, swapped);
}

void phxCapsuleShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxCapsuleShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (float& value : cinfo->m_vertexA) value = ToCurrentScale(value, version);
  for (float& value : cinfo->m_vertexB) value = ToCurrentScale(value, version);
}

void phxCapsuleShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxCapsuleShapeCinfo*>(GetCinfo(created));
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

void phxCapsuleShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxCapsuleShapeCinfo*>(record);
    const float* a = cinfo->m_vertexA;
    const float* b = cinfo->m_vertexB;
    m_shape = std::make_shared<hkpCapsuleShape>(hkVector4{a[0], a[1], a[2], a[3]}, hkVector4{b[0], b[1], b[2], b[3]},
                                                cinfo->m_radius);
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxCapsuleShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxCapsuleShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxCapsuleShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxCapsuleShapeCinfo*>(GetCinfo(created));
  const float scale = process.m_afScale[0];
  if (scale != 1.0f) {
    for (float& value : cinfo->m_vertexA) value *= scale;
    for (float& value : cinfo->m_vertexB) value *= scale;
    cinfo->m_radius *= scale;
  }
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  FreeCinfo(true);
  return clone;
}
