#pragma once
// VLTTerrainChunkMeshBuilder: turns a worldspace's landscape into the
// distant-terrain meshes, one chunk and level at a time, the dimension
// doubling from 1. Every level keeps a scratch mesh per chunk
// ("Data\Meshes\Terrain\Scratch\W.TMP.D.X,Y.ZTR", chunk-local positions,
// 4096 units a cell) that the next level combines; output levels also write
// the chunk's .ZTR file with land, skirt, texture coordinates and water.
// Several build workers may run Build at once on different chunks; each call
// works on its own meshes and files, and reads landscape data under the
// landscape-data lock.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"

class QRNWorldSpace;
class QXHEMesh;

class VLTTerrainChunkMeshBuilder {
 public:
  static constexpr float kCellSize = 4096.0f;
  static constexpr uint32_t kBaseCellTarget = 512;
  static constexpr uint32_t kFinalTarget = 1000;
  static constexpr float kFinalCostLimit = 1.0f;
  static constexpr float kMatchTolerance = 0.01f;
  static constexpr float kNudge = 0.16f;
  static constexpr uint32_t kCombineHeapSize = 1u << 20;
  static constexpr const char* kBaseCellTexture = "Data\\Textures\\Landscape\\DirtWasteland01.dds";

  struct Request {
    QRNWorldSpace* worldspace = nullptr;
    int16_t x = 0;
    int16_t y = 0;
    uint32_t dimension = 1;  // 1, 2, 4, 8, 16 or 32 cells
    bool writeFinal = false;
    bool waterPerHeight = false;
  };

  // The chunk's meshes for the request's level; false on broken topology
  // (warned, MODELS), a mesh past the model format's limits or a file that
  // could not be written. Absent children are no failure.
  [[nodiscard]] static bool Build(const Request& request);

  // The scratch mesh of one cell (dimension 1).
  [[nodiscard]] static bool BuildBaseCell(const Request& request);
  // The scratch mesh of a chunk of dimension 2 or more and, when asked, its .ZTR file.
  [[nodiscard]] static bool BuildInternal(const Request& request);

  // A new shape with A's vertices and B's (each plus its translation), B's
  // vertices within 0.01 of one of A's own in x and y mapped onto it (A's
  // height wins); positions and triangles only, zero translation. One null
  // input gives the other baked the same way; both null give null, as does a
  // result past 65535 vertices or triangles.
  static NiPointer<NiTriShape> CombineShapes(const NiTriShape* a, const NiTriShape* b);
  // The scratch shape of (x, y) at dimension; null when it cannot be read.
  static NiPointer<NiTriShape> ReadScratchShape(const char* worldSpace, int x, int y, uint32_t dimension);
  // Logs the mesh's box and moves inner vertices within 0.01 of a side 0.16 inwards.
  static void ReportExtremaAndNudge(QXHEMesh& mesh);
  // "uv" = (x / (d 4096), 1 - y / (d 4096)) on every vertex.
  static void GenerateTexCoords(QXHEMesh& mesh, uint32_t dimension);
  // A multibound node (culling mode 1) with the box from min to max.
  static NiPointer<NiNode> CreateChunkRoot(const NiPoint3& min, const NiPoint3& max);
  // The chunk's lighting property with its diffuse and normal texture names.
  static void SetLandShader(NiTriShape* shape, const char* worldSpace, int x, int y, uint32_t dimension);
  // The skirt's depth factor of a dimension (x 1000 units).
  static float SkirtFactor(uint32_t dimension);

  // Called with the chunk's mesh right after its scratch mesh is saved; for
  // tests that break the mesh there. Null (the default) calls nothing.
  using AfterScratchHook = void (*)(QXHEMesh& mesh);
  static void SetAfterScratchHook(AfterScratchHook hook);
};
