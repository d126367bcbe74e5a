/*
 * Runs the audio loop: after the start semaphore is released, each pass handles messages, yields,
 * updates the sounds and sleeps.
 */
#include "QXAudio/QXAudioThread.h"

#include "QXAudio/QXAudioManager.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"

QXAudioThread::QXAudioThread(QXAudioManager* manager)
    : m_manager(manager),
      m_startSemaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr)),
      m_doneSemaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr)) {}

QXAudioThread::~QXAudioThread() {
  if (m_startSemaphore != nullptr) CloseHandle(m_startSemaphore);
  if (m_doneSemaphore != nullptr) CloseHandle(m_doneSemaphore);
  Close();
}

uint32_t QXAudioThread::Run() {
  WaitForSingleObject(m_startSemaphore, INFINITE);
  SetSuspended(false);
  // The flag is tested once per pass, so a running pass finishes first. A thread still waiting to
  // start also needs its start semaphore released.
  while (m_stop.load() == 0) {
    if (ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap()) heap->CheckForLeaks();
    m_manager->ProcessMessages();
    Sleep(0);
    m_manager->Update();
    Sleep(m_sleepMilliseconds);
  }
  ReleaseSemaphore(m_doneSemaphore, 1, nullptr);
  return 0;
}
