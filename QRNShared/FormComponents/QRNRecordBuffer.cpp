/*
 * Builds one record at a time in a buffer: a header, then sub-records made of a four-byte code, a
 * two-byte length and data. Begin opens it, the Add functions append through AddChunk, and End
 * writes the data size. The header stays unswapped until End encodes it in the save's byte order,
 * so flags must be set before End and Compress must follow it. A deferred compression waits until
 * a call such as GetData or Append needs the bytes, whereas PeekRecord and TakeRecord just report
 * it. DATA also has a reader here, which mirrors its writer.
 */
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cstring>

// The state is per thread, so each thread fills its own record and a record cannot be continued
// from another thread.
thread_local uint8_t* QRNRecordBuffer::s_data = nullptr;
thread_local Zlib::DeflateStream* QRNRecordBuffer::s_deflate = nullptr;
thread_local uint32_t QRNRecordBuffer::s_length = 0;
thread_local uint32_t QRNRecordBuffer::s_capacity = 0;
// An offset rather than a pointer, since growing may move the buffer. 0 means no sub-record yet; a
// real one never starts there because the header comes first.
thread_local uint32_t QRNRecordBuffer::s_lastChunk = 0;
thread_local bool QRNRecordBuffer::s_deferCompression = false;
thread_local bool QRNRecordBuffer::s_compressPending = false;
thread_local bool QRNRecordBuffer::s_keepMemory = false;
// One released buffer kept for the next Begin while s_keepMemory is on.
thread_local uint8_t* QRNRecordBuffer::s_spare = nullptr;
thread_local uint32_t QRNRecordBuffer::s_spareCapacity = 0;

namespace {

constexpr int kFormComponentContext = 97;
constexpr uint16_t kOldDataFieldsVersion = 17;
constexpr uint8_t kFormTypeArmor = 26;
constexpr uint8_t kFormTypeWeapon = 41;
constexpr uint8_t kFormTypeAmmo = 42;

}  // namespace

// ---- byte order ------------------------------------------------------------

void QRNRecordBuffer::PutUInt32(uint8_t* out, uint32_t value, bool swapped) {
  if (swapped) value = SwapBytes32(value);
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
  out[2] = static_cast<uint8_t>(value >> 16);
  out[3] = static_cast<uint8_t>(value >> 24);
}

void QRNRecordBuffer::PutUInt16(uint8_t* out, uint16_t value, bool swapped) {
  if (swapped) value = SwapBytes16(value);
  out[0] = static_cast<uint8_t>(value);
  out[1] = static_cast<uint8_t>(value >> 8);
}

// The exact reverse of PutUInt32: the same flag must be given to both to get the value back.
uint32_t QRNRecordBuffer::GetUInt32(const uint8_t* in, bool swapped) {
  const uint32_t value = static_cast<uint32_t>(in[0]) | (static_cast<uint32_t>(in[1]) << 8) |
                         (static_cast<uint32_t>(in[2]) << 16) | (static_cast<uint32_t>(in[3]) << 24);
  return swapped ? SwapBytes32(value) : value;
}

uint16_t QRNRecordBuffer::GetUInt16(const uint8_t* in, bool swapped) {
  const uint16_t value = static_cast<uint16_t>(in[0] | (in[1] << 8));
  return swapped ? SwapBytes16(value) : value;
}

// Reverses the bytes within each of the four words; the order of the words stays.
void SwapBytes32x4InPlace(void* words) {
  uint8_t* bytes = static_cast<uint8_t*>(words);
  for (int i = 0; i < 4; ++i) std::reverse(bytes + 4 * i, bytes + 4 * i + 4);
}

void SwapBytes32x2InPlace(void* words) {
  uint8_t* bytes = static_cast<uint8_t*>(words);
  for (int i = 0; i < 2; ++i) std::reverse(bytes + 4 * i, bytes + 4 * i + 4);
}

// ---- the buffer ------------------------------------------------------------

