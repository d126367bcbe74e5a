/*
 * Turns in-memory face data into two binary layouts, each built front to back in one growing byte
 * vector that is returned to the caller. Both writers put an eight-byte identifier and the element
 * counts first, then the arrays those counts describe, all through the small append helpers.
 * Nothing is patched afterwards, so totals must be known before the header goes out, and the order
 * of the calls is itself the file format. Array lengths are not checked against each other.
 */
#include "tools/FaceGen/FaceGenFileWriter.h"

#include <cstring>

namespace FaceGenFileWriter {
namespace {

// Shifting the value rather than copying its memory gives the same bytes on any host: 0x01020304
// becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutI16(std::vector<uint8_t>& out, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  out.push_back(static_cast<uint8_t>(bits));
  out.push_back(static_cast<uint8_t>(bits >> 8));
}

void PutF32(std::vector<uint8_t>& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, bits);
}

// The stored length counts the terminator: "ab" gives length 3, then 'a', 'b', 0. An empty name is
// four zero bytes with no terminator after them.
void PutName(std::vector<uint8_t>& out, const std::string& name) {
  if (name.empty()) {
    PutU32(out, 0);
    return;
  }
  PutU32(out, static_cast<uint32_t>(name.size() + 1));
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(0);
}

// Pads short identifiers with zeros and cuts long ones, so the fields after it start at offset 8.
void PutId(std::vector<uint8_t>& out, const std::string& id) {
  for (size_t i = 0; i < 8; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : 0);
}

}  // namespace

std::vector<uint8_t> WriteTri(const TriFile& file) {
  std::vector<uint8_t> out;
  const auto vertexCount = static_cast<uint32_t>(file.vertices.size() / 3);
  uint32_t statVertexCount = 0;
  for (const TriStatMorph& morph : file.statMorphs) statVertexCount += static_cast<uint32_t>(morph.vertexIndices.size());
  PutId(out, file.id);
  PutU32(out, vertexCount);
  PutU32(out, static_cast<uint32_t>(file.triangles.size() / 3));
  PutU32(out, static_cast<uint32_t>(file.quads.size() / 4));
  PutU32(out, static_cast<uint32_t>(file.vertexLabels.size()));
  PutU32(out, 0);  // labelled surface points
  PutU32(out, static_cast<uint32_t>(file.textureCoordinates.size() / 2));
  PutU32(out, file.textureCoordinates.empty() ? 0u : 1u);
  PutU32(out, static_cast<uint32_t>(file.diffMorphs.size()));
  PutU32(out, static_cast<uint32_t>(file.statMorphs.size()));
  PutU32(out, statVertexCount);
  // Completes a 64-byte header: 8 for the identifier, 40 for ten counts and flags, 16 here.
  for (int i = 0; i < 16; ++i) out.push_back(0);
  for (float value : file.vertices) PutF32(out, value);
  // Targets of all morphs directly follow the base vertices, while their indices come last in the
  // file. Each morph needs exactly three floats per index, or everything after this run shifts.
  for (const TriStatMorph& morph : file.statMorphs) {
    for (float value : morph.targets) PutF32(out, value);
  }
  for (uint32_t index : file.triangles) PutU32(out, index);
  for (uint32_t index : file.quads) PutU32(out, index);
  for (size_t i = 0; i < file.vertexLabels.size(); ++i) {
    PutU32(out, static_cast<uint32_t>(i));
    PutName(out, file.vertexLabels[i]);
  }
  if (!file.textureCoordinates.empty()) {
    for (float value : file.textureCoordinates) PutF32(out, value);
    // The geometry indices are repeated as texture indices, so texture coordinate i belongs to
    // vertex i.
    for (uint32_t index : file.triangles) PutU32(out, index);
    for (uint32_t index : file.quads) PutU32(out, index);
  }
  for (const TriDiffMorph& morph : file.diffMorphs) {
    PutName(out, morph.name);
    PutF32(out, morph.scale);
    // The length follows the vertex count, not the deltas given: with 2 vertices, 4 deltas gain
    // two zeros and 9 lose three.
    for (uint32_t i = 0; i < vertexCount * 3; ++i) PutI16(out, i < morph.deltas.size() ? morph.deltas[i] : 0);
  }
  for (const TriStatMorph& morph : file.statMorphs) {
    PutName(out, morph.name);
    PutU32(out, static_cast<uint32_t>(morph.vertexIndices.size()));
    for (uint32_t index : morph.vertexIndices) PutU32(out, index);
  }
  return out;
}

std::vector<uint8_t> WriteFg(const FgFile& file) {
  std::vector<uint8_t> out;
  PutId(out, file.id);
  PutU32(out, file.geometryBasisVersion);
  PutU32(out, file.textureBasisVersion);
  PutU32(out, static_cast<uint32_t>(file.symmetricGeometry.size()));
  PutU32(out, static_cast<uint32_t>(file.asymmetricGeometry.size()));
  PutU32(out, static_cast<uint32_t>(file.symmetricTexture.size()));
  PutU32(out, static_cast<uint32_t>(file.asymmetricTexture.size()));
  PutU32(out, static_cast<uint32_t>(file.records.size()));
  PutU32(out, file.detailFlag);
  for (const auto* vector : {&file.symmetricGeometry, &file.asymmetricGeometry, &file.symmetricTexture,
                             &file.asymmetricTexture}) {
    for (int16_t value : *vector) PutI16(out, value);
  }
  // Records carry no length of their own; each must hold as many values as the four header counts
  // add up to.
  for (const FgFile::Record& record : file.records) {
    for (int16_t value : record.values) PutI16(out, value);
    PutU32(out, record.word);
  }
  // With any other flag value, detail bytes are left out even when present.
  if (file.detailFlag == 1) {
    PutU32(out, static_cast<uint32_t>(file.detail.size()));
    out.insert(out.end(), file.detail.begin(), file.detail.end());
  }
  return out;
}

}  // namespace FaceGenFileWriter
