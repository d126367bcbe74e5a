/*
 * Owns the two kernel handles behind a worker thread's sleep and pause: both are created with the
 * object, and those that exist are closed with it.
 */
#include "QXMain/QXTaskThread.h"

#include "QXCore/QXAssert.h"

QXTaskThread::QXTaskThread() {
  m_wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_pauseSemaphore = CreateSemaphoreA(nullptr, 1, 1, nullptr);
  if (m_pauseSemaphore == nullptr) {
    ReportAssertionFailure("QXCore\\Win32\\QXSemaphore_Win32", __LINE__, nullptr);
  }
}

QXTaskThread::~QXTaskThread() {
  if (m_wakeEvent != nullptr) CloseHandle(m_wakeEvent);
  if (m_pauseSemaphore != nullptr) CloseHandle(m_pauseSemaphore);
}
