/*
 * Holds the mesh that compressed mesh shapes share, reads and writes it, and lends it to kit
 * shapes. LoadBinary fills the vectors, and ApplyTo points a kit shape's arrays at them without
 * copying the elements, so this object must outlive that shape and the lent vectors must not be
 * reallocated meanwhile. CopyWeldingFrom brings welding computed on a kit shape back into the
 * chunks, where SaveBinary finds it. The collision tree is made on the first ApplyTo and then
 * shared, with a mutex guarding the pointer.
 */
#include "QXHavok/phxCompressedMeshShapeData.h"

#include <cmath>
#include <string>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkRotationQuaternion.h"

const NiRTTI phxCompressedMeshShapeData::ms_RTTI("phxCompressedMeshShapeData", &NiObject::ms_RTTI);

NiObject* phxCompressedMeshShapeData::CreateObject() { return new phxCompressedMeshShapeData(); }

namespace {

// A count of elements of at least size bytes each; false (block refused) when they cannot fit.
bool ReadMeshCount(NiStream& stream, uint32_t size, uint32_t& count, const char* what) {
  count = 0;
  if (!stream.Read(count)) return false;
  // Checked before anything is allocated, so a bad count cannot ask for huge memory. With 100
  // bytes left and 8 per element, 12 passes and 13 is refused. The product is taken in 64 bits
  // because 0x10000000 elements of 16 bytes would wrap to 0 in 32 and pass.
  if (uint64_t(count) * size > stream.GetRemainingBlockBytes()) {
    const std::string reason = std::string(what) + " count passes the end of the block.";
    stream.RefuseBlock(reason.c_str());
    count = 0;
    return false;
  }
  return true;
}

// Swapping with an empty vector frees the old storage, so a refused count leaves the array empty.
// The size check uses sizeof(T), which suits plain numbers stored at their memory size. False
// means the caller should stop, since the stream position no longer matches the layout.
template <class T>
bool ReadMeshArray(NiStream& stream, std::vector<T>& array, const char* what) {
  std::vector<T>().swap(array);
  uint32_t count = 0;
  if (!ReadMeshCount(stream, sizeof(T), count, what)) return false;
  array.resize(count);
  for (T& value : array) stream.Read(value);
  return !stream.HasReadFailed();
}

// Writes the 32-bit count and then the elements, the layout ReadMeshArray expects.
template <class T>
void WriteMeshArray(NiStream& stream, const std::vector<T>& array) {
  stream.Write(uint32_t(array.size()));
  for (T value : array) stream.Write(value);
}

void ReadVector(NiStream& stream, hkVector4& v) {
  stream.Read(v.x), stream.Read(v.y), stream.Read(v.z), stream.Read(v.w);
}

void WriteVector(NiStream& stream, const hkVector4& v) {
  stream.Write(v.x), stream.Write(v.y), stream.Write(v.z), stream.Write(v.w);
}

// The quaternion (x, y, z, w) of the rotation whose rows are given.
hkQuaternion QuaternionOfRows(const float rows[3][4]) {
  // The kit matrix is kept by columns, so the rows are transposed on the way in: rows starting
  // with 0, 1 and 0 give a first column of 0, 1, 0. The fourth value of each row is not used.
  hkRotation rotation;
  rotation.m_col0 = {rows[0][0], rows[1][0], rows[2][0], 0.0f};
  rotation.m_col1 = {rows[0][1], rows[1][1], rows[2][1], 0.0f};
  rotation.m_col2 = {rows[0][2], rows[1][2], rows[2][2], 0.0f};
  return hkQuaternionFromRotation(rotation);
}

}  // namespace

