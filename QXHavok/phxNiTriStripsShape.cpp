/*
 * Builds one static collision mesh from several strips data objects, and also loads, saves, clones
 * and displays it. Loading takes two steps: LoadBinary reads the record, the link ids and the
 * filter infos, then LinkObject pairs each resolved data object with its filter info as an entry.
 * CreateHavokObject turns the entries into triangles and builds the tree shape from them. An
 * entry's position in m_entries is the upper part of its triangles' shape keys, so reordering the
 * entries under a built shape would make its keys point at the wrong filter infos.
 */
#include "QXHavok/phxNiTriStripsShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/PhysicsGlue.h"

const NiRTTI phxNiTriStripsShape::ms_RTTI("phxNiTriStripsShape", &phxShapeCollection::ms_RTTI);

std::atomic<uint32_t> phxNiTriStripsShape::ms_liveCount{0};

phxNiTriStripsShape::phxNiTriStripsShape() { ++ms_liveCount; }

phxNiTriStripsShape::~phxNiTriStripsShape() {
  FreeCinfo(true);
  --ms_liveCount;
}

NiObject* phxNiTriStripsShape::CreateObject() { return new phxNiTriStripsShape(); }

// Shifting the key right by 20 gives the entry, so key 0x00200003 reads entry 2. The all-ones key
// is tested separately because it would shift to 4095, a valid index in a list of 4096 entries.
uint32_t phxNiTriStripsShape::GetChildFilterInfo(uint32_t key) const {
  const uint32_t entry = key >> 20;
  return key != 0xFFFFFFFFu && entry < m_entries.size() ? m_entries[entry].m_filterInfo : 0;
}

// Hands out the record already held, without refreshing it from the members, or allocates one and
// fills it from them. created is true only in the second case; SaveBinary and CreateClone pass it
// on to FreeCinfo, so that a record which was there before them is not treated as their own.
void* phxNiTriStripsShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(phxNiTriStripsShapeCinfo))) phxNiTriStripsShapeCinfo();
  cinfo->m_material = m_material;
  cinfo->m_radius = m_radius;
  std::copy(m_scale, m_scale + 4, cinfo->m_scale);
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

void phxNiTriStripsShape::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // The fields go into a local record first, so a block refused further down leaves the material,
  // radius and scale of this object as they were.
  phxNiTriStripsShapeCinfo record;
  stream.Read(record.m_material);
  stream.Read(record.m_radius);
  stream.ReadBytes(record.m_entryArray, sizeof(record.m_entryArray));
  for (float& value : record.m_scale) stream.Read(value);
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the block is shorter than its record.");
    return;
  }
  const uint32_t count = stream.ReadMultipleLinkIDs();
  if (stream.HasReadFailed()) {
    stream.RefuseBlock("the strips data count passes the end of the block.");
    return;
  }
  uint32_t filterCount = 0;
  stream.Read(filterCount);
  if (!stream.HasReadFailed() && filterCount != count) {
    stream.RefuseBlock("the filter info count differs from the strips data count.");
    return;
  }
  // Checked before the list is sized, so a corrupt count cannot cause a huge allocation. Dividing
  // the remaining bytes avoids the overflow that filterCount * 4 could have: with 10 bytes left,
  // at most 2 infos are accepted.
  if (stream.HasReadFailed() || filterCount > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the filter info count passes the end of the block.");
    return;
  }
  m_loadedFilterInfos.assign(filterCount, 0);
  for (uint32_t& info : m_loadedFilterInfos) stream.Read(info);
  if (stream.GetEngineVersion() < 49) record.m_radius = kTriangleRadius;
  m_material = record.m_material;
  m_radius = record.m_radius;
  std::copy(record.m_scale, record.m_scale + 4, m_scale);
  bool created = false;
  // Runs after the members are set, because a new record is filled from them. It stays in m_cinfo
  // after loading.
  GetCinfo(created);
}

// Takes the links in the order LoadBinary read them, so link i belongs to filter info i. The
// entries are complete before the base class links. A link that gives no strips data still takes
// up an entry, which keeps the later entries' indices, and so their keys, in step with the file.
void phxNiTriStripsShape::LinkObject(NiStream& stream) {
  const uint32_t count = stream.GetNumberOfLinkIDs();
  m_entries.clear();
  for (uint32_t i = 0; i < count; ++i) {
    NiTriStripsData* data = stream.GetObjectFromLinkIDAs<NiTriStripsData>();
    m_entries.push_back({data, i < m_loadedFilterInfos.size() ? m_loadedFilterInfos[i] : 0});
  }
  m_loadedFilterInfos.clear();
  phxShape::LinkObject(stream);
}

