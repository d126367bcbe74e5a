/*
 * Loads, holds and saves lip animation: a table of float rows, one per frame, optionally with head
 * channels after the targets. Read finds the lip record in a plain or .fuz stream, unpacks its
 * zero runs if needed and hands the frame table to CreateFromFrameTable; audio that follows in a
 * .fuz is kept beside it. Saving goes the other way, from SaveFile through Write to Encode, and
 * yields a plain record, while EncodeFuz wraps such a record with audio. The row pointers point
 * into one block, so block and pointers must be replaced together.
 */
#include "QRNShared/misc/LipSynchAnim.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kSourceFile = "QRN Shared\\Misc\\LipSynchAnim";
// The serialised buffer's leading byte, never stored.
constexpr uint8_t kLeadingByte = 2;
// Slack the reader allocates past a compressed frame table.
constexpr uint32_t kCompressedSlack = 16;

// Numbers are written lowest byte first whatever the machine's own order: 258 becomes 2, 1, 0, 0.
// GetU32 reverses this.
void PutU32(uint8_t* at, uint32_t value) {
  at[0] = uint8_t(value);
  at[1] = uint8_t(value >> 8);
  at[2] = uint8_t(value >> 16);
  at[3] = uint8_t(value >> 24);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t bytes[4];
  PutU32(bytes, value);
  out.insert(out.end(), bytes, bytes + 4);
}

uint32_t GetU32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// The ".fuz" magic, as it stands and byte-reversed.
constexpr uint32_t kFuzMagic = 'F' | 'U' << 8 | 'Z' << 16 | uint32_t('E') << 24;
constexpr uint32_t kFuzMagicReversed = 'E' | 'Z' << 8 | 'U' << 16 | uint32_t('F') << 24;

SettingT<INISettingCollection> fDialogueHeadPitchExaggeration(2.0f, "fDialogueHeadPitchExaggeration:Audio");
SettingT<INISettingCollection> fDialogueHeadRollExaggeration(2.0f, "fDialogueHeadRollExaggeration:Audio");
SettingT<INISettingCollection> fDialogueHeadYawExaggeration(2.0f, "fDialogueHeadYawExaggeration:Audio");

// Reads count bytes; false when fewer arrive.
bool ReadExactly(QXResourceStreamReader& reader, void* buffer, uint32_t count) {
  // A count of zero succeeds without touching the reader, so an empty buffer with a null pointer
  // is fine here.
  return count == 0 || reader.Read(buffer, count) == count;
}

}  // namespace

LipSynchAnim::LipSynchAnim(uint32_t frameCount, int32_t firstFrame, uint32_t targetCount, bool hasExtra)
    : m_frameCount(frameCount), m_firstFrame(firstFrame), m_targetCount(targetCount), m_hasExtra(hasExtra) {
  QX_ASSERT_FILE(kSourceFile, frameCount <= kMaxExpectedFrameCount, "Invalid number of frames, bad lip");
  if (frameCount == 0) return;
  // A block whose byte count does not fit 32 bits cannot be had: no frames.
  const uint64_t floats = uint64_t(frameCount) * GetStride();
  // The product is taken in 64 bits so that it cannot wrap before the test. The caller notices the
  // refusal by the frame count having become 0.
  if (floats * sizeof(float) > UINT32_MAX) {
    m_frameCount = 0;
    return;
  }
  m_rows.assign(size_t(floats), 0.0f);
  m_targetRows.resize(frameCount);
  if (hasExtra) m_extraRows.resize(frameCount);
  const uint32_t stride = GetStride();
  for (uint32_t i = 0; i < frameCount; ++i) {
    // These pointers stay good only while m_rows keeps its storage, so nothing may resize it after
    // this point.
    m_targetRows[i] = m_rows.data() + size_t(i) * stride;
    // The extra channels follow the targets in the same row: with 10 targets, floats 0 to 9 are
    // targets and the extras begin at 10.
    if (hasExtra) m_extraRows[i] = m_targetRows[i] + targetCount;
  }
}

LipSynchAnim::~LipSynchAnim() = default;

// Empties rows, pointers and audio together. With the frame count at 0, GetTargets and GetExtra
// return null for every frame afterwards. No one may still hold a reference to the audio.
void LipSynchAnim::Release() {
  QX_ASSERT_FILE(kSourceFile, m_audio.m_refCount.load() == 0, "Bad refcount");
  m_rows = {};
  m_targetRows = {};
  m_extraRows = {};
  m_audioBytes = {};
  m_audio.m_data = nullptr;
  m_audio.m_size = 0;
  m_frameCount = 0;
}

