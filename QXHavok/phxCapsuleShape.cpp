/*
 * A capsule is two end points and a radius, kept as a kit shape in m_shape and, while streaming or
 * cloning, as a flat record in m_cinfo. Loading fills and rescales the record, CreateHavokObject
 * turns it into the kit shape, and GetCinfo goes back from shape to record. CapsuleMesh builds a
 * coarse triangle mesh from the kit shape, which serves both the debug display and GetTriangles.
 * Both therefore give nothing until the kit shape exists.
 */
#include "QXHavok/phxCapsuleShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/PhysicsGlue.h"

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
  // A held record wins over the shape, so callers that need fresh values have to free it first, as
  // LoadCinfo does.
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxCapsuleShapeCinfo))) phxCapsuleShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_radius = m_shape->getRadius();
    const hkVector4& a = m_shape->getVertexA();
    const hkVector4& b = m_shape->getVertexB();
    // The points are spread into one array, then split: values 0 to 3 go to A, 4 to 7 to B.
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
  // Point A comes before B in the file, after the material, radius and reserved bytes; SaveCinfo
  // writes the same sequence.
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
  // No record means there is nothing to rescale.
  if (cinfo == nullptr) return;
  m_material = cinfo->m_material;
  const uint32_t version = stream.GetEngineVersion();
  // Radius and both end points must go through the same conversion or the capsule would change its
  // proportions. In a version 46 file a radius of 5 becomes 0.5 and a coordinate of 12 becomes
  // 1.2.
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
  // A record that was already held before the save is kept; one made for it is freed.
  FreeCinfo(created);
}

void phxCapsuleShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // Given no record, the present shape and material stay.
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
  // One factor, the first scale component, applies to points and radius alike. End points 2 apart
  // with radius 0.5 make a capsule 3 long; at scale 2 they are 4 apart with radius 1, so 6 long.
  if (scale != 1.0f) {
    for (float& value : cinfo->m_vertexA) value *= scale;
    for (float& value : cinfo->m_vertexB) value *= scale;
    cinfo->m_radius *= scale;
  }
  clone->CreateHavokObject(cinfo);
  // CreateHavokObject took the material from the record, which may be older than the member, so
  // the member's value is set last.
  clone->m_material = m_material;
  // The record may have been scaled for the clone and no longer describes this capsule, so it is
  // freed whoever made it.
  FreeCinfo(true);
  return clone;
}

void phxCapsuleShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxSphereRepShape::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(phxConvexShape::ms_RTTI.GetName()));
  // Only the radius needs the kit shape; an empty capsule still lists its class names.
  if (m_shape != nullptr) strings->push_back(NiGetViewerString("范围", PhysicsGlue::ToWorld(m_shape->getRadius())));
  strings->push_back(std::string(ms_RTTI.GetName()));
}

