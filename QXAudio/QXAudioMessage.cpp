/*
 * Carries sound changes as linked nodes: a pool hands out a spare node, a queue keeps it in order,
 * and the node then returns to the pool or is deleted. No lock is taken here. A node has a single
 * pair of links, so it can be in just one queue or pool at a time. It also owns a reference to its
 * object, which has to be dropped before the node is deleted or overwritten.
 */
#include "QXAudio/QXAudioMessage.h"

#include "QXAudio/QXAudioClock.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Gamebryo/NiAVObject.h"

#include <new>

// The new object is counted before the old one is released, so setting the object already held
// cannot drop its last reference.
void QXAudioMessage::SetObject(NiAVObject* object) {
  if (object != nullptr) object->IncRefCount();
  NiAVObject* old = m_object;
  m_object = object;
  if (old != nullptr) old->DecRefCount();
}

void QXAudioMessage::Reset() {
  // The assignment below would overwrite m_object without releasing it. It also clears both links,
  // so the message must not be in a queue.
  SetObject(nullptr);
  *this = QXAudioMessage();
}

void QXAudioMessage::CopyFrom(const QXAudioMessage& other) {
  SetObject(other.m_object);
  m_type = other.m_type;
  m_soundID = other.m_soundID;
  m_value = other.m_value;
  m_pointer = other.m_pointer;
  m_point = other.m_point;
  m_fadeStarted = other.m_fadeStarted;
  m_fadeStartTick = other.m_fadeStartTick;
  m_fadeEndTick = other.m_fadeEndTick;
  m_fadeStart = other.m_fadeStart;
  m_fadeTarget = other.m_fadeTarget;
  m_fadeEndType = other.m_fadeEndType;
}

void QXAudioMessageQueue::PushBack(QXAudioMessage* message) {
  message->m_next = nullptr;
  message->m_previous = m_back;
  if (m_back != nullptr) {
    m_back->m_next = message;
  } else {
    m_front = message;
  }
  m_back = message;
}

void QXAudioMessageQueue::PushFront(QXAudioMessage* message) {
  message->m_previous = nullptr;
  message->m_next = m_front;
  if (m_front != nullptr) {
    m_front->m_previous = message;
  } else {
    m_back = message;
  }
  m_front = message;
}

QXAudioMessage* QXAudioMessageQueue::PopFront() {
  QXAudioMessage* message = m_front;
  if (message == nullptr) return nullptr;
  m_front = message->m_next;
  if (m_front != nullptr) {
    m_front->m_previous = nullptr;
  } else {
    m_back = nullptr;
  }
  // The popped node leaves with no links into the queue, so GetCount or a later push elsewhere
  // cannot follow stale ones.
  message->m_next = nullptr;
  message->m_previous = nullptr;
  return message;
}

// The links live in the nodes, so exchanging the two ends moves both lists whole, whatever their
// length.
void QXAudioMessageQueue::Swap(QXAudioMessageQueue& other) {
  QXAudioMessage* front = m_front;
  QXAudioMessage* back = m_back;
  m_front = other.m_front;
  m_back = other.m_back;
  other.m_front = front;
  other.m_back = back;
}

void QXAudioMessageQueue::FreeAll() {
  while (QXAudioMessage* message = PopFront()) {
    message->SetObject(nullptr);
    delete message;
  }
}

uint32_t QXAudioMessageQueue::GetCount() const {
  uint32_t count = 0;
  for (const QXAudioMessage* message = m_front; message != nullptr; message = message->m_next) ++count;
  return count;
}

// A reused node has just its m_next cleared; its other fields are as GiveBack received them.
QXAudioMessage* QXAudioMessagePool::Take() {
  if (m_head != nullptr) {
    QXAudioMessage* message = m_head;
    m_head = message->m_next;
    message->m_next = nullptr;
    --m_count;
    return message;
  }
  if (!m_growable) return nullptr;
  QXAudioMessage* message = new (std::nothrow) QXAudioMessage();
  if (message == nullptr) {
    FatalError("Out of memory for audio messages.");
    return nullptr;
  }
  m_lastAllocationTick = QXAudioClock::Now();
  return message;
}

void QXAudioMessagePool::GiveBack(QXAudioMessage* message) {
  if (message == nullptr) return;
  // With 513 spare nodes and the last allocation 1001 ms ago the node is freed; with 512 nodes, or
  // at 1000 ms, it is kept. A fixed pool keeps every node.
  if (m_growable && m_count > kShrinkCount && QXAudioClock::Now() - m_lastAllocationTick > kShrinkDelay) {
    message->SetObject(nullptr);
    delete message;
    return;
  }
  message->m_previous = nullptr;
  message->m_next = m_head;
  m_head = message;
  ++m_count;
}

void QXAudioMessagePool::FreeAll() {
  while (m_head != nullptr) {
    QXAudioMessage* message = m_head;
    m_head = message->m_next;
    message->SetObject(nullptr);
    delete message;
  }
  m_count = 0;
}