// Takes the address of the caller's pointer so that it can null it, which makes a second call
// harmless.
void DeleteLipSynchAnim(LipSynchAnim** anim) {
  if (anim == nullptr || *anim == nullptr) return;
  (*anim)->Release();
  delete *anim;
  *anim = nullptr;
}

// Replaces the extension within a buffer of size bytes, cutting the new one short where room runs
// out. With size 12, "hello.wav" becomes "hello.lip"; with size 8, "speech" leaves room for one
// character and becomes "speech.". A null path or a size of 0 changes nothing and still returns
// true.
bool SetLipExtension(char* path, uint32_t size) {
  if (path == nullptr || size == 0) return true;
  // Terminates the buffer before any string function walks it.
  path[size - 1] = '\0';
  if (char* dot = std::strrchr(path, '.')) *dot = '\0';
  const size_t length = std::strlen(path);
  static const char kExtension[] = ".lip";
  size_t room = size - 1 - length;
  size_t take = sizeof kExtension - 1 < room ? sizeof kExtension - 1 : room;
  std::memcpy(path + length, kExtension, take);
  path[length + take] = '\0';
  return true;
}

// Builds an animation from an unpacked table: frame count, first frame, a target count if
// hasTargetCount is set, then the rows. The caller owns the result. A table that is too short, or
// has no frames or too many, gives null.
LipSynchAnim* LipSynchAnim::CreateFromFrameTable(const uint8_t* table, uint32_t length, bool hasExtra,
                                                 bool hasTargetCount) {
  if (table == nullptr || length < 8) return nullptr;
  const uint32_t frameCount = GetU32(table);
  if (frameCount == 0 || frameCount > kMaxFrameCount) return nullptr;
  const int32_t firstFrame = int32_t(GetU32(table + 4));
  uint32_t targetCount = kDefaultTargetCount;
  uint32_t rowsAt = 8;
  if (hasTargetCount) {
    if (length < 12) return nullptr;
    targetCount = GetU32(table + 8);
    rowsAt = 12;
  }
  // Every row must lie within the table before anything is sized for it.
  const uint64_t stride = uint64_t(targetCount) + (hasExtra ? kExtraChannelCount : 0);
  // The subtraction cannot wrap, since length was checked against the 8 or 12 bytes before the
  // rows. With 2 frames of 3 floats, at least 24 bytes must follow; surplus bytes, such as the
  // slack Encode counts in, are accepted.
  if (uint64_t(frameCount) * stride * 4 > length - rowsAt) return nullptr;
  auto* anim = new (std::nothrow) LipSynchAnim(frameCount, firstFrame, targetCount, hasExtra);
  if (anim == nullptr) return nullptr;
  // The constructor cannot return failure, so a frame count it has reset to 0 is the sign that the
  // block was refused.
  if (anim->m_frameCount != frameCount) {
    DeleteLipSynchAnim(&anim);
    return nullptr;
  }
  if (!anim->m_rows.empty()) std::memcpy(anim->m_rows.data(), table + rowsAt, anim->m_rows.size() * 4);
  if (hasExtra) {
    const float pitch = fDialogueHeadPitchExaggeration.GetFloat();
    const float roll = fDialogueHeadRollExaggeration.GetFloat();
    const float yaw = fDialogueHeadYawExaggeration.GetFloat();
    // Scales in place inside m_rows, which these pointers lead into. At the default factor of 2.0
    // a pitch of 0.1 becomes 0.2.
    for (float* extra : anim->m_extraRows) {
      extra[kHeadPitch] *= pitch;
      extra[kHeadRoll] *= roll;
      extra[kHeadYaw] *= yaw;
    }
  }
  return anim;
}

