#pragma once
// QRNFileWriteBehind: the thread that hands a stream's written bytes to the
// system while the UI thread goes on building the file (the save's temporary
// file). The stream fills blocks and submits them with their file offsets;
// this thread writes them strictly in the order submitted, so a later block
// at an earlier offset (a patched group header) lands over what was there.
// Every 8 MiB written start on their way to disk, and the thread waits for
// the bytes started two steps before, without flushing the file: the disk works
// while the file is still being built, and the stream's final flush to disk
// waits only for the last bytes. After the first failed write (or write-back)
// nothing more is written; the failure (its system error) is kept for the
// stream to report.
//
// Owned by its stream. TakeBlock, Submit, Drain and HasFailed are for the
// stream's thread only; the file is touched only by this thread while
// blocks are in flight, and only by the stream's thread after Drain.

#include "QXCore/QXThread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class QXSystemFile;

class QRNFileWriteBehind : public QXThread {
 public:
  // Bytes of one block, and the blocks that may be filled or in flight at once.
  static constexpr uint32_t kBlockSize = 1u << 20;
  static constexpr uint32_t kBlockCount = 8;
  // Bytes written after which the thread starts them on their way to disk.
  static constexpr uint64_t kWriteBackBytes = uint64_t{8} << 20;

  explicit QRNFileWriteBehind(QXSystemFile* file);
  // Writes what was submitted, then ends the thread.
  ~QRNFileWriteBehind() override;
  QRNFileWriteBehind(const QRNFileWriteBehind&) = delete;
  QRNFileWriteBehind& operator=(const QRNFileWriteBehind&) = delete;

  // Starts the thread; false (nothing started) when it cannot run.
  [[nodiscard]] bool Start();
  // An empty block of kBlockSize bytes, waiting while every block is in flight.
  uint8_t* TakeBlock();
  // Hands back a block taken and not submitted.
  void ReturnBlock(uint8_t* block);
  // Writes count bytes of the block at offset, after every block submitted
  // before; the block comes back to TakeBlock once written.
  void Submit(uint8_t* block, uint32_t count, uint64_t offset);
  // Waits until every submitted block is written. False, with the system
  // error of the first failed write in *error, when any failed.
  bool Drain(uint32_t* error);
  // True once a write failed (seen without waiting).
  bool HasFailed() const { return m_failed.load(std::memory_order_acquire); }

 protected:
  uint32_t Run() override;

 private:
  struct Job {
    uint8_t* m_block;
    uint32_t m_count;
    uint64_t m_offset;
  };
  // Writes one block at its offset; false with the system error.
  bool WriteJob(const Job& job, uint32_t* error);

  QXSystemFile* m_file;
  std::vector<std::unique_ptr<uint8_t[]>> m_blocks;  // every block, free or not
  std::mutex m_lock;
  std::condition_variable m_changed;  // a job was queued or finished, or the thread is to stop
  std::deque<Job> m_jobs;             // submitted, oldest first
  std::vector<uint8_t*> m_free;
  uint32_t m_busy = 0;  // jobs taken by the thread and not yet finished
  // The thread's own: bytes written since the last write-back started, the
  // end of the bytes written, and the ends of the bytes started on their way
  // by the last step and by the one before.
  uint64_t m_unflushed = 0;
  uint64_t m_writtenEnd = 0;
  uint64_t m_startedEnd = 0;
  uint64_t m_olderEnd = 0;
  bool m_stop = false;
  bool m_started = false;
  uint32_t m_error = 0;
  std::atomic<bool> m_failed{false};
};
