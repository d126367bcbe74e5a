#pragma once
// Terrain chunk files (.ZTR) as the chunk mesh builder writes them, made with
// the engine's model stream: a "chunk" multibound root with a flat square
// "land" (positions divided by the dimension, the dimension as local scale,
// the builder's land shader with the chunk's diffuse and normal textures) and, when asked, a "water" node holding one segmented
// shape with one segment (a quad) per cell. Also the LOD settings bytes.

#include <cstdint>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunkMeshBuilder.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXStream.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLODLandscape.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace TerrainChunkFiles {

constexpr float kCell = 4096.0f;

inline NiPointer<QXMultiBoundNode> MultiBoundNode(const char* name, const NiPoint3& centre, const NiPoint3& half) {
  NiPointer<QXMultiBoundNode> node = new QXMultiBoundNode();
  node->SetName(name);
  node->SetCullingMode(1);
  NiPointer<QXMultiBound> bound = new QXMultiBound();
  bound->SetShape(new QXMultiBoundAABB(centre, half));
  node->SetMultiBound(bound);
  return node;
}

// The chunk's flat land at height, its texture names those of the chunk.
inline NiPointer<NiTriShape> Land(const char* worldSpace, uint32_t dimension, int x, int y, float height) {
  const float side = dimension * kCell;
  const float d = float(dimension);
  const NiPoint3 positions[4] = {{0, 0, height / d}, {side / d, 0, height / d}, {0, side / d, height / d},
                                 {side / d, side / d, height / d}};
  const NiPoint2 uvs[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, positions, nullptr, nullptr, uvs, 1);
  const uint16_t triangles[6] = {0, 1, 3, 0, 3, 2};
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> land = new NiTriShape(data);
  land->SetName("land");
  land->SetScale(d);
  VLTTerrainChunkMeshBuilder::SetLandShader(land, worldSpace, x, y, dimension);
  return land;
}

// One segmented water shape of dimension x dimension cells at height, segment i * dimension + j the cell (i, j).
inline NiPointer<QXSegmentedTriShape> Water(uint32_t dimension, float height) {
  const float d = float(dimension);
  std::vector<NiPoint3> positions;
  std::vector<uint16_t> indices;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      const auto first = static_cast<uint16_t>(positions.size());
      const float x0 = i * kCell / d, y0 = j * kCell / d, s = kCell / d;
      positions.push_back({x0, y0, height / d});
      positions.push_back({x0 + s, y0, height / d});
      positions.push_back({x0, y0 + s, height / d});
      positions.push_back({x0 + s, y0 + s, height / d});
      for (uint16_t index : {uint16_t(first), uint16_t(first + 1), uint16_t(first + 3), uint16_t(first),
                             uint16_t(first + 3), uint16_t(first + 2)})
        indices.push_back(index);
    }
  }
  const uint32_t segments = dimension * dimension;
  NiPointer<QXSegmentedTriShape> water =
      new QXSegmentedTriShape(uint16_t(positions.size()), positions.data(), nullptr, nullptr, nullptr, false, 0,
                              uint16_t(indices.size() / 3), indices.data(), segments);
  for (uint32_t k = 0; k < segments; ++k) water->SetSegment(k, k * 6, 2);
  water->ShowAll();
  water->SetName("WaterShape");
  water->SetScale(d);
  return water;
}

// The chunk's root as the builder writes it; rootName other than "chunk" for the odd file.
inline NiPointer<NiNode> Chunk(const char* worldSpace, uint32_t dimension, int x, int y, float height, bool water,
                               const char* rootName = "chunk") {
  const float half = dimension * kCell / 2.0f;
  NiPointer<QXMultiBoundNode> root = MultiBoundNode(rootName, {half, half, height}, {half, half, 1.0f});
  root->AttachChild(Land(worldSpace, dimension, x, y, height));
  if (water) {
    NiPointer<QXMultiBoundNode> waterNode = MultiBoundNode("water", {half, half, height}, {half, half, 1.0f});
    waterNode->AttachChild(Water(dimension, height));
    root->AttachChild(waterNode);
  }
  return NiPointer<NiNode>(root);
}

// The model stream's bytes of a top object.
inline std::string Stream(NiObject* top) {
  QXStream stream;
  stream.InsertObject(top);
  char* buffer = nullptr;
  uint32_t size = 0;
  std::string bytes;
  if (stream.SaveToBuffer(buffer, size)) bytes.assign(buffer, size);
  NiFree(buffer);
  stream.RemoveAllObjects();
  return bytes;
}

// The chunk file's path below the data folder, with '/' ("Meshes/Terrain/W/W.L.X.Y.ZTR").
inline std::string ChunkPath(const char* worldSpace, uint32_t dimension, int x, int y) {
  char name[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::TerrainMeshName(name, sizeof name, worldSpace, x, y, int(dimension));
  std::string path(name + 5);  // below "Data\"
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

inline std::string SettingsBytes(int16_t originX, int16_t originY, uint32_t root, uint32_t min, uint32_t max) {
  VLTTerrainUtils::LODSettings settings;
  settings.originX = originX;
  settings.originY = originY;
  settings.rootLevel = root;
  settings.minLevel = min;
  settings.maxLevel = max;
  uint8_t bytes[VLTTerrainUtils::kSettingsFileSize];
  VLTTerrainUtils::EncodeLODSettings(settings, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace TerrainChunkFiles

namespace TerrainChunkFiles {

// A DDS file of 8 x 8 A8R8G8B8 texels of one opaque colour (0xRRGGBB), with its four mipmap levels.
inline std::string SolidTexture(uint32_t rgb) {
  std::string bytes;
  auto put = [&bytes](uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(value >> (8 * i)));
  };
  put(0x20534444u);  // "DDS "
  // size, flags (caps, height, width, pitch, pixel format, mipmap count), height, width, pitch, depth, levels
  for (uint32_t v : {124u, 0x2100Fu, 8u, 8u, 32u, 0u, 4u}) put(v);
  for (int i = 0; i < 11; ++i) put(0);
  for (uint32_t v : {32u, 0x41u, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) put(v);
  for (uint32_t v : {0x401008u, 0u, 0u, 0u, 0u}) put(v);  // texture, mipmap, complex
  for (int texels : {64, 16, 4, 1})
    for (int i = 0; i < texels; ++i) put(0xFF000000u | rgb);
  return bytes;
}

}  // namespace TerrainChunkFiles