// Undoes CompressZeroRuns: a nonzero byte stands for itself, and a zero is followed by a 16-bit
// run length, low byte first. The items 5, 0, 3, 0, 7 give 5, 0, 0, 0, 7. Output shorter than
// capacity is no error, and the bytes past it keep what the caller put there.
bool LipSynchAnim::DecodeZeroRuns(QXResourceStreamReader& reader, uint8_t* out, uint32_t inputCount,
                                  uint32_t capacity) {
  std::vector<uint8_t> input;
  bool ok = out != nullptr || capacity == 0;
  if (ok) {
    input.resize(inputCount);
    ok = ReadExactly(reader, input.data(), inputCount);
  }
  uint32_t at = 0;
  uint32_t written = 0;
  while (ok && at < inputCount) {
    const uint8_t byte = input[at];
    if (byte != 0) {
      if (written >= capacity) {
        ok = false;
        break;
      }
      out[written++] = byte;
      ++at;
      continue;
    }
    // A zero item holds its u16 count within the input.
    if (inputCount - at < 3) {
      ok = false;
      break;
    }
    const uint32_t run = uint32_t(input[at + 1]) | uint32_t(input[at + 2]) << 8;
    // Compared with the space left rather than by adding to written, so the test cannot overflow.
    // The run must fit whole; it is not clipped.
    if (run > capacity - written) {
      ok = false;
      break;
    }
    std::memset(out + written, 0, run);
    written += run;
    at += 3;
  }
  if (!ok) {
    const char* name = reader.GetPath();
    ReportWarning(WarningCategory::FaceGen, "Decompression for lip file '%s' failed due to invalid data.",
                  name != nullptr && name[0] != '\0' ? name : "UNKNOWN");
  }
  return ok;
}

// Returns a new animation that the caller frees with DeleteLipSynchAnim, or null when the stream
// or its record does not hold together. Sizes read from the data are checked against the bytes
// really present before they are used for reading or allocating.
LipSynchAnim* LipSynchAnim::Read(QXResourceStreamReader& reader) {
  QXResource::Stream* stream = reader.GetStream();
  if (stream == nullptr) return nullptr;
  const uint64_t streamSize = stream->GetSize();
  // Offsets are passed to Seek as signed 32-bit numbers, so a larger stream could not be
  // addressed.
  if (streamSize > INT32_MAX) return nullptr;
  const uint32_t size = uint32_t(streamSize);
  uint8_t first[kFuzHeaderSize] = {};
  reader.Seek(0, 0);
  const uint32_t got = reader.Read(first, kFuzHeaderSize);
  const uint32_t magic = got >= 4 ? GetU32(first) : 0;
  // Asking for a full header also protects the subtraction below, since a stream shorter than the
  // header is never taken as .fuz.
  const bool fuz = got == kFuzHeaderSize && (magic == kFuzMagic || magic == kFuzMagicReversed);
  uint32_t recordStart = 0;
  uint32_t recordLength = size;
  if (fuz) {
    recordStart = kFuzHeaderSize;
    recordLength = GetU32(first + 8);
    // The lip record lies within the file; the audio is what follows it.
    if (recordLength > size - kFuzHeaderSize) return nullptr;
  }
  LipSynchAnim* anim = nullptr;
  if (recordLength == 0) {
    if (!fuz) return nullptr;
    // A .fuz without a lip record may still have audio, so an animation with no frames is made to
    // carry it.
    anim = new LipSynchAnim(0, 0, kDefaultTargetCount, false);
  } else {
    reader.Seek(int32_t(recordStart), 0);
    uint8_t header[kHeaderSize] = {};
    // An old record may be shorter than the header. The rest of the array stays zero, so the
    // fields below can be read regardless.
    const uint32_t headerBytes = recordLength < kHeaderSize ? recordLength : kHeaderSize;
    if (!ReadExactly(reader, header, headerBytes)) return nullptr;
    uint32_t version = headerBytes >= 4 ? GetU32(header) : 0;
    uint32_t dataSize = GetU32(header + 4);
    uint32_t flags = GetU32(header + 8);
    // A record that does not state its target count is taken to have extra rows. Encode always
    // sets kFlagTargetCount, so its own records without extra rows are read back without them.
    if (!(flags & kFlagTargetCount)) flags |= kFlagExtraRows;
    uint32_t payloadLength = 0;
    if (version == kVersion) {
      if (recordLength < kHeaderSize) return nullptr;
      payloadLength = recordLength - kHeaderSize;
    } else {
      // Old record: a leading byte, then the compressed frame table. Its
      // decoded length comes from walking the items.
      payloadLength = recordLength - 1;
      reader.Seek(int32_t(recordStart + 1), 0);
      std::vector<uint8_t> items(payloadLength);
      if (!ReadExactly(reader, items.data(), payloadLength)) return nullptr;
      uint64_t decoded = 0;
      for (uint32_t at = 0; at < payloadLength;) {
        if (items[at] != 0) {
          ++decoded;
          ++at;
        } else {
          // A zero needs its two length bytes after it; a record that ends inside an item is
          // refused.
          if (payloadLength - at < 3) return nullptr;
          decoded += uint32_t(items[at + 1]) | uint32_t(items[at + 2]) << 8;
          at += 3;
        }
      }
      if (decoded > UINT32_MAX - kCompressedSlack) return nullptr;
      dataSize = uint32_t(decoded);
      version = kVersion;
      // Dropping kFlagTargetCount makes CreateFromFrameTable use kDefaultTargetCount and expect
      // the rows at byte 8.
      flags = (flags & kFlagExtraRows) | kFlagCompressed;
      // Counting has used up the items, so the reader goes back to the first one for the real
      // decoding.
      reader.Seek(int32_t(recordStart + 1), 0);
    }
    if (flags & kFlagCompressed) {
      // One item of three bytes stands for at most 65,535 bytes.
      if (uint64_t(dataSize) > uint64_t(payloadLength) * kMaxZeroRun / 3 + payloadLength + kCompressedSlack) {
        return nullptr;
      }
    } else if (dataSize > payloadLength) {
      return nullptr;
    }
    std::vector<uint8_t> table;
    table.resize(size_t(dataSize) + kCompressedSlack, 0);
    if (flags & kFlagCompressed) {
      // The decoder is given dataSize as its limit, without the slack, so the extra zero bytes at
      // the end are never written.
      if (!DecodeZeroRuns(reader, table.data(), payloadLength, dataSize)) return nullptr;
    } else if (!ReadExactly(reader, table.data(), dataSize)) {
      return nullptr;
    }
    anim = CreateFromFrameTable(table.data(), dataSize, (flags & kFlagExtraRows) != 0,
                                (flags & kFlagTargetCount) != 0);
  }
  if (fuz && anim != nullptr) {
    const uint32_t offset = kFuzHeaderSize + recordLength;
    // Cannot wrap, because the record length was checked against the file size above.
    const uint32_t audioSize = size - offset;
    anim->m_audioBytes.assign(audioSize, 0);
    reader.Seek(int32_t(offset), 0);
    const uint32_t read = audioSize == 0 ? 0 : reader.Read(anim->m_audioBytes.data(), audioSize);
    QX_ASSERT_FILE(kSourceFile, read == audioSize, "Unexpected read results.");
    anim->m_audio.m_offset = offset;
    anim->m_audio.m_size = audioSize;
    anim->m_audio.m_reserved = 0;
    // Points into m_audioBytes, so that vector must not be resized while the audio is in use.
    anim->m_audio.m_data = anim->m_audioBytes.empty() ? nullptr : anim->m_audioBytes.data();
  }
  return anim;
}