// The fields come in exactly the order SaveBinary writes them, with no tags between them, so
// adding or moving one means changing both. Each array's count is checked against the smallest
// size its elements can have. A failed check returns at once and leaves the later members as they
// were.
void phxCompressedMeshShapeData::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  // 1-9: the quantisation, bounds, welding and material types.
  uint32_t words[4] = {};
  for (uint32_t& word : words) stream.Read(word);
  m_bitsPerIndex = int32_t(words[0]), m_bitsPerWIndex = int32_t(words[1]);
  m_wIndexMask = int32_t(words[2]), m_indexMask = int32_t(words[3]);
  stream.Read(m_error);
  ReadVector(stream, m_bounds.m_min);
  ReadVector(stream, m_bounds.m_max);
  stream.Read(m_weldingType);
  stream.Read(m_materialType);
  // 10-12: the material indices.
  if (!ReadMeshArray(stream, m_materials, "Material") || !ReadMeshArray(stream, m_materials16, "Material") ||
      !ReadMeshArray(stream, m_materials8, "Material"))
    return;
  // 13: the mesh materials, material first.
  uint32_t count = 0;
  if (!ReadMeshCount(stream, 8, count, "Mesh material")) return;
  // ApplyTo hands the count to the kit as a uint16_t, where 65536 would become 0.
  if (count > kMaxMeshMaterials) {
    stream.RefuseBlock("more than 65535 mesh materials.");
    return;
  }
  m_meshMaterials.assign(count, hkpMeshMaterial());
  for (hkpMeshMaterial& material : m_meshMaterials) stream.Read(material.m_material), stream.Read(material.m_filterInfo);
  // 14: the named materials.
  if (!ReadMeshCount(stream, 8, count, "Named material")) return;
  m_namedMaterials.assign(count, hkpNamedMeshMaterial());
  // The 8 bytes used for the count check are a record with no name: its length and its filter
  // info.
  for (hkpNamedMeshMaterial& named : m_namedMaterials) {
    uint32_t length = 0;
    stream.Read(length);
    // The earlier check covered only the fixed part of each record, so the length is tested again
    // before the string is sized from it.
    if (length > stream.GetRemainingBlockBytes()) {
      stream.RefuseBlock("Material name passes the end of the block.");
      return;
    }
    // A zero length stands for having no name, which is how SaveBinary writes an unnamed record.
    named.m_hasName = length > 0;
    named.m_name.assign(length, '\0');
    if (length > 0) stream.ReadBytes(named.m_name.data(), length);
    stream.Read(named.m_filterInfo);
  }
  // 15: the transforms; older files give the rotation as rows.
  const bool quaternions = stream.GetEngineVersion() >= kFirstQuaternionVersion;
  // Both forms begin with 16 bytes of translation; a quaternion adds 16, making 32, and three rows
  // of four floats add 48, making 64. SaveBinary writes the quaternion form.
  if (!ReadMeshCount(stream, quaternions ? 32 : 64, count, "Transform")) return;
  m_transforms.assign(count, hkQsTransform());
  for (hkQsTransform& transform : m_transforms) {
    ReadVector(stream, transform.m_translation);
    if (quaternions) {
      stream.Read(transform.m_rotation.x), stream.Read(transform.m_rotation.y);
      stream.Read(transform.m_rotation.z), stream.Read(transform.m_rotation.w);
    } else {
      float rows[3][4] = {};
      for (float* row : rows)
        for (int i = 0; i < 4; ++i) stream.Read(row[i]);
      transform.m_rotation = QuaternionOfRows(rows);
    }
    // The scale is not in the file, so each transform gets a unit scale.
    transform.m_scale = {1.0f, 1.0f, 1.0f, 0.0f};
  }
  // 16-17: the big triangles and their vertices (their transform index is not stored).
  if (!ReadMeshCount(stream, 16, count, "Big vertex")) return;
  m_bigVertices.assign(count, hkVector4());
  for (hkVector4& v : m_bigVertices) ReadVector(stream, v);
  if (!ReadMeshCount(stream, 12, count, "Big triangle")) return;
  // Assigning fresh triangles also resets the transform index, which the reads below do not touch.
  m_bigTriangles.assign(count, hkpCompressedMeshShape::BigTriangle());
  for (hkpCompressedMeshShape::BigTriangle& t : m_bigTriangles) {
    stream.Read(t.m_a), stream.Read(t.m_b), stream.Read(t.m_c);
    stream.Read(t.m_material);
    stream.Read(t.m_weldingInfo);
  }
  // 18: the chunks.
  if (!ReadMeshCount(stream, 40, count, "Chunk")) return;
  // A chunk takes at least 40 bytes: 16 for the offset, 8 for the three numbers after it and 4 for
  // the count of each of its four arrays. The arrays' contents are checked one by one as they are
  // read.
  m_chunks.resize(count);
  for (Chunk& chunk : m_chunks) {
    ReadVector(stream, chunk.m_offset);
    stream.Read(chunk.m_materialInfo);
    stream.Read(chunk.m_reference);
    stream.Read(chunk.m_transformIndex);
    if (!ReadMeshArray(stream, chunk.m_vertices, "Chunk vertex") || !ReadMeshArray(stream, chunk.m_indices, "Chunk index") ||
        !ReadMeshArray(stream, chunk.m_stripLengths, "Chunk strip") ||
        !ReadMeshArray(stream, chunk.m_weldingInfo, "Chunk welding"))
      return;
  }
  // 19: the convex pieces.
  if (!ReadMeshCount(stream, 32, count, "Convex piece")) return;
  // The minimum of 32 bytes is likewise a piece whose three arrays are empty.
  m_convexPieces.resize(count);
  for (ConvexPiece& piece : m_convexPieces) {
    ReadVector(stream, piece.m_offset);
    stream.Read(piece.m_reference);
    stream.Read(piece.m_transformIndex);
    if (!ReadMeshArray(stream, piece.m_vertices, "Piece vertex") ||
        !ReadMeshArray(stream, piece.m_faceVertices, "Piece face") ||
        !ReadMeshArray(stream, piece.m_faceOffsets, "Piece face offset"))
      return;
  }
  // Most single reads above are not tested one by one, so a block that ran out among them is
  // refused here.
  if (stream.HasReadFailed()) stream.RefuseBlock("the block is shorter than its record.");
}