void QRNRecordBuffer::Begin(const QRNRecordHeader& header) {
  // An open record is dropped, along with any compression still pending for it. When memory is
  // being kept, Free may turn its buffer into the spare, which is then picked up again at once.
  Free();
  if (s_spare != nullptr) {
    s_data = s_spare;
    s_capacity = s_spareCapacity;
    s_spare = nullptr;
    s_spareCapacity = 0;
  } else {
    s_data = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(kFirstCapacity, 0, false));
    // On failure everything stays as Free left it: no buffer and length 0, so later appends report
    // that no record is open.
    if (!s_data) return;
    s_capacity = kFirstCapacity;
  }
  s_length = kHeaderSize;
  s_lastChunk = 0;
  // The data size written here is provisional; End replaces it.
  header.Encode(s_data, false);
}

void QRNRecordBuffer::End() {
  CompletePendingCompression();
  if (!s_data) return;
  QRNRecordHeader header = QRNRecordHeader::Decode(s_data, false);
  // The size leaves out the header itself. This decodes an unswapped header and may write a
  // swapped one, so in a byte-swapped save a second End or a later SetHeaderFlags would misread
  // it.
  header.m_dataSize = s_length - kHeaderSize;
  header.Encode(s_data, IsByteSwappedSave());
}

void QRNRecordBuffer::SetHeaderFlags(uint32_t bits) {
  CompletePendingCompression();
  if (!s_data) return;
  QRNRecordHeader header = QRNRecordHeader::Decode(s_data, false);
  header.m_flags |= bits;
  header.Encode(s_data, false);
}

void QRNRecordBuffer::Free() {
  if (s_data) {
    // Kept only within these bounds: a smaller buffer, such as a compressed record of exact size,
    // would serve the next Begin badly, and a very large one would hold its memory for long. Only
    // one spare is held; other buffers go back to the manager.
    if (s_keepMemory && s_spare == nullptr && s_capacity >= kFirstCapacity && s_capacity <= kMaxKeptCapacity) {
      s_spare = s_data;
      s_spareCapacity = s_capacity;
    } else {
      MemoryManager::GetSingleton().Deallocate(s_data, false);
    }
  }
  s_data = nullptr;
  s_length = 0;
  s_capacity = 0;
  s_lastChunk = 0;
  // A pending compression belongs to the record being dropped, so it must not reach the next one.
  s_compressPending = false;
}

// The pointer holds until the next append, which may move the buffer. After a compression there is
// no last sub-record, and the result is null.
uint8_t* QRNRecordBuffer::GetLastChunk() {
  CompletePendingCompression();
  return s_data && s_lastChunk ? s_data + s_lastChunk : nullptr;
}

const uint8_t* QRNRecordBuffer::GetData() {
  CompletePendingCompression();
  return s_data;
}

uint32_t QRNRecordBuffer::GetLength() {
  CompletePendingCompression();
  return s_length;
}

// Reserves count bytes at the end and returns their start, uninitialised; the caller must fill
// them. Null leaves length and contents as they were.
uint8_t* QRNRecordBuffer::Append(uint32_t count) {
  CompletePendingCompression();
  if (!s_data) {
    ReportAssertionFailure(__FILE__, __LINE__, "Sub-record added without an open record buffer.");
    return nullptr;
  }
  // Keeps the 32-bit sum from wrapping, which would make a huge request look small.
  if (count > UINT32_MAX - s_length) return nullptr;
  const uint32_t needed = s_length + count;
  if (needed > s_capacity) {
    // Doubling: a record of many sub-records is not copied once per sub-record.
    const uint32_t doubled = s_capacity > UINT32_MAX / 2 ? UINT32_MAX : s_capacity * 2;
    // The larger of the two: with a capacity of 1000, a need of 1100 grows it to 2000, while a
    // need of 2500 gives exactly 2500.
    const uint32_t capacity = needed > doubled ? needed : doubled;
    void* grown = MemoryManager::GetSingleton().Reallocate(s_data, capacity, 0, false);
    // The old buffer is still held in s_data, so the record survives a failed growth.
    if (!grown) return nullptr;
    s_data = static_cast<uint8_t*>(grown);
    s_capacity = capacity;
  }
  uint8_t* end = s_data + s_length;
  s_length += count;
  return end;
}