// Writes the layout that Read expects: magic, a word Read does not look at, the record length, the
// record, then audio to the end. The output is cleared first, so neither lipRecord nor audio may
// lie in it. Null audio adds nothing.
void LipSynchAnim::EncodeFuz(const std::vector<uint8_t>& lipRecord, const uint8_t* audio, uint32_t audioSize,
                             std::vector<uint8_t>& out) {
  out.clear();
  AppendU32(out, kFuzMagic);
  AppendU32(out, 1);
  AppendU32(out, uint32_t(lipRecord.size()));
  out.insert(out.end(), lipRecord.begin(), lipRecord.end());
  if (audio != nullptr) out.insert(out.end(), audio, audio + audioSize);
}

float* LipSynchAnim::GetTargets(int32_t frame) {
  // Widened to 64 bits so that the subtraction cannot overflow. With a first frame of -5 and 10
  // frames, frame -5 is row 0, frame 4 is row 9 and frame 5 gives null.
  const int64_t index = int64_t(frame) - m_firstFrame;
  if (index < 0 || index >= int64_t(m_frameCount)) return nullptr;
  return m_targetRows[size_t(index)];
}

float* LipSynchAnim::GetExtra(int32_t frame) {
  const int64_t index = int64_t(frame) - m_firstFrame;
  if (!m_hasExtra || index < 0 || index >= int64_t(m_frameCount)) return nullptr;
  return m_extraRows[size_t(index)];
}

