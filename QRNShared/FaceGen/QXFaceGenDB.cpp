/*
 * Parses two binary face formats, TRI (mesh morphs) and FG (coordinate vectors), into
 * reference-counted objects. A Load function opens the stream and constructs the data object,
 * whose constructor runs the matching Read function and records in m_readSucceeded whether it got
 * through. The readers consume the file strictly in order, so even data that is not kept has to be
 * read or skipped by its exact size. TRI difference morphs are packed as they are read, and a hair
 * or head morph object is then built from the resulting arrays.
 */
#include "QRNShared/FaceGen/QXFaceGenDB.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "QRNShared/FaceGen/QXFaceGenMorphDataHair.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/FaceGen/QXResourceFaceGenBinaryFile.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kFaceGenDBSource = "QRNShared\\FaceGen\\QXFaceGenDB";
// Names and labels are read into a buffer of this size, terminator included.
constexpr uint32_t kNameBufferSize = 260;
// Compared with deltas after scaling. Four-vertex blocks that stay below it on every axis are left
// out of a packed morph.
constexpr float kMovingDelta = 0.01f;

uint32_t DecodeU32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
         (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// The bytes FE FF combine to 65534, which becomes -2 as a signed value.
int16_t DecodeI16(const uint8_t* bytes) {
  return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
}

float DecodeF32(const uint8_t* bytes) {
  const uint32_t bits = DecodeU32(bytes);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool ReadU32(QXResourceFaceGenBinaryFile& file, uint32_t& value) {
  uint8_t bytes[4];
  if (!file.ReadElements(bytes, 4, 1)) return false;
  value = DecodeU32(bytes);
  return true;
}

bool ReadF32(QXResourceFaceGenBinaryFile& file, float& value) {
  uint8_t bytes[4];
  if (!file.ReadElements(bytes, 4, 1)) return false;
  value = DecodeF32(bytes);
  return true;
}

// count i16 values, decoded in file order.
bool ReadI16s(QXResourceFaceGenBinaryFile& file, int16_t* values, uint32_t count) {
  // Tested in 64 bits and before the buffer is allocated, so a corrupt count fails here instead of
  // requesting gigabytes.
  if (static_cast<uint64_t>(count) * 2 > file.GetBytesLeft()) return false;
  std::vector<uint8_t> bytes(static_cast<size_t>(count) * 2);
  if (!file.ReadElements(bytes.data(), 2, count)) return false;
  for (uint32_t i = 0; i < count; ++i) values[i] = DecodeI16(&bytes[i * 2]);
  return true;
}

// Passes over bytes the editor does not keep.
bool Skip(QXResourceFaceGenBinaryFile& file, uint64_t bytes) {
  if (bytes > file.GetBytesLeft()) return false;
  while (bytes > 0) {
    const uint32_t step = bytes > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(bytes);
    if (!file.Seek(step)) return false;
    bytes -= step;
  }
  return true;
}

// A u32 length and that many bytes; a length of 260 or more, or bytes without
// a terminating zero, fail the read. Lengths 0 and 1 give an empty name.
bool ReadName(QXResourceFaceGenBinaryFile& file, QXFixedString* name) {
  uint32_t length = 0;
  if (!ReadU32(file, length)) return false;
  if (length == 0) return true;
  // The length includes the terminator: a five-letter name is stored with length 6. The longest
  // accepted length, 259, still leaves a zero at the end of the buffer.
  if (length >= kNameBufferSize || length > file.GetBytesLeft()) return false;
  char buffer[kNameBufferSize] = {};
  if (!file.ReadElements(buffer, 1, length)) return false;
  if (std::memchr(buffer, '\0', length) == nullptr) return false;
  if (name != nullptr && length > 1) *name = QXFixedString(buffer);
  return true;
}

// Tests the 12 components of four consecutive vertices; one that is large enough makes the whole
// block count as moving. At scale 0.001 a delta of 9 (0.009) does not, while 11 (0.011) does.
bool BlockMoves(const int16_t* deltas, float scale) {
  for (int i = 0; i < 12; ++i) {
    if (std::fabs(static_cast<float>(deltas[i]) * scale) >= kMovingDelta) return true;
  }
  return false;
}

// Splits a run into signed bytes: 300 becomes 127, 127, 46 and -130 becomes -127, -3. A run of
// zero writes nothing, which PackDiffMorph relies on when the first block does not move.
void WriteRun(int32_t run, std::vector<int8_t>& codes) {
  while (run > 127) {
    codes.push_back(127);
    run -= 127;
  }
  while (run < -127) {
    codes.push_back(-127);
    run += 127;
  }
  if (run != 0) codes.push_back(static_cast<int8_t>(run));
}

}  // namespace

// ---------------------------------------------------------------- TRI

int16_t QXFaceGenDB::TRI::DiffMorph::GetKeptDelta(uint32_t vertex, uint32_t axis) const {
  return static_cast<int16_t>(m_packedData[vertex * 3 + axis]);
}

// The codes are bytes stored directly behind the kept deltas, which take three 16-bit elements per
// vertex. The index is not checked against m_runCodeCount.
int8_t QXFaceGenDB::TRI::DiffMorph::GetRunCode(uint32_t index) const {
  const auto* codes = reinterpret_cast<const int8_t*>(m_packedData.GetData() + m_keptCount * 3);
  return codes[index];
}

// Packs deltas by dropping blocks of four vertices that do not move. A positive run code counts
// kept blocks, a negative one dropped blocks, so a reader can find each kept vertex's original
// place. For 10 vertices where block 0 moves and block 1 does not, the codes are 1 and -1. Four
// vertices are kept from block 0 plus the two trailing ones, giving 18 delta elements and one
// element for both codes, 19 in all. The caller's delta buffer is overwritten.
void QXFaceGenDB::TRI::PackDiffMorph(int16_t* deltas, uint32_t count, float scale, DiffMorph& morph) {
  const uint32_t wholeBlocks = count / 4;
  std::vector<int8_t> codes;
  uint32_t kept = 0;
  int32_t run = 0;
  bool moving = true;
  int32_t step = 1;
  for (uint32_t block = 0; block < wholeBlocks; ++block) {
    int16_t* blockDeltas = deltas + block * 12;
    const bool blockMoves = BlockMoves(blockDeltas, scale);
    if (blockMoves != moving) {
      WriteRun(run, codes);
      run = 0;
      moving = blockMoves;
      step = moving ? 1 : -1;
    }
    run += step;
    // The run is positive exactly while blocks move. Kept blocks slide down within the same
    // buffer; the target never lies past the source, so no unread block is overwritten.
    if (run > 0) {
      std::memmove(deltas + kept * 3, blockDeltas, 12 * sizeof(int16_t));
      kept += 4;
    }
  }
  WriteRun(run, codes);
  // The one to three vertices after the last whole block are kept whether they move or not, and no
  // run code covers them.
  const uint32_t trailing = count % 4;
  if (trailing != 0) {
    std::memmove(deltas + kept * 3, deltas + wholeBlocks * 12, trailing * 3 * sizeof(int16_t));
    kept += trailing;
  }
  morph.m_keptCount = kept;
  morph.m_runCodeCount = static_cast<uint32_t>(codes.size());
  // Two codes share one 16-bit element, so an odd number of codes is rounded up; the memset below
  // zeroes the spare byte.
  const uint32_t elements = kept * 3 + (morph.m_runCodeCount + 1) / 2;
  morph.m_packedData.SetSize(elements);
  if (elements == 0) return;
  uint16_t* packed = morph.m_packedData.GetData();
  std::memset(packed, 0, elements * sizeof(uint16_t));
  for (uint32_t i = 0; i < kept * 3; ++i) packed[i] = static_cast<uint16_t>(deltas[i]);
  if (!codes.empty()) std::memcpy(packed + kept * 3, codes.data(), codes.size());
}

// Fills the arrays from a TRI file. A vertexLimit of 0 means no limit; otherwise difference morphs
// are cut to that many vertices. On false the arrays may be partly filled, since they are sized
// before the records are read.
bool QXFaceGenDB::TRI::ReadTRIFile(QXResourceFaceGenBinaryFile& file, Arrays& arrays, uint32_t vertexLimit) {
  uint8_t header[56];
  if (!file.ReadBytes(header, 1, sizeof header)) return false;
  const uint32_t vertexCount = DecodeU32(header + 0);
  const uint32_t triangleCount = DecodeU32(header + 4);
  const uint32_t quadCount = DecodeU32(header + 8);
  const uint32_t labelledVertexCount = DecodeU32(header + 12);
  const uint32_t labelledPointCount = DecodeU32(header + 16);
  const uint32_t textureCoordinateCount = DecodeU32(header + 20);
  const uint32_t flags = DecodeU32(header + 24);
  const uint32_t diffCount = DecodeU32(header + 28);
  const uint32_t statCount = DecodeU32(header + 32);
  const uint32_t statVertexCount = DecodeU32(header + 36);

  // Every count against the bytes its records need at the least.
  const uint64_t allVertices = static_cast<uint64_t>(vertexCount) + statVertexCount;
  // Names count only as their 4-byte length here, as they may be empty. With 100 vertices and one
  // difference morph, the vertices need 1200 bytes and the morph 8 + 600, so at least 1808 must
  // remain.
  uint64_t needed = allVertices * 12 + static_cast<uint64_t>(triangleCount) * 12 +
                    static_cast<uint64_t>(quadCount) * 16 + static_cast<uint64_t>(labelledVertexCount) * 8 +
                    static_cast<uint64_t>(labelledPointCount) * 20 +
                    static_cast<uint64_t>(diffCount) * (8 + static_cast<uint64_t>(vertexCount) * 6) +
                    static_cast<uint64_t>(statCount) * 8;
  if (needed > file.GetBytesLeft()) {
    file.SetError(QXResourceFaceGenBinaryFile::kErrorRead);
    return false;
  }

  std::vector<Vertex> vertices(static_cast<size_t>(allVertices));
  arrays.m_diffMorphs.SetSize(diffCount);
  arrays.m_statMorphs.SetSize(statCount);
  if (allVertices != 0) {
    std::vector<uint8_t> bytes(static_cast<size_t>(allVertices) * 12);
    if (!file.ReadElements(bytes.data(), 12, static_cast<uint32_t>(allVertices))) return false;
    for (size_t i = 0; i < vertices.size(); ++i) {
      vertices[i].x = DecodeF32(&bytes[i * 12]);
      vertices[i].y = DecodeF32(&bytes[i * 12 + 4]);
      vertices[i].z = DecodeF32(&bytes[i * 12 + 8]);
    }
  }

  if (!Skip(file, static_cast<uint64_t>(triangleCount) * 12 + static_cast<uint64_t>(quadCount) * 16)) return false;
  for (uint32_t i = 0; i < labelledVertexCount; ++i) {
    uint32_t index = 0;
    if (!ReadU32(file, index) || !ReadName(file, nullptr)) return false;
  }
  for (uint32_t i = 0; i < labelledPointCount; ++i) {
    if (!Skip(file, 16) || !ReadName(file, nullptr)) return false;
  }
  // Texture data is present only when bit 0 is set, and its layout depends on the coordinate
  // count. Ten coordinates and four triangles take 80 + 48 bytes; with a count of zero it is 8
  // bytes per vertex. A wrong size here would misplace every morph that follows.
  if ((flags & 1) != 0) {
    const uint64_t textureBytes =
        textureCoordinateCount != 0
            ? static_cast<uint64_t>(textureCoordinateCount) * 8 + static_cast<uint64_t>(triangleCount) * 12 +
                  static_cast<uint64_t>(quadCount) * 16
            : static_cast<uint64_t>(vertexCount) * 8;
    if (!Skip(file, textureBytes)) return false;
  }

  if (diffCount != 0) {
    std::vector<int16_t> deltas(static_cast<size_t>(vertexCount) * 3);
    // With a limit of 80 on a 100-vertex file, all 100 deltas are still read to keep the file
    // position right, but only the first 80 are packed.
    const uint32_t limit = vertexLimit != 0 && vertexLimit < vertexCount ? vertexLimit : vertexCount;
    for (uint32_t i = 0; i < diffCount; ++i) {
      DiffMorph& morph = arrays.m_diffMorphs[i];
      morph.m_vertexCount = limit;
      if (!ReadName(file, &morph.m_name) || !ReadF32(file, morph.m_scale) ||
          !ReadI16s(file, deltas.data(), vertexCount * 3)) {
        morph.m_vertexCount = 0;
        return false;
      }
      morph.m_keptCount = 0;
      morph.m_runCodeCount = 0;
      if (limit != 0) PackDiffMorph(deltas.data(), limit, morph.m_scale, morph);
    }
  }

  uint64_t smallestFirst = std::numeric_limits<uint32_t>::max();
  if (statCount != 0) {
    // Target vertices follow the base mesh in morph order. With 100 base vertices and morphs of 5
    // and 3 targets, the first vertices are 100 and 105, and next ends at 108. It must equal the
    // total vertex count, or the file is rejected.
    uint64_t next = vertexCount;
    for (uint32_t i = 0; i < statCount; ++i) {
      StatMorph& morph = arrays.m_statMorphs[i];
      uint32_t count = 0;
      if (!ReadName(file, &morph.m_name) || !ReadU32(file, count)) return false;
      if (static_cast<uint64_t>(count) * 4 > file.GetBytesLeft()) return false;
      morph.m_firstVertex = static_cast<uint32_t>(next);
      if (next < smallestFirst) smallestFirst = next;
      morph.m_vertexIndices.SetSize(count);
      if (count != 0) {
        std::vector<uint8_t> bytes(static_cast<size_t>(count) * 4);
        if (!file.ReadElements(bytes.data(), 4, count)) {
          morph.m_vertexIndices.SetSize(0);
          return false;
        }
        for (uint32_t k = 0; k < count; ++k) morph.m_vertexIndices[k] = DecodeU32(&bytes[k * 4]);
      }
      next += count;
    }
    if (next != allVertices) {
      file.SetError(QXResourceFaceGenBinaryFile::kErrorRead);
      return false;
    }
  }

  // The stat-morph targets are kept only for a demand that covers the whole
  // base mesh: their base-vertex indices are file indices.
  if (statCount == 0) smallestFirst = allVertices;
  // Continuing that example, a limit of 0 or exactly 100 keeps the 8 targets, while a limit of 80
  // keeps none. Entry 0 of the kept array is file vertex 100, yet m_firstVertex stays a file
  // index. Without stat morphs smallestFirst equals the total, so the condition cannot hold.
  const uint64_t effectiveLimit = vertexLimit != 0 ? vertexLimit : smallestFirst;
  if (effectiveLimit != 0 && effectiveLimit < allVertices && effectiveLimit == smallestFirst) {
    const uint32_t kept = static_cast<uint32_t>(allVertices - smallestFirst);
    arrays.m_statMorphVertices.SetSize(kept);
    for (uint32_t i = 0; i < kept; ++i) arrays.m_statMorphVertices[i] = vertices[smallestFirst + i];
  }
  return true;
}

QXFaceGenDB::TRI::TriData::TriData(QXResourceFaceGenBinaryFile& file, const char* name, const CArgs& args)
    : m_name(file.GetName().c_str()) {
  // m_noLimit overrides the requested vertex count. The object exists even after a failed read,
  // with m_readSucceeded false.
  m_readSucceeded = ReadTRIFile(file, m_arrays, args.m_noLimit != 0 ? 0 : args.m_vertexCount);
  const char* shown = name != nullptr ? name : "";
  if (args.m_hair != 0) {
    if (m_arrays.m_diffMorphs.GetSize() == 0) {
      ReportWarning(WarningCategory::FaceGen,
                    "No diff morphs found in hair TRI file \"%s\". Please do not use empty TRI files", shown);
    } else {
      m_morphData = std::make_unique<QXFaceGenMorphDataHair>(m_arrays);
    }
  } else if (m_arrays.m_diffMorphs.GetSize() == 0 && m_arrays.m_statMorphs.GetSize() == 0) {
    ReportWarning(WarningCategory::FaceGen, "No morphs found in TRI file \"%s\". Please do not use empty TRI files",
                  shown);
  } else {
    m_morphData = std::make_unique<QXFaceGenMorphDataHead>(m_arrays);
  }
}

QXFaceGenDB::TRI::TriData::~TriData() {
  // Released first, while the arrays it was built from still exist.
  m_morphData.reset();
  if (m_refCount.load() != 0) ReportAssertionFailure(kFaceGenDBSource, __LINE__, "Bad refcount");
}

// The exchange loop never takes the count below zero: a release at zero is reported and ignored.
// After a successful exchange count still holds the old value, so only the thread that went from 1
// to 0 deletes the object.
void QXFaceGenDB::TRI::TriData::DecRef() {
  uint32_t count = m_refCount.load();
  do {
    if (count == 0) {
      ReportAssertionFailure(kFaceGenDBSource, __LINE__, "Bad refcount");
      return;
    }
  } while (!m_refCount.compare_exchange_weak(count, count - 1));
  if (count == 1) delete this;
}

// Returns null only when the stream cannot be opened; a file that opens but fails to parse still
// gives an object. No reference is taken here.
QXFaceGenDB::TRI::TriData* QXFaceGenDB::TRI::LoadTriData(const QXResource::StreamPtr& stream, const char* name,
                                                         const CArgs& args) {
  MemoryContextTracker context(77, true, __FILE__, __LINE__);
  QXResourceFaceGenBinaryFile file("FRTRI003");
  TriData* data = nullptr;
  if (file.OpenStream(name, stream)) data = new TriData(file, name, args);
  file.Close();
  return data;
}

// ---------------------------------------------------------------- FG

void QXFaceGenDB::FG::CoordMatrix::SetSize(uint32_t rows, uint32_t columns) {
  m_rows = rows;
  m_columns = columns;
  m_values.assign(static_cast<size_t>(rows) * columns, 0.0f);
}

namespace {

// count i16 values scaled by 0.001 into matrix (already sized); the sum of
// squares is added to total when given.
bool ReadCoordinates(QXResourceFaceGenBinaryFile& file, QXFaceGenDB::FG::CoordMatrix& matrix, uint32_t count,
                     float* total) {
  if (count == 0) return true;
  std::vector<int16_t> values(count);
  if (!ReadI16s(file, values.data(), count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // A stored 1500 becomes 1.5.
    matrix.m_values[i] = static_cast<float>(static_cast<double>(values[i]) * 0.001);
    if (total != nullptr) *total += matrix.m_values[i] * matrix.m_values[i];
  }
  return true;
}

}  // namespace

// Reads the versions, six counts and the four main vectors, leaving the file at the first record.
// Counts 0 to 3 are vector lengths, count 4 is the number of records and count 5 tells whether
// detail data follows; ReadFGFile needs them all.
bool QXFaceGenDB::FG::ReadFGHeader(QXResourceFaceGenBinaryFile& file, Contents& contents, uint32_t counts[6]) {
  if (!ReadU32(file, contents.m_geometryBasisVersion) || !ReadU32(file, contents.m_textureBasisVersion)) return false;
  for (int i = 0; i < 6; ++i) {
    if (!ReadU32(file, counts[i])) return false;
  }
  const uint64_t coordinates = static_cast<uint64_t>(counts[0]) + counts[1] + counts[2] + counts[3];
  // The vectors, and every record's coordinates and word, must fit in the file.
  if (coordinates * 2 + static_cast<uint64_t>(counts[4]) * (coordinates * 2 + 4) > file.GetBytesLeft()) {
    return false;
  }
  CoordMatrix* matrices[4] = {&contents.m_symmetricGeometry, &contents.m_asymmetricGeometry,
                              &contents.m_symmetricTexture, &contents.m_asymmetricTexture};
  // The main vectors are single columns, whereas ReadFGFile sizes each record's as single rows.
  for (int i = 0; i < 4; ++i) matrices[i]->SetSize(counts[i], 1);
  for (int i = 0; i < 4; ++i) {
    if (!ReadCoordinates(file, *matrices[i], counts[i], nullptr)) return false;
  }
  return true;
}

bool QXFaceGenDB::FG::ReadFGFile(QXResourceFaceGenBinaryFile& file, Contents& contents) {
  uint32_t counts[6] = {};
  if (!ReadFGHeader(file, contents, counts)) return false;
  contents.m_records.clear();
  if (counts[4] != 0) contents.m_records.resize(counts[4]);
  for (CoordRecord& record : contents.m_records) {
    CoordMatrix* matrices[4] = {&record.m_symmetricGeometry, &record.m_asymmetricGeometry,
                                &record.m_symmetricTexture, &record.m_asymmetricTexture};
    float total = 0.0f;
    for (int i = 0; i < 4; ++i) {
      matrices[i]->SetSize(1, counts[i]);
      if (!ReadCoordinates(file, *matrices[i], counts[i], &total)) return false;
    }
    // The total runs over all four vectors of the record. Stored values 300 and 400 become 0.3 and
    // 0.4, which gives 0.25 and an inverse of 4.
    record.m_inverseSquaredLength = 1.0f / total;
    if (!ReadU32(file, record.m_value)) return false;
  }
  contents.m_detail.clear();
  // Detail bytes are read only for a value of exactly 1; otherwise m_detail stays empty. The
  // length is checked before the buffer grows to it.
  if (counts[5] == 1) {
    uint32_t length = 0;
    if (!ReadU32(file, length) || length > file.GetBytesLeft()) return false;
    contents.m_detail.resize(length);
    if (length != 0 && !file.ReadElements(contents.m_detail.data(), 1, length)) {
      contents.m_detail.clear();
      return false;
    }
  }
  return true;
}

// The name argument is ignored; the stored name comes from the file object.
QXFaceGenDB::FG::CoordData::CoordData(QXResourceFaceGenBinaryFile& file, const char*)
    : m_name(file.GetName().c_str()) {
  m_readSucceeded = ReadFGFile(file, m_contents);
}

QXFaceGenDB::FG::CoordData::~CoordData() {
  if (m_refCount.load() != 0) ReportAssertionFailure(kFaceGenDBSource, __LINE__, "Bad refcount");
}

// Follows the same counting rules as TriData::DecRef.
void QXFaceGenDB::FG::CoordData::DecRef() {
  uint32_t count = m_refCount.load();
  do {
    if (count == 0) {
      ReportAssertionFailure(kFaceGenDBSource, __LINE__, "Bad refcount");
      return;
    }
  } while (!m_refCount.compare_exchange_weak(count, count - 1));
  if (count == 1) delete this;
}

// As with LoadTriData, null means the stream did not open, and a parse failure shows only in
// m_readSucceeded.
QXFaceGenDB::FG::CoordData* QXFaceGenDB::FG::LoadCoordData(const QXResource::StreamPtr& stream, const char* name) {
  MemoryContextTracker context(77, true, __FILE__, __LINE__);
  QXResourceFaceGenBinaryFile file("FRFG0001");
  CoordData* data = nullptr;
  if (file.OpenStream(name, stream)) data = new CoordData(file, name);
  file.Close();
  return data;
}
