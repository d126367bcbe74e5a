#pragma once
// QXDismemberSkinInstance: a skin instance with one record per skin
// partition naming the body part the partition belongs to and whether it is
// drawn, so the game can hide a severed limb by switching its partitions off
// and show it again later.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiSkinInstance.h"

class QXDismemberSkinInstance : public NiSkinInstance {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model-stream create function (memory context 61).
  static NiObject* CreateObject();

  struct PartitionRecord {
    uint8_t m_ucEnabled = 0;      // 1: the partition is drawn
    uint8_t m_ucStateChange = 0;  // 1: the skinning state must be set up before the partition is drawn
    uint16_t m_usBodyPart = 0;    // the game's body-part number
    bool operator==(const PartitionRecord& other) const {
      return m_ucEnabled == other.m_ucEnabled && m_ucStateChange == other.m_ucStateChange &&
             m_usBodyPart == other.m_usBodyPart;
    }
  };

  QXDismemberSkinInstance() = default;
  ~QXDismemberSkinInstance() override = default;

  uint32_t GetPartitionRecordCount() const { return static_cast<uint32_t>(m_kRecords.size()); }
  // The record of a partition (the game changes enabled bytes directly), or null.
  PartitionRecord* GetPartitionRecord(uint32_t index) { return index < m_kRecords.size() ? &m_kRecords[index] : nullptr; }
  // Replaces the records; visible becomes the OR of the enabled bytes.
  void SetPartitionRecords(std::vector<PartitionRecord> records);
  bool IsVisible() const { return m_bVisible; }

  // Every record whose body part is code becomes enabled (or not); visible
  // becomes the OR of the enabled bytes.
  void SetPartitionVisible(uint16_t code, bool visible);
  // Every record becomes enabled; visible when there is at least one record.
  void EnableAllPartitions();
  // Walks a scene graph depth first and enables all partitions of every
  // dismember skin instance found; an object whose name begins with prefix
  // (any case; null skips nothing) is skipped with its subtree.
  static void EnableAllPartitionsInTree(NiAVObject* object, const char* prefix);

  // Without records the kit's drawing; otherwise only enabled partitions are
  // drawn, and a skipped partition's state change carries to the next drawn one.
  void DrawPartitions(NiSkinPartition::DrawContext& context) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<PartitionRecord> m_kRecords;
  bool m_bVisible = true;
};

using QXDismemberSkinInstancePtr = NiPointer<QXDismemberSkinInstance>;
