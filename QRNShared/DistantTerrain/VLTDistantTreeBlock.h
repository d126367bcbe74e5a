#pragma once
// VLTDistantTreeBlock: the distant trees of a square of cells (a tree block
// file, .ZTT) as instances of tree types, kept in groups of at most 75
// instances of one type. Attached, every group becomes one instanced
// billboard shape under the tree LOD root; an instance whose real tree shows
// in a loaded cell is drawn with scale 0. A block the LOD build makes keeps
// full float positions and is written, never attached.
//
// File (little-endian, no header): u32 groupCount; per group u32 type,
// u32 instanceCount, then 32-byte instances {f32 x, y, z, rotation, scale;
// u32 form ID; u32 0; u8 hidden 0; 3 bytes 0}. Counts are checked against
// the bytes left. UI thread for run-time blocks; a build block belongs to
// the worker that makes it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"

class VLTTerrainNode;

class VLTDistantTreeBlock {
 public:
  static constexpr uint32_t kGroupLimit = 75;
  static constexpr size_t kInstanceFileBytes = 32;
  static constexpr uint32_t kHalvesPerInstance = 8;
  static constexpr uint32_t kShaderFlag = 36;

  // An instance as a run-time block keeps it (16 bytes): x, y, z relative to
  // the block's south-west corner, rotation and scale, all half floats.
  struct PackedInstance {
    uint32_t formID = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t z = 0;
    uint16_t rotation = 0;
    uint16_t scale = 0;
    uint8_t hidden = 0;
    uint8_t spare = 0;
  };
  static_assert(sizeof(PackedInstance) == 16, "a packed tree instance is 16 bytes");

  // An instance as the build makes it: world position, radians, scale.
  struct BuildInstance {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rotation = 0.0f;
    float scale = 1.0f;
    uint32_t formID = 0;
  };

  struct Group {
    NiPointer<QXMultiStreamInstanceTriShape> shape;  // none until attached
    uint32_t shapeGroup = kNoShapeGroup;  // the shape's instance group, when it holds one
    std::vector<PackedInstance> instances;
    std::vector<BuildInstance> buildInstances;
    uint32_t index = 0;
    uint32_t type = 0;  // 32 bits: the table holds more than 256 types
    bool uploaded = false;
  };
  static constexpr uint32_t kNoShapeGroup = 0xFFFFFFFFu;

  // An empty block of node (none for the build) and dimension, which becomes
  // the dimension the group shapes' names use.
  VLTDistantTreeBlock(VLTTerrainNode* node, uint32_t dimension);
  ~VLTDistantTreeBlock();
  VLTDistantTreeBlock(const VLTDistantTreeBlock&) = delete;
  VLTDistantTreeBlock& operator=(const VLTDistantTreeBlock&) = delete;

  // Adds an instance to its type's current group (a new group when none or
  // full). A type not below the tree type count is dropped with "LOD:
  // Invalid LOD tree type %i found. TreeTypes file may be out of date or
  // corrupt." (MODELS); false then.
  bool AddInstance(uint32_t type, const PackedInstance& instance);
  bool AddBuildInstance(uint32_t type, const BuildInstance& instance);

  // Reads a tree block file's bytes (the block cleared first): positions made
  // relative to the node's corner and packed. Groups and instances past the
  // bytes given are refused with "LOD: Tree block file %s is truncated or
  // corrupt." (MODELS) after those read whole are kept; false then.
  bool ReadTreeBlock(const uint8_t* bytes, size_t size, const char* path);
  // The file bytes of the block: each group's type as its record's index
  // (entry 0 for an unknown type); build blocks at full float precision,
  // packed ones with the corner added back.
  void WriteTreeBlock(std::vector<uint8_t>& out) const;

  void MarkLoaded() { m_loaded = true; }
  // Makes and uploads the group shapes under the tree LOD root (once, loaded blocks only).
  void Attach();
  // Removes every group's shape from the tree LOD root and empties the block.
  void ClearTreeBlock();
  // Hides the instances whose reference shows its 3D in an active cell or is deleted.
  void UpdateHiddenInstances();
  // Uploads again every group whose instances changed.
  void RefreshInstances();
  // Set when the block's cells need no hiding: every instance uploads with
  // its scale. A change marks the groups holding hidden instances for upload,
  // so trees hidden before show again at the next refresh.
  void SetAllVisible(bool allVisible);

  bool IsLoaded() const { return m_loaded; }
  bool IsAttached() const { return m_attached; }
  bool IsAllVisible() const { return m_allVisible; }
  VLTTerrainNode* GetNode() const { return m_node; }
  uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_groups.size()); }
  const Group* GetGroup(uint32_t index) const { return index < m_groups.size() ? m_groups[index].get() : nullptr; }
  uint32_t GetInstanceCount() const;
  // The dimension the last constructed block set.
  static uint32_t GetTreeBlockDimension();
  // The 8 half floats a group uploads per instance, and the bound radius
  // (the larger of the type's width and height times the largest scale, at least 0.1).
  void BuildUpload(const Group& group, std::vector<uint16_t>& data, float& radius) const;

 private:
  Group* GroupFor(uint32_t type);
  void Upload(Group& group);
  // The node's south-west corner in world units (0 without a node).
  float CornerX() const;
  float CornerY() const;

  std::vector<std::unique_ptr<Group>> m_groups;
  std::unordered_map<uint32_t, uint32_t> m_currentGroup;  // type -> the group new instances go to
  VLTTerrainNode* m_node;
  bool m_loaded = false;
  bool m_attached = false;
  bool m_allVisible = true;
};
