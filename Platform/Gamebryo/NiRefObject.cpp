/*
 * Keeps each object's reference count and the process-wide object count with sequentially
 * consistent atomic operations.
 */
#include "Platform/Gamebryo/NiRefObject.h"

uint32_t NiRefObject::ms_uiObjects = 0;

NiRefObject::NiRefObject() { __atomic_add_fetch(&ms_uiObjects, 1, __ATOMIC_SEQ_CST); }

NiRefObject::~NiRefObject() { __atomic_sub_fetch(&ms_uiObjects, 1, __ATOMIC_SEQ_CST); }

void NiRefObject::DeleteThis() { delete this; }

void NiRefObject::IncRefCount() { __atomic_add_fetch(&m_uiRefCount, 1, __ATOMIC_SEQ_CST); }

void NiRefObject::DecRefCount() {
  // Tests the result of the subtraction itself, so of several threads releasing at once just one
  // sees 0.
  if (__atomic_sub_fetch(&m_uiRefCount, 1, __ATOMIC_SEQ_CST) == 0) {
    DeleteThis();
  }
}

uint32_t NiRefObject::GetTotalObjectCount() { return __atomic_load_n(&ms_uiObjects, __ATOMIC_SEQ_CST); }
