#pragma once
// phxTrapListener: the entity listener of a cell world that also follows
// trigger phantoms: one entry a trigger, with the references standing in it
// this frame and the enter and leave events waiting to be sent. The world's
// thread.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "QRNShared/Havok/VLTZoneTargetListener.h"
#include "QXHavok/phxEntityListener.h"

class phxPhantom;

// A trigger phantom and what stands in it.
struct TriggerEntry : phxTTNode<QRNReferenceHandle> {
  struct Touched {
    uint32_t m_referenceKey = 0;  // the reference's form ID
    bool m_touched = false;       // touched this frame
  };
  struct Pending {
    uint32_t m_referenceKey = 0;
    uint32_t m_kind = 0;  // 1 enter, 2 leave
  };
  TriggerEntry() { m_touched.reserve(20); }
  std::unique_ptr<TriggerEntry> m_next;
  phxPhantom* m_phantom = nullptr;
  std::vector<Touched> m_touched;
  std::deque<Pending> m_pending;
  double m_lastEventTime = 0.0;  // milliseconds
};

class phxTrapListener : public phxEntityListener {
 public:
  phxTrapListener() : phxEntityListener(0, true) {}
  ~phxTrapListener() override;

  // A trigger entry for the phantom at the front; RemoveTrigger drops the phantom's first entry.
  TriggerEntry* AddTrigger(const QRNReferenceHandle& reference, phxPhantom* phantom);
  void RemoveTrigger(const phxPhantom* phantom);
  // Empties the waiting events of the first trigger of the reference.
  void ClearTriggerEvents(const QRNReferenceHandle& reference);
  TriggerEntry* GetFirstTrigger() const { return m_triggers.get(); }
  // Sends every waiting trigger event on the next step, not one a step.
  void SetDrainAll(bool drainAll) { m_drainAll = drainAll; }
  bool IsDrainAll() const { return m_drainAll; }

  void PhantomRemoved(phxPhantom* phantom) override { RemoveTrigger(phantom); }

 protected:
  std::unique_ptr<TriggerEntry> m_triggers;  // newest first
  bool m_drainAll = false;
};
