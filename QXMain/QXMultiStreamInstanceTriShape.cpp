/*
 * Draws many copies of one mesh in groups, each with its own bound, instance bytes and visibility.
 * Records are gathered in a scratch buffer and cut into groups, or arrive ready-made from a stream
 * or memory; each group is built before the lock is taken, then placed in a slot of its shape or
 * put on a shared pending list. Slots and list hold raw pointers that each own one reference.
 * OnVisible sets the visibility flags that BindGroup and the triangle count read later. A slot
 * index is the caller's handle to a group, so removal empties the slot and shifts nothing.
 */
#include "QXMain/QXMultiStreamInstanceTriShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXMain/QXResourceStreamReader.h"

const NiRTTI QXMultiStreamInstanceTriShape::ms_RTTI("QXMultiStreamInstanceTriShape", &QXInstanceTriShape::ms_RTTI);

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// The entry owns one reference to m_group. The shape and index list are plain pointers that also
// serve as removal keys, so entries must be taken out before either object is destroyed.
struct PendingGroup {
  QXMultiStreamInstanceTriShape* m_shape;
  QXMultiStreamInstanceGroup* m_group;
  QXTArray<uint32_t>* m_indexList;
};

// The lock of every shape's group array and of the pending list.
QXNonReentrantSpinLock g_groupLock;
std::vector<PendingGroup>* g_pending = nullptr;  // made on first use, under the lock
std::atomic<bool> g_deferCreation{false};

// Holds g_groupLock for a scope. No method here takes it while already holding it, and that must
// stay so: call GetGroup or RemoveGroup outside such a scope, and PlaceGroupLocked inside one.
class GroupLock {
 public:
  GroupLock() { g_groupLock.Lock(); }
  ~GroupLock() { g_groupLock.Unlock(); }
  GroupLock(const GroupLock&) = delete;
  GroupLock& operator=(const GroupLock&) = delete;
};

// The caller must hold the group lock, as nothing else stops two threads from both creating the
// list.
std::vector<PendingGroup>& Pending() {
  if (!g_pending) g_pending = new std::vector<PendingGroup>;
  return *g_pending;
}

// Reverses the byte order: 0x11223344 becomes 0x44332211.
uint32_t Swap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// The copy through memcpy lets target have any alignment.
void PutU32(uint8_t* target, uint32_t value, bool swap) {
  if (swap) value = Swap32(value);
  std::memcpy(target, &value, 4);
}

// The swap works on the bit pattern as an integer, because the reversed bytes need not form a
// float that survives being passed around as one.
void PutFloat(uint8_t* target, float value, bool swap) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  PutU32(target, bits, swap);
}

// Reads in the machine's own byte order; only the writing helpers can swap.
uint32_t GetU32(const uint8_t* source) {
  uint32_t value;
  std::memcpy(&value, source, 4);
  return value;
}

float GetFloat(const uint8_t* source) {
  float value;
  std::memcpy(&value, source, 4);
  return value;
}

