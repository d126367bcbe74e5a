#include "QRNShared/FileIO/QRNRecordInflater.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/FileIO/QRNFileStream.h"
#include "QRNShared/FileIO/QRNRecordBatchTask.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <new>
#include <vector>

using namespace QRNFileInternal;

namespace {

// A batch of a few hundred records, or fewer large ones: the task and the
// wake of its worker cost little against the inflate of its records.
constexpr uint32_t kBatchRecords = 256;
constexpr uint32_t kBatchBytes = 256 * 1024;
// Batches read ahead per worker.
constexpr uint32_t kBatchesPerWorker = 4;
// The reading stream's window and the bytes it holds after it: nearly a
// thousand records each, whose compressed ones keep the workers busy while
// the reader builds the forms before them.
constexpr uint32_t kReadAheadSize = 256 * 1024;

constexpr const char* kInflateError = "QRNFile Error inflating ZLib stream.";

}  // namespace

// One batch of compressed records in file order. The UI thread fills the
// compressed bytes before submitting; the workers only fill the output; the
// done word tells the UI thread the batch is ready.
class QRNRecordInflateTask : public QRNRecordBatchTask {
 public:
  struct Record {
    uint32_t m_offset;       // of the record header in the file
    uint32_t m_size;         // record data size (the compressed bytes)
    uint32_t m_inputOffset;  // its bytes in m_input
    uint32_t m_length;       // stated inflated length
    uint32_t m_outputOffset;
    uint32_t m_produced;
    const char* m_problem;  // set by the read-ahead when the length is implausible, else by the inflate
  };

  explicit QRNRecordInflateTask(QRNRecordInflater* owner) : m_owner(owner) { m_records.reserve(kBatchRecords); }

  void Run() override { InflateRecords(); }

  // The inflated records go into one output block of the batch.
  void InflateRecords() {
    uint64_t total = 0;
    for (Record& record : m_records) {
      if (record.m_problem) continue;
      record.m_outputOffset = static_cast<uint32_t>(total);
      total += record.m_length;
    }
    if (total > 0xFFFFFFFFull) total = 0;  // cannot be held: every record fails below
    m_output.reset(new (std::nothrow) uint8_t[total ? total : 1]);
    Zlib::InflateStream* stream = nullptr;
    for (Record& record : m_records) {
      if (record.m_problem) continue;
      if (!m_output || (total == 0 && record.m_length != 0)) {
        record.m_problem = kInflateError;
        continue;
      }
      if (stream == nullptr) stream = m_owner->TakeStream();
      record.m_problem = QRNRecordInflater::InflateRecordData(*stream, m_input.data() + record.m_inputOffset,
                                                              record.m_size, m_output.get() + record.m_outputOffset,
                                                              record.m_length, &record.m_produced);
    }
    if (stream != nullptr) m_owner->ReturnStream(stream);
  }
  std::vector<Record> m_records;
  std::vector<uint8_t> m_input;  // the compressed records, one after the other
  std::unique_ptr<uint8_t[]> m_output;
  uint32_t m_next = 0;       // the first record not yet taken (UI thread)
  uint32_t m_endOffset = 0;  // the file offset the read-ahead stood at after this batch

 private:
  QRNRecordInflater* m_owner;
};

uint32_t QRNRecordInflater::GetThreadCount() {
  return s_threadCount != 0 ? s_threadCount : GetAutomaticRecordThreadCount();
}

bool QRNRecordInflater::GetStatedLength(const uint8_t* raw, uint32_t size, bool swapped, uint32_t* length) {
  *length = size >= 4 ? QRNRecordBuffer::GetUInt32(raw, swapped) : 0;
  return size >= 4 && uint64_t{*length} <= (uint64_t{size} - 4) * kMaxInflateRatio + 64;
}

const char* QRNRecordInflater::InflateRecordData(Zlib::InflateStream& stream, const uint8_t* raw, uint32_t size,
                                                 uint8_t* output, uint32_t length, uint32_t* produced) {
  *produced = 0;
  if (!stream.Reset() && !stream.Init()) return "QRNFile Error initializing ZLib inflate stream.";
  uint32_t consumed = 0;
  const Zlib::Status status = stream.Inflate(raw + 4, size - 4, &consumed, output, length, produced);
  if (status == Zlib::Status::Error) return kInflateError;
  if (status != Zlib::Status::StreamEnd) return "QRNFile Error: ZLib stream did not terminate.";
  return nullptr;
}

QRNRecordInflater::QRNRecordInflater(uint32_t workers, uint32_t fileSize, bool swapped)
    : m_workers(workers > 0 ? workers : 1), m_fileSize(fileSize), m_swapped(swapped) {}

QRNRecordInflater::~QRNRecordInflater() {
  DropAll();
  m_manager.reset();
}

void QRNRecordInflater::DropAll() {
  // The workers finish what they hold before anything goes.
  for (auto& batch : m_submitted) batch->WaitUntilDone();
  m_submitted.clear();
}

