/*
 * Holds one reference for each non-null entry until destruction; null entries are stored too and
 * keep their index.
 */
#include "Platform/Havok/hkbAnimationBindingSet.h"

hkbAnimationBindingSet::~hkbAnimationBindingSet() {
  for (hkbAnimationBindingWithTriggers* entry : m_bindings)
    if (entry != nullptr) entry->removeReference();
}

void hkbAnimationBindingSet::Append(hkbAnimationBindingWithTriggers* entry) {
  if (entry != nullptr) entry->addReference();
  m_bindings.push_back(entry);
}
