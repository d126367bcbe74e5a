/*
 * Keeps a countdown per reference handle, which Touch restarts, Step lowers and Remove drops
 * early.
 */
#include "QXHavok/VLTAcousticSpaceListener.h"

void VLTAcousticSpaceListener::Touch(const QXUntypedPointerHandle& reference) {
  if (!reference.IsNull()) m_touched[reference.GetValue()] = 5;
}

void VLTAcousticSpaceListener::Remove(const QXUntypedPointerHandle& reference) { m_touched.erase(reference.GetValue()); }

void VLTAcousticSpaceListener::Step(float) {
  // While disabled, the countdowns stand still.
  if (!m_enabled) return;
  for (auto entry = m_touched.begin(); entry != m_touched.end();) {
    if (entry->second <= 1) {
      // erase returns the next entry, which keeps the loop's iterator valid.
      entry = m_touched.erase(entry);
    } else {
      --entry->second;
      ++entry;
    }
  }
}
