/*
 * Keeps a convex hull as points and face planes, and converts it between stream, record and kit
 * shape. LoadBinary reads the whole block itself, because the two arrays vary in length, and
 * leaves the result in m_cinfo for CreateHavokObject. Saving and cloning take their data from
 * GetCinfo, which prefers a pending record to the kit shape. The record owns vectors, so it has to
 * be released through this class's FreeCinfo.
 */
#include "QXHavok/phxConvexVerticesShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/phxMultiSphereShape.h"
#include "QXHavok/phxStream.h"

const NiRTTI phxConvexVerticesShape::ms_RTTI("phxConvexVerticesShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxConvexVerticesShape::ms_liveCount{0};

phxConvexVerticesShape::phxConvexVerticesShape() { ++ms_liveCount; }

phxConvexVerticesShape::~phxConvexVerticesShape() {
  // Must happen in this destructor: once it ends, a virtual call no longer reaches the override
  // below, and the vectors' memory would leak.
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxConvexVerticesShape::CreateObject() { return new phxConvexVerticesShape(); }

void phxConvexVerticesShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  // The record was built with placement new in raw memory, so its destructor is run by hand to
  // free both vectors before the base class gives up the block.
  static_cast<phxConvexVerticesShapeCinfo*>(m_cinfo)->~phxConvexVerticesShapeCinfo();
  phxShape::FreeCinfo(true);
}

void* phxConvexVerticesShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxConvexVerticesShapeCinfo))) phxConvexVerticesShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    cinfo->m_vertices = m_shape->getOriginalVertices();
    cinfo->m_planes = m_shape->getPlaneEquations();
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

void phxConvexVerticesShape::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxConvexVerticesShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  // Both array headers are skipped. The real lengths come with the vector arrays below. Material,
  // radius and two 12-byte headers give the 32 bytes of GetCinfoSize, which does not count the
  // points and planes.
  phxReadArrayHeader(stream);
  phxReadArrayHeader(stream);
  phxStream::ReadVectorArray(stream, cinfo->m_vertices);
  phxStream::ReadVectorArray(stream, cinfo->m_planes);
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the block is shorter than its record.");
    return;
  }
  // Reached after a complete read; a refused block leaves the wrapper's material as it was.
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  for (hkVector4& v : cinfo->m_vertices)
    v = {ToCurrentScale(v.x, version), ToCurrentScale(v.y, version), ToCurrentScale(v.z, version), ToCurrentScale(v.w, version)};
  // A plane's normal is a direction and has no length to convert, so just the distance changes. In
  // an old file the plane (0, 0, 1, -20) becomes (0, 0, 1, -2).
  for (hkVector4& plane : cinfo->m_planes) plane.w = ToCurrentScale(plane.w, version);
}

void phxConvexVerticesShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxConvexVerticesShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  phxWriteArrayHeader(stream, swapped);
  phxWriteArrayHeader(stream, swapped);
  phxStream::WriteVectorArray(stream, cinfo->m_vertices);
  phxStream::WriteVectorArray(stream, cinfo->m_planes);
  FreeCinfo(created);
}

void phxConvexVerticesShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // A null record leaves the present kit shape and material in place; PostCreate runs either way.
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxConvexVerticesShapeCinfo*>(record);
    m_shape = std::make_shared<hkpConvexVerticesShape>(cinfo->m_vertices.data(), int32_t(cinfo->m_vertices.size()),
                                                       cinfo->m_planes, cinfo->m_radius);
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxConvexVerticesShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxConvexVerticesShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxConvexVerticesShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxConvexVerticesShapeCinfo*>(GetCinfo(created));
  const float scale = process.m_afScale[0];
  // Points and plane distances grow with the clone; the normals stay.
  if (scale != 1.0f) {
    // With scale 2 the point (1, 0, 3) becomes (2, 0, 6), and a plane at distance -3 moves to -6,
    // so points and planes still describe the same hull. The convex radius is not scaled.
    for (hkVector4& v : cinfo->m_vertices) v.x *= scale, v.y *= scale, v.z *= scale, v.w *= scale;
    for (hkVector4& plane : cinfo->m_planes) plane.w *= scale;
  }
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  // The record may have been scaled in place, so it is dropped even if it was pending before the
  // call; keeping it would resize this shape too.
  FreeCinfo(true);
  return clone;
}

void phxConvexVerticesShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr || m_shape == nullptr) return;
  std::vector<hkVector4> spheres;
  // The drawn hull is rebuilt from the kit shape's collision spheres, not from the stored points
  // and planes.
  m_shape->getCollisionSpheres(spheres);
  std::vector<hkVector4> vertices;
  std::vector<uint32_t> triangles;
  hkgpConvexHull::Build(spheres, vertices, triangles);
  AttachGeometryDisplay(node, vertices, triangles, colour, "phxConvexVerticesShape");
}
