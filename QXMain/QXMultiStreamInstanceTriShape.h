#pragma once
// QXMultiStreamInstanceTriShape: one triangle shape drawn many times with
// hardware instancing. Instances are held in groups, each with its own
// bound, instance buffer and visibility flag, so culling works per group and
// one instanced draw per visible group renders all of its instances. The
// grass system fills these shapes from its cache files or generated data.
//
// Instance records are `stride` 16-bit values; the first three are
// half-precision x, y, z. Group arrays and the pending-group list share one
// process-wide spin lock: groups may be made and removed on worker threads
// while the render thread reads the arrays.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXMain/QXInstanceTriShape.h"
#include "QXMain/QXMultiStreamInstanceGroup.h"

class NiDX9Renderer;
class QXResourceStreamReader;

class QXMultiStreamInstanceTriShape : public QXInstanceTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Bytes of the buffer that collects one pass of instances.
  static constexpr uint32_t kInstanceBufferBytes = 0x40000;
  // Bytes of a group record in a grass cache file, before its instance data.
  static constexpr uint32_t kGroupRecordBytes = 36;
  // Margin the pass adds around each group's instances.
  static constexpr float kGroupMargin = 30.0f;

  // A group record of a cache file, in memory.
  struct GroupRecord {
    NiPoint3 m_kCenter;
    NiPoint3 m_kHalfExtents;
    uint32_t m_uiTriangleCount = 0;
    uint32_t m_uiInstanceCount = 0;
    uint32_t m_uiStride = 0;  // 16-bit units
  };

  explicit QXMultiStreamInstanceTriShape(NiTriShapeData* data);
  // A shape on source's data with source's scene-object members.
  explicit QXMultiStreamInstanceTriShape(NiTriShape* source);
  ~QXMultiStreamInstanceTriShape() override;

  // The renderer's instance limits for geometry data: triangles per instance,
  // and instances per group = min(65,535 / vertices, 65,535 / indices) (0 for empty data).
  static void GetInstanceLimits(const NiGeometryData* data, uint32_t& trianglesPerInstance,
                                uint32_t& maxInstancesPerGroup);
  // While set (the grass system's deferred creation), DoneAddingInstances queues its groups instead.
  static void SetDeferGroupCreation(bool defer);

  void BeginAddingInstances(uint32_t stride) override;
  void AddInstances(uint32_t count, const uint16_t* records) override;
  void DoneAddingInstances(QXTArray<uint32_t>& indexList) override;
  bool IsAddingInstances() const override { return m_pInstanceBuffer != nullptr; }
  uint32_t CreateGroup(uint32_t count, const uint16_t* records, uint32_t stride, float margin) override;
  void RemoveGroup(uint32_t index) override;

  // Builds a group as CreateGroup does and queues {shape, group, indexList} as pending.
  void QueueGroup(uint32_t count, const uint16_t* records, uint32_t stride, QXTArray<uint32_t>* indexList,
                  float margin);
  // Reads one group record and its instance data from reader and adds the
  // group (visible) or queues it; false when the record or data is cut short.
  bool AddGroupFromStream(QXResourceStreamReader& reader);
  bool QueueGroupFromStream(QXResourceStreamReader& reader, QXTArray<uint32_t>* indexList);
  // The same from a record in memory, keeping the record's triangle total:
  // the group's slot, or QXTArrayBase::kInvalidIndex. The instance bytes
  // need no alignment.
  uint32_t AddGroupFromMemory(const GroupRecord& record, const void* records);
  // A record in memory and its instance bytes.
  struct GroupSource {
    GroupRecord m_record;
    const void* m_records = nullptr;
  };
  // Adds count groups as AddGroupFromMemory does, in order, taking the group
  // lock once per kGroupsPerRun; slots[i] is the slot of group i or
  // QXTArrayBase::kInvalidIndex.
  static constexpr uint32_t kGroupsPerRun = 64;
  void AddGroupsFromMemory(const GroupSource* sources, uint32_t count, uint32_t* slots);
  // Queued; the triangle count becomes instances x triangles per instance.
  bool QueueGroupFromRecord(const GroupRecord& record, const uint16_t* records, QXTArray<uint32_t>* indexList);
  // Writes group index's record (with the given stride) and instance bytes,
  // every field byte-swapped when swap is set; false for an empty slot or a failed write.
  bool WriteGroup(uint32_t index, QXResourceStreamReader& writer, uint32_t stride, bool swap);
  // Destroy every pending group of a shape, or of a target list.
  static void RemovePendingGroupsOfShape(const QXMultiStreamInstanceTriShape* shape);
  static void RemovePendingGroupsForList(const QXTArray<uint32_t>* indexList);
  static uint32_t GetPendingGroupCount();

  // Binds group index for an instanced draw (stream 0 repeated once per
  // instance, stream 1 the instance buffer); false for an empty or hidden group.
  bool BindGroup(uint32_t index);
  uint32_t GetGroupSlotCount() const;
  uint32_t GetLiveGroupCount() const { return m_uiLiveGroups; }
  // The group in a slot, or null.
  QXMultiStreamInstanceGroup* GetGroup(uint32_t index) const;
  uint32_t GetVisibleTriangleCount() const;
  uint32_t GetTrianglesPerInstance() const { return m_uiTrianglesPerInstance; }
  uint32_t GetMaxInstancesPerGroup() const { return m_uiMaxInstancesPerGroup; }
  float GetDrawDistance() const { return m_fDrawDistance; }
  // 0 = none; otherwise the far plane used for group culling.
  void SetDrawDistance(float distance) { m_fDrawDistance = distance; }

  // Culls every group against the culler's planes (the far plane moved to
  // the draw distance) and queues the shape when at least one is visible.
  void OnVisible(NiCullingProcess& process) override;

  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // The value of a half-precision float (the top exponent is an ordinary one).
  static float HalfToFloat(uint16_t half);

 private:
  QXMultiStreamInstanceTriShape() = default;
  void InitLimits();
  // A new group from count records (bound from their positions plus margin); null on failure.
  QXMultiStreamInstanceGroup* BuildGroup(uint32_t count, const uint16_t* records, uint32_t stride, float margin);
  QXMultiStreamInstanceGroup* BuildGroupFromRecord(const GroupRecord& record);
  // Puts a group in the first empty slot or a new one (under the lock); answers the slot.
  uint32_t InsertGroup(QXMultiStreamInstanceGroup* group);
  // The same for count groups under one lock (null ones get kInvalidIndex), slot i for group i.
  void InsertGroups(QXMultiStreamInstanceGroup* const* groups, uint32_t count, uint32_t* slots);
  // Under the lock: the group (or an empty place) in the first empty slot or a new one; the slot.
  uint32_t PlaceGroupLocked(QXMultiStreamInstanceGroup* group);
  void KeepDrawnByGroups();
  // A group for a record in memory, filled from its bytes; null when it cannot be.
  QXMultiStreamInstanceGroup* BuildFilledGroup(const GroupRecord& record, const void* records);
  static void QueuePending(QXMultiStreamInstanceTriShape* shape, QXMultiStreamInstanceGroup* group,
                           QXTArray<uint32_t>* indexList);

  QXTArray<QXMultiStreamInstanceGroup*> m_kGroups;
  uint32_t m_uiTrianglesPerInstance = 0;
  uint32_t m_uiMaxInstancesPerGroup = 0;
  float m_fDrawDistance = 0.0f;
  uint16_t* m_pInstanceBuffer = nullptr;  // from the adding thread's scrap heap
  uint32_t m_uiInstancesAdded = 0;
  uint32_t m_uiInstanceStride = 0;  // 16-bit units
  uint32_t m_uiLiveGroups = 0;
  uint32_t m_uiFirstFreeSlot = 0;  // every slot below it holds a group

 public:
  // Hands the shape to the renderer's instanced draw, which draws every
  // visible group that binds; false when nothing was drawn. Render thread.
  bool RenderImmediate(NiDX9Renderer* renderer);
};

using QXMultiStreamInstanceTriShapePtr = NiPointer<QXMultiStreamInstanceTriShape>;