bool phxNiTriStripsShape::RegisterStreamables(NiStream& stream) {
  for (const Entry& entry : m_entries) {
    if (entry.m_data != nullptr) entry.m_data->RegisterStreamables(stream);
  }
  return phxShape::RegisterStreamables(stream);
}

void phxNiTriStripsShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<phxNiTriStripsShapeCinfo*>(GetCinfo(created));
  // The entry array's header means nothing in a file; the radius is always the fixed one.
  stream.Write(cinfo->m_material);
  stream.Write(kTriangleRadius);
  const uint8_t emptyArray[sizeof(cinfo->m_entryArray)] = {};
  stream.WriteBytes(emptyArray, sizeof(emptyArray));
  for (float value : cinfo->m_scale) stream.Write(value);
  FreeCinfo(created);
  // The count is written twice, before the links and before the filter infos, and LoadBinary
  // refuses a block in which the two differ. Both lists must follow the order of m_entries.
  const uint32_t count = static_cast<uint32_t>(m_entries.size());
  stream.Write(count);
  for (const Entry& entry : m_entries) stream.SaveLinkID(entry.m_data);
  stream.Write(count);
  for (const Entry& entry : m_entries) stream.Write(entry.m_filterInfo);
}

bool phxNiTriStripsShape::IsEqual(NiObject* other) {
  if (!phxShape::IsEqual(other)) return false;
  return static_cast<phxNiTriStripsShape*>(other)->m_entries.size() == m_entries.size();
}

void phxNiTriStripsShape::CollectTriangles(std::vector<hkVector4>& vertices, std::vector<uint32_t>& indices,
                                           std::vector<uint32_t>* keys) const {
  for (uint32_t e = 0; e < m_entries.size(); ++e) CollectEntryTriangles(e, true, vertices, indices, keys);
}

// An entry without data or vertices adds nothing, but its index stays used, so the keys of the
// other entries do not shift.
void phxNiTriStripsShape::CollectEntryTriangles(uint32_t e, bool scaled, std::vector<hkVector4>& vertices,
                                                std::vector<uint32_t>& indices, std::vector<uint32_t>* keys) const {
  const NiTriStripsData* data = m_entries[e].m_data;
  if (data == nullptr || data->GetVertices() == nullptr) return;
  // Strip indices count from the entry's own first vertex. With 100 vertices already in the list,
  // strip index 3 becomes 103.
  const uint32_t base = static_cast<uint32_t>(vertices.size());
  const NiPoint3* points = data->GetVertices();
  const float one[3] = {1.0f, 1.0f, 1.0f};
  const float* scale = scaled ? m_scale : one;
  for (uint16_t v = 0; v < data->GetVertexCount(); ++v) {
    const hkVector4 point = ConvertWorldToPhysicsUnits(points[v]);
    vertices.push_back({point.x * scale[0], point.y * scale[1], point.z * scale[2], 0.0f});
  }
  // Strip triangle t uses strip indices t, t + 1, t + 2; its index counts on across the strips.
  const uint16_t* lengths = data->GetStripLengths();
  const uint16_t* strip = data->GetStripLists();
  uint32_t triangle = 0;
  for (uint16_t s = 0; s < data->GetStripCount(); ++s) {
    const uint16_t length = lengths[s];
    // The triangle number advances in the loop header, so a skipped degenerate triangle still uses
    // up its number. Strips of 5 and 4 indices give triangles 0 to 2 and 3 to 4. Writing the test
    // as t + 2 < length keeps strips of fewer than three indices out without an unsigned
    // underflow.
    for (uint32_t t = 0; t + 2 < length; ++t, ++triangle) {
      const uint16_t a = strip[t], b = strip[t + 1], c = strip[t + 2];
      if (a == b || b == c || a == c) continue;
      indices.insert(indices.end(), {base + a, base + b, base + c});
      if (keys != nullptr) keys->push_back(MakeShapeKey(e, triangle));
    }
    // Strips lie one after another in a single list, so even a strip too short for a triangle must
    // be stepped over.
    strip += length;
  }
}

