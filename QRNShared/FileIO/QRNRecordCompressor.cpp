#include "QRNShared/FileIO/QRNRecordCompressor.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNRecordBatchTask.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXMain/MessageHandler.h"

#include <vector>

namespace {

// A batch of about a hundred small records, or fewer large ones: the task
// costs little against the deflate of its records.
constexpr uint32_t kBatchRecords = 128;
constexpr uint32_t kBatchBytes = 256 * 1024;
// Records built on the workers are small and quick to build: many of them
// go in one batch, whose records are written with one write, so that a save
// of a million forms wakes a worker a few hundred times, not thousands.
constexpr uint32_t kBatchBuilds = 2048;
constexpr uint32_t kMaxSaveThreads = 16;
// Batches waiting per worker before the UI thread writes the oldest.
constexpr uint32_t kBatchesPerWorker = 4;
// Written batches whose storage is kept for the next ones, and the largest
// output kept.
constexpr size_t kSpareBatches = 4;
constexpr size_t kSpareOutputBytes = 4u << 20;

}  // namespace

// A record of a batch: its own bytes, or where its compressed or built
// bytes lie in the batch's output.
struct QRNRecordBatchRecord {
  uint8_t* m_data;
  uint32_t m_length;
  QRNForm* m_form;
  bool m_compress;
  bool m_swapped;
  bool m_build;  // built on the worker from m_form (QueueBuild)
  QRNRecordBuffer::CompressOutcome m_outcome;
  uint32_t m_outputOffset;  // the compressed record in the batch's output (kCompressed)
  uint32_t m_outputLength;
};

// The storage of a written batch, emptied, for the next batch to fill: a
// save of a million records would otherwise take fresh pages for every batch.
struct QRNRecordBatchBuffers {
  std::vector<QRNRecordBatchRecord> m_records;
  std::vector<uint8_t> m_output;
};

// One batch of records in queue order. The workers only change the records'
// bytes; the done word tells the UI thread the batch is ready.
class QRNRecordCompressTask : public QRNRecordBatchTask {
 public:
  using Record = QRNRecordBatchRecord;

  // spare: storage of a written batch to fill again (null for none).
  QRNRecordCompressTask(QRNRecordCompressor* owner, QRNRecordBatchBuffers* spare) : m_owner(owner) {
    if (spare != nullptr) {
      m_records.swap(spare->m_records);
      m_output.swap(spare->m_output);
    }
    m_records.reserve(kBatchRecords);
  }
  ~QRNRecordCompressTask() override {
    for (Record& record : m_records) {
      if (record.m_data != nullptr) MemoryManager::GetSingleton().Deallocate(record.m_data, false);
    }
  }

  void Run() override { CompressRecords(); }

