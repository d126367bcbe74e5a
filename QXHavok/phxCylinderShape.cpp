/*
 * Holds a capped cylinder given by two end centres and a radius, converts it between stream,
 * record and kit shape, and draws it. The base class's loading leaves a record in m_cinfo,
 * LoadBinary brings it to the current scale, and CreateHavokObject builds m_shape from it. Saving
 * and cloning ask GetCinfo for the record, which is refilled from m_shape when none is pending.
 * LoadCinfo and SaveCinfo must keep the same field order and byte order.
 */
#include "QXHavok/phxCylinderShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"

const NiRTTI phxCylinderShape::ms_RTTI("phxCylinderShape", &phxConvexShape::ms_RTTI);

std::atomic<uint32_t> phxCylinderShape::ms_liveCount{0};

phxCylinderShape::phxCylinderShape() { ++ms_liveCount; }

phxCylinderShape::~phxCylinderShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxCylinderShape::CreateObject() { return new phxCylinderShape(); }

void* phxCylinderShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxCylinderShapeCinfo))) phxCylinderShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    // Maps the kit's vertex index to the record's fields: 0 fills m_vertexA and 1 fills m_vertexB.
    float* ends[2] = {cinfo->m_vertexA, cinfo->m_vertexB};
    for (int v = 0; v < 2; ++v) {
      const hkVector4& vertex = m_shape->getVertex(v);
      const float values[4] = {vertex.x, vertex.y, vertex.z, vertex.w};
      std::copy(values, values + 4, ends[v]);
    }
    cinfo->m_cylinderRadius = m_shape->getCylinderRadius();
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxCylinderShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxCylinderShapeCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.ReadBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxReadFloats(stream, cinfo->m_vertexA, 4, swapped);
  phxReadFloats(stream, cinfo->m_vertexB, 4, swapped);
  // Not swapped even when the rest of the record is. SaveCinfo does the same, and the two must
  // change together or saved radii would read back as garbage.
  phxReadFloats(stream, &cinfo->m_cylinderRadius, 1, false);
  stream.ReadBytes(cinfo->m_reservedEnd, sizeof(cinfo->m_reservedEnd));
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

void phxCylinderShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const phxCylinderShapeCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  phxWriteFloats(stream, &cinfo->m_radius, 1, swapped);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  phxWriteFloats(stream, cinfo->m_vertexA, 4, swapped);
  phxWriteFloats(stream, cinfo->m_vertexB, 4, swapped);
  phxWriteFloats(stream, &cinfo->m_cylinderRadius, 1, false);
  stream.WriteBytes(cinfo->m_reservedEnd, sizeof(cinfo->m_reservedEnd));
}

void phxCylinderShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  auto* cinfo = static_cast<phxCylinderShapeCinfo*>(m_cinfo);
  // Without a record there is nothing to convert, and the wrapper keeps its material.
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  cinfo->m_radius = ToCurrentScale(cinfo->m_radius, version);
  // The w components are converted along with x, y and z. For an old file an end at (0, 0, 25)
  // becomes (0, 0, 2.5).
  for (int i = 0; i < 4; ++i) {
    cinfo->m_vertexA[i] = ToCurrentScale(cinfo->m_vertexA[i], version);
    cinfo->m_vertexB[i] = ToCurrentScale(cinfo->m_vertexB[i], version);
  }
  cinfo->m_cylinderRadius = ToCurrentScale(cinfo->m_cylinderRadius, version);
}

void phxCylinderShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxCylinderShapeCinfo*>(GetCinfo(created));
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // Frees the record if GetCinfo made it for this call; a pending one stays for a later
  // CreateHavokObject.
  FreeCinfo(created);
}

void phxCylinderShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // A null record keeps the present kit shape and material, and PostCreate still runs.
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxCylinderShapeCinfo*>(record);
    const float* a = cinfo->m_vertexA;
    const float* b = cinfo->m_vertexB;
    // The record's convex radius does not reach the kit cylinder.
    m_shape = std::make_shared<hkpCylinderShape>(hkVector4{a[0], a[1], a[2], a[3]}, hkVector4{b[0], b[1], b[2], b[3]},
                                                 cinfo->m_cylinderRadius, kDefaultConvexRadius);
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxCylinderShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxCylinderShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxCylinderShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxCylinderShapeCinfo*>(GetCinfo(created));
  // One factor serves for the three axes, so the clone stays a round cylinder. With scale 2, ends
  // (0, 0, 0) and (0, 0, 4) with radius 1.5 become (0, 0, 0) and (0, 0, 8) with radius 3. The
  // record's convex radius is left alone, as the kit cylinder does not take it.
  const float scale = process.m_afScale[0];
  if (scale != 1.0f) {
    for (int i = 0; i < 4; ++i) cinfo->m_vertexA[i] *= scale, cinfo->m_vertexB[i] *= scale;
    cinfo->m_cylinderRadius *= scale;
  }
  clone->CreateHavokObject(cinfo);
  // Set after CreateHavokObject, which copies the record's material; a pending record could hold
  // an older value than the wrapper.
  clone->m_material = m_material;
  // Drops the record even if it was pending, since its ends and radius may now carry the clone's
  // scale.
  FreeCinfo(true);
  return clone;
}

void phxCylinderShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_shape == nullptr) return;
  // These numbers come straight from the kit shape, without conversion to world units.
  strings->push_back(NiGetViewerString("RAD", m_shape->getCylinderRadius()));
  const hkVector4& a = m_shape->getVertex(0);
  const hkVector4& b = m_shape->getVertex(1);
  strings->push_back(NiGetViewerString("VA", NiFormatViewerString("%f %f %f", a.x, a.y, a.z).c_str()));
  strings->push_back(NiGetViewerString("VB", NiFormatViewerString("%f %f %f", b.x, b.y, b.z).c_str()));
}

void phxCylinderShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr || m_shape == nullptr) return;
  // The kit's display cylinder: 9 sides, one height segment, capped; the convex radius is not drawn.
  const hkVector4& a = m_shape->getVertex(0);
  const hkVector4& b = m_shape->getVertex(1);
  const float radius = m_shape->getCylinderRadius();
  const float axis[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  const float length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
  // Coinciding ends give no axis to divide by, and a zero radius gives no surface, so nothing is
  // attached.
  if (length <= 0.0f || radius <= 0.0f) return;
  const float dir[3] = {axis[0] / length, axis[1] / length, axis[2] / length};
  // Two directions across the axis.
  float u[3] = {0, 0, 0};
  // Crosses the axis with x, or with y when the axis runs close to x, because a cross product of
  // near-parallel vectors shrinks towards zero. The 0.9 limit keeps the length of u at about 0.44
  // or more before it is normalised.
  if (std::fabs(dir[0]) < 0.9f) {
    u[0] = 0, u[1] = -dir[2], u[2] = dir[1];
  } else {
    u[0] = dir[2], u[1] = 0, u[2] = -dir[0];
  }
  const float ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (float& c : u) c /= ul;
  // The cross product of two perpendicular unit vectors is itself a unit vector, so v needs no
  // normalising. For the axis (0, 0, 1), u is (0, -1, 0) and v is (1, 0, 0).
  const float v[3] = {dir[1] * u[2] - dir[2] * u[1], dir[2] * u[0] - dir[0] * u[2], dir[0] * u[1] - dir[1] * u[0]};
  constexpr int kSides = 9;
  std::vector<hkVector4> vertices;
  std::vector<uint32_t> triangles;
  for (int end = 0; end < 2; ++end) {
    const hkVector4& centre = end == 0 ? a : b;
    for (int s = 0; s < kSides; ++s) {
      // Nine sides put the rim points 40 degrees apart. Both ends use the same angles, so point s
      // of one rim lies straight across from point s of the other.
      const float angle = 2.0f * 3.14159265f * float(s) / kSides;
      const float c = std::cos(angle) * radius, d = std::sin(angle) * radius;
      vertices.push_back({centre.x + u[0] * c + v[0] * d, centre.y + u[1] * c + v[1] * d, centre.z + u[2] * c + v[2] * d, 0});
    }
  }
  vertices.push_back({a.x, a.y, a.z, 0});
  vertices.push_back({b.x, b.y, b.z, 0});
  // Rim A takes indices 0 to 8 and rim B 9 to 17, so the two cap centres pushed last are 18 and
  // 19.
  const uint32_t capA = 2 * kSides, capB = capA + 1;
  for (uint32_t s = 0; s < kSides; ++s) {
    // Wraps the last side back to the first point: for s = 8, n is 0 and the side joins 8 and 0 to
    // 17 and 9.
    const uint32_t n = (s + 1) % kSides;
    triangles.insert(triangles.end(), {s, n, kSides + n, s, kSides + n, kSides + s});
    // The caps list their rim points in opposite orders so that both face outwards, like the side
    // triangles. Four triangles a side make 36 in total.
    triangles.insert(triangles.end(), {capA, n, s, capB, kSides + s, kSides + n});
  }
  AttachGeometryDisplay(node, vertices, triangles, colour, "phxCylinderShape");
}