// Appends to out without clearing it. Each zero run costs three bytes, so a lone zero grows: 7, 0,
// 7 becomes 7, 0, 1, 0, 7.
void LipSynchAnim::CompressZeroRuns(const uint8_t* bytes, uint32_t size, std::vector<uint8_t>& out) {
  uint32_t at = 0;
  while (at < size) {
    if (bytes[at] != 0) {
      out.push_back(bytes[at++]);
      continue;
    }
    uint32_t run = 0;
    while (at + run < size && bytes[at + run] == 0) ++run;
    at += run;
    // The count is 16 bits wide: longer runs take several items.
    while (run > 0) {
      // A run of 70,000 zeros becomes two items, 65,535 and 4,465.
      const uint32_t part = run < kMaxZeroRun ? run : kMaxZeroRun;
      out.push_back(0);
      out.push_back(uint8_t(part));
      out.push_back(uint8_t(part >> 8));
      run -= part;
    }
  }
}

// Makes a complete record in out: version, data size, flags, payload. On false, out is left empty.
bool LipSynchAnim::Encode(bool compress, uint32_t targetCount, bool hasExtra, std::vector<uint8_t>& out) const {
  out.clear();
  // The rows are laid out by the animation's own counts; others would read past them.
  if (targetCount != m_targetCount || hasExtra != m_hasExtra) return false;
  const uint64_t rowFloats = uint64_t(m_frameCount) * GetStride();
  // The 13 is the leading byte plus three words of the table. With 2 frames of 3 floats the buffer
  // takes 37 bytes, of which the table is 36.
  const uint64_t bufferSize = rowFloats * 4 + 13;
  if (bufferSize > UINT32_MAX - kCompressedSlack) return false;
  // The serialised buffer: the leading byte, then the frame table.
  std::vector<uint8_t> buffer(size_t(bufferSize), 0);
  buffer[0] = kLeadingByte;
  PutU32(&buffer[1], m_frameCount);
  PutU32(&buffer[5], uint32_t(m_firstFrame));
  PutU32(&buffer[9], m_targetCount);
  for (uint64_t i = 0; i < rowFloats; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &m_rows[size_t(i)], 4);
    PutU32(&buffer[size_t(13 + i * 4)], bits);
  }
  const uint32_t tableLength = uint32_t(bufferSize - 1);
  uint32_t flags = (compress ? kFlagCompressed : 0) | (hasExtra ? kFlagExtraRows : 0) | kFlagTargetCount;
  std::vector<uint8_t> payload;
  uint32_t dataSize = tableLength;
  if (compress) {
    CompressZeroRuns(buffer.data() + 1, tableLength, payload);
    // Data with many single zeros can come out larger than it went in. In that case the flag is
    // cleared and the plain table is stored instead.
    if (payload.size() < bufferSize) {
      // The stated size includes the slack, so it is an upper limit for the decoder and not the
      // exact table length.
      dataSize = tableLength + kCompressedSlack;
    } else {
      flags &= ~kFlagCompressed;
      payload.clear();
    }
  }
  if (!(flags & kFlagCompressed)) payload.assign(buffer.begin() + 1, buffer.end());
  out.reserve(kHeaderSize + payload.size());
  AppendU32(out, kVersion);
  AppendU32(out, dataSize);
  AppendU32(out, flags);
  out.insert(out.end(), payload.begin(), payload.end());
  return true;
}

bool LipSynchAnim::Write(QXResourceStreamReader* stream, bool compress, uint32_t targetCount, bool hasExtra) const {
  if (stream == nullptr || stream->GetStream() == nullptr) return false;
  std::vector<uint8_t> record;
  if (!Encode(compress, targetCount, hasExtra, record)) return false;
  // Both tests are needed for success: the full record was taken, and the stream reports no error.
  return stream->Write(record.data(), uint32_t(record.size())) == record.size() && stream->Succeeded();
}

bool LipSynchAnim::SaveFile(const char* path, uint32_t targetCount, bool compress, bool hasExtra) const {
  if (path == nullptr || *path == '\0') return false;
  char buffer[260];
  const char* name = QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), path, "sound\\");
  // A write stream goes on from the end of an existing file: remove it first.
  QXResource::Location* root = nullptr;
  QXResource::GetRootLocation(root, false);
  if (root != nullptr) root->Delete(name);
  QXResourceStreamReader writer(name, nullptr, true);
  if (!writer.Succeeded()) return false;
  return Write(&writer, compress, targetCount, hasExtra);
}