  // The compressed records go into one output block of the batch: the
  // workers take no memory from the engine's heaps.
  void CompressRecords() {
    Zlib::DeflateStream* stream = nullptr;
    bool building = false;
    for (Record& record : m_records) {
      if (record.m_build) {
        if (!building) {
          // The worker's own record buffer, kept between the records of the batch.
          building = true;
          QRNRecordBuffer::SetDeferredCompression(true);
          QRNRecordBuffer::SetKeepMemory(true);
          m_output.reserve(size_t{kBatchBuilds} * 512);
        }
        BuildRecord(record, stream);
        continue;
      }
      if (!record.m_compress) continue;
      if (stream == nullptr) stream = m_owner->TakeStream();
      record.m_outputOffset = static_cast<uint32_t>(m_output.size());
      record.m_outcome =
          QRNRecordBuffer::CompressRecordBytes(*stream, record.m_data, record.m_length, record.m_swapped, m_output);
      record.m_outputLength = static_cast<uint32_t>(m_output.size() - record.m_outputOffset);
    }
    if (building) {
      QRNRecordBuffer::SetDeferredCompression(false);
      QRNRecordBuffer::SetKeepMemory(false);
    }
    if (stream != nullptr) m_owner->ReturnStream(stream);
  }
  // The form builds its record in this thread's record buffer; the record
  // goes into the output, compressed as Compress would when it asked for it.
  void BuildRecord(Record& record, Zlib::DeflateStream*& stream) {
    record.m_form->SaveData();
    uint32_t length = 0;
    bool compress = false;
    const uint8_t* data = QRNRecordBuffer::PeekRecord(&length, &compress);
    record.m_outputOffset = static_cast<uint32_t>(m_output.size());
    record.m_outcome = QRNRecordBuffer::CompressOutcome::kUnchanged;
    if (data != nullptr && compress) {
      if (stream == nullptr) stream = m_owner->TakeStream();
      record.m_outcome = QRNRecordBuffer::CompressRecordBytes(*stream, data, length, record.m_swapped, m_output);
    }
    if (data != nullptr && record.m_outcome != QRNRecordBuffer::CompressOutcome::kCompressed) {
      m_output.insert(m_output.end(), data, data + length);
    }
    record.m_outputLength = static_cast<uint32_t>(m_output.size() - record.m_outputOffset);
    QRNRecordBuffer::Free();
  }
  // The bytes the record is written with.
  const uint8_t* GetBytes(const Record& record, uint32_t* length) const {
    if (!record.m_build && record.m_outcome != QRNRecordBuffer::CompressOutcome::kCompressed) {
      *length = record.m_length;
      return record.m_data;
    }
    *length = record.m_outputLength;
    return m_output.data() + record.m_outputOffset;
  }
  std::vector<Record> m_records;
  std::vector<uint8_t> m_output;  // the compressed records, one after the other
  uint32_t m_bytes = 0;
  uint32_t m_builds = 0;  // records of the batch built on the worker
  bool m_hasWork = false;  // a record of the batch is to be compressed

 private:
  QRNRecordCompressor* m_owner;
};

uint32_t QRNRecordCompressor::GetThreadCount() {
  if (s_threadCount != 0) return s_threadCount;
  // The save's workers build and deflate while the UI thread only writes,
  // and mostly waits for them: one worker per processor, up to kMaxSaveThreads.
  SYSTEM_INFO info{};
  GetSystemInfo(&info);
  const uint32_t processors = info.dwNumberOfProcessors;
  if (processors <= 1) return 1;
  return processors < kMaxSaveThreads ? processors : kMaxSaveThreads;
}

QRNRecordCompressor::QRNRecordCompressor(uint32_t workers, Writer writer)
    : m_workers(workers > 0 ? workers : 1), m_writer(std::move(writer)) {}

QRNRecordCompressor::~QRNRecordCompressor() {
  // The workers finish what they hold before anything goes.
  for (auto& batch : m_submitted) batch->WaitUntilDone();
  m_manager.reset();
  m_submitted.clear();
  m_current = nullptr;
}

void QRNRecordCompressor::Queue(uint8_t* data, uint32_t length, bool compress, bool swapped, QRNForm* form) {
  if (m_failed) {
    MemoryManager::GetSingleton().Deallocate(data, false);
    return;
  }
  QueueRecord(data, length, compress, swapped, form, false);
}

void QRNRecordCompressor::QueueBuild(QRNForm* form, bool swapped) {
  if (m_failed) return;
  ++m_queuedBuilds;
  QueueRecord(nullptr, 0, false, swapped, form, true);
}

void QRNRecordCompressor::QueueRecord(uint8_t* data, uint32_t length, bool compress, bool swapped, QRNForm* form,
                                      bool build) {
  if (m_current == nullptr) {
    m_current = new QRNRecordCompressTask(this, m_spares.empty() ? nullptr : &m_spares.back());
    if (!m_spares.empty()) m_spares.pop_back();
  }
  // A batch of builds grows to its full size at once, not by doubling.
  if (build && m_current->m_builds == 0) m_current->m_records.reserve(kBatchBuilds);
  m_current->m_records.push_back(
      {data, length, form, compress, swapped, build, QRNRecordBuffer::CompressOutcome::kUnchanged, 0, 0});
  m_current->m_bytes += length;
  m_current->m_hasWork |= compress || build;
  m_current->m_builds += build ? 1 : 0;
  const size_t records = m_current->m_records.size();
  const uint32_t limit = m_current->m_builds > records / 2 ? kBatchBuilds : kBatchRecords;
  if (records >= limit || m_current->m_bytes >= kBatchBytes) SubmitCurrent();
  // What is ready goes out at once; the oldest is waited for when too many wait.
  while (WriteOldest(false)) {
  }
  while (m_submitted.size() > size_t{m_workers} * kBatchesPerWorker && WriteOldest(true)) {
  }
}

