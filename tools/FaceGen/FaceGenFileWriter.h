#pragma once
// Writes TRI and FG face files in the layout the editor reads (little-endian,
// field by field), for the sample data and the tests.

#include <cstdint>
#include <string>
#include <vector>

namespace FaceGenFileWriter {

struct TriDiffMorph {
  std::string name;       // stored with its terminating zero; empty stores length 0
  float scale = 1.0f;
  std::vector<int16_t> deltas;  // three per base vertex
};

struct TriStatMorph {
  std::string name;
  std::vector<uint32_t> vertexIndices;  // base vertices it moves
  std::vector<float> targets;           // three per index: the target positions
};

struct TriFile {
  std::string id = "FRTRI003";
  std::vector<float> vertices;  // three per base vertex
  std::vector<uint32_t> triangles;  // three per triangle
  std::vector<uint32_t> quads;      // four per quad
  std::vector<std::string> vertexLabels;  // labels of vertices 0, 1, ...
  std::vector<float> textureCoordinates;  // two per coordinate; written with flag bit 0
  std::vector<TriDiffMorph> diffMorphs;
  std::vector<TriStatMorph> statMorphs;
};

struct FgFile {
  std::string id = "FRFG0001";
  uint32_t geometryBasisVersion = 0;
  uint32_t textureBasisVersion = 0;
  // The four coordinate vectors (stored values, a coordinate is value x 0.001).
  std::vector<int16_t> symmetricGeometry, asymmetricGeometry, symmetricTexture, asymmetricTexture;
  struct Record {
    std::vector<int16_t> values;  // GS + GA + TS + TA values in that order
    uint32_t word = 0;
  };
  std::vector<Record> records;
  uint32_t detailFlag = 0;
  std::vector<uint8_t> detail;
};

std::vector<uint8_t> WriteTri(const TriFile& file);
std::vector<uint8_t> WriteFg(const FgFile& file);

}  // namespace FaceGenFileWriter
