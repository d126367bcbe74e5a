// The audio thread's start, stop and suspension, and the message queues and
// pools: posting swaps, the processing pass and the recycling of nodes.

#include "QXAudio/QXAudioManager.h"

#include "QXAudio/QXAudioThread.h"
#include "QXCore/QXAssert.h"

void QXAudioManager::StartThread() {
  if (m_thread == nullptr) return;
  if (!m_thread->IsStarted()) {
    m_thread->Create(0x8000, "LibAudioUpdate");
    m_audioThreadID.store(m_thread->GetThreadId());
    m_thread->SetDebuggerName("LibAudioUpdate");
    // The hardware thread (m_hardwareThread) has no meaning on this platform.
    m_thread->SetPriority(THREAD_PRIORITY_HIGHEST);
    m_thread->SetStarted();
  }
  if (m_thread->IsSuspended()) ReleaseSemaphore(m_thread->GetStartSemaphore(), 1, nullptr);
}

void QXAudioManager::StopThread() {
  if (m_thread == nullptr || !m_thread->IsStarted()) return;
  if (m_thread->IsSuspended()) ReleaseSemaphore(m_thread->GetStartSemaphore(), 1, nullptr);
  Enqueue(kShutdownBackEnd, 0, 0, nullptr, nullptr, kZeroPoint);
  WaitForSingleObject(m_thread->GetDoneSemaphore(), INFINITE);
  // The body has returned; the thread itself ends before its object goes.
  if (m_thread->GetHandle() != nullptr) WaitForSingleObject(m_thread->GetHandle(), INFINITE);
  m_thread->Close();
}

void QXAudioManager::StopAndReleaseAllSounds() {
  const bool threadRuns = m_thread != nullptr && m_thread->IsStarted() && !m_thread->IsSuspended() &&
                          (m_flags.load() & kFlagInitialized) != 0;
  if (threadRuns && GetCurrentThreadId() != m_audioThreadID.load()) {
    // After every message posted so far, the audio thread does it and says
    // so. A full pool gets its nodes back with the thread's next pass.
    HANDLE done = CreateSemaphoreA(nullptr, 0, 1, nullptr);
    bool posted = false;
    for (int tries = 0; !posted && tries < 10000; ++tries) {
      posted = Enqueue(kStopAndReleaseAll, 0, 0, &done, nullptr, kZeroPoint);
      if (!posted) Sleep(1);
    }
    QX_ASSERT(posted, "The sounds could not be stopped: no audio message was free.");
    if (posted) WaitForSingleObject(done, INFINITE);
    CloseHandle(done);
    return;
  }
  // No audio thread runs the sounds (or this is it): done here.
  StopAndReleaseEverySound();
}

void QXAudioManager::SuspendThread() {
  if (m_thread == nullptr || !m_thread->IsStarted() || m_thread->IsSuspended()) return;
  if (GetCurrentThreadId() == m_audioThreadID.load()) return;
  Enqueue(kSuspendThread, 0, 0, nullptr, nullptr, kZeroPoint);
  WaitForSingleObject(m_thread->GetDoneSemaphore(), INFINITE);
}

void QXAudioManager::ResumeThread() {
  if (m_thread == nullptr || !m_thread->IsStarted() || !m_thread->IsSuspended()) return;
  // Cleared here, not only once the thread runs again, so that a suspension
  // asked for right after this call is not taken for the old one.
  m_thread->SetSuspended(false);
  ReleaseSemaphore(m_thread->GetStartSemaphore(), 1, nullptr);
}

bool QXAudioManager::IsThreadSuspended() const { return m_thread != nullptr && m_thread->IsSuspended(); }

uint32_t QXAudioManager::HandleSuspend(QXAudioMessage* message) {
  QX_ASSERT(GetCurrentThreadId() == m_audioThreadID.load(), nullptr);
  ReturnNode(message);
  if (m_thread == nullptr) return kMessageSuspended;
  m_thread->SetSuspended(true);
  ReleaseSemaphore(m_thread->GetDoneSemaphore(), 1, nullptr);
  WaitForSingleObject(m_thread->GetStartSemaphore(), INFINITE);
  m_thread->SetSuspended(false);
  return kMessageSuspended;
}

uint32_t QXAudioManager::DispatchFromQueue(QXAudioMessage* message, bool replayed) {
  const uint32_t result = ProcessMessage(message);
  if (result == kMessageDone) {
    ReturnNode(message);
  } else if (result == kMessageSuspended && replayed) {
    QX_REPORT("An audio-thread-suspension message was deferred - that should never happen.");
  }
  return result;
}

void QXAudioManager::ProcessMessages() {
  // 1. Messages waiting for a time or for their sound.
  if (!m_retryList.IsEmpty()) {
    QXAudioMessageQueue retries;
    retries.Swap(m_retryList);
    while (QXAudioMessage* message = retries.PopFront()) DispatchFromQueue(message, true);
  }
  // 2. The queue that collected posts during the last pass. It belongs to
  // this thread until the swap below.
  QXAudioMessageQueue& queue = m_queues[m_processQueueIndex];
  while (QXAudioMessage* message = queue.PopFront()) {
    if (DispatchFromQueue(message, false) == kMessageSuspended) {
      // The rest waits for the next pass.
      RecycleReturnedNodes();
      return;
    }
  }
  // 3. Posts go to the drained queue now; the other one is processed next.
  m_queueLock.Lock("QXAudioManager::ProcessMessages()");
  const uint32_t post = m_postQueueIndex;
  m_postQueueIndex = m_processQueueIndex;
  m_processQueueIndex = post;
  m_queueLock.Unlock();
  // 4.
  RecycleReturnedNodes();
}

void QXAudioManager::ReturnNode(QXAudioMessage* message) {
  QXSpinLockGuard guard(&m_queueLock);
  m_returnedPool.GiveBack(message);
}

void QXAudioManager::RecycleReturnedNodes() {
  QXSpinLockGuard guard(&m_queueLock);
  while (QXAudioMessage* message = m_returnedPool.Take()) {
    message->Reset();
    m_freePool.GiveBack(message);
  }
}

void QXAudioManager::RecycleToFreePool(QXAudioMessage* message) {
  message->Reset();
  QXSpinLockGuard guard(&m_queueLock);
  m_freePool.GiveBack(message);
}

void QXAudioManager::RecycleQueue(QXAudioMessageQueue& queue) {
  while (QXAudioMessage* message = queue.PopFront()) RecycleToFreePool(message);
}

QXAudioMessage* QXAudioManager::CloneMessage(const QXAudioMessage& message) {
  QXAudioMessage* clone = nullptr;
  {
    QXSpinLockGuard guard(&m_queueLock);
    clone = m_freePool.Take();
  }
  if (clone != nullptr) clone->CopyFrom(message);
  return clone;
}

std::vector<QXAudioManager::PostedMessage> QXAudioManager::GetPostedMessages() {
  QXSpinLockGuard guard(&m_queueLock);
  std::vector<PostedMessage> posted;
  for (const QXAudioMessage* message = m_queues[m_postQueueIndex].GetFront(); message != nullptr;
       message = message->m_next) {
    posted.push_back({message->m_type, message->m_soundID, message->m_value, message->m_pointer, message->m_point.x});
  }
  return posted;
}

uint32_t QXAudioManager::GetFreePoolCount() {
  QXSpinLockGuard guard(&m_queueLock);
  return m_freePool.GetCount();
}

std::atomic<int32_t>& QXAudioManager::GetLoadTaskCount() {
  static std::atomic<int32_t> s_count{0};
  return s_count;
}
