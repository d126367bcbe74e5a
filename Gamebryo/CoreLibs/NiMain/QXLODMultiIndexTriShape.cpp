/*
 * Applies the three-level LOD rules of QXLODMode to two triangle lists at once, the shape's own
 * and the additional one. Each query picks one of two size arrays by list number and hands it to
 * the shared rules, so both lists follow the same mode byte. OnVisible uses the separate pass
 * selection, not the LOD mode, to decide whether the base visibility step runs. The sizes are
 * triangle counts set from outside; nothing here checks them against the index buffers.
 */
#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"

#include <string>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"

const NiRTTI QXLODMultiIndexTriShape::ms_RTTI("QXLODMultiIndexTriShape", &QXMultiIndexTriShape::ms_RTTI);

namespace {
constexpr int kMemoryContextGeometry = 58;
constexpr int kMemoryContextCulling = 64;
// Under this pass type only the cumulative test counts; other types also try the single level.
constexpr uint8_t kCumulativeOnlyType = 2;
}  // namespace

// A null source is accepted: TakeMembersOf then does nothing and the own-list sizes become 0. The
// LOD mode is not taken from source and starts at 3, all levels.
QXLODMultiIndexTriShape::QXLODMultiIndexTriShape(QXLODTriShape* source, const uint32_t* levelCounts) {
  TakeMembersOf(source);
  for (uint32_t level = 0; level < 3; ++level) {
    m_auiLevelSize[level] = source ? source->GetLevelSize(level) : 0;
    m_auiLODLevelSize[level] = levelCounts ? levelCounts[level] : 0;
  }
}

void QXLODMultiIndexTriShape::SetLevelSize(uint32_t level, uint32_t list, uint32_t count) {
  if (level >= 3 || list >= 2) {
    QX_REPORT("Array index is out of bounds.");
    return;
  }
  (list == 0 ? m_auiLevelSize : m_auiLODLevelSize)[level] = count;
}

uint32_t QXLODMultiIndexTriShape::GetLevelSize(uint32_t level, uint32_t list) const {
  if (level >= 3 || list >= 2) {
    QX_REPORT("Array index is out of bounds.");
    return 0;
  }
  return (list == 0 ? m_auiLevelSize : m_auiLODLevelSize)[level];
}

// Any list number other than 0 means the additional list here, without the range report that
// GetLevelSize gives.
uint32_t QXLODMultiIndexTriShape::GetTriangleCount(uint8_t mode, uint32_t list) const {
  return QXLODMode::GetTriangleCount(list == 0 ? m_auiLevelSize : m_auiLODLevelSize, mode);
}

uint32_t QXLODMultiIndexTriShape::GetStartIndex(uint32_t list) const {
  return QXLODMode::GetStartIndex(list == 0 ? m_auiLevelSize : m_auiLODLevelSize, m_ucLODMode);
}

// Level n counts the levels below n, so the single-level test adds level n itself. With sizes 0,
// 40, 0 and level 1, the cumulative count is 0, but mode 0x81 finds 40 triangles and the answer is
// true.
bool QXLODMultiIndexTriShape::HasTriangles(uint8_t level, uint32_t list, bool singleLevelTest) const {
  level &= 0x0F;
  auto* skin = NiDynamicCast<QXDismemberSkinInstance>(GetSkinInstance());
  if (skin && skin->GetSkinPartition()) {
    // The partition's answer covers the whole shape, so list has no effect on this path. A skin
    // instance of another type falls through to the level sizes.
    NiSkinPartition* partition = skin->GetSkinPartition();
    return partition->HasDrawablePartitions(false, level) ||
           (singleLevelTest && partition->HasDrawablePartitions(true, level));
  }
  // Capping at 3 keeps levels 4 to 15 from reaching GetTriangleCount as modes it would report as
  // bad. The level < 3 test below does the same for the single-level modes.
  const uint8_t cumulative = level > 3 ? 3 : level;
  if (GetTriangleCount(cumulative, list) != 0) return true;
  return singleLevelTest && level < 3 && GetTriangleCount(static_cast<uint8_t>(0x80 | level), list) != 0;
}

void QXLODMultiIndexTriShape::OnVisible(NiCullingProcess& process) {
  MemoryContextTracker tracker(kMemoryContextCulling, false, __FILE__, __LINE__);
  const bool singleLevelTest = m_ucPassType != kCumulativeOnlyType;
  // One empty list is enough to keep the whole shape out of the base step.
  if (HasTriangles(m_ucPassLevel, 0, singleLevelTest) && HasTriangles(m_ucPassLevel, 1, singleLevelTest))
    QXMultiIndexTriShape::OnVisible(process);
}

// The base CopyMembers also copies the additional list selection and counts one more reference for
// it. The pass selection is not copied, so a clone starts with level 3 and type 0.
NiObject* QXLODMultiIndexTriShape::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  auto* clone = new QXLODMultiIndexTriShape;
  CopyMembers(clone, process);
  for (uint32_t level = 0; level < 3; ++level) {
    clone->m_auiLevelSize[level] = m_auiLevelSize[level];
    clone->m_auiLODLevelSize[level] = m_auiLODLevelSize[level];
  }
  clone->m_ucLODMode = m_ucLODMode;
  return clone;
}

void QXLODMultiIndexTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  QXMultiIndexTriShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(std::string("--- ") + ms_RTTI.GetName() + " ---");
  strings->push_back(NiGetViewerString("LOD Mode", static_cast<unsigned int>(m_ucLODMode)));
  static const char* const kLevelNames[3] = {"Level 0 size", "Level 1 size", "Level 2 size"};
  static const char* const kLODLevelNames[3] = {"LOD Level 0 size", "LOD Level 1 size", "LOD Level 2 size"};
  for (uint32_t level = 0; level < 3; ++level) strings->push_back(NiGetViewerString(kLevelNames[level], m_auiLevelSize[level]));
  for (uint32_t level = 0; level < 3; ++level)
    strings->push_back(NiGetViewerString(kLODLevelNames[level], m_auiLODLevelSize[level]));
}
