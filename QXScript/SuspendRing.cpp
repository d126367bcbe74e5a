/*
 * Adds at one index and removes at another, both wrapping from 127 to 0. The indices are equal in
 * a full and in an empty ring, so the count tells the two apart.
 */
#include "QXScript/SuspendRing.h"

namespace QXScript {

bool SuspendRing::PushStep(const SuspendedStackEntry& entry) {
  if (m_count >= kCapacity) return false;
  m_entries[m_write] = entry;
  m_write = (m_write + 1) % kCapacity;
  __atomic_store_n(&m_count, m_count + 1, __ATOMIC_RELAXED);
  return true;
}

bool SuspendRing::PopStep(SuspendedStackEntry& entry) {
  if (m_count == 0) return false;
  SuspendedStackEntry& slot = m_entries[m_read];
  entry.m_stack = slot.m_stack;
  entry.m_query = slot.m_query;
  // Without these releases the slot would keep its references until a later push overwrote it.
  slot.m_stack.Release();
  slot.m_query.Release();
  m_read = (m_read + 1) % kCapacity;
  __atomic_store_n(&m_count, m_count - 1, __ATOMIC_RELAXED);
  return true;
}

}  // namespace QXScript
