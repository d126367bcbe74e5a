/*
 * Decides which part of a triangle list with three consecutive detail levels is drawn, and whether
 * a pass finds anything to draw. The QXLODMode functions hold the rules and work on a plain array
 * of three triangle counts; the shape's methods pass in their own sizes. Two selections exist side
 * by side: the LOD mode gives the renderer its start index and count, while the pass level and
 * type only steer OnVisible. Only the level sizes are added to the model stream.
 */
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"

#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXLODTriShape::ms_RTTI("QXLODTriShape", &NiTriShape::ms_RTTI);

namespace {
constexpr int kMemoryContextGeometry = 58;
constexpr int kMemoryContextCulling = 64;
// The selection type under which only the cumulative levels count.
constexpr uint8_t kCumulativeOnlyType = 2;
}  // namespace

// With sizes 100, 60, 20, mode 2 gives 100 + 60 = 160, mode 3 gives 180, mode 0 gives 0 and mode
// 0x81 gives 60.
uint32_t QXLODMode::GetTriangleCount(const uint32_t sizes[3], uint8_t mode) {
  if (mode & QXLODTriShape::kSingleLevelBit) {
    const uint32_t level = mode & 0x7Fu;
    if (level >= QXLODTriShape::kLevelCount) {
      QX_REPORT("Bad mode");
      return 0;
    }
    return sizes[level];
  }
  // Mode 3 is valid here because it is a number of levels, whereas the single-level branch takes
  // an index and stops at 2.
  if (mode > QXLODTriShape::kLevelCount) {
    QX_REPORT("Bad mode");
    return 0;
  }
  uint32_t total = 0;
  for (uint32_t level = 0; level < mode; ++level) total += sizes[level];
  return total;
}

// The result counts indices, three per triangle: with sizes 100, 60, 20, mode 0x82 starts at 3 x
// 160 = 480. The k < kLevelCount bound keeps a level past 2 from reading beyond the array; such a
// mode gets no report here, but its triangle count is 0.
uint32_t QXLODMode::GetStartIndex(const uint32_t sizes[3], uint8_t mode) {
  if (!(mode & QXLODTriShape::kSingleLevelBit)) return 0;
  const uint32_t level = mode & 0x7Fu;
  uint32_t below = 0;
  for (uint32_t k = 0; k < level && k < QXLODTriShape::kLevelCount; ++k) below += sizes[k];
  return 3 * below;
}

// Cumulative level 0 selects no levels, so level 0 can only succeed through the single-level test,
// and with type 2 it is always false. The early return for levels of 3 and up avoids a bad-mode
// report.
bool QXLODMode::HasTriangles(const uint32_t sizes[3], uint8_t level, uint8_t type) {
  level &= 0x0F;
  // Levels past the shape's three select everything below them (cumulative) or nothing (single).
  const uint8_t cumulative = level > QXLODTriShape::kLevelCount ? QXLODTriShape::kLevelCount : level;
  if (GetTriangleCount(sizes, cumulative) != 0) return true;
  if (type == kCumulativeOnlyType || level >= QXLODTriShape::kLevelCount) return false;
  return GetTriangleCount(sizes, static_cast<uint8_t>(level | QXLODTriShape::kSingleLevelBit)) != 0;
}

NiObject* QXLODTriShape::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  return new QXLODTriShape;
}

uint32_t QXLODTriShape::GetLevelTriangleCount(uint8_t mode) const {
  return QXLODMode::GetTriangleCount(m_auiLevelSize, mode);
}

uint32_t QXLODTriShape::GetStartIndex() const { return QXLODMode::GetStartIndex(m_auiLevelSize, m_ucLODMode); }

// Any skin instance with a partition takes this path, and the level sizes are then ignored. The
// level is masked here because the partition is asked directly; QXLODMode::HasTriangles masks for
// itself.
bool QXLODTriShape::HasVisibleTriangles(uint8_t level, uint8_t type) const {
  NiSkinInstance* skin = GetSkinInstance();
  if (skin && skin->GetSkinPartition()) {
    NiSkinPartition* partition = skin->GetSkinPartition();
    level &= 0x0F;
    if (partition->HasDrawablePartitions(false, level)) return true;
    return type != kCumulativeOnlyType && partition->HasDrawablePartitions(true, level);
  }
  return QXLODMode::HasTriangles(m_auiLevelSize, level, type);
}

void QXLODTriShape::OnVisible(NiCullingProcess& process) {
  MemoryContextTracker tracker(kMemoryContextCulling, false, __FILE__, __LINE__);
  if (HasVisibleTriangles(m_ucPassLevel, m_ucPassType)) NiTriShape::OnVisible(process);
}

// Three 32-bit counts follow the base data, level 0 first, and SaveBinary must write the same
// order. The LOD mode and pass selection are not stored, so a newly created shape keeps its
// defaults after loading.
void QXLODTriShape::LoadBinary(NiStream& stream) {
  NiTriShape::LoadBinary(stream);
  for (uint32_t& size : m_auiLevelSize) stream.Read(size);
}

void QXLODTriShape::SaveBinary(NiStream& stream) {
  NiTriShape::SaveBinary(stream);
  for (uint32_t size : m_auiLevelSize) stream.Write(size);
}

void QXLODTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  // This is the run-time type's name; it repeats the line above unless a derived class overrides
  // GetRTTI.
  strings->push_back(GetRTTI()->GetName());
  strings->push_back(NiGetViewerString("Level 0 size", m_auiLevelSize[0]));
  strings->push_back(NiGetViewerString("Level 1 size", m_auiLevelSize[1]));
  strings->push_back(NiGetViewerString("Level 2 size", m_auiLevelSize[2]));
}

// The pass selection is left at its defaults in the clone; sizes and LOD mode carry over.
NiObject* QXLODTriShape::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  auto* clone = new QXLODTriShape;
  CopyMembers(clone, process);
  for (uint32_t level = 0; level < kLevelCount; ++level) clone->m_auiLevelSize[level] = m_auiLevelSize[level];
  clone->m_ucLODMode = m_ucLODMode;
  return clone;
}
