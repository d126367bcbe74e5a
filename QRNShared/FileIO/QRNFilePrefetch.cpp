// Hints for the records ahead of the reading cursor. A load spends much of
// its time waiting for the memory of three large tables (the form-ID map, the
// interned-string table and its buckets), one random slot of each per record.
// The read window usually holds the next records already, so their keys are
// known early: asking for those slots a few records ahead lets the waits
// overlap with the work on the current record. Nothing here changes what the
// reading sees; a record the window does not hold is simply not hinted.

#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNFileInternal.h"
#include "QRNShared/FileIO/QRNFileStream.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXSystem/QXFixedString.h"

using namespace QRNFileInternal;

namespace {

constexpr uint32_t kEDID = Code("EDID");

}  // namespace

bool QRNFile::PrefetchNextRecord(uint32_t* formID) {
  *formID = 0;
  const uint32_t offset = m_prefetchOffset;
  if (offset >= m_fileSize || m_fileSize - offset < QRNRecordHeader::kSize) return false;
  const uint8_t* bytes = m_stream->PeekWindow(offset, QRNRecordHeader::kSize);
  if (bytes == nullptr) return false;
  QRNRecordHeader header = QRNRecordHeader::Decode(bytes, NeedsByteSwap());
  if (header.m_signature == kGRUP || header.m_signature == kTOFT) {
    // Its records follow the group header (as NextForm steps).
    m_prefetchOffset = offset + QRNRecordHeader::kSize;
    return true;
  }
  if (header.m_signature == 0) return false;  // damaged: the reading reports it
  const uint64_t end = uint64_t{offset} + QRNRecordHeader::kSize + header.m_dataSize;
  if (end > m_fileSize) return false;
  // An ID that names no file keeps its stored value; the reading reports it.
  static_cast<void>(RemapHeaderFormID(header));
  *formID = header.m_formID;

  PrefetchedRecord record{offset, UINT32_MAX, false};
  // A plain record that begins with its editor ID (compressed ones are
  // inflated elsewhere; files of the other byte order are rare).
  if ((header.m_flags & kRecordFlagCompressed) == 0 && !NeedsByteSwap() && header.m_dataSize > kChunkHeaderSize) {
    const uint32_t available = header.m_dataSize < 64 ? header.m_dataSize : 64;
    if (const uint8_t* data = m_stream->PeekWindow(uint64_t{offset} + QRNRecordHeader::kSize, available)) {
      uint32_t code = 0;
      uint16_t size = 0;
      std::memcpy(&code, data, 4);
      std::memcpy(&size, data + 4, 2);
      if (code == kEDID && size > 0) {
        const uint32_t length = size < available - kChunkHeaderSize ? size : available - kChunkHeaderSize;
        record.m_bucket =
            QXFixedString::PrefetchTableSlot(reinterpret_cast<const char*>(data + kChunkHeaderSize), length);
      }
    }
  }
  m_prefetched[(m_prefetchedFirst + m_prefetchedCount) % kPrefetchDistance] = record;
  ++m_prefetchedCount;
  m_prefetchOffset = static_cast<uint32_t>(end);
  return true;
}

void QRNFile::PrefetchRecordsAhead() {
  if (!m_stream || !m_hasHeader) return;
  // Records at or before the cursor are done; a cursor that moved elsewhere
  // (a seek, a rewind) starts the hints again after it.
  while (m_prefetchedCount > 0 && m_prefetched[m_prefetchedFirst].m_offset <= m_formOffset) {
    m_prefetchedFirst = (m_prefetchedFirst + 1) % kPrefetchDistance;
    --m_prefetchedCount;
  }
  // The prefetch cursor only ever runs through the read window ahead of the
  // reading cursor; anywhere else it starts again after the current record.
  const uint64_t reach = uint64_t{m_nextOffset} + 2 * uint64_t{m_bufferSize};
  if (m_prefetchOffset <= m_formOffset || m_prefetchOffset > reach) {
    m_prefetchedCount = 0;
    m_prefetchedFirst = 0;
    m_prefetchOffset = m_nextOffset;
  }
  // Refilled a few records at a time: the form-ID map's lock is taken once for them.
  if (m_prefetchedCount <= kPrefetchRefill) {
    uint32_t formIDs[kPrefetchDistance + 8];
    uint32_t found = 0;
    uint32_t formID = 0;
    for (uint32_t steps = 0; m_prefetchedCount < kPrefetchDistance && steps < kPrefetchDistance + 8; ++steps) {
      if (!PrefetchNextRecord(&formID)) break;
      if (formID != 0) formIDs[found++] = formID;
    }
    QRNForm::PrefetchFormIDSlots(formIDs, found);
  }
  // The nearest records' buckets: their table slots were asked for earlier.
  for (uint32_t i = 0; i < m_prefetchedCount && i < kBucketDistance; ++i) {
    PrefetchedRecord& record = m_prefetched[(m_prefetchedFirst + i) % kPrefetchDistance];
    if (!record.m_bucketFetched && record.m_bucket != UINT32_MAX) {
      QXFixedString::PrefetchBucket(record.m_bucket);
      record.m_bucketFetched = true;
    }
  }
}