bool QRNRecordCompressor::WriteAll() {
  SubmitCurrent();
  while (WriteOldest(true)) {
  }
  return !m_failed;
}

void QRNRecordCompressor::SubmitCurrent() {
  if (m_current == nullptr) return;
  NiPointer<QRNRecordCompressTask> batch = m_current;
  m_current = nullptr;
  m_submitted.push_back(batch);
  if (!batch->m_hasWork) {
    batch->MarkDone();
    return;
  }
  if (m_manager == nullptr) m_manager = std::make_unique<QRNRecordBatchManager>(m_workers);
  batch->SetKey(m_nextKey++);
  // A batch the manager does not take is compressed here.
  if (!m_manager->AddTask(batch)) {
    batch->CompressRecords();
    batch->MarkDone();
  }
}

bool QRNRecordCompressor::WriteOldest(bool wait) {
  if (m_submitted.empty()) return false;
  // Asked after every queued record: the oldest batch is looked at without
  // taking a reference, whose count a worker may be changing.
  QRNRecordCompressTask* oldest = m_submitted.front();
  if (!oldest->IsDone()) {
    if (!wait) return false;
    if (m_manager != nullptr) m_manager->AnnounceQueueWait(oldest);
    oldest->WaitUntilDone();
  }
  NiPointer<QRNRecordCompressTask> batch = std::move(m_submitted.front());
  m_submitted.pop_front();
  // Records whose bytes follow each other in the batch's output (the built
  // ones) are written with one write; a failed write names its first form.
  const uint8_t* run = nullptr;
  uint32_t runLength = 0;
  QRNForm* runForm = nullptr;
  auto writeRun = [&] {
    if (runLength > 0 && !m_failed && !m_writer(run, runLength)) {
      m_failed = true;
      m_failedForm = runForm;
    }
    run = nullptr;
    runLength = 0;
  };
  for (QRNRecordCompressTask::Record& record : batch->m_records) {
    if (record.m_build) --m_queuedBuilds;
    if (m_failed) continue;
    if (const char* failure = QRNRecordBuffer::GetCompressFailureText(record.m_outcome)) {
      ReportWarning(WarningCategory::MasterFile, "%s", failure);
    }
    uint32_t length = 0;
    const uint8_t* bytes = batch->GetBytes(record, &length);
    if (length == 0) {
      if (record.m_build) ++m_emptyBuilds;
      continue;
    }
    if (run != nullptr && bytes == run + runLength) {
      runLength += length;
      continue;
    }
    writeRun();
    run = bytes;
    runLength = length;
    runForm = record.m_form;
  }
  writeRun();
  MemoryManager& memory = MemoryManager::GetSingleton();
  for (QRNRecordCompressTask::Record& record : batch->m_records) {
    if (record.m_data == nullptr) continue;  // built on a worker: no bytes of its own
    memory.Deallocate(record.m_data, false);
    record.m_data = nullptr;
  }
  // The workers are done with the batch: its storage serves the next one,
  // unless an unusually large record made it big.
  if (m_spares.size() < kSpareBatches && batch->m_output.capacity() <= kSpareOutputBytes) {
    batch->m_records.clear();
    batch->m_output.clear();
    QRNRecordBatchBuffers& spare = m_spares.emplace_back();
    spare.m_records.swap(batch->m_records);
    spare.m_output.swap(batch->m_output);
  }
  return true;
}

Zlib::DeflateStream* QRNRecordCompressor::TakeStream() { return m_streams.Take(); }

void QRNRecordCompressor::ReturnStream(Zlib::DeflateStream* stream) { m_streams.Return(stream); }
