// One water surface of the water system (see QRNWaterObject.h).

#include "QRNShared/Water/QRNWaterObject.h"

QRNWaterObject::~QRNWaterObject() {
  m_normals = nullptr;
  m_reflections = nullptr;
  m_geometry = nullptr;
}

uint32_t QRNWaterObject::GetReflectionCount(uint32_t handle) const {
  uint32_t count = 0;
  return m_reflectedRefs.Lookup(handle, count) ? count : 0;
}

// A stored count starts at 1. Removing takes 2 to 1, and then drops the entry; removing a handle
// that was not registered does nothing.
void QRNWaterObject::CountReflection(uint32_t handle, bool add) {
  uint32_t count = 0;
  const bool present = m_reflectedRefs.Lookup(handle, count);
  if (add) {
    m_reflectedRefs.Insert(handle, count + 1);
  } else if (present && count > 1) {
    m_reflectedRefs.Insert(handle, count - 1);
  } else if (present) {
    m_reflectedRefs.Remove(handle);
  }
}

void QRNWaterObject::SetDisabled(bool disabled) {
  if (disabled) {
    m_state |= kStateDisabled;
    OnStateChanged();
  } else {
    // OnStateChanged is not run here, so the geometry stays culled until that hook is called.
    m_state &= ~kStateDisabled;
  }
}

void QRNWaterObject::OnStateChanged() {
  if (m_geometry != nullptr) m_geometry->SetAppCulled(IsDisabled());
}
