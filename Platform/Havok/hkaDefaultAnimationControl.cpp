/*
 * Takes hold of the binding through hkAssignReference when made and lets go by assigning null
 * through it when destroyed.
 */
#include "Platform/Havok/hkaDefaultAnimationControl.h"

hkaDefaultAnimationControl::hkaDefaultAnimationControl(hkaAnimationBinding* binding, bool easing, int32_t maxCycles)
    : m_easing(easing), m_maxCycles(maxCycles) {
  hkAssignReference(m_binding, binding);
}

hkaDefaultAnimationControl::~hkaDefaultAnimationControl() { hkAssignReference(m_binding, static_cast<hkaAnimationBinding*>(nullptr)); }
