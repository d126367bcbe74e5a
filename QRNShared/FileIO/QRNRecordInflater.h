#pragma once
// QRNRecordInflater: the compressed records of a data file being read in
// order are taken from the bytes its stream holds ahead of the reading
// position (so the file is read once) and inflated on the workers of a task
// manager, while the UI thread builds the forms of the records before them;
// each record's inflated data (or the failure text its inflate gave) is taken
// back by the reader when it reaches that record. Every record is inflated
// exactly as QRNFile inflates one on its own (InflateRecordData), so the
// records read the same with one worker or many.
//
// Records go in batches (one task each); at most a few batches per worker are
// read ahead, so a load holds no more than a few MiB of records in flight.
// Owned by the file being read; UI thread only (the workers see only their
// batches).

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNRecordBatchTask.h"

#include <cstdint>
#include <deque>
#include <memory>

class QRNFileStream;
class QRNRecordInflateTask;
class QRNRecordBatchManager;

class QRNRecordInflater {
 public:
  // What Take found for a record.
  enum class Outcome {
    kNotRead,   // not read ahead: the reader reads and inflates it itself
    kInflated,  // data and length hold the record's sub-records
    kFailed,    // its inflate failed; problem holds the failure text
  };

  // workers: inflating threads (at least 1); fileSize: the file's size in
  // bytes; swapped: the file has the other byte order.
  QRNRecordInflater(uint32_t workers, uint32_t fileSize, bool swapped);
  // Waits for the batches being inflated, then frees them.
  ~QRNRecordInflater();
  QRNRecordInflater(const QRNRecordInflater&) = delete;
  QRNRecordInflater& operator=(const QRNRecordInflater&) = delete;

  // The compressed record whose header is at offset (data size bytes) of the
  // file that stream reads: waits for its inflate and answers it. The data
  // stay valid until the next Take. Records before offset are dropped; a
  // record past what was read ahead starts the read-ahead there. The first
  // Take turns on the stream's read-ahead (QRNFileStream::SetReadAhead); the
  // bytes it holds are the only ones read here.
  Outcome Take(QRNFileStream& stream, uint32_t offset, uint32_t size, const uint8_t** data, uint32_t* length,
               const char** problem);

  // The stated inflated length of a compressed record's data (its first u32)
  // when it is plausible for the compressed size; false otherwise.
  static bool GetStatedLength(const uint8_t* raw, uint32_t size, bool swapped, uint32_t* length);
  // Inflates the zlib stream after the length word of raw (size bytes) into
  // output (length bytes, the stated length). Null and produced set on
  // success; else the MASTERFILE failure text of the reader.
  static const char* InflateRecordData(Zlib::InflateStream& stream, const uint8_t* raw, uint32_t size,
                                       uint8_t* output, uint32_t length, uint32_t* produced);

  // Threads a load inflates its records on: 1 inflates each record when the
  // reader reaches it, on the UI thread; 0 (the start value) means one fewer
  // than the processors this process may run on, at most 8.
  static void SetThreadCount(uint32_t threads) { s_threadCount = threads; }
  static uint32_t GetThreadCount();

 private:
  friend class QRNRecordInflateTask;

  // Drops every batch (waiting for those the workers hold).
  void DropAll();
  // Reads ahead and submits batches until enough are in flight.
  void ReadAhead();
  // Fills one batch from the read-ahead offset; false when nothing is left
  // or the stream holds no more bytes yet.
  bool FillBatch();
  Zlib::InflateStream* TakeStream();
  void ReturnStream(Zlib::InflateStream* stream);

  uint32_t m_workers;
  uint32_t m_fileSize;
  bool m_swapped;
  QRNFileStream* m_stream = nullptr;  // the stream of the last Take (not owned)
  uint32_t m_readOffset = 0;   // where the read-ahead goes on
  bool m_started = false;      // the read-ahead has a position
  std::unique_ptr<QRNRecordBatchManager> m_manager;
  std::deque<NiPointer<QRNRecordInflateTask>> m_submitted;  // file order, oldest first
  uint64_t m_nextKey = 0;
  uint32_t m_lastInputSize = 0;  // compressed bytes of the last batch filled
  QRNRecordStreamPool<Zlib::InflateStream> m_streams;  // the streams not in use by a worker

  static inline uint32_t s_threadCount = 0;
};
