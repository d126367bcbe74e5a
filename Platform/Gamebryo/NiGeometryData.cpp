/*
 * Stores a shape's vertex arrays and keeps count of their changes, so that a renderer can tell
 * when its own copy is out of date. SetData, loading, tangent-space changes and the release of a
 * write lock all advance the revision, while the serial tells one data object from another. Arrays
 * run parallel by vertex index, with texture sets laid end to end. The lock is separate from these
 * methods: none of the setters takes it, so callers that share the data across threads must hold
 * it themselves.
 */
#include "Platform/Gamebryo/NiGeometryData.h"

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiGeometryData::ms_RTTI("NiGeometryData", &NiObject::ms_RTTI);

void NiGeometryData::SetData(uint16_t vertexCount, const NiPoint3* vertices, const NiPoint3* normals,
                             const NiColorA* colors, const NiPoint2* textures, uint16_t textureSets) {
  // A null source adds 0 to the pointer and gives an empty range, so the array is emptied; the
  // same holds for the arrays below.
  m_kVertices.assign(vertices, vertices + (vertices ? vertexCount : 0));
  m_kNormals.assign(normals, normals + (normals ? vertexCount : 0));
  m_kColors.assign(colors, colors + (colors ? vertexCount : 0));
  m_usTextureSets = textures ? textureSets : 0;
  // The widening matters because 65,535 sets times 65,535 vertices would overflow int. With 2 sets
  // of 4 vertices there are 8 entries, and set 1 starts at index 4.
  m_kTextures.assign(textures, textures + (textures ? static_cast<size_t>(textureSets) * vertexCount : 0));
  m_kBound.ComputeFromData(m_kVertices.size(), GetVertices());
  // Counted after the arrays and the bound are written: the release increment pairs with the
  // acquire in GetRevisionID, so a thread that sees the new count also sees the new contents.
  MarkAsChanged();
}

uint64_t NiGeometryData::NextSerial() {
  static std::atomic<uint64_t> s_next{1};
  // Relaxed order is enough because the number only has to be unique; no other data is published
  // through it. Numbering starts at 1.
  return s_next.fetch_add(1, std::memory_order_relaxed);
}

namespace {

// Tells the renderer that the packed data changed or is about to be read.
// This program's renderer re-reads packed data by its revision count, so
// there is nothing to do here.
void NotifyPackedDataChanged(NiAdditionalGeometryData&) {}

}  // namespace

NiAdditionalGeometryData* NiGeometryData::GetAdditionalGeometryData() const {
  return static_cast<NiAdditionalGeometryData*>(static_cast<NiObject*>(m_spAdditionalData));
}

void NiGeometryData::SetAdditionalGeometryData(NiAdditionalGeometryData* data) { m_spAdditionalData = data; }

bool NiGeometryData::LockData(bool write) {
  // A single attempt, so the caller must handle false and must then not call UnlockData. The
  // calling thread must not already hold this lock in either mode, as std::shared_mutex is not
  // recursive.
  const bool taken = write ? m_kLock.try_lock() : m_kLock.try_lock_shared();
  NiAdditionalGeometryData* packed = GetAdditionalGeometryData();
  if (taken && packed && packed->IsPacked()) {
    if (write) packed->IncRevisionID();
    NotifyPackedDataChanged(*packed);
  }
  return taken;
}

// write must equal the value given to LockData, since it selects between the exclusive and the
// shared release.
void NiGeometryData::UnlockData(bool write) {
  if (write) {
    // The write lock is the way to edit the arrays in place: its release counts the change.
    MarkAsChanged();
    // Unlocking comes last so that the next holder of the lock finds the change already counted.
    m_kLock.unlock();
    return;
  }
  NiAdditionalGeometryData* packed = GetAdditionalGeometryData();
  if (packed && packed->IsPacked()) {
    packed->IncRevisionID();
    NotifyPackedDataChanged(*packed);
  }
  m_kLock.unlock_shared();
}

