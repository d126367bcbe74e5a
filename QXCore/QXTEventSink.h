#pragma once
// A receiver of events of type E from a QXTEventSource. The source keeps a raw
// pointer: a sink must unregister itself before it is destroyed.

#include <cstdint>

template <class E>
class QXTEventSource;

// Results of ProcessEvent: continue the walk, or stop it (any other value).
enum class QXEventResult : uint32_t {
  Continue = 0,
  Stop = 1,
};

template <class E>
class QXTEventSink {
 public:
  virtual ~QXTEventSink() = default;
  // Called on the sending thread with the source's lock held; the result
  // Continue lets the next sink see the event, anything else ends the walk.
  virtual QXEventResult ProcessEvent(const E* event, QXTEventSource<E>* source) = 0;
};
