#pragma once
// The renderer's deferred release: counted scene objects that may still be
// drawn this frame are queued under a spin lock and released after the frame
// (FlushDeferredReleases, called by the frame's end). While deferred release
// is off, a queued object is released at once. Any thread queues; the UI
// thread flushes.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

// Queues the object (a count of at most 2: the caller's and one other) and
// clears the caller's pointer. Null does nothing.
void QueueDeferredRelease(NiRefObject* object);
template <class T>
void QueueDeferredRelease(NiPointer<T>& pointer) {
  QueueDeferredRelease(static_cast<NiRefObject*>(static_cast<T*>(pointer)));
  pointer = nullptr;
}
// Releases everything queued; the number released.
uint32_t FlushDeferredReleases();
uint32_t GetDeferredReleaseCount();
// On at start.
bool IsDeferredReleaseEnabled();
void SetDeferredReleaseEnabled(bool enabled);
