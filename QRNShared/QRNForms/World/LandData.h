#pragma once
// LandData: the bulky data of one loaded landscape (QRNObjectLAND): per quad
// its 17 x 17 vertices, normals, colours, texture layers and seam flags, the
// height bounds and the MOPP collision code. Blocks come from one pool shared
// by all lands (LandDataPool), which may be used from any thread; a block
// itself belongs to the thread that works on its land.
//
// Quad q = qx + 2 qy (0 south-west, 1 south-east, 2 north-west, 3 north-east);
// vertex = row x 17 + column, 128 units apart, local to the land centre.

#include <cfloat>
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"

class NiNode;
class QRNLandTexture;

// A vertex colour, four components 0 to 1.
struct LandColour {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

// The MOPP collision code of a land: a four-float offset and the code bytes (owned).
struct LandMoppCode {
  float offset[4] = {};
  std::vector<uint8_t> code;
};

struct LandData {
  static constexpr int kQuadCount = 4;
  static constexpr int kSide = 17;
  static constexpr int kVertexCount = 289;
  static constexpr int kLayerCount = 6;
  // Floats per vertex in a quad's opacity block; the first six are the layer opacities.
  static constexpr int kOpacityStride = 8;

  NiNode* quadNodes[kQuadCount] = {};  // the quads' scene nodes in the cell's 3D; not owned
  QRNPoint3 vertices[kQuadCount][kVertexCount];
  // 289 normals, then 289 binormals and 289 tangents.
  QRNPoint3 normals[kQuadCount][kVertexCount * 3];
  LandColour colours[kQuadCount][kVertexCount];
  // Per quad 289 x 8 floats, zeroed when taken; null while the block is pooled.
  std::unique_ptr<float[]> opacities[kQuadCount];
  // Per quad 289 flags: 1 when the vertex normal is matched with its copies; null while pooled.
  std::unique_ptr<uint8_t[]> seamFlags;
  float minimumHeight = FLT_MAX;
  float maximumHeight = -FLT_MAX;
  QRNLandTexture* baseTextures[kQuadCount] = {};
  QRNLandTexture* layerTextures[kQuadCount][kLayerCount] = {};
  LandMoppCode collisionCode;
  int32_t cellX = 0;
  int32_t cellY = 0;
  float baseHeight = 0.0f;
  LandData* nextFree = nullptr;

  // The opacity of a layer at a vertex (no range checks; the block must be taken).
  float& Opacity(int quad, int vertex, int layer) { return opacities[quad][vertex * kOpacityStride + layer]; }
  float Opacity(int quad, int vertex, int layer) const { return opacities[quad][vertex * kOpacityStride + layer]; }
  uint8_t& SeamFlag(int quad, int vertex) { return seamFlags[quad * kVertexCount + vertex]; }

  // The quads' meshes, made when the block is first taken and kept while it
  // is pooled (QRNObjectLAND::CreateQuadMesh).
  NiPointer<NiTriShape> quadMeshes[kQuadCount];
  // The outline of the cell border while shown, else null; released when the block is returned.
  NiPointer<NiLines> boundLines;
};

// The pool of LandData blocks: blocks in use and blocks kept free, the free
// ones chained through their next-free link, all under one re-entrant spin
// lock. Any thread.
class LandDataPool {
 public:
  // A block returned while blocks in use (itself included) plus free blocks
  // number more than this is destroyed instead of kept.
  static constexpr uint32_t kMaximumKeptBlocks = 36;

  // A free block, or a new one (bounds unknown, every base texture the
  // default land texture); its seam flags and opacities are not allocated.
  static LandData* Take();
  // Gives a block back: kept on the free chain (base textures reset to the
  // default land texture, bounds unknown) or destroyed. Null is ignored.
  static void Return(LandData* block);
  static uint32_t GetInUseCount();
  static uint32_t GetFreeCount();
  // Destroys every free block (program shutdown; tests).
  static void DestroyFreeBlocks();
};
