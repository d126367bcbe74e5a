#pragma once
// VLTAcousticSpaceListener: the short-lived set of references the game
// touches while they stand in an acoustic space. A touched reference (named
// by its handle) stays for four steps after its last touch (in a cell's
// world, four frames: it is the world's frame listener). It acts while
// enabled; Stop forgets every reference. The world's thread.

#include <cstdint>
#include <map>

#include "QXHavok/phxEntityListener.h"
#include "QXSystem/QXPointerHandle.h"

class VLTAcousticSpaceListener : public phxEntityListener {
 public:
  VLTAcousticSpaceListener() : phxEntityListener(0, true) {}

  // Entities are not followed.
  void entityAddedCallback(hkpEntity*) override {}
  void entityRemovedCallback(hkpEntity*) override {}
  // The reference's countdown becomes 5 (inserted when absent); a null handle does nothing.
  void Touch(const QXUntypedPointerHandle& reference);
  void Remove(const QXUntypedPointerHandle& reference);
  bool Contains(const QXUntypedPointerHandle& reference) const { return m_touched.count(reference.GetValue()) != 0; }
  uint32_t GetCount() const { return uint32_t(m_touched.size()); }
  // Counts every entry down; one at 0 or 1 leaves.
  void Step(float seconds) override;
  // Forgets every reference.
  void Stop() { m_touched.clear(); }
  bool IsActive() const { return IsEnabled(); }
  void SetActive(bool active) { SetEnabled(active); }

 private:
  std::map<uint32_t, uint32_t> m_touched;  // handle value -> countdown
};
