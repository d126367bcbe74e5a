#include "QXCore/QXLinearTaskThread.h"

QXLinearTaskThread::QXLinearTaskThread()
    : m_startSemaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr)),
      m_doneSemaphore(CreateSemaphoreA(nullptr, 0, 1, nullptr)) {}

QXLinearTaskThread::~QXLinearTaskThread() {
  if (m_startSemaphore != nullptr) CloseHandle(m_startSemaphore);
  if (m_doneSemaphore != nullptr) CloseHandle(m_doneSemaphore);
}

bool QXLinearTaskThread::StartTask() { return ReleaseSemaphore(m_startSemaphore, 1, nullptr) != FALSE; }

DWORD QXLinearTaskThread::WaitForTaskDone(DWORD milliseconds) {
  return WaitForSingleObject(m_doneSemaphore, milliseconds);
}

void QXLinearTaskThread::RequestStop() {
  m_stop.store(true, std::memory_order_release);
  ReleaseSemaphore(m_startSemaphore, 1, nullptr);
}

uint32_t QXLinearTaskThread::Run() {
  OnStart();
  while (!m_stop.load(std::memory_order_acquire)) {
    WaitForSingleObject(m_startSemaphore, INFINITE);
    if (m_stop.load(std::memory_order_acquire)) break;
    DoTask();
    OnTaskDone();
  }
  OnStop();
  return 0;
}

void QXLinearTaskThread::OnStart() {}

void QXLinearTaskThread::OnStop() { ReleaseSemaphore(m_doneSemaphore, 1, nullptr); }

void QXLinearTaskThread::OnTaskDone() { ReleaseSemaphore(m_doneSemaphore, 1, nullptr); }