void QRNRecordBuffer::Compress() {
  // A record with nothing behind its header has nothing to compress.
  if (!s_data || s_length <= kHeaderSize) return;
  // Only the wish is noted; CompletePendingCompression or the taker of the record does the work.
  if (s_deferCompression) {
    s_compressPending = true;
    return;
  }
  // Made on first use and then reused by this thread for later records.
  if (s_deflate == nullptr) s_deflate = new Zlib::DeflateStream();
  std::vector<uint8_t> compressed;
  // The header is decoded in the save's byte order, the form in which End leaves it.
  const CompressOutcome outcome = CompressRecordBytes(*s_deflate, s_data, s_length, IsByteSwappedSave(), compressed);
  if (const char* failure = GetCompressFailureText(outcome)) {
    ReportWarning(WarningCategory::MasterFile, "%s", failure);
    // The record stays open and uncompressed, so it can still be written.
    return;
  }
  if (outcome != CompressOutcome::kCompressed) return;
  const uint32_t newLength = static_cast<uint32_t>(compressed.size());
  uint8_t* record = static_cast<uint8_t*>(MemoryManager::GetSingleton().Allocate(newLength, 0, false));
  if (!record) return;
  std::memcpy(record, compressed.data(), newLength);
  // Free resets the length, capacity and last sub-record, so the new values must be set after it.
  // The compressed bytes are already in their own block by now.
  Free();
  s_data = record;
  s_length = newLength;
  s_capacity = newLength;
}

void QRNRecordBuffer::CompletePendingCompression() {
  if (!s_compressPending) return;
  // Cleared before the work, so that nested calls do not start it again. Deferring is switched off
  // for the moment, as Compress would otherwise only set the flag once more; the caller's setting
  // is put back afterwards.
  s_compressPending = false;
  const bool deferred = s_deferCompression;
  s_deferCompression = false;
  Compress();
  s_deferCompression = deferred;
}

void QRNRecordBuffer::SetDeferredCompression(bool on) {
  // Finishes the waiting record before the mode changes, so that no compression is left behind.
  if (!on) CompletePendingCompression();
  s_deferCompression = on;
}

void QRNRecordBuffer::SetKeepMemory(bool on) {
  s_keepMemory = on;
  // Switching off also gives the spare back. A thread that turned this on should turn it off
  // before it ends, because a thread-local raw pointer frees nothing by itself.
  if (on || s_spare == nullptr) return;
  MemoryManager::GetSingleton().Deallocate(s_spare, false);
  s_spare = nullptr;
  s_spareCapacity = 0;
}

// Unlike GetData, this leaves a pending compression alone and only reports it, so the bytes seen
// are the uncompressed ones. The buffer still belongs to this class.
const uint8_t* QRNRecordBuffer::PeekRecord(uint32_t* length, bool* compress) {
  *length = s_data ? s_length : 0;
  *compress = s_data && s_compressPending;
  return s_data;
}

// Hands the buffer over: on true the caller owns the memory and must see to the compression if the
// flag is set. On false the outputs are untouched.
bool QRNRecordBuffer::TakeRecord(uint8_t** data, uint32_t* length, bool* compress) {
  if (!s_data) return false;
  *data = s_data;
  *length = s_length;
  *compress = s_compressPending;
  // Detached first, so that Free only resets the state and does not release or keep memory the
  // caller now owns.
  s_data = nullptr;
  Free();
  return true;
}