// Swaps the two bytes of each 16-bit value, so 01 02 03 04 becomes 02 01 04 03. A second call
// restores the first state, which WriteGroup relies on; an odd last byte stays as it is.
void SwapHalves(uint8_t* bytes, uint32_t size) {
  for (uint32_t i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

}  // namespace

// Expands a 16-bit float. For 0xC500 the sign is negative, the exponent field 17 and the mantissa
// 256, giving -(1 + 0.25) x 4 = -5. Exponent field 31 is handled like the others, so 0x7C00 gives
// 65536 and the result is finite for every input.
float QXMultiStreamInstanceTriShape::HalfToFloat(uint16_t half) {
  const float sign = (half & 0x8000u) ? -1.0f : 1.0f;
  const int exponent = (half >> 10) & 0x1F;
  const int mantissa = half & 0x3FF;
  // A zero exponent field has no implied leading 1: 0x0001 gives 2 to the power -24, and 0x0000
  // gives 0.
  if (exponent == 0) return sign * std::ldexp(static_cast<float>(mantissa), -24);
  return sign * std::ldexp(1.0f + static_cast<float>(mantissa) / 1024.0f, exponent - 15);
}

void QXMultiStreamInstanceTriShape::GetInstanceLimits(const NiGeometryData* data, uint32_t& trianglesPerInstance,
                                                      uint32_t& maxInstancesPerGroup) {
  trianglesPerInstance = 0;
  maxInstancesPerGroup = 0;
  const auto* shapeData = NiDynamicCast<NiTriShapeData>(data);
  if (!shapeData) return;
  trianglesPerInstance = shapeData->GetTriangleCount();
  const uint32_t vertices = shapeData->GetVertexCount();
  const uint32_t indices = shapeData->GetTriListLength();
  // Leaves the limit at 0, which also avoids dividing by zero below; the triangle count is already
  // set at this point.
  if (vertices == 0 || indices == 0) return;
  // Keeps both the vertices and the indices of a full group within 65535. A mesh of 24 vertices
  // and 36 indices allows min(2730, 1820) = 1820 instances, while one with more than 65535 of
  // either gets 0.
  maxInstancesPerGroup = std::min(65535u / vertices, 65535u / indices);
}

// DoneAddingInstances reads the flag, so a change affects the next batch that is finished and
// leaves groups already placed or queued where they are.
void QXMultiStreamInstanceTriShape::SetDeferGroupCreation(bool defer) { g_deferCreation = defer; }

QXMultiStreamInstanceTriShape::QXMultiStreamInstanceTriShape(NiTriShapeData* data) : QXInstanceTriShape(data) {
  InitLimits();
}

QXMultiStreamInstanceTriShape::QXMultiStreamInstanceTriShape(NiTriShape* source) {
  if (source) {
    NiCloningProcess process;
    NiAVObject::CopySceneObjectMembers(source, this, process);
    // The model data and skin instance are taken from the source as they are, not rebuilt. This
    // must come before InitLimits, which works the limits out from the model data.
    SetModelData(source->GetModelData());
    SetSkinInstance(source->GetSkinInstance());
  }
  InitLimits();
}

void QXMultiStreamInstanceTriShape::InitLimits() {
  GetInstanceLimits(GetModelData(), m_uiTrianglesPerInstance, m_uiMaxInstancesPerGroup);
  QX_ASSERT(m_uiMaxInstancesPerGroup != 0,
            "Multistream max instances per group must be non-zero, or div by zero and infinite loops result.");
}

QXMultiStreamInstanceTriShape::~QXMultiStreamInstanceTriShape() {
  // A buffer is still here when BeginAddingInstances was not followed by DoneAddingInstances.
  if (m_pInstanceBuffer) {
    if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->Deallocate(m_pInstanceBuffer);
    m_pInstanceBuffer = nullptr;
  }
  // Takes the group lock itself, so it has to run before the lock below. It also keeps the pending
  // list from holding a pointer to a destroyed shape.
  RemovePendingGroupsOfShape(this);
  GroupLock lock;
  for (uint32_t i = 0; i < m_kGroups.GetSize(); ++i) {
    // Gives back the reference each filled slot owns; slots emptied by RemoveGroup are null.
    if (m_kGroups[i]) m_kGroups[i]->DecRefCount();
  }
  m_kGroups.Clear(true);
}

// --- Adding instances --------------------------------------------------------

void QXMultiStreamInstanceTriShape::BeginAddingInstances(uint32_t stride) {
  // The stride counts 16-bit values, not bytes: a stride of 8 means 16 bytes per record.
  m_uiInstanceStride = stride;
  m_uiInstancesAdded = 0;
  // A second call without DoneAddingInstances keeps the buffer but restarts the count, so records
  // added before it are overwritten.
  if (!m_pInstanceBuffer) {
    ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
    // Without a scrap heap the buffer stays null; AddInstances then reports and returns, and
    // DoneAddingInstances does nothing. DoneAddingInstances returns the buffer to the calling
    // thread's heap, so both calls belong on one thread.
    m_pInstanceBuffer = heap ? static_cast<uint16_t*>(heap->Allocate(kInstanceBufferBytes, 4)) : nullptr;
  }
}

void QXMultiStreamInstanceTriShape::AddInstances(uint32_t count, const uint16_t* records) {
  if (!m_pInstanceBuffer) {
    QX_REPORT(
        "QXMultiStreamInstanceTriShape::AddInstances must be called between "
        "BeginAddingInstances()/DoneAddingInstances() calls.");
    return;
  }
  if (!records || count == 0) return;
  // Widened to 64 bits before multiplying, so that a large count does not wrap around in 32 bits
  // and slip under the limit.
  const uint64_t used = uint64_t(m_uiInstancesAdded) * m_uiInstanceStride * 2;
  const uint64_t added = uint64_t(count) * m_uiInstanceStride * 2;
  // A batch that would fill the buffer to exactly kInstanceBufferBytes is refused too. Records
  // from earlier calls stay valid.
  if (used + added >= kInstanceBufferBytes) return;  // the whole call is dropped
  std::memcpy(reinterpret_cast<uint8_t*>(m_pInstanceBuffer) + used, records, added);
  m_uiInstancesAdded += count;
}

// Cuts the gathered records into groups and gives the buffer back. When creation is deferred, no
// index is added here and the pending entries keep the address of indexList, so the list must
// outlive them or be passed to RemovePendingGroupsForList first.
void QXMultiStreamInstanceTriShape::DoneAddingInstances(QXTArray<uint32_t>& indexList) {
  if (!m_pInstanceBuffer) return;
  // With a limit of 0 the rounding below would divide by zero and the loop would not advance.
  if (m_uiMaxInstancesPerGroup != 0 && m_uiInstancesAdded != 0) {
    // Rounds up: 4000 instances with a limit of 1820 make (4000 + 1819) / 1820 = 3 runs, of 1820,
    // 1820 and 360.
    const uint32_t runs = (m_uiInstancesAdded + m_uiMaxInstancesPerGroup - 1) / m_uiMaxInstancesPerGroup;
    indexList.SetAllocSize(indexList.GetSize() + runs);
    // Read once, so that all runs of this batch go the same way even if the flag changes
    // meanwhile.
    const bool defer = g_deferCreation;
    for (uint32_t first = 0; first < m_uiInstancesAdded; first += m_uiMaxInstancesPerGroup) {
      const uint32_t count = std::min(m_uiMaxInstancesPerGroup, m_uiInstancesAdded - first);
      // The buffer pointer steps in 16-bit values, the unit of the stride, so no factor of 2 is
      // needed here.
      const uint16_t* records = m_pInstanceBuffer + size_t(first) * m_uiInstanceStride;
      if (defer) {
        QueueGroup(count, records, m_uiInstanceStride, &indexList, kGroupMargin);
      } else {
        // An index is added even when the group could not be built, because InsertGroup then
        // answers an empty slot.
        indexList.Add(CreateGroup(count, records, m_uiInstanceStride, kGroupMargin));
      }
    }
  }
  if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->Deallocate(m_pInstanceBuffer);
  m_pInstanceBuffer = nullptr;
  m_uiInstancesAdded = 0;
}

// --- Groups --------------------------------------------------------------------

QXMultiStreamInstanceGroup* QXMultiStreamInstanceTriShape::BuildGroup(uint32_t count, const uint16_t* records,
                                                                      uint32_t stride, float margin) {
  // Bound of the positions: x and y carried by the local translation, z as stored.
  NiPoint3 minimum(kFloatMax, kFloatMax, kFloatMax);
  // Starting from opposite extremes lets the first position set both corners.
  NiPoint3 maximum(-kFloatMax, -kFloatMax, -kFloatMax);
  const NiPoint3& offset = GetTranslate();
  // A position takes the first three values of a record, so a shorter stride has none to read.
  for (uint32_t i = 0; records && stride >= 3 && i < count; ++i) {
    const uint16_t* record = records + size_t(i) * stride;
    const NiPoint3 position(HalfToFloat(record[0]) + offset.x, HalfToFloat(record[1]) + offset.y,
                            HalfToFloat(record[2]));
    minimum = NiPoint3(std::min(minimum.x, position.x), std::min(minimum.y, position.y), std::min(minimum.z, position.z));
    maximum = NiPoint3(std::max(maximum.x, position.x), std::max(maximum.y, position.y), std::max(maximum.z, position.z));
  }
  // Widened by the margin; centre and half extents.
  minimum = minimum - NiPoint3(margin, margin, margin);
  maximum = maximum + NiPoint3(margin, margin, margin);
  // If x runs from 10 to 30 and the margin is 5, the corners become 5 and 35, the centre 20 and
  // the half extent 15.
  const NiPoint3 center = minimum + (maximum - minimum) * 0.5f;
  // The group and its instance buffer.
  auto* group =
      new QXMultiStreamInstanceGroup(center, maximum - center, count, stride * 2, count * m_uiTrianglesPerInstance);
  // This reference passes to whoever stores the group, a slot or the pending list; on failure,
  // dropping it destroys the group.
  group->IncRefCount();
  if (!group->WriteInstanceBytes(records)) {
    group->DecRefCount();
    return nullptr;
  }
  return group;
}

// Takes the bound and triangle count from the record instead of working them out. The group has no
// storage yet; ReadInstanceBytes allocates and fills it. The returned reference belongs to the
// caller.
QXMultiStreamInstanceGroup* QXMultiStreamInstanceTriShape::BuildGroupFromRecord(const GroupRecord& record) {
  auto* group = new QXMultiStreamInstanceGroup(record.m_kCenter, record.m_kHalfExtents, record.m_uiInstanceCount,
                                               record.m_uiStride * 2, record.m_uiTriangleCount);
  group->IncRefCount();
  return group;
}

uint32_t QXMultiStreamInstanceTriShape::PlaceGroupLocked(QXMultiStreamInstanceGroup* group) {
  // Every slot below the hint is taken: the search starts there.
  uint32_t i = m_uiFirstFreeSlot;
  while (i < m_kGroups.GetSize() && m_kGroups[i]) ++i;
  uint32_t slot = i;
  if (i < m_kGroups.GetSize()) {
    m_kGroups[i] = group;
  } else {
    slot = m_kGroups.Add(group);
  }
  if (slot != QXTArrayBase::kInvalidIndex) {
    // Keeps the rule that all slots below the hint are taken. With slots A, empty, C and hint 1, a
    // new group goes to slot 1 and the hint becomes 2; the next search passes C and appends at 3.
    // A null group leaves its slot free, so the hint stays on it.
    m_uiFirstFreeSlot = group ? slot + 1 : slot;
    if (group) ++m_uiLiveGroups;
  }
  return slot;
}

void QXMultiStreamInstanceTriShape::KeepDrawnByGroups() {
  // The kit's own culling must never reject the shape: the groups decide.
  SetAlwaysDraw(true);
  // The centre is kept and only the radius is replaced. This runs after the group lock has been
  // released.
  SetWorldBound(NiBound(GetWorldBound().GetCenter(), 1.0f));
}

// Takes over the caller's reference. If no slot can be had the reference is dropped, so after
// kInvalidIndex the pointer must not be used.
uint32_t QXMultiStreamInstanceTriShape::InsertGroup(QXMultiStreamInstanceGroup* group) {
  uint32_t slot = QXTArrayBase::kInvalidIndex;
  if (group) {
    InsertGroups(&group, 1, &slot);
    return slot;
  }
  // A group that could not be built still answers a slot, left empty.
  {
    GroupLock lock;
    slot = PlaceGroupLocked(nullptr);
  }
  KeepDrawnByGroups();
  return slot;
}

void QXMultiStreamInstanceTriShape::InsertGroups(QXMultiStreamInstanceGroup* const* groups, uint32_t count,
                                                 uint32_t* slots) {
  bool placed = false;
  {
    GroupLock lock;
    for (uint32_t index = 0; index < count; ++index) {
      // A null entry takes no slot here, unlike a null passed to InsertGroup, so the slots
      // answered still line up with the groups passed in.
      slots[index] = groups[index] ? PlaceGroupLocked(groups[index]) : QXTArrayBase::kInvalidIndex;
      placed = placed || slots[index] != QXTArrayBase::kInvalidIndex;
    }
  }
  for (uint32_t index = 0; index < count; ++index) {
    // Groups that found no slot lose the reference they came with, after the lock is released so
    // that no destructor runs under it.
    if (slots[index] == QXTArrayBase::kInvalidIndex && groups[index]) groups[index]->DecRefCount();
  }
  if (placed) KeepDrawnByGroups();
}

uint32_t QXMultiStreamInstanceTriShape::CreateGroup(uint32_t count, const uint16_t* records, uint32_t stride,
                                                    float margin) {
  // A failed build passes null on, which InsertGroup turns into an empty slot.
  return InsertGroup(BuildGroup(count, records, stride, margin));
}

void QXMultiStreamInstanceTriShape::RemoveGroup(uint32_t index) {
  QXMultiStreamInstanceGroup* group = nullptr;
  {
    GroupLock lock;
    // An index past the end or a slot already emptied is ignored, so removing twice does not lower
    // the live count twice.
    if (index >= m_kGroups.GetSize() || !m_kGroups[index]) return;
    group = m_kGroups[index];
    // The slot is emptied, not erased, so the indices callers hold for other groups stay valid.
    m_kGroups[index] = nullptr;
    // With the hint at 5, removing slot 2 moves it back to 2, so the gap is found by the next
    // placement.
    m_uiFirstFreeSlot = std::min(m_uiFirstFreeSlot, index);
    --m_uiLiveGroups;
  }
  // Released outside the lock, since this may destroy the group and its device buffer.
  group->DecRefCount();
}

// Hands the caller's reference over to the list entry; null, the result of a failed build, is
// dropped silently.
void QXMultiStreamInstanceTriShape::QueuePending(QXMultiStreamInstanceTriShape* shape,
                                                 QXMultiStreamInstanceGroup* group, QXTArray<uint32_t>* indexList) {
  if (!group) return;
  GroupLock lock;
  Pending().push_back(PendingGroup{shape, group, indexList});
}

void QXMultiStreamInstanceTriShape::QueueGroup(uint32_t count, const uint16_t* records, uint32_t stride,
                                               QXTArray<uint32_t>* indexList, float margin) {
  // The group is built in full, instance bytes included, before QueuePending takes the lock. It
  // gets no slot in the shape here.
  QueuePending(this, BuildGroup(count, records, stride, margin), indexList);
}

namespace {

// Bytes between the reader's position and the end of its stream (0 when it cannot seek).
uint64_t RemainingBytes(QXResourceStreamReader& reader) {
  // The second argument is the seek origin: 1 for the current position, 2 for the end and 0 for
  // the start.
  const uint32_t position = reader.Seek(0, 1);
  if (!reader.Succeeded()) return 0;
  const uint32_t end = reader.Seek(0, 2);
  // Saved before seeking back, because that call sets the reader's status anew. At position 100 of
  // a 360 byte stream the answer is 260.
  const bool measured = reader.Succeeded();
  reader.Seek(static_cast<int32_t>(position), 0);
  return measured && end > position ? end - position : 0;
}

bool ReadGroupRecord(QXResourceStreamReader& reader, QXMultiStreamInstanceTriShape::GroupRecord& record) {
  uint8_t bytes[QXMultiStreamInstanceTriShape::kGroupRecordBytes];
  // The fields below fill 36 bytes: two points of three floats, then three 32-bit counts.
  // WriteGroup lays them out in the same order.
  if (reader.Read(bytes, sizeof(bytes)) != sizeof(bytes)) return false;
  record.m_kCenter = NiPoint3(GetFloat(bytes), GetFloat(bytes + 4), GetFloat(bytes + 8));
  record.m_kHalfExtents = NiPoint3(GetFloat(bytes + 12), GetFloat(bytes + 16), GetFloat(bytes + 20));
  record.m_uiTriangleCount = GetU32(bytes + 24);
  record.m_uiInstanceCount = GetU32(bytes + 28);
  record.m_uiStride = GetU32(bytes + 32);
  // A group's bytes must fit a 32-bit size and the rest of the stream, before anything is allocated for them.
  const uint64_t instanceBytes = uint64_t(record.m_uiInstanceCount) * record.m_uiStride * 2;
  // A record of 1000 instances with stride 8 needs 16000 more bytes in the stream. Where the
  // stream cannot seek, the remainder counts as 0 and only a group without instance bytes is
  // accepted.
  return instanceBytes <= 0xFFFFFFFFull && instanceBytes <= RemainingBytes(reader);
}

}  // namespace

bool QXMultiStreamInstanceTriShape::AddGroupFromStream(QXResourceStreamReader& reader) {
  GroupRecord record;
  if (!ReadGroupRecord(reader, record)) return false;
  QXMultiStreamInstanceGroup* group = BuildGroupFromRecord(record);
  // On failure the reader stays where the attempt left it, so the caller cannot simply carry on
  // with the next group.
  if (!group->ReadInstanceBytes(reader)) {
    group->DecRefCount();
    return false;
  }
  return InsertGroup(group) != QXTArrayBase::kInvalidIndex;
}

bool QXMultiStreamInstanceTriShape::QueueGroupFromStream(QXResourceStreamReader& reader,
                                                         QXTArray<uint32_t>* indexList) {
  GroupRecord record;
  if (!ReadGroupRecord(reader, record)) return false;
  QXMultiStreamInstanceGroup* group = BuildGroupFromRecord(record);
  if (!group->ReadInstanceBytes(reader)) {
    group->DecRefCount();
    return false;
  }
  // From here the list owns the reference, so this method must not release the group.
  QueuePending(this, group, indexList);
  return true;
}

QXMultiStreamInstanceGroup* QXMultiStreamInstanceTriShape::BuildFilledGroup(const GroupRecord& record,
                                                                           const void* records) {
  // Null records are refused even for a group of no instances.
  if (!records) return nullptr;
  QXMultiStreamInstanceGroup* group =
      QXMultiStreamInstanceGroup::CreateFilled(record.m_kCenter, record.m_kHalfExtents, record.m_uiInstanceCount,
                                               record.m_uiStride * 2, record.m_uiTriangleCount, records);
  // A created group arrives without a reference of its own; this one is for the slot or list that
  // will store it.
  if (group) group->IncRefCount();
  return group;
}

uint32_t QXMultiStreamInstanceTriShape::AddGroupFromMemory(const GroupRecord& record, const void* records) {
  const GroupSource source{record, records};
  uint32_t slot = QXTArrayBase::kInvalidIndex;
  // A batch of one: if the group cannot be built or placed, slot keeps kInvalidIndex and no empty
  // slot is made.
  AddGroupsFromMemory(&source, 1, &slot);
  return slot;
}

void QXMultiStreamInstanceTriShape::AddGroupsFromMemory(const GroupSource* sources, uint32_t count, uint32_t* slots) {
  // In runs, so that the groups of a run wait on the stack for one locked insertion.
  constexpr uint32_t kRun = kGroupsPerRun;
  QXMultiStreamInstanceGroup* groups[kRun];
  for (uint32_t first = 0; first < count; first += kRun) {
    // The last run may be shorter: if a run held 4 groups, 10 sources would go in as 4, 4 and 2.
    const uint32_t run = std::min(kRun, count - first);
    // Allocating and copying happen here, outside the lock, so other users of the lock wait only
    // for the placement.
    for (uint32_t i = 0; i < run; ++i) groups[i] = BuildFilledGroup(sources[first + i].m_record, sources[first + i].m_records);
    // Offset by first so that slots[n] answers for sources[n]; the caller provides room for count
    // entries.
    InsertGroups(groups, run, slots + first);
  }
}

bool QXMultiStreamInstanceTriShape::QueueGroupFromRecord(const GroupRecord& record, const uint16_t* records,
                                                         QXTArray<uint32_t>* indexList) {
  GroupRecord counted = record;
  // The count stored in the record is replaced by one for this shape's mesh: 100 instances of 12
  // triangles give 1200.
  counted.m_uiTriangleCount = record.m_uiInstanceCount * m_uiTrianglesPerInstance;
  QXMultiStreamInstanceGroup* group = BuildFilledGroup(counted, records);
  if (!group) return false;
  QueuePending(this, group, indexList);
  return true;
}

bool QXMultiStreamInstanceTriShape::WriteGroup(uint32_t index, QXResourceStreamReader& writer, uint32_t stride,
                                              bool swap) {
  // The counted pointer keeps the group alive until the writing is done.
  NiPointer<QXMultiStreamInstanceGroup> group = GetGroup(index);
  if (!group) return false;
  uint8_t record[kGroupRecordBytes];
  const NiPoint3& center = group->GetCenter();
  const NiPoint3& half = group->GetHalfExtents();
  PutFloat(record, center.x, swap);
  PutFloat(record + 4, center.y, swap);
  PutFloat(record + 8, center.z, swap);
  PutFloat(record + 12, half.x, swap);
  PutFloat(record + 16, half.y, swap);
  PutFloat(record + 20, half.z, swap);
  PutU32(record + 24, group->GetTriangleCount(), swap);
  PutU32(record + 28, group->GetInstanceCount(), swap);
  // This is the caller's stride in 16-bit values. ReadGroupRecord doubles it to get bytes, so for
  // the group to be read back it must be half of GetStrideBytes: 8 for records of 16 bytes.
  PutU32(record + 32, stride, swap);
  if (writer.Write(record, sizeof(record)) != sizeof(record)) return false;
  const uint32_t size = group->GetInstanceCount() * group->GetStrideBytes();
  if (size == 0) return true;
  uint8_t* bytes = group->LockBytes();
  if (!bytes) return false;
  // Swaps the group's own bytes in place, so nothing else may read them until the second swap has
  // restored them.
  if (swap) SwapHalves(bytes, size);
  // The outcome is held so that the bytes are swapped back and unlocked after a short write too.
  const bool written = writer.Write(bytes, size) == size;
  if (swap) SwapHalves(bytes, size);
  group->UnlockBytes();
  return written;
}

namespace {

// Takes the pending groups that match out of the list under the lock and
// releases them after it.
template <class Matches>
void RemovePendingGroupsWhere(Matches matches) {
  std::vector<QXMultiStreamInstanceGroup*> removed;
  {
    GroupLock lock;
    if (!g_pending) return;
    auto& pending = *g_pending;
    for (auto it = pending.begin(); it != pending.end();) {
      if (matches(*it)) {
        removed.push_back(it->m_group);
        // erase answers the entry after the removed one, so this branch must not advance the
        // iterator as well.
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (QXMultiStreamInstanceGroup* group : removed) group->DecRefCount();
}

}  // namespace

void QXMultiStreamInstanceTriShape::RemovePendingGroupsOfShape(const QXMultiStreamInstanceTriShape* shape) {
  RemovePendingGroupsWhere([shape](const auto& entry) { return entry.m_shape == shape; });
}

// Call this before destroying a list that was passed to a queueing method, since the entries keep
// only its address.
void QXMultiStreamInstanceTriShape::RemovePendingGroupsForList(const QXTArray<uint32_t>* indexList) {
  RemovePendingGroupsWhere([indexList](const auto& entry) { return entry.m_indexList == indexList; });
}

uint32_t QXMultiStreamInstanceTriShape::GetPendingGroupCount() {
  GroupLock lock;
  // Counts the entries of all shapes together; a list that was never made counts as 0.
  return g_pending ? static_cast<uint32_t>(g_pending->size()) : 0;
}

// --- Drawing -------------------------------------------------------------------

QXMultiStreamInstanceGroup* QXMultiStreamInstanceTriShape::GetGroup(uint32_t index) const {
  GroupLock lock;
  // The pointer comes without a reference, so a caller that keeps it must take one. An empty slot
  // and an index past the end both give null.
  return index < m_kGroups.GetSize() ? m_kGroups[index] : nullptr;
}

uint32_t QXMultiStreamInstanceTriShape::GetGroupSlotCount() const {
  GroupLock lock;
  // Empty slots are included, so this is the upper limit for indices and not the number of groups.
  return m_kGroups.GetSize();
}

bool QXMultiStreamInstanceTriShape::BindGroup(uint32_t index) {
  QXMultiStreamInstanceGroup* group = GetGroup(index);
  if (!group || !group->IsVisible()) return false;
  IDirect3DDevice9* device = QXMultiStreamInstanceGroup::GetDevice();
  if (device && group->GetInstanceBuffer()) {
    // Stream 0 holds the mesh and is drawn once per instance. Stream 1 holds the records and moves
    // on by one for each instance, which is what the 1 in its setting means. The source of stream
    // 0 is not set here.
    device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | group->GetInstanceCount());
    device->SetStreamSource(1, group->GetInstanceBuffer(), 0, group->GetStrideBytes());
    device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
  }
  // True means that the group is visible; without a device or device buffer no stream was set.
  return true;
}

uint32_t QXMultiStreamInstanceTriShape::GetVisibleTriangleCount() const {
  GroupLock lock;
  uint32_t total = 0;
  for (uint32_t i = 0; i < m_kGroups.GetSize(); ++i) {
    // Uses the flags from the last culling pass. New groups start visible, so they count before
    // any pass has run.
    if (m_kGroups[i] && m_kGroups[i]->IsVisible()) total += m_kGroups[i]->GetTriangleCount();
  }
  return total;
}

void QXMultiStreamInstanceTriShape::OnVisible(NiCullingProcess& process) {
  // The culler's planes.
  NiFrustumPlanes planes = process.GetFrustumPlanes();
  // The far plane at the draw distance.
  const NiCamera* camera = process.GetCamera();
  // A draw distance of 0 keeps the culler's own far plane. The planes were copied above, so the
  // change does not reach the process.
  if (m_fDrawDistance != 0.0f && camera) {
    // The new plane faces back to the camera. Looking along +x from the origin with distance 100,
    // a point at x = 80 is 20 inside and one at x = 120 is 20 outside.
    const NiPoint3 direction = camera->GetWorldDirection();
    planes.SetPlane(NiFrustumPlanes::FAR_PLANE,
                    NiPlane(direction * -1.0f, camera->GetWorldLocation() + direction * m_fDrawDistance));
  }
  // Each group's visibility.
  uint32_t visible = 0;
  {
    GroupLock lock;
    for (uint32_t i = 0; i < m_kGroups.GetSize(); ++i) {
      QXMultiStreamInstanceGroup* group = m_kGroups[i];
      if (!group) continue;
      // Set for every group on each pass, even when hidden, so that no flag from an earlier pass
      // remains.
      group->SetVisible(group->WithinFrustum(planes));
      if (group->IsVisible()) ++visible;
    }
  }
  // The shape enters the visible set once.
  if (visible) QXInstanceTriShape::OnVisible(process);
}

NiObject* QXMultiStreamInstanceTriShape::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXMultiStreamInstanceTriShape;
  CopyMembers(clone, process);
  // The limits are copied because the default constructor has no model data of the source to work
  // them out from.
  clone->m_uiTrianglesPerInstance = m_uiTrianglesPerInstance;
  clone->m_uiMaxInstancesPerGroup = m_uiMaxInstancesPerGroup;
  clone->m_fDrawDistance = m_fDrawDistance;
  return clone;
}

void QXMultiStreamInstanceTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  QXInstanceTriShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(std::string("--- ") + ms_RTTI.GetName() + " ---");
  strings->push_back(NiGetViewerString("Num Groups", GetGroupSlotCount()));
}

bool QXMultiStreamInstanceTriShape::RenderImmediate(NiDX9Renderer* renderer) {
  if (renderer == nullptr) return false;
  return renderer->RenderMultiStreamInstanceShape(this, GetGroupSlotCount(), [this](uint32_t slot) {
    QXMultiStreamInstanceGroup* group = GetGroup(slot);
    // Groups held in system memory are refused here, as BindGroup alone would answer true for them
    // without setting a stream. Hidden groups are refused by BindGroup.
    return group != nullptr && group->GetInstanceBuffer() != nullptr && BindGroup(slot);
  });
}
