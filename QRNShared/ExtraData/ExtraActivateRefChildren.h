#pragma once
// ExtraActivateRefChildren (extra type 83): the references this one
// activates, as entries that begin with the child's handle, and one more
// 32-bit field. Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <vector>

struct ActivateChildEntry {
  uint32_t m_child = 0;  // handle value
  uint32_t m_value = 0;
};

class ExtraActivateRefChildren : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraActivateRefChildren;
  ExtraActivateRefChildren() : QXExtraData(kExtraActivateRefChildren) {}

  // Adds {child, 0} at the front unless the child is held.
  void AddChild(uint32_t child) {
    if (child == 0) return;
    for (const ActivateChildEntry& entry : m_children) {
      if (entry.m_child == child) return;
    }
    m_children.insert(m_children.begin(), ActivateChildEntry{child, 0});
  }
  // Removes the entry of the child; false when there is none.
  bool RemoveChild(uint32_t child) {
    for (auto entry = m_children.begin(); entry != m_children.end(); ++entry) {
      if (entry->m_child != child) continue;
      m_children.erase(entry);
      return true;
    }
    return false;
  }
  bool IsEmpty() const { return m_children.empty(); }
  const std::vector<ActivateChildEntry>& GetChildren() const { return m_children; }
  uint32_t m_value = 0;

 private:
  std::vector<ActivateChildEntry> m_children;
};
