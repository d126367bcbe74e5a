/*
 * Keeps the distant terrain's scene roots in one static array of counted pointers that every
 * method reaches through Slot.
 */
#include "QRNShared/DistantTerrain/DistantTerrainRoots.h"

namespace {

NiPointer<NiNode>& Slot(DistantTerrainRoots::Root root) {
  static NiPointer<NiNode> roots[DistantTerrainRoots::kRootCount];
  // A value out of range falls back to slot 0 and would hit the land root, so Get and Set ask
  // IsRoot first.
  return roots[static_cast<int>(root) >= 0 && root < DistantTerrainRoots::kRootCount ? root : 0];
}

bool IsRoot(DistantTerrainRoots::Root root) {
  return static_cast<int>(root) >= 0 && root < DistantTerrainRoots::kRootCount;
}

}  // namespace

NiNode* DistantTerrainRoots::Get(Root root) { return IsRoot(root) ? static_cast<NiNode*>(Slot(root)) : nullptr; }

void DistantTerrainRoots::Set(Root root, NiNode* node) {
  if (IsRoot(root)) Slot(root) = node;
}

void DistantTerrainRoots::Clear() {
  for (int i = 0; i < kRootCount; ++i) Slot(static_cast<Root>(i)) = nullptr;
}

void DistantTerrainRoots::SetHidden(bool hidden) {
  for (int i = 0; i < kRootCount; ++i) {
    // Slots without a node are skipped, and a root set later does not take over the hidden state.
    if (NiNode* node = Slot(static_cast<Root>(i))) node->SetAppCulled(hidden);
  }
}

bool DistantTerrainRoots::IsHidden() {
  for (int i = 0; i < kRootCount; ++i) {
    if (NiNode* node = Slot(static_cast<Root>(i)); node != nullptr && node->GetAppCulled()) return true;
  }
  return false;
}
