#pragma once
// hkbAnimationBindingSet: the animation bindings of one project, one entry
// per animation its character names (then the synchronized clips' entries).
// Built once, in the project's shared setup; counted entries.

#include <vector>

#include "Platform/Havok/hkbAnimationBindingWithTriggers.h"

class hkbAnimationBindingSet : public hkReferencedObject {
 public:
  ~hkbAnimationBindingSet() override;

  // Appends entry (the set takes a reference).
  void Append(hkbAnimationBindingWithTriggers* entry);
  void Reserve(size_t count) { m_bindings.reserve(count); }
  size_t GetSize() const { return m_bindings.size(); }
  hkbAnimationBindingWithTriggers* Get(size_t i) const { return i < m_bindings.size() ? m_bindings[i] : nullptr; }

 private:
  std::vector<hkbAnimationBindingWithTriggers*> m_bindings;
};
