#pragma once
// phxLiquidActionGroups: the process-wide map from a scene node to its
// liquid group, the liquid actions registered under that node in the order
// they joined. A group exists exactly while it has members. UI thread (the
// thread that steps the worlds).

#include <cstdint>
#include <vector>

class NiAVObject;
class phxLiquidAction;

class phxLiquidActionGroups {
 public:
  // Appends action to node's group, making the group when there is none.
  static void Add(const NiAVObject* node, phxLiquidAction* action);
  // Takes action out of node's group; an emptied group is removed.
  static void Remove(const NiAVObject* node, phxLiquidAction* action);
  // The node's group, or null.
  static const std::vector<phxLiquidAction*>* Find(const NiAVObject* node);
  static uint32_t GetGroupCount();
};
