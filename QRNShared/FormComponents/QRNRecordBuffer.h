#pragma once
// QRNRecordBuffer: the one process-wide buffer in which a form builds its
// record while it is saved, and the writers that append sub-records to it.
// The record header takes the first 24 bytes; each sub-record is a u32 code
// (first letter in the low byte), a u16 data size and the data. Data of
// 0x10000 bytes or more is preceded by an "XXXX" sub-record holding the real
// size and written with size 0.
//
// In a save in the other byte order (IsByteSwappedSave) every number these
// functions write is reversed, the caller's data is never changed, and the
// writers given a skip flag write nothing at all. QRNForm's record members
// forward here. Each thread has a buffer of its own: the UI thread builds one
// record at a time, and a save's workers build the records of the forms that
// build theirs from their own data only (QRNForm::BuildsRecordOnAnyThread).

#include "QRNShared/FileIO/QRNRecordHeader.h"

#include <cstdint>
#include <cstring>
#include <vector>

class QRNFile;
namespace Zlib {
class DeflateStream;
}

// The component fields that the DATA sub-record carries after the caller's
// bytes, in this order; a null pointer is a component the form class lacks.
struct QRNDataChunkFields {
  int32_t* m_value = nullptr;      // QRNValueForm
  int32_t* m_health = nullptr;     // QRNHealthForm
  float* m_weight = nullptr;       // QRNWeightForm
  uint16_t* m_damage = nullptr;    // QRNAttackDamageForm
};

class QRNRecordBuffer {
 public:
  static constexpr uint32_t kHeaderSize = QRNRecordHeader::kSize;
  static constexpr uint32_t kChunkHeaderSize = 6;
  static constexpr uint32_t kLargeChunkSize = 0x10000;  // from here on the "XXXX" escape
  static constexpr uint32_t kCompressedFlag = 0x40000;
  static constexpr uint32_t kXXXX = 0x58585858u;
  static constexpr uint32_t kDATA = 0x41544144u;