const char* QRNRecordBuffer::GetCompressFailureText(CompressOutcome outcome) {
  switch (outcome) {
    case CompressOutcome::kInitFailed:
      return "Error initializing ZLib stream for deflate.";
    case CompressOutcome::kDeflateFailed:
      return "Error deflating ZLib stream.";
    default:
      // Success and an unchanged record are not failures and have no text.
      return nullptr;
  }
}

// Appends the compressed record to out and leaves what was there before; for any result but
// kCompressed, out ends at its old size. Works without the thread's buffer, so a record from
// TakeRecord can be given to it.
QRNRecordBuffer::CompressOutcome QRNRecordBuffer::CompressRecordBytes(Zlib::DeflateStream& stream,
                                                                      const uint8_t* data, uint32_t length,
                                                                      bool swapped, std::vector<uint8_t>& out) {
  if (!data || length <= kHeaderSize) return CompressOutcome::kUnchanged;
  QRNRecordHeader header = QRNRecordHeader::Decode(data, swapped);
  // A record already flagged must not be deflated twice.
  if (header.m_flags & kCompressedFlag) return CompressOutcome::kUnchanged;

  const uint32_t dataSize = length - kHeaderSize;
  // Reset is tried first, so a stream that is ready for reuse is not set up again.
  if (!stream.Reset() && !stream.Init(9)) return CompressOutcome::kInitFailed;
  // Twice the data size: a record that does not fit there does not shrink either.
  const uint64_t capacity64 = uint64_t{dataSize} * 2;
  const uint32_t capacity = capacity64 > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(capacity64);
  const size_t start = out.size();
  // Room for the header, four bytes for the uncompressed size, and the stream.
  out.resize(start + kHeaderSize + 4 + capacity);
  uint8_t* record = out.data() + start;
  uint32_t consumed = 0;
  uint32_t produced = 0;
  const Zlib::Status status =
      stream.Deflate(data + kHeaderSize, dataSize, &consumed, record + kHeaderSize + 4, capacity, &produced, true);
  if (status == Zlib::Status::Error) {
    out.resize(start);
    return CompressOutcome::kDeflateFailed;
  }
  // An unfinished stream or one that is not smaller than the data is discarded, and the record
  // stays as it is.
  if (status != Zlib::Status::StreamEnd || produced >= dataSize) {
    out.resize(start);
    return CompressOutcome::kUnchanged;
  }
  header.m_flags |= kCompressedFlag;
  // The four size bytes count as data: 100 bytes deflated to 60 give a data size of 64, with 100
  // stored in front of the stream.
  header.m_dataSize = produced + 4;
  header.Encode(record, swapped);
  PutUInt32(record + kHeaderSize, dataSize, swapped);
  out.resize(start + kHeaderSize + 4 + produced);
  return CompressOutcome::kCompressed;
}

// ---- sub-record writers -------------------------------------------------------

bool QRNRecordBuffer::AddChunk(uint32_t code, const void* data, uint32_t length) {
  CompletePendingCompression();
  if (!s_data) {
    ReportAssertionFailure(__FILE__, __LINE__, "Sub-record added without an open record buffer.");
    return false;
  }
  const bool swapped = IsByteSwappedSave();
  const bool large = length >= kLargeChunkSize;
  const uint32_t escape = large ? kChunkHeaderSize + 4 : 0;
  if (length > UINT32_MAX - escape - kChunkHeaderSize) return false;
  // Read only after the pending compression is done, since that would change the length.
  const uint32_t start = s_length;
  uint8_t* out = Append(escape + kChunkHeaderSize + length);
  if (!out) return false;
  // The length field has two bytes, so large data gets a preceding XXXX sub-record that carries
  // the real length. For 70000 bytes, XXXX has length 4 and the value 70000, and the actual
  // sub-record follows with length 0.
  if (large) {
    PutUInt32(out, kXXXX, swapped);
    PutUInt16(out + 4, 4, swapped);
    PutUInt32(out + 6, length, swapped);
    out += escape;
  }
  PutUInt32(out, code, swapped);
  PutUInt16(out + 4, large ? 0 : static_cast<uint16_t>(length), swapped);
  if (length) {
    if (data) {
      std::memcpy(out + kChunkHeaderSize, data, length);
    } else {
      std::memset(out + kChunkHeaderSize, 0, length);
    }
  }
  // Points at the actual sub-record, past any XXXX.
  s_lastChunk = start + escape;
  return true;
}

