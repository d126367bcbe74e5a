/*
 * Sizes a worker pool from the processor count, leaving one processor free: 4 give 3 workers, 16
 * give 8.
 */
#include "QRNShared/FileIO/QRNRecordBatchTask.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kMaxAutomaticThreads = 8;

}  // namespace

uint32_t GetAutomaticRecordThreadCount() {
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const uint32_t processors = info.dwNumberOfProcessors;
  if (processors <= 1) return 1;
  return processors - 1 < kMaxAutomaticThreads ? processors - 1 : kMaxAutomaticThreads;
}