namespace {

// Reads count elements after checking that the block holds them (elementBytes each).
template <class T>
bool ReadArray(NiStream& stream, std::vector<T>& values, size_t count, uint32_t elementBytes) {
  // Dividing the remaining bytes avoids an overflow that multiplying count could cause. With 100
  // bytes left and 12 per element the limit is 8, so a count of 9 fails before any memory is
  // allocated for it.
  if (count > stream.GetRemainingBlockBytes() / elementBytes) {
    stream.MarkReadFailed();
    return false;
  }
  values.resize(count);
  for (T& value : values) stream.Read(value);
  return !stream.HasReadFailed();
}

}  // namespace

void NiGeometryData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // Counted ahead of the early returns, so a load that fails part way still registers as a change.
  MarkAsChanged();
  uint16_t vertexCount = 0;
  bool hasVertices = false;
  stream.Read(vertexCount);
  stream.Read(hasVertices);
  if (hasVertices && !ReadArray(stream, m_kVertices, vertexCount, 12)) return;
  bool hasNormals = false;
  stream.Read(hasNormals);
  if (hasNormals && !ReadArray(stream, m_kNormals, vertexCount, 12)) return;
  stream.Read(m_kBound);
  bool hasColors = false;
  stream.Read(hasColors);
  if (hasColors && !ReadArray(stream, m_kColors, vertexCount, 16)) return;
  stream.Read(m_usTextureSets);
  // Texture coordinates have no presence flag: a set count of 0 gives a count of 0, which empties
  // the array and reads nothing.
  if (!ReadArray(stream, m_kTextures, static_cast<size_t>(m_usTextureSets) * vertexCount, 8)) return;
  // Every array has the vertex count; without positions the other arrays are unusable.
  if (!hasVertices && (hasNormals || hasColors || m_usTextureSets != 0) && vertexCount != 0) stream.MarkReadFailed();
}

void NiGeometryData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(GetVertexCount());
  // The flag comes from the array itself and tells LoadBinary whether elements follow; element
  // counts are not repeated, since they all derive from the vertex count.
  stream.Write(!m_kVertices.empty());
  for (const NiPoint3& vertex : m_kVertices) stream.Write(vertex);
  stream.Write(!m_kNormals.empty());
  for (const NiPoint3& normal : m_kNormals) stream.Write(normal);
  stream.Write(m_kBound);
  stream.Write(!m_kColors.empty());
  for (const NiColorA& color : m_kColors) stream.Write(color);
  stream.Write(m_usTextureSets);
  for (const NiPoint2& uv : m_kTextures) stream.Write(uv);
}

bool NiGeometryData::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* data = static_cast<NiGeometryData*>(other);
  // Covers the same fields that SaveBinary writes; tangent space, additional data and flags do not
  // take part.
  return m_kVertices == data->m_kVertices && m_kNormals == data->m_kNormals && m_kColors == data->m_kColors &&
         m_usTextureSets == data->m_usTextureSets && m_kTextures == data->m_kTextures && m_kBound == data->m_kBound;
}

void NiGeometryData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("m_usVertices", static_cast<unsigned int>(m_kVertices.size())));
  strings->push_back(NiGetViewerString("m_usTextureSets", static_cast<unsigned int>(m_usTextureSets)));
}

void NiGeometryData::CopyMembers(NiGeometryData* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_kVertices = m_kVertices;
  clone->m_kNormals = m_kNormals;
  clone->m_kColors = m_kColors;
  clone->m_kTextures = m_kTextures;
  clone->m_usTextureSets = m_usTextureSets;
  clone->m_kBound = m_kBound;
  // The arrays above are copied in full, but the additional data stays shared with the source.
  // Serial and revision are not copied: the clone has its own, so it is not mistaken for the
  // source.
  clone->m_spAdditionalData = m_spAdditionalData;
  clone->m_usDataFlags = m_usDataFlags;
}

void NiGeometryData::SetNormalTangentSpace(const NiPoint3* nbt) {
  // The count comes from the present positions, so these must be set first. Null clears only the
  // tangent space and leaves the normals alone.
  const size_t count = m_kVertices.size();
  MarkAsChanged();
  if (nbt == nullptr) {
    m_kTangentSpace.clear();
    return;
  }
  m_kNormals.assign(nbt, nbt + count);
  // For 4 vertices, entries 0-3 of nbt are normals, 4-7 tangents and 8-11 bitangents; the last 8
  // are stored here together.
  m_kTangentSpace.assign(nbt + count, nbt + 3 * count);
}
