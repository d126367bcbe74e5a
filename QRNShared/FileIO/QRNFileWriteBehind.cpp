#include "QRNShared/FileIO/QRNFileWriteBehind.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32FileWriteBack.h"
#include "QXSystem/QXSystemFile.h"

QRNFileWriteBehind::QRNFileWriteBehind(QXSystemFile* file) : m_file(file) {
  m_blocks.reserve(kBlockCount);
  for (uint32_t i = 0; i < kBlockCount; ++i) {
    m_blocks.emplace_back(new uint8_t[kBlockSize]);
    m_free.push_back(m_blocks.back().get());
  }
}

QRNFileWriteBehind::~QRNFileWriteBehind() {
  if (!m_started) return;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stop = true;
  }
  m_changed.notify_all();
  WaitForSingleObject(GetHandle(), INFINITE);
}

bool QRNFileWriteBehind::Start() {
  if (!Create(0, "QRNFileWriteBehind") || GetHandle() == nullptr) return false;
  // The UI thread waits for it at the end of a save: it runs at the UI thread's priority.
  SetPriority(THREAD_PRIORITY_NORMAL);
  m_started = true;
  return true;
}

uint8_t* QRNFileWriteBehind::TakeBlock() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [this] { return !m_free.empty(); });
  uint8_t* block = m_free.back();
  m_free.pop_back();
  return block;
}

void QRNFileWriteBehind::ReturnBlock(uint8_t* block) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_free.push_back(block);
  m_changed.notify_all();
}

void QRNFileWriteBehind::Submit(uint8_t* block, uint32_t count, uint64_t offset) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_jobs.push_back({block, count, offset});
  }
  m_changed.notify_all();
}

bool QRNFileWriteBehind::Drain(uint32_t* error) {
  std::unique_lock<std::mutex> guard(m_lock);
  m_changed.wait(guard, [this] { return m_jobs.empty() && m_busy == 0; });
  if (error) *error = m_error;
  return !m_failed.load(std::memory_order_relaxed);
}

uint32_t QRNFileWriteBehind::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  for (;;) {
    m_changed.wait(guard, [this] { return m_stop || !m_jobs.empty(); });
    if (m_jobs.empty()) return 0;  // stopping, and everything is written
    const Job job = m_jobs.front();
    m_jobs.pop_front();
    ++m_busy;
    const bool skip = m_failed.load(std::memory_order_relaxed);
    guard.unlock();
    uint32_t error = 0;
    const bool written = skip || WriteJob(job, &error);
    guard.lock();
    if (!written && !m_failed.load(std::memory_order_relaxed)) {
      m_error = error;
      m_failed.store(true, std::memory_order_release);
    }
    m_free.push_back(job.m_block);
    --m_busy;
    m_changed.notify_all();
  }
}

bool QRNFileWriteBehind::WriteJob(const Job& job, uint32_t* error) {
  uint64_t reached = 0;
  uint64_t written = 0;
  SetLastError(0);
  const bool ok = m_file->Seek(static_cast<int64_t>(job.m_offset), 0, &reached) == QXFileCode::Success &&
                  reached == job.m_offset && m_file->Write(job.m_block, job.m_count, &written) == QXFileCode::Success &&
                  written == job.m_count;
  if (ok) {
    m_unflushed += job.m_count;
    if (job.m_offset + job.m_count > m_writtenEnd) m_writtenEnd = job.m_offset + job.m_count;
    if (m_unflushed < kWriteBackBytes) return true;
    m_unflushed = 0;
    // What was written goes on its way before the thread waits for what went
    // two steps before: the disk always has bytes to write, and the thread
    // waits only when the disk falls behind by more than a step.
    HANDLE handle = m_file->GetHandle();
    if (StartFileWriteBack(handle, 0, m_writtenEnd) && WaitForFileWriteBack(handle, 0, m_olderEnd)) {
      m_olderEnd = m_startedEnd;
      m_startedEnd = m_writtenEnd;
      return true;
    }
  }
  *error = GetLastError();
  if (*error == 0) *error = ERROR_DISK_FULL;  // a short transfer sets no error
  return false;
}
