/*
 * Builds landscape collision from a grid of vertices that the record only points at. Loading fills
 * the record but leaves that pointer null, so the owner calls SetVertexData, and
 * ComputeHeightRange if the range must follow the grid, before passing the record to
 * CreateHavokObject. That call samples the grid into compressed heights and wraps them in a
 * triangle collection and a tree. Clones share the finished kit shape, or receive the record while
 * there is none.
 */
#include "QXHavok/phxTriSampledHeightFieldBvTreeShape.h"

#include "QXCore/Memory/MemoryContextTracker.h"

#include <algorithm>
#include <new>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXHavok/hkLandSampledHeightFieldShape.h"

const NiRTTI phxTriSampledHeightFieldBvTreeShape::ms_RTTI("phxTriSampledHeightFieldBvTreeShape",
                                                          &phxBvTreeShape::ms_RTTI);

std::atomic<uint32_t> phxTriSampledHeightFieldBvTreeShape::ms_liveCount{0};

using HeightFieldCinfo = phxTriSampledHeightFieldBvTreeShapeCinfo;

phxTriSampledHeightFieldBvTreeShape::phxTriSampledHeightFieldBvTreeShape() { ++ms_liveCount; }

phxTriSampledHeightFieldBvTreeShape::~phxTriSampledHeightFieldBvTreeShape() {
  // Has to happen in this destructor: once it ends, a virtual call no longer reaches this class's
  // FreeCinfo, which knows the record's type.
  FreeCinfo(true);
  m_shape.reset();
  --ms_liveCount;
}

NiObject* phxTriSampledHeightFieldBvTreeShape::CreateObject() { return new phxTriSampledHeightFieldBvTreeShape(); }

// The record was constructed in raw storage, so its destructor is called by hand before the base
// class frees the storage. Passing false does nothing, which lets callers hand over their created
// flag directly.
void phxTriSampledHeightFieldBvTreeShape::FreeCinfo(bool free) {
  if (!free || m_cinfo == nullptr) return;
  static_cast<HeightFieldCinfo*>(m_cinfo)->~HeightFieldCinfo();
  phxShape::FreeCinfo(true);
}

// Returns the held record, or makes one from the live kit shape. The vertex pointer, height offset
// and weld flag are not recovered from the shape: a new record has null, 0 and 1 there.
void* phxTriSampledHeightFieldBvTreeShape::GetCinfo(bool& created) {
  created = false;
  if (m_cinfo != nullptr) return m_cinfo;
  auto* cinfo = new (AllocateCinfo(sizeof(HeightFieldCinfo))) HeightFieldCinfo();
  cinfo->m_material = m_material;
  // Each step down to the height field may be null; if one is, the grid fields keep their
  // defaults.
  if (m_shape != nullptr && m_shape->getShapeCollection() != nullptr &&
      m_shape->getShapeCollection()->getHeightFieldShape() != nullptr) {
    const hkpSampledHeightFieldShape& field = *m_shape->getShapeCollection()->getHeightFieldShape();
    const hkVector4& scale = field.getScale();
    const float values[4] = {scale.x, scale.y, scale.z, scale.w};
    std::copy(values, values + 4, cinfo->m_scale);
    cinfo->m_xRes = field.getXRes();
    cinfo->m_zRes = field.getZRes();
    // The kit shape gives centre and half extent, the record wants limits: centre 5 with half
    // extent 2 becomes 3 and 7.
    cinfo->m_minHeight = field.getHeightCentre() - field.getHeightHalfExtent();
    cinfo->m_maxHeight = field.getHeightCentre() + field.getHeightHalfExtent();
    cinfo->m_projection = field.getUseProjectionBasedHeight() ? 1u : 0u;
  }
  m_cinfo = cinfo;
  created = true;
  return cinfo;
}

// Stores the pointer without copying the vertices. The record is created if needed and stays held
// afterwards, since the grid is of use only to a later CreateHavokObject.
void phxTriSampledHeightFieldBvTreeShape::SetVertexData(const float* vertices, uint32_t count) {
  bool created = false;
  auto* cinfo = static_cast<HeightFieldCinfo*>(GetCinfo(created));
  cinfo->m_vertexData = vertices;
  // A null grid always gets count 0, so pointer and count cannot disagree.
  cinfo->m_vertexCount = vertices != nullptr ? count : 0;
}

void phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(HeightFieldCinfo& info) {
  if (info.m_vertexData == nullptr || info.m_xRes <= 0 || info.m_zRes <= 0) return;
  // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the test below.
  const uint64_t count = uint64_t(info.m_xRes) * uint64_t(info.m_zRes);
  // A grid with too few vertices leaves the range unchanged; surplus vertices are ignored.
  if (count > info.m_vertexCount) return;
  // Vertices are three floats with the height last, so vertex i has its height at i * 3 + 2, for
  // example index 14 for vertex 4. Starting from vertex 0 avoids a made-up initial limit.
  float low = info.m_vertexData[2], high = info.m_vertexData[2];
  for (uint64_t i = 1; i < count; ++i) {
    low = std::min(low, info.m_vertexData[i * 3 + 2]);
    high = std::max(high, info.m_vertexData[i * 3 + 2]);
  }
  // With an offset of 10, heights from -1 to 3 give the range 9 to 13.
  info.m_minHeight = info.m_heightOffset + low;
  info.m_maxHeight = info.m_heightOffset + high;
}

// Reads field by field rather than as one block, since the structure in memory also holds the
// run-time pointer and count. The fields add up to the 96 bytes returned, and a short read is
// detected once at the end.
uint32_t phxTriSampledHeightFieldBvTreeShape::LoadCinfo(NiStream& stream) {
  FreeCinfo(true);
  bool created = false;
  auto* cinfo = static_cast<HeightFieldCinfo*>(GetCinfo(created));
  const bool swapped = IsForeignByteOrder(stream);
  cinfo->m_material = phxReadU32(stream, swapped);
  phxReadU32(stream, swapped);  // the child slot: cleared
  cinfo->m_child = 0;
  stream.ReadBytes(cinfo->m_reserved0, sizeof(cinfo->m_reserved0));
  phxReadFloats(stream, cinfo->m_scale, 4, swapped);
  cinfo->m_xRes = int32_t(phxReadU32(stream, swapped));
  cinfo->m_zRes = int32_t(phxReadU32(stream, swapped));
  phxReadFloats(stream, &cinfo->m_minHeight, 1, swapped);
  phxReadFloats(stream, &cinfo->m_maxHeight, 1, swapped);
  cinfo->m_projection = phxReadU32(stream, swapped);
  stream.ReadBytes(cinfo->m_reserved1, sizeof(cinfo->m_reserved1));
  phxReadU32(stream, swapped);  // the vertex-data slot: never kept from a file
  phxReadFloats(stream, &cinfo->m_heightOffset, 1, swapped);
  stream.ReadBytes(cinfo->m_reserved2, sizeof(cinfo->m_reserved2));
  stream.Read(cinfo->m_weldNow);
  stream.ReadBytes(cinfo->m_reserved3, sizeof(cinfo->m_reserved3));
  cinfo->m_vertexData = nullptr;
  cinfo->m_vertexCount = 0;
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
  return GetCinfoSize();
}

// Mirrors LoadCinfo field for field; a change to one needs the same change in the other.
void phxTriSampledHeightFieldBvTreeShape::SaveCinfo(NiStream& stream, void* record) {
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const HeightFieldCinfo*>(record);
  const bool swapped = IsForeignByteOrder(stream);
  phxWriteU32(stream, cinfo->m_material, swapped);
  // Written without the swap flag because zero has the same bytes in either order.
  stream.Write(uint32_t{0});
  stream.WriteBytes(cinfo->m_reserved0, sizeof(cinfo->m_reserved0));
  phxWriteFloats(stream, cinfo->m_scale, 4, swapped);
  phxWriteU32(stream, uint32_t(cinfo->m_xRes), swapped);
  phxWriteU32(stream, uint32_t(cinfo->m_zRes), swapped);
  phxWriteFloats(stream, &cinfo->m_minHeight, 1, swapped);
  phxWriteFloats(stream, &cinfo->m_maxHeight, 1, swapped);
  phxWriteU32(stream, cinfo->m_projection, swapped);
  stream.WriteBytes(cinfo->m_reserved1, sizeof(cinfo->m_reserved1));
  // The vertex-data slot is written as zero, so a memory address never reaches the file.
  stream.Write(uint32_t{0});
  phxWriteFloats(stream, &cinfo->m_heightOffset, 1, swapped);
  stream.WriteBytes(cinfo->m_reserved2, sizeof(cinfo->m_reserved2));
  stream.Write(cinfo->m_weldNow);
  stream.WriteBytes(cinfo->m_reserved3, sizeof(cinfo->m_reserved3));
}

