/*
 * Presents a packed triangle mesh to the kit: a shared data object supplies vertices, triangles
 * and subparts, while radius and scale are kept here. Loading reads the values first and resolves
 * the data link afterwards. The kit shape is built from a record together with that data, so the
 * data must be set before CreateHavokObject runs. GetCinfo makes the record from the members on
 * demand, and saving and cloning give it up again when done. The subpart packed into each shape
 * key leads back from a triangle to its material.
 */
#include "QXHavok/phxPackedNiTriStripsShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXHavok/phxCollisionFilter.h"

const NiRTTI phxPackedNiTriStripsShape::ms_RTTI("phxPackedNiTriStripsShape", &phxShapeCollection::ms_RTTI);

std::atomic<uint32_t> phxPackedNiTriStripsShape::ms_liveCount{0};

phxPackedNiTriStripsShape::phxPackedNiTriStripsShape() { ++ms_liveCount; }

phxPackedNiTriStripsShape::~phxPackedNiTriStripsShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxPackedNiTriStripsShape::CreateObject() { return new phxPackedNiTriStripsShape(); }

void phxPackedNiTriStripsShape::SetRadiusAndScale(float radius, const float scale[4]) {
  m_radius = radius;
  std::copy(scale, scale + 4, m_scale);
}

// The top 8 bits of the key pick the subpart: 0x02000005 is triangle 5 of subpart 2. The all-ones
// key is tested first because it would otherwise decode as subpart 255.
uint32_t phxPackedNiTriStripsShape::GetChildMaterial(uint32_t key) {
  if (key == 0xFFFFFFFFu || m_data == nullptr) return m_material;
  const uint32_t subpart = key >> 24;
  return subpart < m_data->m_subparts.size() ? m_data->m_subparts[subpart].m_material : m_material;
}

// Hands out the record already held, unchanged, or builds one from the members. The created flag
// tells the caller which happened, so that SaveBinary frees only a record made for it and leaves
// an earlier one in place.
void* phxPackedNiTriStripsShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxPackedNiTriStripsShapeCinfo))) phxPackedNiTriStripsShapeCinfo();
  cinfo->m_radius = m_radius;
  std::copy(m_scale, m_scale + 4, cinfo->m_scale);
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

void phxPackedNiTriStripsShape::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // The record at the start of the block is the writer's; radius and scale follow it.
  uint8_t record[32];
  stream.ReadBytes(record, sizeof(record));
  stream.Read(m_radius);
  for (float& value : m_scale) stream.Read(value);
  stream.ReadLinkID();
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the block is shorter than its record.");
    return;
  }
  // Comes before GetCinfo, so that a record made there copies the replaced radius.
  if (stream.GetEngineVersion() < 49) m_radius = kOldTriangleRadius;
  bool created = false;
  GetCinfo(created);
}

void phxPackedNiTriStripsShape::LinkObject(NiStream& stream) {
  m_data = stream.GetObjectFromLinkIDAs<hkPackedNiTriStripsData>();
  phxShape::LinkObject(stream);
}

bool phxPackedNiTriStripsShape::RegisterStreamables(NiStream& stream) {
  if (m_data != nullptr) m_data->RegisterStreamables(stream);
  return phxShape::RegisterStreamables(stream);
}

// The writes up to the first scale loop form the 32-byte record (4 + 4 + 4 + 4 + 16), which
// LoadBinary skips; the radius and scale read back are the members that follow it. Both methods
// must keep this order.
void phxPackedNiTriStripsShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxPackedNiTriStripsShapeCinfo*>(GetCinfo(created));
  stream.Write(uint32_t{0});
  stream.Write(uint32_t{0});
  stream.Write(cinfo->m_radius);
  stream.WriteBytes(cinfo->m_reserved, sizeof(cinfo->m_reserved));
  for (float value : cinfo->m_scale) stream.Write(value);
  stream.Write(m_radius);
  for (float value : m_scale) stream.Write(value);
  stream.SaveLinkID(m_data);
  FreeCinfo(created);
}

// Data objects are compared by address: two shapes over separate but identical meshes are not
// equal.
bool phxPackedNiTriStripsShape::IsEqual(NiObject* other) {
  if (!phxShape::IsEqual(other)) return false;
  return static_cast<phxPackedNiTriStripsShape*>(other)->m_data == m_data;
}

