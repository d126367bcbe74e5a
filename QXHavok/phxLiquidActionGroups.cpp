#include "QXHavok/phxLiquidActionGroups.h"

#include <algorithm>
#include <map>

namespace {
std::map<const NiAVObject*, std::vector<phxLiquidAction*>>& phxLiquidGroupMap() {
  static std::map<const NiAVObject*, std::vector<phxLiquidAction*>> groups;
  return groups;
}
}  // namespace

void phxLiquidActionGroups::Add(const NiAVObject* node, phxLiquidAction* action) {
  if (node == nullptr || action == nullptr) return;
  phxLiquidGroupMap()[node].push_back(action);
}

void phxLiquidActionGroups::Remove(const NiAVObject* node, phxLiquidAction* action) {
  auto found = phxLiquidGroupMap().find(node);
  if (found == phxLiquidGroupMap().end()) return;
  std::vector<phxLiquidAction*>& members = found->second;
  members.erase(std::remove(members.begin(), members.end(), action), members.end());
  if (members.empty()) phxLiquidGroupMap().erase(found);
}

const std::vector<phxLiquidAction*>* phxLiquidActionGroups::Find(const NiAVObject* node) {
  auto found = phxLiquidGroupMap().find(node);
  return found != phxLiquidGroupMap().end() ? &found->second : nullptr;
}

uint32_t phxLiquidActionGroups::GetGroupCount() { return uint32_t(phxLiquidGroupMap().size()); }