  // ---- byte order helpers (little-endian, reversed when swapped) ----------
  static uint32_t SwapBytes32(uint32_t value) { return __builtin_bswap32(value); }
  static uint16_t SwapBytes16(uint16_t value) { return __builtin_bswap16(value); }
  static void PutUInt32(uint8_t* out, uint32_t value, bool swapped);
  static void PutUInt16(uint8_t* out, uint16_t value, bool swapped);
  static uint32_t GetUInt32(const uint8_t* in, bool swapped);
  static uint16_t GetUInt16(const uint8_t* in, bool swapped);
  // A float's bit pattern and back, for fields written as 32-bit words.
  static uint32_t FloatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
  }
  static float BitsFloat(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
  }

  // ---- the buffer ----------------------------------------------------------
  // A new buffer holding header (its data size is set by End). An open
  // buffer is freed first.
  static void Begin(const QRNRecordHeader& header);
  // Sets the header's data size to length - 24 and puts the header in the
  // save's byte order.
  static void End();
  // Sets flag bits in the header of the open record (before End).
  static void SetHeaderFlags(uint32_t bits);
  // Frees the buffer (nothing when none is open).
  static void Free();
  static bool IsOpen() { return s_data != nullptr; }
  // The record's bytes and length (a deferred compression is done first).
  static const uint8_t* GetData();
  static uint32_t GetLength();
  // The header of the sub-record added last (null when none).
  static uint8_t* GetLastChunk();

  // Deflates everything after the header (level 9) and keeps the result when
  // it is smaller: header with the compressed flag and data size
  // compressed + 4, the u32 uncompressed size, the zlib stream. Records
  // already compressed, empty records and zlib failures (reported) stay as
  // they are. The header ends in the save's byte order either way.
  static void Compress();

  // The outcome of compressing one finished record (CompressRecordBytes).
  enum class CompressOutcome : uint8_t {
    kUnchanged,      // already compressed, empty, or not smaller: the record stays as it is
    kCompressed,     // the compressed record was appended to the output
    kInitFailed,     // "Error initializing ZLib stream for deflate."
    kDeflateFailed,  // "Error deflating ZLib stream."
  };
  // What Compress does to a finished record of length bytes at data (header
  // in the save's byte order swapped), with the caller's stream (started at
  // level 9 on first use, reset for each record): on kCompressed the
  // compressed record (header with the compressed flag, the u32 size, the
  // zlib stream) is appended to out, otherwise out stays as it was. Touches
  // nothing else: any thread may call it with its own stream and output; the
  // caller reports the failures.
  static CompressOutcome CompressRecordBytes(Zlib::DeflateStream& stream, const uint8_t* data, uint32_t length,
                                             bool swapped, std::vector<uint8_t>& out);
  // The warning text of a failed outcome, null for the others.
  static const char* GetCompressFailureText(CompressOutcome outcome);

  // While on, Compress only marks the open record; whoever takes the record
  // (TakeRecord) compresses it later, on any thread, with the same bytes as
  // a result. Any other use of the record compresses it first. UI thread.
  static void SetDeferredCompression(bool on);
  static bool IsDeferredCompression() { return s_deferCompression; }
  // Hands the finished record to the caller (a memory-manager block it frees)
  // and leaves no record open; *compress tells whether Compress was asked
  // for it. False (nothing handed) when no record is open.
  static bool TakeRecord(uint8_t** data, uint32_t* length, bool* compress);

  // ---- sub-record writers ----------------------------------------------------
  // One sub-record of length bytes (the escape for 0x10000 and more). The
  // buffer grows to exactly its new length. Reported and ignored without an
  // open buffer.
  static bool AddChunk(uint32_t code, const void* data, uint32_t length);
  static bool AddEmptyChunk(uint32_t code, bool skip);
  // A non-empty text with its zero; an empty or null one as one zero byte
  // only with writeEmpty.
  static bool AddStringChunk(uint32_t code, const char* text, bool writeEmpty, bool skip);
  static bool AddUInt32Chunk(uint32_t code, uint32_t value, bool skip);
  static bool AddShortChunk(uint32_t code, uint16_t value, bool skip);
  // Fixed shapes of record (reversed fields in brackets):
  static bool AddTwoWordChunk(uint32_t code, const void* record, bool skip);    // 8 bytes [both words]
  static bool AddThreeWordChunk(uint32_t code, const void* record, bool skip);  // 12 bytes [all three]
  static bool AddFourWordChunk(uint32_t code, const void* record, bool skip);   // 16 bytes [all four]
  static bool AddWordAndRawWordChunk(uint32_t code, const void* record, bool skip);  // 8 bytes [first word]
  static bool AddWordAndShortChunk(uint32_t code, const void* record, bool skip);    // 8 bytes [word, u16]
  static bool AddFourWordsAndRawWordChunk(uint32_t code, const void* record, bool skip);  // 20 bytes [4 words]
  static bool AddRawAndOneWordChunk(uint32_t code, const void* record, bool skip);  // 20 bytes [second word]
  // count u32 values, each reversed (in a scrap-heap copy, memory context 97).
  static bool AddUInt32ArrayChunk(uint32_t code, const uint32_t* values, uint32_t count, bool skip);
  // The same for 16-bit values.
  static bool AddUInt16ArrayChunk(uint32_t code, const uint16_t* values, uint32_t count, bool skip);

  // Grows the given sub-record (which must be the last one) and the buffer by
  // extra zero bytes when its size or extra is not 0 and the new size stays
  // below 0x10000; false otherwise (nothing changes).
  static bool ExtendLastChunk(uint8_t* chunk, uint32_t extra);

  // ---- DATA with component fields ------------------------------------------
  // 4 for each of value, health and weight present, 2 for damage.
  static uint32_t GetDataChunkExtraSize(const QRNDataChunkFields& fields);
  // "DATA" with the caller's bytes followed by the present fields (left out
  // when they would take the sub-record to 0x10000 bytes). Above 0xFFFF
  // bytes of data: the MASTERFILE warning "Trying to SaveData that's too
  // large." and nothing.
  static void SaveDataChunk(const void* data, uint32_t length, const QRNDataChunkFields& fields);
  // Copies min(size, length) bytes of the current sub-record into
  // destination, then the present fields from offset length on while they
  // fit. Files of form version below 17: ammunition (formType 42) reads its
  // fields 4 bytes earlier; weapons and armour (41, 26) without health skip
  // the 4 bytes where health stood.
  static void LoadDataChunk(QRNFile* file, void* destination, uint32_t length, const QRNDataChunkFields& fields,
                            uint8_t formType);

 private:
  // Appends count bytes (growing the buffer by doubling); null when no buffer
  // is open.
  static uint8_t* Append(uint32_t count);
  // Writes a record of size bytes whose 32-bit words at wordOffsets (and
  // 16-bit values at shortOffsets) are reversed in the other byte order.
  static bool AddSwappedChunk(uint32_t code, const void* record, uint32_t size, bool skip,
                              const uint32_t* wordOffsets, uint32_t wordCount, const uint32_t* shortOffsets,
                              uint32_t shortCount);

  static thread_local uint8_t* s_data;
  static thread_local uint32_t s_length;
  static thread_local uint32_t s_capacity;  // bytes allocated at s_data
  static constexpr uint32_t kFirstCapacity = 512;
  static thread_local uint32_t s_lastChunk;  // offset of the last sub-record's header; 0 = none
  // The deflate stream of the records compressed, started with the first and
  // reset for each next one (made on first use, kept until exit).
  static thread_local Zlib::DeflateStream* s_deflate;
  // Compresses the open record now when a deferred compression is pending.
  static void CompletePendingCompression();
  static thread_local bool s_deferCompression;
  static thread_local bool s_compressPending;  // Compress was asked for the open record while deferred
  // While kept, a freed buffer of at most kMaxKeptCapacity bytes waits here
  // for the next Begin of the thread instead of going back to the heap.
  static constexpr uint32_t kMaxKeptCapacity = 64 * 1024;
  static thread_local bool s_keepMemory;
  static thread_local uint8_t* s_spare;
  static thread_local uint32_t s_spareCapacity;

 public:
  // While on, the calling thread's freed buffer is reused by its next Begin
  // (a worker building many records); off gives the kept buffer back.
  static void SetKeepMemory(bool on);
  // The open record as built so far (header in the save's byte order after
  // End) without doing a deferred compression; *compress tells whether
  // Compress was asked for it. Null when no record is open. The record stays
  // open (Free closes it).
  static const uint8_t* PeekRecord(uint32_t* length, bool* compress);
};

// Reverse the byte order of four (two) consecutive 32-bit words in place.
void SwapBytes32x4InPlace(void* words);
void SwapBytes32x2InPlace(void* words);
