// The tree manager's per-frame visibility pass: each visible tree's
// representation by its distance, and the near list of trees to animate.

#include "QRNShared/SpeedTree/QXTreeManager.h"

#include <algorithm>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXShader/QXTreeNode.h"

namespace {

constexpr uint32_t kVisibleInLastCull = 1;
constexpr int32_t kCullEverythingPasses = 3;

// Quicksort by distance, nearest first: the first element is the pivot and
// the range is partitioned from both ends.
void SortByDistance(QXTArray<QXTreeNode*>& list, int32_t first, int32_t last) {
  while (first < last) {
    const float pivot = list[static_cast<uint32_t>(first)]->GetDistanceSquared();
    int32_t lo = first;
    int32_t hi = last;
    while (lo <= hi) {
      while (list[static_cast<uint32_t>(lo)]->GetDistanceSquared() < pivot) ++lo;
      while (list[static_cast<uint32_t>(hi)]->GetDistanceSquared() > pivot) --hi;
      if (lo <= hi) {
        std::swap(list[static_cast<uint32_t>(lo)], list[static_cast<uint32_t>(hi)]);
        ++lo;
        --hi;
      }
    }
    // The smaller side recursively, the larger in the loop.
    if (hi - first < last - lo) {
      SortByDistance(list, first, hi);
      first = lo;
    } else {
      SortByDistance(list, lo, last);
      last = hi;
    }
  }
}

}  // namespace

void QXTreeManager::UpdateVisibleTrees(NiCullingProcess& culling) {
  MemoryContextTracker scope(37, true, __FILE__, __LINE__);
  // 1.
  const NiCamera* camera = culling.GetCamera();
  if (camera == nullptr) return;
  const NiPoint3 eye = camera->GetWorldTranslate();
  auto* qxCulling = NiDynamicCast<QXCullingProcess>(&culling);
  const bool everythingPasses = qxCulling != nullptr && qxCulling->GetCullingMode() == kCullEverythingPasses;
  // The loader threads register trees meanwhile: the list is read under its lock.
  QXSpinLockGuard guard(&m_treeLock);
  // 2.
  for (uint32_t i = 0; i < m_trees.GetSize(); ++i) {
    QXTreeNode* node = m_trees[i];
    if (node == nullptr || node->GetArrayCount() == 0) continue;
    NiAVObject* first = node->GetAt(0);
    auto* multiBound = NiDynamicCast<QXMultiBoundNode>(first);
    if (multiBound == nullptr) continue;
    const QXMultiBoundShape* shape = multiBound->GetShape();
    const bool visible = shape != nullptr && shape->GetCullResult() == kVisibleInLastCull;
    if (!visible && !everythingPasses) continue;
    const NiPoint3 between = node->GetWorldTranslate() - eye;
    const float distance = between.x * between.x + between.y * between.y + between.z * between.z;
    node->SetDistanceSquared(distance);
    if (m_maxAnimationDistanceSquared > distance) {
      m_nearTrees.Add(node);
      SelectTreeLOD(node, false);
    } else {
      SelectTreeLOD(node, true);
    }
  }
  // 3-4.
  if (m_nearTrees.GetSize() > 1) SortByDistance(m_nearTrees, 0, static_cast<int32_t>(m_nearTrees.GetSize()) - 1);
  LimitSkinnedTrees();
}

void QXTreeManager::SelectTreeLOD(QXTreeNode* node, bool far) {
  // 1.
  NiSwitchNode* switchNode = node != nullptr ? node->GetSwitchNode() : nullptr;
  if (switchNode == nullptr) return;
  const int32_t children = static_cast<int32_t>(switchNode->GetChildCount());
  const int32_t last = children - 1;
  const int32_t slots = static_cast<int32_t>(switchNode->GetArrayCount());
  // 2. Skinned trees off: the plain child, unless the skinned one is all there is.
  const int32_t base = (!RenderSkinnedTrees() && children != 1) ? 1 : 0;
  if (base < slots) switchNode->SetIndex(base);
  // 3. The far representation, while fading is allowed.
  if (QXFadeNode::IsDistanceFadingEnabled() && (far || m_maxAnimationDistanceSquared <= node->GetDistanceSquared())) {
    if (last >= -1 && last < slots) switchNode->SetIndex(last);
  }
  // 4.
  if (switchNode->GetIndex() == 0) {
    ++m_fullDetailCount;
  } else {
    ++m_otherDetailCount;
  }
}

void QXTreeManager::LimitSkinnedTrees() {
  const uint32_t n = std::min(MaxSkinnedTreesToRender(), m_nearTrees.GetSize());
  for (uint32_t i = n; i < m_nearTrees.GetSize(); ++i) {
    QXTreeNode* node = m_nearTrees[i];
    if (node->GetDistanceSquared() >= 0.25f * m_maxAnimationDistanceSquared && node->GetSwitchNode() != nullptr) {
      SelectTreeLOD(node, true);
    }
  }
  m_nearTrees.SetSize(n);
}
