#pragma once
// VLTTreeTypeTable: the process-wide table of distant-tree types. Each type
// is a pair of crossed, textured quads (a billboard) whose size and texture
// rectangle come from a tree model's flat LOD model; every tree instance of a
// tree block names its type by index. The table is read with the tree atlas
// from the worldspace's tree list file when the distant terrain first shows
// the worldspace, and the LOD build appends the types it finds while it
// builds tree blocks. Every read and append takes the table's reader-writer
// lock, so build workers may append while the UI thread reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTriShapeData.h"

class QRNWorldSpace;

// One tree type: 32 bytes in the tree list file, little-endian
// {u32 index, f32 width, height, uMin, vMin, uMax, vMax, u32 reserved 0}.
struct TreeTypeRecord {
  static constexpr size_t kFileBytes = 32;

  uint32_t index = 0;  // the type's position in the list
  float width = 0.0f;  // extent of the flat model along x (world units)
  float height = 0.0f;  // extent along z
  float uMin = 0.0f;
  float vMin = 0.0f;
  float uMax = 0.0f;
  float vMax = 0.0f;
  // In memory only (the file's reserved word): the type's billboard.
  NiPointer<NiTriShapeData> geometry;

  // The file bytes of the record (reserved written as 0).
  void Encode(uint8_t out[kFileBytes]) const;
  // The record of 32 file bytes (the reserved word ignored; no geometry).
  static TreeTypeRecord Decode(const uint8_t* bytes);
};

class VLTTreeTypeTable {
 public:
  static constexpr uint32_t kReservedRecords = 1024;
  static constexpr uint32_t kMaxSupportedTypes = 255;
  static constexpr uint16_t kTreeAlphaFlags = 0x12EC;
  static constexpr uint8_t kTreeAlphaThreshold = 128;

  // Reads the worldspace's tree list ("Meshes\Terrain\W\Trees\W.LST", loose
  // or archived) and its tree atlas, which becomes the distant-tree shader's
  // atlas. Without the atlas: "LOD: Tree texture atlas for world '%s' not
  // found!" (MODELS) and an empty table. Without the list: nothing is read.
  // The loaded flag is set in every case. UI thread.
  static void LoadTreeTypes(const QRNWorldSpace* worldSpace);
  // Replaces the table by the records of a tree list file's bytes (the
  // ">255" warning when the count asks for more than the game supports).
  // Records past the bytes given are refused with "LOD: Tree list file for
  // world '%s' is truncated or corrupt." (MODELS) after those read whole are
  // kept. False when the file was cut short.
  static bool ReadTreeTypes(const uint8_t* bytes, size_t size, const char* worldSpaceName);
  // Appends a copy of record (its index as given) and builds its billboard;
  // room for 1,024 records is reserved on the first add. Any thread.
  static void AddTreeTypeRecord(const TreeTypeRecord& record);
  static uint32_t TreeTypeCount();
  // A copy of the type's record (with its counted billboard); a type not
  // below the count gives entry 0 (an empty record when the table is empty).
  static TreeTypeRecord TreeTypeAt(uint32_t type);
  // Lets every type's billboard, the alpha property and the atlas go, clears
  // the shader's current atlas and the loaded flag.
  static void UnloadTreeTypes();

  static bool IsLoaded();
  // The alpha test every tree group shape takes (0x12EC, 128); null until a
  // table was read with its atlas.
  static NiAlphaProperty* GetTreeAlphaProperty();
  static NiTexture* GetTreeAtlas();

  // The billboard of a record: 8 vertices of two crossed quads (w = width/2,
  // h = height), one texture set, 4 triangles and one extra float stream, all 0.
  static NiPointer<NiTriShapeData> MakeBillboard(const TreeTypeRecord& record);
};