void phxCompressedMeshShapeData::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(uint32_t(m_bitsPerIndex)), stream.Write(uint32_t(m_bitsPerWIndex));
  stream.Write(uint32_t(m_wIndexMask)), stream.Write(uint32_t(m_indexMask));
  stream.Write(m_error);
  WriteVector(stream, m_bounds.m_min);
  WriteVector(stream, m_bounds.m_max);
  stream.Write(m_weldingType);
  stream.Write(m_materialType);
  WriteMeshArray(stream, m_materials);
  WriteMeshArray(stream, m_materials16);
  WriteMeshArray(stream, m_materials8);
  stream.Write(uint32_t(m_meshMaterials.size()));
  for (const hkpMeshMaterial& material : m_meshMaterials) stream.Write(material.m_material), stream.Write(material.m_filterInfo);
  stream.Write(uint32_t(m_namedMaterials.size()));
  for (const hkpNamedMeshMaterial& named : m_namedMaterials) {
    // An unnamed record writes length 0 whatever its string holds, and LoadBinary turns that back
    // into m_hasName false.
    const uint32_t length = named.m_hasName ? uint32_t(named.m_name.size()) : 0;
    stream.Write(length);
    if (length > 0) stream.WriteBytes(named.m_name.data(), length);
    stream.Write(named.m_filterInfo);
  }
  stream.Write(uint32_t(m_transforms.size()));
  // The scale is left out, as LoadBinary sets it to one.
  for (const hkQsTransform& transform : m_transforms) {
    WriteVector(stream, transform.m_translation);
    stream.Write(transform.m_rotation.x), stream.Write(transform.m_rotation.y);
    stream.Write(transform.m_rotation.z), stream.Write(transform.m_rotation.w);
  }
  stream.Write(uint32_t(m_bigVertices.size()));
  for (const hkVector4& v : m_bigVertices) WriteVector(stream, v);
  stream.Write(uint32_t(m_bigTriangles.size()));
  for (const hkpCompressedMeshShape::BigTriangle& t : m_bigTriangles) {
    stream.Write(t.m_a), stream.Write(t.m_b), stream.Write(t.m_c);
    stream.Write(t.m_material);
    stream.Write(t.m_weldingInfo);
  }
  stream.Write(uint32_t(m_chunks.size()));
  for (const Chunk& chunk : m_chunks) {
    WriteVector(stream, chunk.m_offset);
    stream.Write(chunk.m_materialInfo);
    stream.Write(chunk.m_reference);
    stream.Write(chunk.m_transformIndex);
    WriteMeshArray(stream, chunk.m_vertices);
    WriteMeshArray(stream, chunk.m_indices);
    WriteMeshArray(stream, chunk.m_stripLengths);
    WriteMeshArray(stream, chunk.m_weldingInfo);
  }
  stream.Write(uint32_t(m_convexPieces.size()));
  for (const ConvexPiece& piece : m_convexPieces) {
    WriteVector(stream, piece.m_offset);
    stream.Write(piece.m_reference);
    stream.Write(piece.m_transformIndex);
    WriteMeshArray(stream, piece.m_vertices);
    WriteMeshArray(stream, piece.m_faceVertices);
    WriteMeshArray(stream, piece.m_faceOffsets);
  }
}