bool QRNRecordBuffer::AddEmptyChunk(uint32_t code, bool skip) {
  // With skip set, the sub-record is left out of byte-swapped saves; false then means not written,
  // not an error. The other writers treat skip alike.
  if (skip && IsByteSwappedSave()) return false;
  return AddChunk(code, nullptr, 0);
}

bool QRNRecordBuffer::AddStringChunk(uint32_t code, const char* text, bool writeEmpty, bool skip) {
  if (skip && IsByteSwappedSave()) return false;
  if (text && text[0]) {
    // The terminator is part of the data: "abc" takes 4 bytes. Null and empty text are treated
    // alike: one zero byte with writeEmpty, otherwise nothing.
    return AddChunk(code, text, static_cast<uint32_t>(std::strlen(text)) + 1);
  } else if (writeEmpty) {
    const char zero = '\0';
    return AddChunk(code, &zero, 1);
  }
  return false;
}

bool QRNRecordBuffer::AddUInt32Chunk(uint32_t code, uint32_t value, bool skip) {
  if (skip && IsByteSwappedSave()) return false;
  uint8_t bytes[4];
  // Swapped here because AddChunk leaves the data alone.
  PutUInt32(bytes, value, IsByteSwappedSave());
  return AddChunk(code, bytes, 4);
}

bool QRNRecordBuffer::AddShortChunk(uint32_t code, uint16_t value, bool skip) {
  if (skip && IsByteSwappedSave()) return false;
  uint8_t bytes[2];
  PutUInt16(bytes, value, IsByteSwappedSave());
  return AddChunk(code, bytes, 2);
}

// The offsets name the fields to reverse; bytes outside them are copied unchanged. The size must
// not exceed the 20 bytes of the local copy, and every field must lie inside it.
bool QRNRecordBuffer::AddSwappedChunk(uint32_t code, const void* record, uint32_t size, bool skip,
                                      const uint32_t* wordOffsets, uint32_t wordCount, const uint32_t* shortOffsets,
                                      uint32_t shortCount) {
  const bool swapped = IsByteSwappedSave();
  if (skip && swapped) return false;
  if (!swapped) {
    return AddChunk(code, record, size);
  }
  // The fields are reversed in a copy, so the caller's record never changes.
  uint8_t copy[20];
  std::memcpy(copy, record, size);
  for (uint32_t i = 0; i < wordCount; ++i) std::reverse(copy + wordOffsets[i], copy + wordOffsets[i] + 4);
  for (uint32_t i = 0; i < shortCount; ++i) std::reverse(copy + shortOffsets[i], copy + shortOffsets[i] + 2);
  return AddChunk(code, copy, size);
}

bool QRNRecordBuffer::AddTwoWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0, 4};
  return AddSwappedChunk(code, record, 8, skip, kWords, 2, nullptr, 0);
}

bool QRNRecordBuffer::AddThreeWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0, 4, 8};
  return AddSwappedChunk(code, record, 12, skip, kWords, 3, nullptr, 0);
}

bool QRNRecordBuffer::AddFourWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0, 4, 8, 12};
  return AddSwappedChunk(code, record, 16, skip, kWords, 4, nullptr, 0);
}

// The second word keeps its bytes in either kind of save, as only offset 0 is listed.
bool QRNRecordBuffer::AddWordAndRawWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0};
  return AddSwappedChunk(code, record, 8, skip, kWords, 1, nullptr, 0);
}

// Reverses the word at 0 and the short at 4; bytes 6 and 7 go out unchanged.
bool QRNRecordBuffer::AddWordAndShortChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0};
  static constexpr uint32_t kShorts[] = {4};
  return AddSwappedChunk(code, record, 8, skip, kWords, 1, kShorts, 1);
}

