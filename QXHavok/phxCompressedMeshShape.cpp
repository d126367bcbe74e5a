/*
 * Wraps a kit compressed mesh shape made from shared triangle data, a radius and a scale. The
 * values travel in a creation record: LoadBinary fills one from the stream, LinkObject adds the
 * data pointer, and CreateHavokObject turns it into the kit shape, whose arrays point into the
 * data's buffers. GetCinfo goes the other way and describes the live shape in a record for saving
 * and cloning. The data must therefore outlive the kit shape, and what is cached in it, such as
 * the display meshes, is common to the shapes sharing it.
 */
#include "QXHavok/phxCompressedMeshShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXHavok/phxCollisionDisplay.h"

const NiRTTI phxCompressedMeshShape::ms_RTTI("phxCompressedMeshShape", &phxShapeCollection::ms_RTTI);

std::atomic<uint32_t> phxCompressedMeshShape::ms_liveCount{0};

phxCompressedMeshShape::phxCompressedMeshShape() { ++ms_liveCount; }

// FreeCinfo runs here because a call from a base destructor would no longer reach this class's
// override, and the record's counted data pointer would not be released. The kit shape is dropped
// by hand before the members go: m_data is declared last and so destroyed first, while the shape
// still points into its buffers.
phxCompressedMeshShape::~phxCompressedMeshShape() {
  FreeCinfo(true);
  m_shape.reset();
  --ms_liveCount;
}

NiObject* phxCompressedMeshShape::CreateObject() { return new phxCompressedMeshShape(); }

// The record was made by placement new, so its destructor is called by hand to release the data
// reference before the base class deals with the raw memory. Passing false does nothing, which
// lets SaveBinary hand over the created flag as it is.
void phxCompressedMeshShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  static_cast<phxCompressedMeshShapeCinfo*>(m_cinfo)->~phxCompressedMeshShapeCinfo();
  phxShape::FreeCinfo(true);
}

// A record already held is returned unchanged with created false, so loaded values are kept until
// the shape is built from them. Without a kit shape a new record has no data, radius 0 and scale
// 1.
void* phxCompressedMeshShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  // The size is that of the struct in memory, not GetCinfoSize, which gives the 32 bytes of the
  // file record.
  auto* cinfo = new (AllocateCinfo(sizeof(phxCompressedMeshShapeCinfo))) phxCompressedMeshShapeCinfo();
  if (m_shape != nullptr) {
    cinfo->m_data = m_data;
    cinfo->m_radius = m_shape->getRadius();
    const hkVector4& scale = m_shape->getScale();
    cinfo->m_scale[0] = scale.x, cinfo->m_scale[1] = scale.y, cinfo->m_scale[2] = scale.z, cinfo->m_scale[3] = scale.w;
  }
  cinfo->m_material = m_material;
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

uint32_t phxCompressedMeshShape::LoadCinfo(NiStream& stream) {
  // The writer's record: its values come again after it.
  uint8_t skipped[32];
  stream.ReadBytes(skipped, sizeof(skipped));
  return GetCinfoSize();
}

void phxCompressedMeshShape::LoadBinary(NiStream& stream) {
  // The classes between NiObject and this one are passed over here and in SaveBinary alike, so
  // both must change together.
  NiObject::LoadBinary(stream);
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<phxCompressedMeshShapeCinfo*>(GetCinfo(created));
  LoadCinfo(stream);
  // The file's material lies in the bytes LoadCinfo skipped; this value came from m_material
  // through GetCinfo.
  m_material = cinfo->m_material;
  phxReadFloats(stream, &cinfo->m_radius, 1, false);
  phxReadFloats(stream, cinfo->m_scale, 4, false);
  stream.ReadLinkID();
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
}

void phxCompressedMeshShape::LinkObject(NiStream& stream) {
  bool created = false;
  auto* cinfo = static_cast<phxCompressedMeshShapeCinfo*>(GetCinfo(created));
  cinfo->m_data = stream.GetObjectFromLinkIDAs<phxCompressedMeshShapeData>();
  // A missing link is reported but does not stop the load: CreateHavokObject then builds no kit
  // shape, yet still takes the material and calls PostCreate.
  if (cinfo->m_data == nullptr)
    NiAssert::Report(__FILE__, __LINE__, "NULL Shared data pointer linked during serialization for phxCompressedMeshShape!");
  phxSerializable::LinkObject(stream);
}

bool phxCompressedMeshShape::RegisterStreamables(NiStream& stream) {
  if (m_data != nullptr) m_data->RegisterStreamables(stream);
  return phxShapeCollection::RegisterStreamables(stream);
}

void phxCompressedMeshShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxCompressedMeshShapeCinfo*>(GetCinfo(created));
  if (m_shape == nullptr) NiAssert::Report(__FILE__, __LINE__, "No Havok object in phxCompressedMeshShape wrapper!");
  // The record (the data slot carries no meaning in a file), then the shape's own values.
  stream.Write(m_material);
  stream.Write(uint32_t{0});
  stream.Write(cinfo->m_radius);
  stream.Write(uint32_t{0});
  for (float value : cinfo->m_scale) stream.Write(value);
  stream.Write(cinfo->m_radius);
  for (float value : cinfo->m_scale) stream.Write(value);
  // m_data is set when the kit shape is built; before that, a linked record may be the only holder
  // of the pointer.
  stream.SaveLinkID(m_data != nullptr ? static_cast<phxCompressedMeshShapeData*>(m_data) : static_cast<phxCompressedMeshShapeData*>(cinfo->m_data));
  // Frees the record only if this call made it; one that was already waiting stays.
  FreeCinfo(created);
}

// Beyond the base comparison only the identity of the data counts: shapes over equal but separate
// data differ, and radius and scale are not compared here.
bool phxCompressedMeshShape::IsEqual(NiObject* other) {
  if (!phxShape::IsEqual(other)) return false;
  return static_cast<phxCompressedMeshShape*>(other)->m_data == m_data;
}

// A null record leaves the wrapper without a kit shape but keeps m_data and the material;
// PostCreate runs either way.
void phxCompressedMeshShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  // The old shape goes first, while m_data still holds the buffers it points into.
  m_shape.reset();
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxCompressedMeshShapeCinfo*>(record);
    if (cinfo->m_data != nullptr) {
      // 1-4: the kit shape at this scale, filled from the shared data.
      auto shape = std::make_shared<hkpCompressedMeshShape>(kBitsPerIndex, cinfo->m_radius);
      const float* s = cinfo->m_scale;
      shape->setScale({s[0], s[1], s[2], s[3]});
      m_data = cinfo->m_data;
      m_data->ApplyTo(*shape);
      // 5: the bounds at this scale, grown by the radius.
      const float r = cinfo->m_radius;
      // ApplyTo has just copied the unscaled bounds into the shape, so this step has to follow it.
      // With low -2, high 6, scale -0.5 and radius 0.1 the centre is -1 and half is -2; fabs makes
      // that 2, and the result runs from -3.1 to 1.1. Without fabs a negative scale would swap the
      // two ends.
      const float* low = &m_data->m_bounds.m_min.x;
      const float* high = &m_data->m_bounds.m_max.x;
      float* outLow = &shape->m_bounds.m_min.x;
      float* outHigh = &shape->m_bounds.m_max.x;
      for (int i = 0; i < 3; ++i) {
        const float centre = (high[i] + low[i]) * 0.5f * s[i];
        const float half = (high[i] - low[i]) * 0.5f * s[i];
        outLow[i] = centre - (std::fabs(half) + r);
        outHigh[i] = centre + (std::fabs(half) + r);
      }
      m_shape = std::move(shape);
    }
    m_material = cinfo->m_material;
  }
  PostCreate(record);
}

void phxCompressedMeshShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

// The first cloning scale multiplies all four components of the source's scale, so 2, 2, 2, 2
// cloned at 3 becomes 6, 6, 6, 6.
NiObject* phxCompressedMeshShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxCompressedMeshShape();
  CopyMembers(clone, process);
  bool created = false;
  auto* cinfo = static_cast<phxCompressedMeshShapeCinfo*>(GetCinfo(created));
  // The clone shares the data and differs in scale.
  for (float& value : cinfo->m_scale) value *= process.m_afScale[0];
  cinfo->m_data = m_data;
  clone->CreateHavokObject(cinfo);
  clone->m_material = m_material;
  // Freed even if the record was there before: its scale was multiplied in place and now describes
  // the clone, not this shape.
  FreeCinfo(true);
  return clone;
}

// A result of 0 stands for no material: no kit shape, the invalid key, or a key without a table
// record.
uint32_t phxCompressedMeshShape::GetChildMaterial(uint32_t key) {
  if (m_shape == nullptr || key == kInvalidKey) return 0;
  const hkpMeshMaterial* material = m_shape->getMeshMaterial(key);
  return material != nullptr ? material->m_material : 0;
}

void phxCompressedMeshShape::UpdateWeldingFromHavok() {
  if (m_data != nullptr) m_data->CopyWeldingFrom(m_shape.get());
}

void phxCompressedMeshShape::ReleaseDisplayGeometry() {
  if (m_data != nullptr) m_data->ReleaseDisplayCache();
}

void phxCompressedMeshShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr) {
    NiAssert::Report(__FILE__, __LINE__,
                     "NULL NiNode pointer passed to phxCompressedMeshShape::BuildDisplayGeometry method!");
    return;
  }
  // ApplyTo leaves m_meshMaterials null for an empty table, so a mesh without materials displays
  // nothing.
  if (m_shape == nullptr || m_data == nullptr || m_shape->m_meshMaterials == nullptr) return;
  // The scale goes on each new NiTriShape and not into the cached vertices, because shapes of
  // other scales draw from the same cache. Only the size of x is used, for all axes.
  const float k = std::fabs(m_shape->getScale().x);
  std::vector<phxCompressedMeshShapeData::DisplayEntry>& cache = m_data->m_displayCache;
  if (cache.empty()) {
    auto materialOf = [this](uint32_t index) {
      const hkpMeshMaterial* record = m_shape->getMeshMaterialAt(index);
      return record != nullptr ? record->m_material : 0u;
    };
    // a: one mesh a chunk.
    std::vector<hkVector4> vertices;
    std::vector<uint32_t> triangles;
    for (size_t c = 0; c < m_shape->m_chunks.size(); ++c) {
      m_shape->getChunkGeometry(int32_t(c), vertices, triangles);
      cache.push_back({BuildCollisionDisplayData(vertices, triangles), materialOf(m_shape->m_chunks[c].m_materialInfo)});
    }
    // b-c: the big triangles grouped by material index, in order of first appearance.
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> groups;
    // Triangles with material indices 3, 1, 3 give two groups: 3 with six vertex indices, then 1
    // with three.
    for (int32_t b = 0; b < m_shape->m_bigTriangles.m_size; ++b) {
      const hkpCompressedMeshShape::BigTriangle& t = m_shape->m_bigTriangles[b];
      auto found = std::find_if(groups.begin(), groups.end(), [&t](const auto& g) { return g.first == t.m_material; });
      // The iterator is taken from insert because growing the vector can invalidate earlier ones.
      if (found == groups.end()) found = groups.insert(groups.end(), {t.m_material, {}});
      found->second.insert(found->second.end(), {t.m_a, t.m_b, t.m_c});
    }
    // The groups' indices count from the start of the whole vertex array, so each group is built
    // over the full copy.
    const std::vector<hkVector4> bigVertices(m_shape->m_bigVertices.m_data,
                                             m_shape->m_bigVertices.m_data + m_shape->m_bigVertices.m_size);
    for (const auto& group : groups)
      cache.push_back({BuildCollisionDisplayData(bigVertices, group.second), materialOf(group.first)});
  }
  for (const phxCompressedMeshShapeData::DisplayEntry& entry : cache) {
    auto* data = NiDynamicCast<NiTriShapeData>(static_cast<NiGeometryData*>(entry.m_geometry));
    if (data == nullptr) continue;
    NiPointer<NiTriShape> shape = new NiTriShape(data);
    shape->SetName(ms_RTTI.GetName());
    shape->SetScale(k);
    SetupCollisionDisplay(shape, node, entry.m_material, colour);
  }
}

void phxCompressedMeshShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapeCollection::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  if (m_shape == nullptr) return;
  strings->push_back(NiGetViewerString("Num Chunks", int(m_shape->m_chunks.size())));
  for (size_t c = 0; c < m_shape->m_chunks.size(); ++c) {
    const hkpCompressedMeshShape::Chunk& chunk = m_shape->m_chunks[c];
    strings->push_back(NiGetViewerString(" ====", "====="));
    strings->push_back(NiGetViewerString("Chunk", int(c)));
    strings->push_back(NiGetViewerString("Num Verts", int(chunk.m_vertices.m_size)));
    strings->push_back(NiGetViewerString("Num Strips", int(chunk.m_stripLengths.m_size)));
    strings->push_back(NiGetViewerString("Num Indices", int(chunk.m_indices.m_size)));
    const hkpMeshMaterial* record = m_shape->getMeshMaterialAt(chunk.m_materialInfo);
    const uint32_t material = record != nullptr ? record->m_material : 0;
    std::string name;
    // A material without a known name is still listed, with its number beside this text.
    if (!GetMaterialName(material, name)) name = "Error: Unable to find material in editor! ";
    strings->push_back(NiGetViewerString("Material", NiFormatViewerString("%s (%u)", name.c_str(), material).c_str()));
    strings->push_back(NiGetViewerString("Stairs", GetMaterialIsStairs(material) ? "Yes" : "No"));
  }
  strings->push_back(NiGetViewerString(" ====", "====="));
  strings->push_back(NiGetViewerString("Num Big Tris", int(m_shape->m_bigTriangles.m_size)));
  strings->push_back(NiGetViewerString("Num Big Verts", int(m_shape->m_bigVertices.m_size)));
  strings->push_back(NiGetViewerString("Num Convex Pieces", int(m_shape->m_convexPieces.size())));
}
