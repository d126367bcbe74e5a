#include "QRNShared/FileIO/QRNRecordCompressor.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/QRNRecordBatchTask.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXMain/MessageHandler.h"

#include <vector>

namespace {

// A batch of about a hundred small records, or fewer large ones: the task
// costs little against the deflate of its records.
constexpr uint32_t kBatchRecords = 128;
constexpr uint32_t kBatchBytes = 256 * 1024;
// Batches waiting per worker before the UI thread writes the oldest.
constexpr uint32_t kBatchesPerWorker = 4;

}  // namespace

// One batch of records in queue order. The workers only change the records'
// bytes; the done word tells the UI thread the batch is ready.
class QRNRecordCompressTask : public QRNRecordBatchTask {
 public:
  struct Record {
    uint8_t* m_data;
    uint32_t m_length;
    QRNForm* m_form;
    bool m_compress;
    bool m_swapped;
    QRNRecordBuffer::CompressOutcome m_outcome;
    uint32_t m_outputOffset;  // the compressed record in the batch's output (kCompressed)
    uint32_t m_outputLength;
  };

  explicit QRNRecordCompressTask(QRNRecordCompressor* owner) : m_owner(owner) { m_records.reserve(kBatchRecords); }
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
    for (Record& record : m_records) {
      if (!record.m_compress) continue;
      if (stream == nullptr) stream = m_owner->TakeStream();
      record.m_outputOffset = static_cast<uint32_t>(m_output.size());
      record.m_outcome =
          QRNRecordBuffer::CompressRecordBytes(*stream, record.m_data, record.m_length, record.m_swapped, m_output);
      record.m_outputLength = static_cast<uint32_t>(m_output.size() - record.m_outputOffset);
    }
    if (stream != nullptr) m_owner->ReturnStream(stream);
  }
  // The bytes the record is written with.
  const uint8_t* GetBytes(const Record& record, uint32_t* length) const {
    if (record.m_outcome != QRNRecordBuffer::CompressOutcome::kCompressed) {
      *length = record.m_length;
      return record.m_data;
    }
    *length = record.m_outputLength;
    return m_output.data() + record.m_outputOffset;
  }
  std::vector<Record> m_records;
  std::vector<uint8_t> m_output;  // the compressed records, one after the other
  uint32_t m_bytes = 0;
  bool m_hasWork = false;  // a record of the batch is to be compressed

 private:
  QRNRecordCompressor* m_owner;
};

uint32_t QRNRecordCompressor::GetThreadCount() {
  return s_threadCount != 0 ? s_threadCount : GetAutomaticRecordThreadCount();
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
  if (m_current == nullptr) m_current = new QRNRecordCompressTask(this);
  m_current->m_records.push_back(
      {data, length, form, compress, swapped, QRNRecordBuffer::CompressOutcome::kUnchanged, 0, 0});
  m_current->m_bytes += length;
  m_current->m_hasWork |= compress;
  if (m_current->m_records.size() >= kBatchRecords || m_current->m_bytes >= kBatchBytes) SubmitCurrent();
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
  NiPointer<QRNRecordCompressTask> batch = m_submitted.front();
  if (!batch->IsDone()) {
    if (!wait) return false;
    if (m_manager != nullptr) m_manager->AnnounceQueueWait(batch);
    batch->WaitUntilDone();
  }
  m_submitted.pop_front();
  MemoryManager& memory = MemoryManager::GetSingleton();
  for (QRNRecordCompressTask::Record& record : batch->m_records) {
    if (!m_failed) {
      if (const char* failure = QRNRecordBuffer::GetCompressFailureText(record.m_outcome)) {
        ReportWarning(WarningCategory::MasterFile, "%s", failure);
      }
      uint32_t length = 0;
      const uint8_t* bytes = batch->GetBytes(record, &length);
      if (!m_writer(bytes, length)) {
        m_failed = true;
        m_failedForm = record.m_form;
      }
    }
    memory.Deallocate(record.m_data, false);
    record.m_data = nullptr;
  }
  return true;
}

Zlib::DeflateStream* QRNRecordCompressor::TakeStream() { return m_streams.Take(); }

void QRNRecordCompressor::ReturnStream(Zlib::DeflateStream* stream) { m_streams.Return(stream); }
