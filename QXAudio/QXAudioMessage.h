#pragma once
// The record that carries one change of a sound (or of the whole engine) from
// a posting thread to the audio thread, the double-linked queue that holds
// such records while they wait, and the pool that keeps spare records.
// Queues and pools are not locked themselves: the manager guards its posting
// queues and pools with its message queue spin lock; a sound's deferred queue
// and the retry list belong to the audio thread.

#include "Platform/Gamebryo/NiPoint3.h"

#include <cstdint>

class NiAVObject;

struct QXAudioMessage {
  uint32_t m_type = 0;  // 1-53; 0 a neutralised message
  uint32_t m_soundID = 0;
  uint32_t m_value = 0;
  void* m_pointer = nullptr;
  NiAVObject* m_object = nullptr;  // holds one reference
  NiPoint3 m_point{0.0f, 0.0f, 0.0f};
  QXAudioMessage* m_next = nullptr;      // toward the back
  QXAudioMessage* m_previous = nullptr;  // toward the front
  // A running fade (type 18) keeps its state here once it has started.
  bool m_fadeStarted = false;
  uint32_t m_fadeStartTick = 0;
  uint32_t m_fadeEndTick = 0;
  uint16_t m_fadeStart = 0;
  uint16_t m_fadeTarget = 0;
  uint32_t m_fadeEndType = 0;

  // Holds object (a reference is added; null drops the held one).
  void SetObject(NiAVObject* object);
  // The blank message: the object reference dropped, every field zero.
  void Reset();
  // The fields a copy carries (not the links); the copy holds its own reference.
  void CopyFrom(const QXAudioMessage& other);
};

class QXAudioMessageQueue {
 public:
  QXAudioMessageQueue() = default;
  QXAudioMessageQueue(const QXAudioMessageQueue&) = delete;
  QXAudioMessageQueue& operator=(const QXAudioMessageQueue&) = delete;

  void PushBack(QXAudioMessage* message);
  void PushFront(QXAudioMessage* message);
  // The front message, unlinked; null when empty.
  QXAudioMessage* PopFront();
  QXAudioMessage* GetFront() const { return m_front; }
  void Swap(QXAudioMessageQueue& other);
  // Drops every message's object reference and frees the nodes.
  void FreeAll();
  bool IsEmpty() const { return m_front == nullptr; }
  uint32_t GetCount() const;

 private:
  QXAudioMessage* m_front = nullptr;
  QXAudioMessage* m_back = nullptr;
};

class QXAudioMessagePool {
 public:
  // More pooled nodes than this, and a last growth older than kShrinkDelay,
  // make a growing pool free given-back nodes instead of keeping them.
  static constexpr uint32_t kShrinkCount = 512;
  static constexpr uint32_t kShrinkDelay = 1000;  // milliseconds

  QXAudioMessagePool() = default;
  ~QXAudioMessagePool() { FreeAll(); }
  QXAudioMessagePool(const QXAudioMessagePool&) = delete;
  QXAudioMessagePool& operator=(const QXAudioMessagePool&) = delete;

  void SetGrowable(bool growable) { m_growable = growable; }
  bool IsGrowable() const { return m_growable; }
  // A node from the pool; an empty growing pool allocates a zeroed one (an
  // allocation failure ends the program); an empty fixed pool answers null.
  QXAudioMessage* Take();
  // Keeps the node, or frees it (see kShrinkCount). The node must be blank
  // or its object reference is dropped with it.
  void GiveBack(QXAudioMessage* message);
  void FreeAll();
  uint32_t GetCount() const { return m_count; }
  QXAudioMessage* GetHead() const { return m_head; }

 private:
  uint32_t m_count = 0;
  bool m_growable = false;
  QXAudioMessage* m_head = nullptr;  // linked through m_next
  uint32_t m_lastAllocationTick = 0;
};