bool QRNRecordBuffer::AddFourWordsAndRawWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {0, 4, 8, 12};
  return AddSwappedChunk(code, record, 20, skip, kWords, 4, nullptr, 0);
}

// Of the 20 bytes only the word at offset 4 is reversed.
bool QRNRecordBuffer::AddRawAndOneWordChunk(uint32_t code, const void* record, bool skip) {
  static constexpr uint32_t kWords[] = {4};
  return AddSwappedChunk(code, record, 20, skip, kWords, 1, nullptr, 0);
}

bool QRNRecordBuffer::AddUInt16ArrayChunk(uint32_t code, const uint16_t* values, uint32_t count, bool skip) {
  const bool swapped = IsByteSwappedSave();
  if (skip && swapped) return false;
  // Keeps count * 2 within 32 bits.
  if (count > UINT32_MAX / 2) return false;
  MemoryContextTracker context(kFormComponentContext, true, __FILE__, __LINE__);
  // An empty array takes this way too, so no zero-sized copy is allocated; it still writes a
  // sub-record of length 0.
  if (!swapped || count == 0) {
    return AddChunk(code, values, count * 2);
  }
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  uint16_t* copy = static_cast<uint16_t*>(heap->Allocate(size_t{count} * 2, 2));
  if (!copy) return false;
  for (uint32_t i = 0; i < count; ++i) copy[i] = uint16_t((values[i] >> 8) | (values[i] << 8));
  const bool written = AddChunk(code, copy, count * 2);
  // AddChunk has copied the bytes into the record, so the temporary can go whether or not that
  // worked.
  heap->Deallocate(copy);
  return written;
}

bool QRNRecordBuffer::AddUInt32ArrayChunk(uint32_t code, const uint32_t* values, uint32_t count, bool skip) {
  const bool swapped = IsByteSwappedSave();
  if (skip && swapped) return false;
  if (count > UINT32_MAX / 4) return false;
  MemoryContextTracker context(kFormComponentContext, true, __FILE__, __LINE__);
  if (!swapped || count == 0) {
    return AddChunk(code, values, count * 4);
  }
  ScrapHeap* heap = MemoryManager::GetSingleton().GetThreadScrapHeap();
  uint32_t* copy = static_cast<uint32_t*>(heap->Allocate(size_t{count} * 4, 4));
  if (!copy) return false;
  for (uint32_t i = 0; i < count; ++i) copy[i] = SwapBytes32(values[i]);
  const bool written = AddChunk(code, copy, count * 4);
  heap->Deallocate(copy);
  return written;
}

bool QRNRecordBuffer::ExtendLastChunk(uint8_t* chunk, uint32_t extra) {
  // Only the sub-record at the end can grow without moving others, so any other pointer is
  // refused. GetLastChunk also finishes a pending compression, after which nothing matches.
  if (!chunk || chunk != GetLastChunk()) return false;
  const bool swapped = IsByteSwappedSave();
  const uint32_t size = GetUInt16(chunk + 4, swapped);
  if ((size == 0 && extra == 0) || uint64_t{size} + extra >= kLargeChunkSize) return false;
  // The sub-record is the last one: its data ends at the buffer's end.
  const uint32_t offset = s_lastChunk;
  // Append may move the buffer, so chunk must not be used after this; the length is patched
  // through the saved offset.
  uint8_t* added = Append(extra);
  if (!added) return false;
  std::memset(added, 0, extra);
  PutUInt16(s_data + offset + 4, static_cast<uint16_t>(size + extra), swapped);
  return true;
}

// ---- DATA with component fields ----------------------------------------------------

uint32_t QRNRecordBuffer::GetDataChunkExtraSize(const QRNDataChunkFields& fields) {
  // All four fields together take 14 bytes; a null pointer means the field is absent and takes
  // none.
  return (fields.m_value ? 4 : 0) + (fields.m_health ? 4 : 0) + (fields.m_weight ? 4 : 0) + (fields.m_damage ? 2 : 0);
}