namespace {

constexpr uint32_t kCapsuleSides = 6;
// Rings for each cap, counting the full-width one where the cap meets the cylinder. With 6 sides
// the mesh has 2 poles + 6 rings x 6 = 38 vertices and 6 + 5 x 12 + 6 = 72 triangles.
constexpr uint32_t kCapsuleCapRings = 3;

hkVector4 Cross(const hkVector4& a, const hkVector4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

hkVector4 Unit(const hkVector4& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector has no direction, so +z stands in. A capsule whose end points coincide thus
  // still gets an axis and is drawn as a sphere instead of dividing by zero.
  return length > 0.0f ? hkVector4{v.x / length, v.y / length, v.z / length, 0.0f} : hkVector4{0.0f, 0.0f, 1.0f, 0.0f};
}

// Rings from the pole beyond a to the pole beyond b, joined by quads (the
// poles by fans); flat triangle indices, anticlockwise seen from outside.
void CapsuleMesh(const hkVector4& a, const hkVector4& b, float radius, std::vector<hkVector4>& vertices,
                 std::vector<uint32_t>& triangles) {
  const hkVector4 axis = Unit({b.x - a.x, b.y - a.y, b.z - a.z, 0.0f});
  // The helper must not be parallel to the axis, or the cross product below would vanish. The x
  // axis serves unless the capsule lies nearly along it, and then y does.
  const hkVector4 other = std::fabs(axis.x) < 0.9f ? hkVector4{1.0f, 0.0f, 0.0f, 0.0f} : hkVector4{0.0f, 1.0f, 0.0f, 0.0f};
  const hkVector4 u = Unit(Cross(other, axis));
  // Axis and u are perpendicular unit vectors, so v needs no normalising. For axis +z, u is (0,
  // -1, 0) and v is (1, 0, 0); turning from u to v goes anticlockwise about the axis, which the
  // winding below relies on.
  const hkVector4 v = Cross(axis, u);
  const auto at = [](const hkVector4& p, const hkVector4& d, float k) {
    return hkVector4{p.x + d.x * k, p.y + d.y * k, p.z + d.z * k, 0.0f};
  };
  const auto ring = [&](const hkVector4& centre, float ringRadius) {
    for (uint32_t j = 0; j < kCapsuleSides; ++j) {
      // Six sides put the vertices 60 degrees apart, starting at u.
      const float phi = 2.0f * float(M_PI) * float(j) / float(kCapsuleSides);
      vertices.push_back(at(at(centre, u, ringRadius * std::cos(phi)), v, ringRadius * std::sin(phi)));
    }
  };
  vertices.clear();
  triangles.clear();
  vertices.push_back(at(a, axis, -radius));
  // Counts down so that the rings run from the pole towards the cylinder: angles 60, 30 and 0
  // degrees. With radius 1 they lie 0.866, 0.5 and 0 beyond a and have radii 0.5, 0.866 and 1.
  for (uint32_t i = kCapsuleCapRings; i-- > 0;) {
    const float theta = 0.5f * float(M_PI) * float(i) / float(kCapsuleCapRings);
    ring(at(a, axis, -radius * std::sin(theta)), radius * std::cos(theta));
  }
  // The mirror of the first cap, widest ring first. That ring and the last one around a have the
  // full radius, and the band between them is the cylinder's side.
  for (uint32_t i = 0; i < kCapsuleCapRings; ++i) {
    const float theta = 0.5f * float(M_PI) * float(i) / float(kCapsuleCapRings);
    ring(at(b, axis, radius * std::sin(theta)), radius * std::cos(theta));
  }
  vertices.push_back(at(b, axis, radius));
  const uint32_t rings = 2 * kCapsuleCapRings;
  const uint32_t last = uint32_t(vertices.size()) - 1;
  // The 1 skips the pole at vertex 0, and the remainder closes the ring: index(0, 6) is 1, the
  // same as index(0, 0), and index(1, 0) is 7.
  const auto index = [](uint32_t r, uint32_t j) { return 1 + r * kCapsuleSides + j % kCapsuleSides; };
  // This fan faces backwards along the axis, so it takes j + 1 before j; the fan at the other pole
  // takes them the other way round.
  for (uint32_t j = 0; j < kCapsuleSides; ++j) triangles.insert(triangles.end(), {0, index(0, j + 1), index(0, j)});
  // Six rings have five bands between them. Each band is 6 quads, and each quad is cut along the
  // diagonal from (r, j) to (r + 1, j + 1).
  for (uint32_t r = 0; r + 1 < rings; ++r) {
    for (uint32_t j = 0; j < kCapsuleSides; ++j) {
      triangles.insert(triangles.end(), {index(r, j), index(r, j + 1), index(r + 1, j + 1)});
      triangles.insert(triangles.end(), {index(r, j), index(r + 1, j + 1), index(r + 1, j)});
    }
  }
  for (uint32_t j = 0; j < kCapsuleSides; ++j)
    triangles.insert(triangles.end(), {index(rings - 1, j), index(rings - 1, j + 1), last});
}

}  // namespace

void phxCapsuleShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr || m_shape == nullptr) return;
  std::vector<hkVector4> vertices;
  std::vector<uint32_t> triangles;
  CapsuleMesh(m_shape->getVertexA(), m_shape->getVertexB(), m_shape->getRadius(), vertices, triangles);
  AttachGeometryDisplay(node, vertices, triangles, colour, ms_RTTI.GetName());
}

void phxCapsuleShape::GetTriangles(std::vector<hkVector4>& vertices,
                                   std::vector<std::array<uint32_t, 4>>& triangles) const {
  // Both lists are emptied before the shape is tested, so an empty capsule returns no triangles
  // rather than the caller's old ones.
  vertices.clear();
  triangles.clear();
  if (m_shape == nullptr) return;
  std::vector<uint32_t> flat;
  CapsuleMesh(m_shape->getVertexA(), m_shape->getVertexB(), m_shape->getRadius(), vertices, flat);
  triangles.reserve(flat.size() / 3);
  // Regroups the flat indices by three: 216 of them become 72 entries, with the fourth slot set to
  // 0.
  for (size_t i = 0; i + 2 < flat.size(); i += 3) triangles.push_back({flat[i], flat[i + 1], flat[i + 2], 0u});
}
