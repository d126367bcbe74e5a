#pragma once
// VLTDistantObjectBlock: one loaded object block file (.ZTO), the prebuilt
// LOD of all statics of a node's square of cells. Attached, its root hangs
// under the object LOD root; the terrain node hides it cell by cell through
// the segments of its shapes. The first attach prepares the shapes once
// (culling, draw ranges, alpha test, LOD snow, shader set-up, names).
// The file's layout is VLTObjectBlockFile's. UI thread, but for construction
// on the database's loading side.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiObject;
class QXMultiBoundNode;
class QXSegmentedTriShape;
class VLTTerrainNode;

class VLTDistantObjectBlock {
 public:
  static constexpr uint32_t kDefaultSnowMaterial = 296;
  static constexpr uint32_t kDefaultSnowMaterialHD = 297;
  static constexpr uint16_t kAlphaFlags = 0x12EC;
  static constexpr uint8_t kAlphaThreshold = 128;

  // The block of node from the file's first top object. An out-of-date file
  // (a multibound top object) warns "LOD object block %i,%i (level %i) is out
  // of date.  Delete the file and rebuild it." (MODELS) and keeps no root.
  VLTDistantObjectBlock(VLTTerrainNode* node, NiObject* top);
  // Detaches and lets the root go.
  ~VLTDistantObjectBlock();
  VLTDistantObjectBlock(const VLTDistantObjectBlock&) = delete;
  VLTDistantObjectBlock& operator=(const VLTDistantObjectBlock&) = delete;

  // Hangs the root under the object LOD root, prepared on the first attach;
  // nothing when attached already or without a root.
  void Attach();
  void Detach();

  // The segmented shape under the root's i-th child, and that child; null past the children.
  QXSegmentedTriShape* GetShape(uint32_t index) const;
  QXMultiBoundNode* GetBoundNode(uint32_t index) const;
  uint32_t GetShapeCount() const;
  // The vertices of every shape.
  uint32_t GetVertexCount() const;

  NiNode* GetRoot() const { return m_root; }
  VLTTerrainNode* GetNode() const { return m_node; }
  void SetLoaded() { m_loaded = true; }
  bool IsLoaded() const { return m_loaded; }
  bool IsAttached() const { return m_attached; }
  bool IsPrepared() const { return m_prepared; }
  // How many times Prepare ran (once for a block's life).
  uint32_t GetPrepareCount() const { return m_prepareCount; }

  // The snow angle's cosine and the snow parameters of a material's twelve
  // DATA words: vector (v1, v2, 1 / v3, cos(angle)), colour (v9, v10, v11, 1).
  static void SnowParameters(const uint32_t (&words)[12], float angleDegrees, float vector[4], float colour[4]);

 private:
  void Prepare();

  VLTTerrainNode* m_node;
  NiPointer<NiNode> m_root;
  bool m_loaded = false;
  bool m_attached = false;
  bool m_prepared = false;
  uint32_t m_prepareCount = 0;
};
