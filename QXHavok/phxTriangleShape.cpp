/*
 * Keeps a single triangle in step between its record, its kit shape and its clones. LoadBinary
 * brings the record to the current scale, and CreateHavokObject builds the kit shape from it.
 * GetCinfo derives a record from that shape when none is held, which is how saving and cloning
 * work after creation.
 */
#include "QXHavok/phxTriangleShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"

const NiRTTI phxTriangleShape::ms_RTTI("phxTriangleShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxTriangleShape::ms_liveCount{0};

phxTriangleShape::phxTriangleShape() { ++ms_liveCount; }

phxTriangleShape::~phxTriangleShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxTriangleShape::CreateObject() { return new phxTriangleShape(); }

// A held record is returned as it is, even if the kit shape differs from it. A new one takes
// radius and vertices from the shape, or keeps the default radius and zero vertices when there is
// no shape.
void* phxTriangleShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxTriangleShapeCinfo))) phxTriangleShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    for (int v = 0; v < 3; ++v) {
      const hkVector4& vertex = m_shape->getVertex(v);
      const float values[4] = {vertex.x, vertex.y, vertex.z, vertex.w};
      std::copy(values, values + 4, cinfo->m_vertices[v]);
    }
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxTriangleShape::LoadCinfo(NiStream& stream) {
  // Makes sure GetCinfo below builds a fresh record instead of returning the old one.
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxTriangleShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  for (float* vertex : cinfo->m_vertices) phxReadFloats(stream, vertex, 4, swapped);
  // One test covers all the reads above: 4 + 4 + 8 + 3 x 16 = 64 bytes.
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

// Keeps the field order of LoadCinfo and writes nothing for a null record.
void phxTriangleShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxTriangleShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  for (const float* vertex : cinfo->m_vertices) phxWriteFloats(stream, vertex, 4, swapped);
}

void phxTriangleShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxTriangleShapeCinfo*>(m_cinfo);
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // Radius and vertices are both lengths and must be converted together, or the rounding would no
  // longer fit the triangle.
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (float* vertex : cinfo->m_vertices)
    for (int i = 0; i < 4; ++i) vertex[i] = ToCurrentScale(vertex[i], version);
}

void phxTriangleShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxTriangleShapeCinfo*>(GetCinfo(created));
  // A held record may carry an older material than the wrapper.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  FreeCinfo(created);
}

// With a null record the shape and material stay as they are, and PostCreate still runs.
void phxTriangleShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxTriangleShapeCinfo*>(record);
    hkVector4 vertices[3];
    for (int v = 0; v < 3; ++v) {
      const float* value = cinfo->m_vertices[v];
      vertices[v] = {value[0], value[1], value[2], value[3]};
    }
    m_shape = std::make_shared<hkpTriangleShape>(vertices[0], vertices[1], vertices[2], cinfo->m_radius);
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxTriangleShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

// Builds the clone from this shape's own record, scaled in place. At scale 2 a vertex at (1, 0, 0)
// moves to (2, 0, 0).
NiObject* phxTriangleShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxTriangleShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxTriangleShapeCinfo*>(GetCinfo(created));
  const float scale = process.m_afScale[0];
  // The vertices grow with the clone; the convex radius stays.
  if (scale != 1.0f)
    for (float* vertex : cinfo->m_vertices)
      for (int i = 0; i < 4; ++i) vertex[i] *= scale;
  clone->CreateHavokObject(cinfo);
  // CreateHavokObject took the material from the record, which may be older; the wrapper's current
  // one replaces it.
  clone->m_material = m_material;
  // Freed even if it was held before, so that the clone's scaled vertices are not taken for this
  // shape's own later.
  FreeCinfo(true);
  return clone;
}