void QRNRecordBuffer::SaveDataChunk(const void* data, uint32_t length, const QRNDataChunkFields& fields) {
  if (length > 0xFFFF) {
    ReportWarning(WarningCategory::MasterFile, "Trying to SaveData that's too large.");
    return;
  }
  AddChunk(kDATA, data, length);
  const uint32_t extra = GetDataChunkExtraSize(fields);
  // The fields extend the sub-record in place; they are left out when that
  // would take it to 0x10000 bytes.
  if (extra == 0 || !ExtendLastChunk(GetLastChunk(), extra)) return;
  const bool swapped = IsByteSwappedSave();
  // Fetched again, because extending may have moved the buffer. The fields follow the caller's
  // data in the fixed order value, health, weight, damage, which LoadDataChunk relies on.
  uint8_t* out = GetLastChunk() + kChunkHeaderSize + length;
  if (fields.m_value) {
    PutUInt32(out, static_cast<uint32_t>(*fields.m_value), swapped);
    out += 4;
  }
  if (fields.m_health) {
    PutUInt32(out, static_cast<uint32_t>(*fields.m_health), swapped);
    out += 4;
  }
  if (fields.m_weight) {
    uint32_t bits;
    // The weight is stored by its bit pattern, not converted to an integer; the reader copies it
    // back the same way.
    std::memcpy(&bits, fields.m_weight, 4);
    PutUInt32(out, bits, swapped);
    out += 4;
  }
  if (fields.m_damage) PutUInt16(out, *fields.m_damage, swapped);
}

void QRNRecordBuffer::LoadDataChunk(QRNFile* file, void* destination, uint32_t length, const QRNDataChunkFields& fields,
                                    uint8_t formType) {
  if (!file) return;
  const uint8_t* data = file->GetChunkPointer();
  // No chunk pointer counts as size 0, so every field keeps the value it had.
  const uint32_t size = data ? file->GetChunkSize() : 0;
  // A short sub-record fills only the front of the destination; the rest is left as it was.
  if (destination && length) std::memcpy(destination, data, std::min(size, length));
  const bool swapped = file->NeedsByteSwap();
  const bool oldVersion = file->GetFormVersion() < kOldDataFieldsVersion;
  // The fields start behind the caller's data. For old ammo they start four bytes earlier, so a
  // length of 8 gives offset 4, and a length below 4 gives 0 instead of wrapping.
  uint32_t offset = length;
  if (oldVersion && formType == kFormTypeAmmo) offset = offset >= 4 ? offset - 4 : 0;
  // Each field is read only when it lies wholly inside the sub-record.
  auto fits = [&](uint32_t width) { return offset < size && size - offset >= width; };
  // With 10 bytes and offset 8, a four-byte field is passed over, but a two-byte one would still
  // fit. The offset moves on only for a field that was read.
  if (fields.m_value && fits(4)) {
    *fields.m_value = static_cast<int32_t>(GetUInt32(data + offset, swapped));
    offset += 4;
  }
  if (fields.m_health && fits(4)) {
    *fields.m_health = static_cast<int32_t>(GetUInt32(data + offset, swapped));
    offset += 4;
  } else if (!fields.m_health && oldVersion && (formType == kFormTypeWeapon || formType == kFormTypeArmor)) {
    // Old weapons and armour have four more bytes here even when the caller takes no health;
    // stepping over them lets the weight be read from the right place.
    offset += 4;
  }
  if (fields.m_weight && fits(4)) {
    const uint32_t bits = GetUInt32(data + offset, swapped);
    std::memcpy(fields.m_weight, &bits, 4);
    offset += 4;
  }
  if (fields.m_damage && fits(2)) {
    *fields.m_damage = GetUInt16(data + offset, swapped);
  }
}
