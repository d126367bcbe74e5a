#include "QXHavok/phxPackedNiTriStripsShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI phxPackedNiTriStripsShape::ms_RTTI("phxPackedNiTriStripsShape", &phxShape::ms_RTTI);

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

uint32_t phxPackedNiTriStripsShape::GetChildMaterial(uint32_t key) const {
  if (key == 0xFFFFFFFFu || m_data == nullptr) return m_material;
  const uint32_t subpart = key >> 24;
  return subpart < m_data->m_subparts.size() ? m_data->m_subparts[subpart].m_material : m_material;
}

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

bool phxPackedNiTriStripsShape::IsEqual(NiObject* other) {
  if (!phxShape::IsEqual(other)) return false;
  return static_cast<phxPackedNiTriStripsShape*>(other)->m_data == m_data;
}

void phxPackedNiTriStripsShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxPackedNiTriStripsShapeCinfo*>(record);
    m_radius = cinfo->m_radius;
    std::copy(cinfo->m_scale, cinfo->m_scale + 4, m_scale);
    hkpTriangleMeshCinfo mesh;
    if (m_data != nullptr) {
      const std::vector<float>& vertices = m_data->m_vertices;
      for (size_t i = 0; i + 2 < vertices.size(); i += 3)
        mesh.m_vertices.push_back({vertices[i] * m_scale[0], vertices[i + 1] * m_scale[1], vertices[i + 2] * m_scale[2], 0.0f});
      for (uint32_t t = 0; t < m_data->m_triangles.size(); ++t) {
        const hkPackedNiTriStripsData::Triangle& triangle = m_data->m_triangles[t];
        for (uint16_t index : triangle.m_vertices) mesh.m_indices.push_back(index);
        mesh.m_shapeKeys.push_back(MakeShapeKey(m_data->GetSubpartOfVertex(triangle.m_vertices[0]), t));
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

void phxPackedNiTriStripsShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr || m_data == nullptr || m_data->m_vertices.empty()) return;
  const std::vector<float>& coordinates = m_data->m_vertices;
  std::vector<hkVector4> vertices;
  for (size_t i = 0; i + 2 < coordinates.size(); i += 3)
    vertices.push_back({coordinates[i] * m_scale[0], coordinates[i + 1] * m_scale[1], coordinates[i + 2] * m_scale[2], 0.0f});
  std::vector<uint32_t> triangles;
  for (const hkPackedNiTriStripsData::Triangle& triangle : m_data->m_triangles)
    triangles.insert(triangles.end(), std::begin(triangle.m_vertices), std::end(triangle.m_vertices));
  AttachGeometryDisplay(node, vertices, triangles, colour, ms_RTTI.GetName());
}
