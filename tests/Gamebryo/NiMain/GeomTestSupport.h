#pragma once
// Small helpers of the studio geometry tests: save to and load from a
// buffer, block bytes of the kit's scene-object fields, and a partition
// renderer that records what it was asked to draw.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace GeomTest {

// Saves root and answers the file's bytes.
inline std::vector<uint8_t> Save(NiObject* root) { return NiStreamTest::SaveToBytes(root); }

inline bool Load(NiStream& stream, const std::vector<uint8_t>& bytes) {
  return NiStreamTest::LoadFromBytes(stream, bytes);
}

// The fields of NiObjectNET and NiAVObject for an unnamed object at the
// origin (no properties, no collision object).
inline NiStreamTest::Bytes SceneObjectFields() {
  NiStreamTest::Bytes bytes;
  bytes.U32(0xFFFFFFFFu).U32(0).I32(-1);
  bytes.U32(0).F32(0).F32(0).F32(0);
  for (int i = 0; i < 9; ++i) bytes.F32(i % 4 == 0 ? 1.0f : 0.0f);
  bytes.F32(1.0f).U32(0).I32(-1);
  return bytes;
}

// Records the partitions drawn (by index) and whether the skinning state was set up first.
class RecordingRenderer : public NiSkinPartition::PartitionRenderer {
 public:
  explicit RecordingRenderer(const NiSkinPartition* partition) : m_partition(partition) {}
  void SetupSkinning(const NiSkinPartition::Partition& partition) override { m_setup.push_back(IndexOf(partition)); }
  void DrawPartition(const NiSkinPartition::Partition& partition) override { m_drawn.push_back(IndexOf(partition)); }
  std::vector<int> m_setup;
  std::vector<int> m_drawn;

 private:
  int IndexOf(const NiSkinPartition::Partition& partition) const {
    return static_cast<int>(&partition - m_partition->GetPartition(0));
  }
  const NiSkinPartition* m_partition;
};

// A skin partition of count one-triangle partitions with the given levels.
inline NiSkinPartition* MakePartitions(const std::vector<uint8_t>& levels) {
  std::vector<NiSkinPartition::Partition> partitions(levels.size());
  for (size_t i = 0; i < levels.size(); ++i) {
    NiSkinPartition::Partition& partition = partitions[i];
    partition.m_pusBones = {static_cast<uint16_t>(i)};
    partition.m_pusVertexMap = {0, 1, 2};
    partition.m_usBonesPerVertex = 1;
    partition.m_pfWeights = {1.0f, 1.0f, 1.0f};
    partition.m_pucBonePalette = {0, 0, 0};
    partition.m_pusTriList = {0, 1, 2};
    partition.m_ucLODLevel = levels[i];
  }
  auto* skinPartition = new NiSkinPartition;
  skinPartition->SetPartitions(std::move(partitions));
  return skinPartition;
}

}  // namespace GeomTest
