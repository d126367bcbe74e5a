#pragma once
// VLTObjectBlockFile: the layout of an object block file (.ZTO), a model
// stream with one top object, as the object LOD build writes it and the
// object block database reads it:
//
//   root          scene node "obj", one child per shape
//   bound node    QXMultiBoundNode, culling mode 1, a QXMultiBound holding a
//                 QXMultiBoundAABB (the box of the shape's vertices in world
//                 units); exactly one child
//   shape         QXSegmentedTriShape "obj", "objsnow", "objHD" or
//                 "objsnowHD"; translation (x * 4096, y * 4096, 0) of the
//                 block's south-west cell, scale = the dimension (4, 8, 16)
//   shape data    positions / dimension, normals with tangents and
//                 bitangents (data flags 0x1000), one texture set, vertex
//                 colours on HD shapes only, 16-bit triangles; one segment
//                 per cell of a 4-cell block (cell (i, j) is segment i * 4 + j),
//                 a single segment otherwise
//   properties    QXLightingShaderProperty, texture set {diffuse, normal},
//                 address 0 (clamp, the object atlas) or 3 (tile, HD);
//                 flag 34 (plain) or 63 (HD), and 37 with vertex colours
//
// A file whose top object is a multibound node is of an older layout.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiObject;
namespace QXResource {
class Stream;
}

class VLTObjectBlockFile {
 public:
  static constexpr uint16_t kDataFlags = 0x1000;
  static constexpr uint32_t kFlagPlain = 34;
  static constexpr uint32_t kFlagHD = 63;
  static constexpr uint32_t kFlagVertexColors = 37;
  static constexpr uint32_t kAddressClamp = 0;
  static constexpr uint32_t kAddressTile = 3;

  // One shape of a block, in block-local world units (before the division by
  // the dimension). normals, tangents and bitangents hold one vector per
  // position; colours are used only for HD shapes.
  struct ShapeSource {
    std::string name = "obj";
    std::vector<NiPoint3> positions;
    std::vector<NiPoint3> normals;
    std::vector<NiPoint3> tangents;
    std::vector<NiPoint3> bitangents;
    std::vector<NiPoint2> uvs;
    std::vector<NiColorA> colors;
    std::vector<uint16_t> indices;  // three per triangle
    // {first index, triangle count} per segment.
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    std::string diffuse;
    std::string normalMap;
  };

  // The root "obj".
  static NiPointer<NiNode> MakeRoot();
  // Adds the bound node and shape of source for the block of dimension at cell (x, y).
  static void AddShape(NiNode* root, int32_t x, int32_t y, uint32_t dimension, const ShapeSource& source);
  static bool IsHDName(const char* name);
  // The model stream's bytes of the root; empty when it cannot be saved.
  static std::string Encode(NiNode* root);
  // Writes the block to "Data\Meshes\Terrain\W\Objects\W.L.X.Y.ZTO"; false when it cannot.
  static bool Write(NiNode* root, const char* worldSpace, int32_t x, int32_t y, uint32_t dimension);
  // The first top object of a model stream's bytes (null when they do not read).
  static NiPointer<NiObject> Decode(const std::string& bytes);
  // The first top object of a block file's resource stream (null when it does not read).
  static NiPointer<NiObject> Read(QXResource::Stream* stream);
  // Whether a top object has the older layout (a multibound node).
  static bool IsOutOfDate(const NiObject* top);
};