// Without a record no shape is built and only PostCreate runs. With one, the members are set
// first, because CollectTriangles reads m_scale while it gathers the vertices.
void phxNiTriStripsShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record != nullptr) {
    const auto* cinfo = static_cast<const phxNiTriStripsShapeCinfo*>(record);
    m_material = cinfo->m_material;
    m_radius = cinfo->m_radius;
    std::copy(cinfo->m_scale, cinfo->m_scale + 4, m_scale);
    hkpTriangleMeshCinfo mesh;
    std::vector<uint32_t> indices;
    // Each kept triangle adds three indices and one key, and the loop below adds one filter info
    // per key, so all three lists stay parallel. A key of 0x00200003 takes its info from entry 2.
    CollectTriangles(mesh.m_vertices, indices, &mesh.m_shapeKeys);
    mesh.m_indices.assign(indices.begin(), indices.end());
    // Each entry collides with its own layer and group.
    for (uint32_t key : mesh.m_shapeKeys) mesh.m_filterInfos.push_back(m_entries[key >> 20].m_filterInfo);
    m_shape = std::make_shared<hkpBvTreeShape>(mesh);
  }
  PostCreate(record);
}

// Drops only this object's share of the tree; it lives on while a pointer handed out by GetShape
// or GetKitShape is still held.
void phxNiTriStripsShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxNiTriStripsShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxNiTriStripsShape();
  CopyMembers(clone, process);
  // Copies the pointers, so both shapes share the strips data. This must come before
  // CreateHavokObject, which builds the clone's mesh from these entries.
  clone->m_entries = m_entries;
  bool created = false;
  auto* cinfo = static_cast<phxNiTriStripsShapeCinfo*>(GetCinfo(created));
  // The clone's scale is worked out on a copy, leaving the source's record unchanged. A scale of 2
  // cloned at 1.5 gives 3, and it is applied as the vertices are collected, so the shared data is
  // never modified.
  phxNiTriStripsShapeCinfo scaled = *cinfo;
  for (int i = 0; i < 3; ++i) scaled.m_scale[i] *= process.m_afScale[i];
  FreeCinfo(created);
  clone->CreateHavokObject(&scaled);
  return clone;
}

void phxNiTriStripsShape::BuildDisplayGeometry(NiNode* node, const NiColorA& colour) {
  if (node == nullptr) return;
  // One shape per entry over its own vertices, at the size of the x scale.
  for (uint32_t e = 0; e < m_entries.size(); ++e) {
    std::vector<hkVector4> vertices;
    std::vector<uint32_t> triangles;
    // Collected unscaled because the display shape itself carries the size; passing true here
    // would apply the scale twice.
    CollectEntryTriangles(e, false, vertices, triangles, nullptr);
    if (triangles.empty()) continue;
    if (NiTriShape* shape = AttachGeometryDisplay(node, vertices, triangles, colour, ms_RTTI.GetName(),
                                                  GetChildMaterial(MakeShapeKey(e, 0))))
      shape->SetScale(std::fabs(m_scale[0]));
  }
}

void phxNiTriStripsShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShapeCollection::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  const uint32_t count = uint32_t(m_entries.size());
  strings->push_back(NiGetViewerString("Subparts", int(count)));
  const auto describe = [&](uint32_t index) {
    strings->push_back(NiGetViewerString("Part", int(index)));
    const uint32_t material = GetChildMaterial(MakeShapeKey(index, 0));
    std::string name;
    if (!GetMaterialName(material, name)) name = "Error: Unable to find material in editor! ";
    strings->push_back(NiGetViewerString("Material", NiFormatViewerString("%s (%u)", name.c_str(), material).c_str()));
    strings->push_back(NiGetViewerString("Stairs", GetMaterialIsStairs(material) ? "Yes" : "No"));
    if (phxCollisionFilter* filter = phxCollisionFilter::Get())
      filter->AppendFilterInfoStrings(m_entries[index].m_filterInfo, *strings);
  };
  for (uint32_t i = 0; i < std::min(count, 5u); ++i) describe(i);
  if (count > 5) {
    // Starting no lower than 5 keeps the first five entries from being listed again: 6 entries add
    // only index 5, while 10 add 7, 8 and 9.
    for (uint32_t i = std::max(5u, count - 3); i < count; ++i) describe(i);
  }
}
