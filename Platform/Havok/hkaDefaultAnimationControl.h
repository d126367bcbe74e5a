#pragma once
// hkaDefaultAnimationControl: plays one animation binding (a clip's own,
// when its animation is not one of the character's).

#include <cstdint>

#include "Platform/Havok/hkaAnimationBinding.h"

class hkaDefaultAnimationControl : public hkReferencedObject {
 public:
  // maxCycles -1: no cycle limit.
  hkaDefaultAnimationControl(hkaAnimationBinding* binding, bool easing, int32_t maxCycles);
  ~hkaDefaultAnimationControl() override;

  hkaAnimationBinding* GetAnimationBinding() const { return m_binding; }
  bool m_easing = true;
  int32_t m_maxCycles = -1;

 private:
  hkaAnimationBinding* m_binding = nullptr;
};
