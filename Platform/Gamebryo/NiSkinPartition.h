#pragma once
// NiSkinPartition: a skinned shape cut into partitions, groups of triangles
// that share a small set of bones, so the renderer can skin each group with
// one bone palette. Every partition also carries a detail level (0-2) that a
// render pass selects; partitions of unselected levels are not drawn.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiObject.h"

class NiSkinData;

class NiSkinPartition : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  struct Partition {
    std::vector<uint16_t> m_pusBones;       // skin bone indices of the partition's palette
    std::vector<uint16_t> m_pusVertexMap;   // partition vertex -> shape vertex
    std::vector<float> m_pfWeights;         // per vertex, m_usBonesPerVertex weights
    std::vector<uint8_t> m_pucBonePalette;  // per vertex, m_usBonesPerVertex indices into m_pusBones
    std::vector<uint16_t> m_pusTriList;     // 3 partition-vertex indices per triangle
    uint16_t m_usBonesPerVertex = 0;
    uint8_t m_ucLODLevel = 0;  // detail level 0, 1 or 2
    uint8_t m_ucExtra = 0;     // kept with the record; nothing reads it
    uint16_t GetVertexCount() const { return static_cast<uint16_t>(m_pusVertexMap.size()); }
    uint16_t GetTriangleCount() const { return static_cast<uint16_t>(m_pusTriList.size() / 3); }
    bool operator==(const Partition& other) const;
  };

  // Which detail levels a pass draws. Without the single-level flag the number
  // n (0-3) selects the levels below n; with it the number k selects level k
  // alone (3 and above select none).
  struct LODSelection {
    bool m_bSingleLevel = false;
    uint8_t m_ucNumber = 3;
    bool Selects(uint8_t level) const { return m_bSingleLevel ? level == m_ucNumber : level < m_ucNumber; }
  };

  // The renderer's side of drawing partitions.
  class PartitionRenderer {
   public:
    virtual ~PartitionRenderer() = default;
    // Loads the partition's bone palette into the skinning state.
    virtual void SetupSkinning(const Partition& partition) = 0;
    virtual void DrawPartition(const Partition& partition) = 0;
  };
  struct DrawContext {
    PartitionRenderer* m_pkRenderer = nullptr;  // not owned; null draws nothing but answers as if drawn
    LODSelection m_kSelection;
    bool m_bSetupSkinning = true;  // the skinning state must be set up before the next draw
  };

  NiSkinPartition() = default;

  uint32_t GetPartitionCount() const { return static_cast<uint32_t>(m_kPartitions.size()); }
  Partition* GetPartition(uint32_t index) { return index < m_kPartitions.size() ? &m_kPartitions[index] : nullptr; }
  const Partition* GetPartition(uint32_t index) const {
    return index < m_kPartitions.size() ? &m_kPartitions[index] : nullptr;
  }
  void SetPartitions(std::vector<Partition> partitions) { m_kPartitions = std::move(partitions); }

  // Draws one partition when its level is selected: sets up the skinning
  // state first when the context asks for it. False (nothing drawn) for an
  // unselected level or an index out of range.
  bool DrawPartition(uint32_t index, DrawContext& context) const;
  // Whether at least one partition's level is selected (false without partitions).
  bool HasDrawablePartitions(bool singleLevel, uint8_t number) const;

  // Builds the partitions of a skinned triangle list. weights: per bone of
  // skinData the vertices it moves; bonesPerPartition: the palette limit;
  // bonesPerVertex: influences kept per vertex (the strongest). bodyParts
  // (optional, vertexCount entries) forms partitions per body part; when it
  // and both outputs are given, partBodyParts and partStateChanges receive
  // one entry per partition. False (partitions left empty) on failure: a bone
  // set over 60 bones, more than 100 sets, or a triangle with three body parts.
  bool MakePartitions(const NiSkinData& skinData, uint32_t vertexCount, uint32_t triangleCount,
                      const uint16_t* triangles, uint8_t bonesPerPartition, uint8_t bonesPerVertex,
                      const uint32_t* bodyParts, std::vector<uint16_t>* partBodyParts,
                      std::vector<uint8_t>* partStateChanges);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  // Bone sets larger than this make the builder fail.
  static constexpr uint32_t kMaxBonesPerSet = 60;
  // More bone sets than this after merging make the builder fail.
  static constexpr uint32_t kMaxBoneSets = 100;
  // First engine version whose partition records store the second added byte.
  static constexpr uint32_t kExtraByteEngineVersion = 79;

 private:
  std::vector<Partition> m_kPartitions;
};

using NiSkinPartitionPtr = NiPointer<NiSkinPartition>;