// A null record leaves the kit shape as it is and goes straight to PostCreate. Otherwise the
// radius and scale are taken over first, because the vertices are multiplied by m_scale. Without
// data, a shape is still made, over an empty mesh.
void phxPackedNiTriStripsShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxPackedNiTriStripsShapeCinfo*>(record);
    m_radius = cinfo->m_radius;
    std::copy(cinfo->m_scale, cinfo->m_scale + 4, m_scale);
    hkpTriangleMeshCinfo mesh;
    if (m_data != nullptr) {
      const std::vector<float>& vertices = m_data->m_vertices;
      // Stops at the last whole triple: 7 floats give two vertices.
      for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        mesh.m_vertices.push_back({vertices[i] * m_scale[0], vertices[i + 1] * m_scale[1], vertices[i + 2] * m_scale[2], 0.0f});
      for (uint32_t t = 0; t < m_data->m_triangles.size(); ++t) {
        const hkPackedNiTriStripsData::Triangle& triangle = m_data->m_triangles[t];
        for (uint16_t index : triangle.m_vertices) mesh.m_indices.push_back(index);
        // The first corner alone decides the subpart, for both the key and the filter word; a
        // subpart past the list gets filter word 0.
        const uint32_t subpart = m_data->GetSubpartOfVertex(triangle.m_vertices[0]);
        mesh.m_shapeKeys.push_back(MakeShapeKey(subpart, t));
        // Each subpart collides with its own layer and group.
        mesh.m_filterInfos.push_back(subpart < m_data->m_subparts.size() ? m_data->m_subparts[subpart].m_filterInfo : 0u);
      }
    }
    m_shape = std::make_shared<hkpBvTreeShape>(mesh);
  }
  PostCreate(record);
}

void phxPackedNiTriStripsShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

// The clone shares the data object and gets it before CreateHavokObject, which needs the vertices.
// The process's scale goes in through this shape's own record: 1.5 cloned at 2 gives 3, and the
// fourth component stays. That record is then freed even if it existed before, since it no longer
// matches the members and a second clone would scale it again.
NiObject* phxPackedNiTriStripsShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxPackedNiTriStripsShape();
  CopyMembers(clone, process);
  clone->m_data = m_data;
  bool created = false;
  auto* cinfo = static_cast<phxPackedNiTriStripsShapeCinfo*>(GetCinfo(created));
  for (int i = 0; i < 3; ++i) cinfo->m_scale[i] *= process.m_afScale[i];
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  FreeCinfo(true);
  return clone;
}

// For a = (0,0,0), b = (1,0,0), c = (0,1,0) the cross product is (0,0,1); a normal of (0,0,-1)
// gives -1, hence true. A triangle without area gives 0 and keeps its winding.
bool phxPackedNiTriStripsShape::IsWoundAgainstNormal(const float a[3], const float b[3], const float c[3],
                                                     const float normal[3]) {
  const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  const float cross[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  return normal[0] * cross[0] + normal[1] * cross[1] + normal[2] * cross[2] < 0.0f;
}

void phxPackedNiTriStripsShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr) return;
  if (m_data == nullptr) {
    NiAssert::Report(__FILE__, __LINE__, "NULL strips data on phxPackedNiTriStripsShape!");
    return;
  }
  const std::vector<float>& coordinates = m_data->m_vertices;
  const uint32_t vertexCount = uint32_t(coordinates.size() / 3);
  uint32_t first = 0;
  for (uint32_t subpart = 0; subpart < m_data->m_subparts.size(); ++subpart) {
    const hkPackedNiTriStripsData::Subpart& part = m_data->m_subparts[subpart];
    // Subparts own consecutive vertex runs: counts 4 and 6 give 0 to 3 and 4 to 9. The sum is
    // taken in 64 bits so that it can't wrap, then cut to the vertices present.
    const uint32_t end = uint32_t(std::min<uint64_t>(uint64_t(first) + part.m_vertexCount, vertexCount));
    std::vector<hkVector4> vertices;
    for (uint32_t i = first; i < end; ++i)
      vertices.push_back({coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2], 0.0f});
    std::vector<uint32_t> triangles;
    for (const hkPackedNiTriStripsData::Triangle& triangle : m_data->m_triangles) {
      const uint16_t* corner = triangle.m_vertices;
      // Drops triangles that are not wholly inside this run, which also keeps the coordinate
      // lookups below in bounds. The corners are then made relative to the run: vertex 5 in a run
      // starting at 4 becomes 1.
      if (corner[0] < first || corner[0] >= end || corner[1] < first || corner[1] >= end || corner[2] < first ||
          corner[2] >= end)
        continue;
      const bool flipped = IsWoundAgainstNormal(&coordinates[3 * corner[0]], &coordinates[3 * corner[1]],
                                                &coordinates[3 * corner[2]], triangle.m_normal);
      triangles.push_back(corner[0] - first);
      triangles.push_back((flipped ? corner[2] : corner[1]) - first);
      triangles.push_back((flipped ? corner[1] : corner[2]) - first);
    }
    if (NiTriShape* shape = AttachGeometryDisplay(node, vertices, triangles, colour, ms_RTTI.GetName(), part.m_material))
      shape->SetScale(std::fabs(m_scale[0]));
    first = end;
  }
}

void phxPackedNiTriStripsShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapeCollection::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const uint32_t count = m_data != nullptr ? uint32_t(m_data->m_subparts.size()) : 0;
  strings->push_back(NiGetViewerString("Subparts", int(count)));
  // With 8 subparts, the count line says 8 but only parts 0 to 4 are listed.
  for (uint32_t i = 0; i < std::min(count, 5u); ++i) {
    strings->push_back(NiGetViewerString("Part", int(i)));
    if (phxCollisionFilter* filter = phxCollisionFilter::Get())
      filter->AppendFilterInfoStrings(m_data->m_subparts[i].m_filterInfo, *strings);
    strings->push_back(NiGetViewerString("MATERIAL", int(m_data->m_subparts[i].m_material)));
  }
}