QRNRecordInflater::Outcome QRNRecordInflater::Take(QRNFileStream& stream, uint32_t offset, uint32_t size,
                                                   const uint8_t** data, uint32_t* length, const char** problem) {
  *data = nullptr;
  *length = 0;
  *problem = nullptr;
  if (&stream != m_stream) {
    // Another stream (the file was opened again): what was read ahead goes.
    DropAll();
    m_started = false;
    m_stream = &stream;
    m_stream->SetReadAhead(kReadAheadSize);
  }
  // Batches wholly before the record are done with (records passed over).
  while (!m_submitted.empty() && m_submitted.front()->m_endOffset <= offset) {
    m_submitted.front()->WaitUntilDone();
    m_submitted.pop_front();
  }
  // A record outside what was read ahead (a jump) starts the read-ahead there.
  bool before = false;
  if (!m_submitted.empty()) {
    const QRNRecordInflateTask* front = m_submitted.front();
    before = front->m_next < front->m_records.size() ? offset < front->m_records[front->m_next].m_offset
                                                     : offset < front->m_endOffset && front->m_next > 0 &&
                                                           offset <= front->m_records[front->m_next - 1].m_offset;
  }
  if (!m_started || before || (m_submitted.empty() && offset != m_readOffset)) {
    DropAll();
    m_readOffset = offset;
    m_started = true;
  }
  ReadAhead();
  if (m_submitted.empty()) return Outcome::kNotRead;
  QRNRecordInflateTask* batch = m_submitted.front();
  while (batch->m_next < batch->m_records.size() && batch->m_records[batch->m_next].m_offset < offset) ++batch->m_next;
  if (batch->m_next >= batch->m_records.size()) return Outcome::kNotRead;
  const QRNRecordInflateTask::Record& record = batch->m_records[batch->m_next];
  if (record.m_offset != offset || record.m_size != size) return Outcome::kNotRead;
  ++batch->m_next;
  if (!batch->IsDone()) {
    if (m_manager != nullptr) m_manager->AnnounceQueueWait(batch);
    batch->WaitUntilDone();
  }
  if (record.m_problem) {
    *problem = record.m_problem;
    return Outcome::kFailed;
  }
  *data = batch->m_output.get() + record.m_outputOffset;
  *length = record.m_produced;
  return Outcome::kInflated;
}

void QRNRecordInflater::ReadAhead() {
  while (m_submitted.size() < size_t{m_workers} * kBatchesPerWorker && FillBatch()) {
  }
}

bool QRNRecordInflater::FillBatch() {
  if (m_stream == nullptr || m_readOffset >= m_fileSize) return false;
  // Nothing new is held yet: the next window brings more.
  if (uint64_t{m_readOffset} + QRNRecordHeader::kSize > m_stream->GetHeldEnd()) return false;
  NiPointer<QRNRecordInflateTask> batch = new QRNRecordInflateTask(this);
  // Room for about what the last batch held: the input is not moved while it fills.
  batch->m_input.reserve(m_lastInputSize + m_lastInputSize / 8);
  // The records are walked as the reader walks them: into every group and
  // container, over every record. Nothing is checked beyond what the reading
  // needs: the reader checks the structure itself and reports it. The walk
  // waits where the stream holds no more bytes; a record larger than the
  // stream can ever hold is left to the reader.
  const uint64_t capacity = m_stream->GetHeldCapacity();
  uint32_t offset = m_readOffset;
  bool waiting = false;
  while (offset < m_fileSize && batch->m_records.size() < kBatchRecords && batch->m_input.size() < kBatchBytes) {
    if (m_fileSize - offset < QRNRecordHeader::kSize) {
      offset = m_fileSize;
      break;
    }
    uint8_t bytes[QRNRecordHeader::kSize];
    if (!m_stream->CopyHeld(offset, bytes, sizeof(bytes))) {
      waiting = true;
      break;
    }
    const QRNRecordHeader header = QRNRecordHeader::Decode(bytes, m_swapped);
    const uint32_t dataOffset = offset + QRNRecordHeader::kSize;
    if (header.m_signature == kGRUP || header.m_signature == kTOFT) {
      offset = dataOffset;
      continue;
    }
    if (header.m_dataSize > m_fileSize - dataOffset) {
      offset = m_fileSize;
      break;
    }
    const bool compressed = (header.m_flags & QRNFile::kRecordFlagCompressed) &&
                            QRNForm::GetFormTypeFromCode(header.m_signature) != 0;
    if (!compressed || header.m_dataSize > capacity) {
      offset = dataOffset + header.m_dataSize;
      continue;
    }
    const size_t inputOffset = batch->m_input.size();
    batch->m_input.resize(inputOffset + header.m_dataSize);
    if (!m_stream->CopyHeld(dataOffset, batch->m_input.data() + inputOffset, header.m_dataSize)) {
      batch->m_input.resize(inputOffset);
      waiting = true;
      break;
    }
    QRNRecordInflateTask::Record record{offset, header.m_dataSize, static_cast<uint32_t>(inputOffset), 0, 0, 0,
                                        nullptr};
    if (!GetStatedLength(batch->m_input.data() + inputOffset, header.m_dataSize, m_swapped, &record.m_length)) {
      record.m_problem = kInflateError;
    }
    batch->m_records.push_back(record);
    offset = dataOffset + header.m_dataSize;
  }
  m_readOffset = offset;
  batch->m_endOffset = offset;
  if (!batch->m_records.empty()) m_lastInputSize = static_cast<uint32_t>(batch->m_input.size());
  if (batch->m_records.empty()) return !waiting && m_readOffset < m_fileSize;  // nothing compressed here: go on
  m_submitted.push_back(batch);
  if (m_manager == nullptr) m_manager = std::make_unique<QRNRecordBatchManager>(m_workers);
  batch->SetKey(m_nextKey++);
  // A batch the manager does not take is inflated here.
  if (!m_manager->AddTask(batch)) {
    batch->InflateRecords();
    batch->MarkDone();
  }
  return !waiting;
}

Zlib::InflateStream* QRNRecordInflater::TakeStream() { return m_streams.Take(); }

void QRNRecordInflater::ReturnStream(Zlib::InflateStream* stream) { m_streams.Return(stream); }