// Makes a kit shape a view of this data: single values are copied, while the arrays only point at
// the vectors here. CreateHavokObject corrects the bounds for scale and radius afterwards, because
// they are copied here as stored.
void phxCompressedMeshShapeData::ApplyTo(hkpCompressedMeshShape& shape) {
  // 1-2: quantisation, bounds, welding and material types.
  shape.m_bitsPerIndex = m_bitsPerIndex;
  // The stored index widths and masks replace whatever the kit shape was constructed with.
  shape.m_bitsPerWIndex = m_bitsPerWIndex;
  shape.m_wIndexMask = m_wIndexMask;
  shape.m_indexMask = m_indexMask;
  shape.m_error = m_error;
  shape.m_bounds = m_bounds;
  shape.m_weldingType = m_weldingType;
  shape.m_materialType = m_materialType;
  shape.m_disableWelding = m_weldingType != 6;
  // 3: the shape's arrays borrow these buffers.
  shape.m_materials.Set(m_materials);
  shape.m_materials16.Set(m_materials16);
  shape.m_materials8.Set(m_materials8);
  shape.m_namedMaterials.Set(m_namedMaterials);
  shape.m_transforms.Set(m_transforms);
  shape.m_bigVertices.Set(m_bigVertices);
  shape.m_bigTriangles.Set(m_bigTriangles);
  // 4: its own chunk and piece records over these chunks' buffers.
  shape.m_chunks.assign(m_chunks.size(), hkpCompressedMeshShape::Chunk());
  for (size_t i = 0; i < m_chunks.size(); ++i) {
    // The chunk record belongs to the kit shape, but its four arrays stay in this object's chunk,
    // so m_chunks must not be resized while the shape lives.
    const Chunk& from = m_chunks[i];
    hkpCompressedMeshShape::Chunk& to = shape.m_chunks[i];
    to.m_offset = from.m_offset;
    to.m_materialInfo = from.m_materialInfo;
    to.m_reference = from.m_reference;
    to.m_transformIndex = from.m_transformIndex;
    to.m_vertices.Set(from.m_vertices);
    to.m_indices.Set(from.m_indices);
    to.m_stripLengths.Set(from.m_stripLengths);
    to.m_weldingInfo.Set(from.m_weldingInfo);
  }
  shape.m_convexPieces.assign(m_convexPieces.size(), hkpCompressedMeshShape::ConvexPiece());
  for (size_t i = 0; i < m_convexPieces.size(); ++i) {
    const ConvexPiece& from = m_convexPieces[i];
    hkpCompressedMeshShape::ConvexPiece& to = shape.m_convexPieces[i];
    to.m_offset = from.m_offset;
    to.m_reference = from.m_reference;
    to.m_transformIndex = from.m_transformIndex;
    to.m_vertices.Set(from.m_vertices);
    to.m_faceVertices.Set(from.m_faceVertices);
    to.m_faceOffsets.Set(from.m_faceOffsets);
  }
  // 5: the material table, 8 bytes a record.
  shape.m_meshMaterials = m_meshMaterials.empty() ? nullptr : m_meshMaterials.data();
  // The kit steps through the table by this many bytes, so it follows the size of the record type.
  shape.m_meshMaterialStriding = int32_t(sizeof(hkpMeshMaterial));
  // LoadBinary's limit keeps a loaded count within 16 bits; a table filled by other code has to
  // respect the same limit.
  shape.m_numMaterials = uint16_t(m_meshMaterials.size());
  // The triangles collide through one tree for every shape of this data.
  std::shared_ptr<hkpCompressedMeshBvh> bvh;
  {
    std::lock_guard<std::mutex> guard(m_bvhLock);
    // Testing and building under one lock means that shapes created at the same time get a single
    // tree. The constructor is given the shape, so this comes after all its arrays are set. Later
    // calls reuse the tree without rebuilding it, so the mesh has to be complete before the first
    // ApplyTo.
    if (m_bvh == nullptr) m_bvh = std::make_shared<hkpCompressedMeshBvh>(shape);
    bvh = m_bvh;
  }
  // The local copy of the pointer lets this call run after the lock is released.
  shape.setBvh(bvh);
}

// Null until the first ApplyTo. The returned pointer shares ownership, so the tree stays alive
// after the lock is gone.
std::shared_ptr<hkpCompressedMeshBvh> phxCompressedMeshShapeData::GetBvh() const {
  std::lock_guard<std::mutex> guard(m_bvhLock);
  return m_bvh;
}

// Copies the welding of the chunks only; the values held in the big triangles are left alone. A
// null shape changes nothing, and the loop stops at the shorter of the two chunk lists.
void phxCompressedMeshShapeData::CopyWeldingFrom(const hkpCompressedMeshShape* shape) {
  if (shape == nullptr) return;
  for (size_t i = 0; i < m_chunks.size() && i < shape->m_chunks.size(); ++i) {
    const hkArrayView<uint16_t>& welding = shape->m_chunks[i].m_weldingInfo;
    std::vector<uint16_t>& own = m_chunks[i].m_weldingInfo;
    // After ApplyTo the view normally points at this very vector. There is then nothing to copy,
    // and assigning a vector from its own range is not allowed. Only welding that the kit placed
    // in another buffer goes on to the copy.
    if (welding.m_data == nullptr || welding.m_data == own.data()) continue;
    own.assign(welding.m_data, welding.m_data + welding.m_size);
  }
}
