#pragma once
// QRNRecordCompressor: the records of a save that are stored compressed are
// deflated on the workers of a task manager while the UI thread builds the
// next records, and every record (compressed or not) is handed to the writer
// in the order it was queued. Each record is its own zlib stream, compressed
// exactly as QRNRecordBuffer::Compress does, so the file holds the same bytes
// as a save that compresses each record in turn.
//
// Records go in batches (one task each); at most a few batches per worker
// are waiting, so a save never holds more than a few MiB of records. The
// records of forms that build theirs from their own data only are built on
// the workers too (QueueBuild), with the same bytes as on the UI thread.
// Owned by the file being written; UI thread only (the workers see only
// their batches).

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FileIO/QRNRecordBatchTask.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QRNForm;
class QRNRecordCompressTask;
struct QRNRecordBatchBuffers;
class QRNRecordBatchManager;

class QRNRecordCompressor {
 public:
  // Writes one finished record; false when it could not be written.
  using Writer = std::function<bool(const uint8_t* data, uint32_t length)>;

  // workers: compressing threads (at least 1); their task manager starts
  // with the first record to compress.
  QRNRecordCompressor(uint32_t workers, Writer writer);
  // Waits for the batches being compressed, then frees every record not written.
  ~QRNRecordCompressor();
  QRNRecordCompressor(const QRNRecordCompressor&) = delete;
  QRNRecordCompressor& operator=(const QRNRecordCompressor&) = delete;

  // Takes a finished record of length bytes (a memory-manager block, owned
  // from now on), to be written after every record queued before it; with
  // compress it is deflated first (header in the byte order swapped says).
  // May write earlier records that are ready. After a failed write records
  // are dropped unwritten.
  void Queue(uint8_t* data, uint32_t length, bool compress, bool swapped, QRNForm* form);
  // Writes every queued record in order, waiting for their compression;
  // reports the compression failures (MASTERFILE) in record order. False
  // when any write of this compressor failed.
  bool WriteAll();
  bool HasFailed() const { return m_failed; }
  // The form whose record could not be written (null when none failed).
  QRNForm* GetFailedForm() const { return m_failedForm; }

  // Threads a save builds and compresses its records on: 1 does both when
  // the record is saved, on the UI thread; 0 (the start value) means one
  // per processor this process may run on, at most 16.
  static void SetThreadCount(uint32_t threads) { s_threadCount = threads; }
  static uint32_t GetThreadCount();

 private:
  friend class QRNRecordCompressTask;

  // Sends the batch being filled to the workers (or marks it ready when it
  // has nothing to compress).
  void SubmitCurrent();
  // Writes the oldest batch, waiting for it when wait is set; false when
  // none is there (or, without wait, when it is not ready).
  bool WriteOldest(bool wait);
  // A deflate stream for a worker (made when none is free) and its return.
  Zlib::DeflateStream* TakeStream();
  void ReturnStream(Zlib::DeflateStream* stream);

  uint32_t m_workers;
  Writer m_writer;
  std::unique_ptr<QRNRecordBatchManager> m_manager;
  NiPointer<QRNRecordCompressTask> m_current;
  std::deque<NiPointer<QRNRecordCompressTask>> m_submitted;  // oldest first
  uint64_t m_nextKey = 0;
  bool m_failed = false;
  QRNForm* m_failedForm = nullptr;
  QRNRecordStreamPool<Zlib::DeflateStream> m_streams;  // the streams not in use by a worker

  static inline uint32_t s_threadCount = 0;

 public:
  // Queues the build of form's record (QRNForm::SaveData, on a worker, in
  // the save's byte order swapped; compressed there when the form asks for
  // it), to be written after every record queued before it. The form must
  // build from its own data only (QRNForm::BuildsRecordOnAnyThread) and stay
  // unchanged until its record is written.
  void QueueBuild(QRNForm* form, bool swapped);
  // True while a queued build has not been written yet.
  bool HasQueuedBuilds() const { return m_queuedBuilds > 0; }
  // Builds written since the last call that built no record; zeroed.
  uint32_t TakeEmptyBuildCount() {
    const uint32_t count = m_emptyBuilds;
    m_emptyBuilds = 0;
    return count;
  }

 private:
  // Adds a record to the batch being filled and sends full batches on.
  void QueueRecord(uint8_t* data, uint32_t length, bool compress, bool swapped, QRNForm* form, bool build);

  uint32_t m_queuedBuilds = 0;
  uint32_t m_emptyBuilds = 0;
  std::vector<QRNRecordBatchBuffers> m_spares;  // storage of written batches, emptied
};
