/*
 * Keeps one on/off record per skin partition and draws only the partitions whose record is
 * enabled. The setters, the stream loader and the tree walk all change the same record list and
 * then refresh a cached flag telling whether any partition is enabled. DrawPartitions reads the
 * records and not that flag, matching them to the skin partition by index, so record order must
 * follow partition order. With no records, drawing falls back to the base skin instance. Loading,
 * saving, comparing and cloning run the base class step first and then handle the records.
 */
#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"

#include <algorithm>
#include <cstdio>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXDismemberSkinInstance::ms_RTTI("QXDismemberSkinInstance", &NiSkinInstance::ms_RTTI);

namespace {

constexpr int kMemoryContextSkin = 61;

// Whether name begins with prefix, ignoring ASCII case.
bool HasPrefixNoCase(const char* name, const char* prefix) {
  // The loop is driven by prefix, so an empty prefix matches every name, and a name shorter than
  // prefix fails at its terminator before anything past it is read.
  for (; *prefix; ++prefix, ++name) {
    if (*name == '\0') return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(*name) != lower(*prefix)) return false;
  }
  return true;
}

}  // namespace

NiObject* QXDismemberSkinInstance::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextSkin, false, __FILE__, __LINE__);
  return new QXDismemberSkinInstance;
}

// An empty list turns the visible flag off, although a newly constructed instance without records
// starts with it on.
void QXDismemberSkinInstance::SetPartitionRecords(std::vector<PartitionRecord> records) {
  m_kRecords = std::move(records);
  m_bVisible = false;
  for (const PartitionRecord& record : m_kRecords) m_bVisible = m_bVisible || record.m_ucEnabled != 0;
}

// Several records may share a body part, so the loop never stops at the first match. The flag is
// rebuilt from all records, not just the matching ones: with parts 30 and 32 enabled, hiding 30
// leaves it true because of 32, and hiding 32 as well makes it false.
void QXDismemberSkinInstance::SetPartitionVisible(uint16_t code, bool visible) {
  m_bVisible = false;
  for (PartitionRecord& record : m_kRecords) {
    if (record.m_usBodyPart == code) record.m_ucEnabled = visible ? 1 : 0;
    m_bVisible = m_bVisible || record.m_ucEnabled != 0;
  }
}

void QXDismemberSkinInstance::EnableAllPartitions() {
  for (PartitionRecord& record : m_kRecords) record.m_ucEnabled = 1;
  m_bVisible = !m_kRecords.empty();
}

void QXDismemberSkinInstance::EnableAllPartitionsInTree(NiAVObject* object, const char* prefix) {
  if (!object) return;
  const char* name = object->GetName().c_str();
  // Returning here, before the child loop, is what skips the whole subtree. Empty child slots need
  // no test in that loop, since a null object returns at the top.
  if (prefix && name && HasPrefixNoCase(name, prefix)) return;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) EnableAllPartitionsInTree(node->GetAt(i), prefix);
  } else if (NiGeometry* geometry = object->IsGeometry()) {
    NiSkinInstance* skin = geometry->GetSkinInstance();
    if (skin && skin->GetSkinPartition()) {
      if (auto* dismember = NiDynamicCast<QXDismemberSkinInstance>(skin)) dismember->EnableAllPartitions();
    }
  }
}

