#pragma once
// QXTEventSource: synchronous publish-subscribe over an event type E. SendEvent
// calls the sinks in turn on the sending thread until one asks to stop.
// Registrations and removals made during a notification (typically by a sink
// reacting to the event) are deferred, so the list being walked never changes
// under the walk: additions take effect at the next top-level send, removals
// when the outermost notification ends (a removed sink is not called again in
// the meantime).
//
// The source's re-entrant spin lock is held for every operation, including the
// whole of a send with all its sink calls: sends from different threads are
// serialised per source, and a sink may register, remove or send on the same
// source from inside ProcessEvent. Sinks are not owned.
//
// A send to a source with no sink registered (none in the list, none
// pending) returns without taking the lock: sources that nobody listens to
// (the memory manager's out-of-memory events) cost one atomic load a send.
// A sink registered before the send began is always seen by it.

#include <atomic>
#include <cstdint>

#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"

template <class E>
class QXTEventSource {
 public:
  using Sink = QXTEventSink<E>;

  QXTEventSource() = default;
  QXTEventSource(const QXTEventSource&) = delete;
  QXTEventSource& operator=(const QXTEventSource&) = delete;

  // Registers sink (null: nothing). During a notification it is first called
  // by the next top-level send; an earlier removal in the same notification is
  // cancelled.
  void AddEventSink(Sink* sink) {
    if (sink == nullptr) {
      return;
    }
    QXSpinLockGuard guard(&m_lock);
    QXTArray<Sink*>& target = m_notifying > 0 ? m_pendingAdditions : m_sinks;
    if (!target.Contains(sink)) {
      target.Add(sink);
    }
    const uint32_t removal = m_pendingRemovals.IndexOf(sink);
    if (removal != QXTArrayBase::kInvalidIndex) {
      m_pendingRemovals.RemoveFast(removal, 1);
    }
    PublishRegisteredCount();
  }

  // Removes sink (null: nothing). Outside a notification the last sink takes
  // its place in the order; during one it is skipped from now on and leaves
  // when the outermost notification ends.
  void UnregisterSink(Sink* sink) {
    if (sink == nullptr) {
      return;
    }
    QXSpinLockGuard guard(&m_lock);
    if (m_notifying == 0) {
      const uint32_t index = m_sinks.IndexOf(sink);
      if (index != QXTArrayBase::kInvalidIndex) {
        m_sinks.RemoveFast(index, 1);
      }
    } else if (!m_pendingRemovals.Contains(sink)) {
      m_pendingRemovals.Add(sink);
    }
    const uint32_t addition = m_pendingAdditions.IndexOf(sink);
    if (addition != QXTArrayBase::kInvalidIndex) {
      m_pendingAdditions.RemoveFast(addition, 1);
    }
    PublishRegisteredCount();
  }

  // Notifies the sinks in order until one returns something other than
  // Continue.
  void SendEvent(const E* event) {
    if (m_registered.load(std::memory_order_acquire) == 0) {
      return;
    }
    QXSpinLockGuard guard(&m_lock);
    if (m_notifying == 0 && !m_pendingAdditions.IsEmpty()) {
      for (Sink* pending : m_pendingAdditions) {
        if (!m_sinks.Contains(pending)) {
          m_sinks.Add(pending);
        }
      }
      m_pendingAdditions.SetSize(0);
    }
    if (m_notifying == 255) {
      ReportAssertionFailure("QXCore\\QXTEvent", __LINE__, "Notifying count has rolled over.");
    }
    ++m_notifying;
    // Nested sends may append to the pending arrays but never change m_sinks,
    // so its size and elements stay as they stood here.
    const uint32_t count = m_sinks.GetSize();
    for (uint32_t i = 0; i < count; ++i) {
      Sink* sink = m_sinks.GetData()[i];
      if (!m_pendingRemovals.IsEmpty() && m_pendingRemovals.Contains(sink)) {
        continue;
      }
      if (sink->ProcessEvent(event, this) != QXEventResult::Continue) {
        break;
      }
    }
    --m_notifying;
    if (m_notifying == 0 && !m_pendingRemovals.IsEmpty()) {
      for (Sink* removed : m_pendingRemovals) {
        const uint32_t index = m_sinks.IndexOf(removed);
        if (index != QXTArrayBase::kInvalidIndex) {
          m_sinks.RemoveFast(index, 1);
        }
      }
      m_pendingRemovals.SetSize(0);
      PublishRegisteredCount();
    }
  }

  // Snapshot queries (take the lock).
  uint32_t GetSinkCount() {
    QXSpinLockGuard guard(&m_lock);
    return m_sinks.GetSize();
  }
  bool IsNotifying() {
    QXSpinLockGuard guard(&m_lock);
    return m_notifying > 0;
  }

 private:
  QXSpinLock m_lock;
  QXTArray<Sink*> m_sinks;
  QXTArray<Sink*> m_pendingAdditions;
  QXTArray<Sink*> m_pendingRemovals;
  uint8_t m_notifying = 0;
  // Sinks in the list plus pending additions; written under the lock, read
  // without it by SendEvent.
  std::atomic<uint32_t> m_registered{0};

  // Called under the lock after any change of the sink arrays.
  void PublishRegisteredCount() {
    m_registered.store(m_sinks.GetSize() + m_pendingAdditions.GetSize(), std::memory_order_release);
  }
};