// The block is the record alone: the child slot is no link of the stream.
void phxTriSampledHeightFieldBvTreeShape::LoadBinary(NiStream& stream) {
  phxSerializable::LoadBinary(stream);
  // The wrapper's material is what SaveBinary and clones use, so it is brought in line with the
  // record just read.
  if (m_cinfo != nullptr) m_material = static_cast<HeightFieldCinfo*>(m_cinfo)->m_material;
}

void phxTriSampledHeightFieldBvTreeShape::LinkObject(NiStream& stream) { phxSerializable::LinkObject(stream); }

void phxTriSampledHeightFieldBvTreeShape::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  bool created = false;
  auto* cinfo = static_cast<HeightFieldCinfo*>(GetCinfo(created));
  // The wrapper's material wins over the one in a held record.
  cinfo->m_material = m_material;
  SaveCinfo(stream, cinfo);
  // A held record, with its vertex pointer, survives the save; one made here does not.
  FreeCinfo(created);
}

void phxTriSampledHeightFieldBvTreeShape::CreateHavokObject(void* record) {
  MemoryContextTracker memoryContext(50, false, __FILE__, __LINE__);
  if (record == nullptr) return;
  const auto* cinfo = static_cast<const HeightFieldCinfo*>(record);
  // Taken before the grid is checked, so the material is set even when no kit shape results.
  m_material = cinfo->m_material;
  // Clamped before the cast, because a negative resolution would turn into a huge unsigned number.
  const uint64_t samples = uint64_t(std::max(cinfo->m_xRes, 0)) * uint64_t(std::max(cinfo->m_zRes, 0));
  // A cell needs two samples along each side, so 2 x 2 with four vertices is the smallest grid
  // accepted. The early return skips PostCreate and leaves an existing m_shape in place.
  if (cinfo->m_vertexData == nullptr || cinfo->m_xRes < 2 || cinfo->m_zRes < 2 || samples > cinfo->m_vertexCount) {
    // No heights to sample: the record stays for the owner (and the next save).
    return;
  }
  // 1: the land grid as a kit height field, only while it is sampled.
  hkpSampledHeightFieldBaseCinfo base;
  base.m_scale = {cinfo->m_scale[0], cinfo->m_scale[1], cinfo->m_scale[2], cinfo->m_scale[3]};
  base.m_xRes = cinfo->m_xRes;
  base.m_zRes = cinfo->m_zRes;
  base.m_minHeight = cinfo->m_minHeight;
  base.m_maxHeight = cinfo->m_maxHeight;
  base.m_useProjectionBasedHeight = cinfo->m_projection != 0;
  hkLandSampledHeightFieldShape land(base, cinfo->m_vertexData, cinfo->m_heightOffset);
  // 2-4: compressed heights, their triangles, the tree without box rejection.
  auto compressed = std::make_shared<hkpCompressedSampledHeightFieldShape>(land);
  auto collection = std::make_shared<hkpTriSampledHeightFieldCollection>(compressed, kTriangleRadius);
  auto tree = std::make_shared<hkpTriSampledHeightFieldBvTreeShape>(collection, false);
  // 5: welding now, or later by the owner.
  if (cinfo->m_weldNow != 0) tree->computeWeldingInfo();
  // 6.
  m_shape = std::move(tree);
  PostCreate(record);
}

void phxTriSampledHeightFieldBvTreeShape::ReleaseHavokObject() {
  m_shape.reset();
  phxShape::ReleaseHavokObject();
}

NiObject* phxTriSampledHeightFieldBvTreeShape::CreateClone(NiCloningProcess& process) {
  phxCreationLockScope lock;
  auto* clone = new phxTriSampledHeightFieldBvTreeShape();
  CopyMembers(clone, process);
  // The clone gets a copy of the record and collides through the same kit shape.
  bool created = false;
  // The copy below includes the vertex pointer, so source and clone refer to the same grid of the
  // owner.
  const auto* cinfo = static_cast<const HeightFieldCinfo*>(GetCinfo(created));
  bool cloneCreated = false;
  auto* copy = static_cast<HeightFieldCinfo*>(clone->GetCinfo(cloneCreated));
  *copy = *cinfo;
  clone->m_material = m_material;
  clone->m_shape = m_shape;
  // With a kit shape to share, the clone has no need of the record. Without one it keeps the
  // record, so that its owner can still create the shape.
  if (m_shape != nullptr) clone->FreeCinfo(true);
  FreeCinfo(created);
  return clone;
}

void phxTriSampledHeightFieldBvTreeShape::GetViewerStrings(NiViewerStringsArray* strings) {
  phxShape::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}