// The setup flag gathers state changes until a partition is really drawn. Take three records with
// state change 1, 0, 0 where the first is disabled: it raises the flag but draws nothing, the
// second is drawn with the flag still set, and the third is drawn without setup. Dropping the
// carry would draw the second with the skinning state of whatever came before.
void QXDismemberSkinInstance::DrawPartitions(NiSkinPartition::DrawContext& context) {
  if (m_kRecords.empty()) {
    NiSkinInstance::DrawPartitions(context);
    return;
  }
  NiSkinPartition* partition = GetSkinPartition();
  QX_ASSERT(partition, "No Skin Partition rendering NiSkinInstance");
  if (!partition) return;
  QX_ASSERT(partition->GetPartitionCount() == m_kRecords.size(),
            "Data array for partition does not match partition count.");
  // Records past the partition count have no partition to draw; partitions
  // past the record count have no record and stay hidden.
  const uint32_t count = std::min<uint32_t>(partition->GetPartitionCount(), static_cast<uint32_t>(m_kRecords.size()));
  context.m_bSetupSkinning = false;
  for (uint32_t i = 0; i < count; ++i) {
    const PartitionRecord& record = m_kRecords[i];
    context.m_bSetupSkinning = context.m_bSetupSkinning || record.m_ucStateChange != 0;
    // A DrawPartition call that answers false leaves the flag raised, so the next enabled
    // partition still gets the setup.
    if (record.m_ucEnabled && partition->DrawPartition(i, context)) context.m_bSetupSkinning = false;
  }
}

// After the kit's skin instance fields: u32 count, per record u8 enabled,
// u8 state change, u16 body part.
void QXDismemberSkinInstance::LoadBinary(NiStream& stream) {
  NiSkinInstance::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // A record takes 4 bytes in the stream (1 + 1 + 2). Checking before the assign keeps a damaged
  // count from causing a huge allocation: with 10 bytes left, a count of 2 passes and 3 fails. On
  // failure the previous records and flag stay as they were.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kRecords.assign(count, PartitionRecord());
  // The flag is not stored in the stream, so it is rebuilt from the enabled bytes; a count of 0
  // leaves it false.
  m_bVisible = false;
  for (PartitionRecord& record : m_kRecords) {
    stream.Read(record.m_ucEnabled);
    stream.Read(record.m_ucStateChange);
    stream.Read(record.m_usBodyPart);
    m_bVisible = m_bVisible || record.m_ucEnabled != 0;
  }
}

// Field order and widths must stay in step with LoadBinary, including the 4 bytes per record its
// count check relies on.
void QXDismemberSkinInstance::SaveBinary(NiStream& stream) {
  NiSkinInstance::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kRecords.size()));
  for (const PartitionRecord& record : m_kRecords) {
    stream.Write(record.m_ucEnabled);
    stream.Write(record.m_ucStateChange);
    stream.Write(record.m_usBodyPart);
  }
}

// The cast is unchecked, so it depends on the base comparison, which runs first, having turned
// down objects of other types. The visible flag takes no part in the result.
bool QXDismemberSkinInstance::IsEqual(NiObject* other) {
  if (!NiSkinInstance::IsEqual(other)) return false;
  return m_kRecords == static_cast<QXDismemberSkinInstance*>(other)->m_kRecords;
}

void QXDismemberSkinInstance::GetViewerStrings(NiViewerStringsArray* strings) {
  NiSkinInstance::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  strings->push_back(NiGetViewerString("Num Partitions", static_cast<unsigned int>(m_kRecords.size())));
  strings->push_back(NiGetViewerString("Visible", m_bVisible));
  for (size_t i = 0; i < m_kRecords.size(); ++i) {
    const PartitionRecord& record = m_kRecords[i];
    // The longest line, with an eleven-character index and a five-digit body part, is 53
    // characters, so 96 leaves room; snprintf would cut a longer one short.
    char line[96];
    std::snprintf(line, sizeof(line), "%d = BodyPart %d [%s%s]", static_cast<int>(i),
                  static_cast<int>(record.m_usBodyPart), record.m_ucEnabled ? "Enabled" : "Disabled",
                  record.m_ucStateChange ? ", State Change" : "");
    strings->push_back(line);
  }
}

// The records are copied by value, so hiding a limb on the clone leaves the original alone. The
// flag is copied and not recomputed: it can differ from the enabled bytes after edits through
// GetPartitionRecord, and it is true on a fresh instance without records.
NiObject* QXDismemberSkinInstance::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextSkin, false, __FILE__, __LINE__);
  auto* clone = new QXDismemberSkinInstance;
  CopyMembers(clone, process);
  clone->m_kRecords = m_kRecords;
  clone->m_bVisible = m_bVisible;
  return clone;
}
