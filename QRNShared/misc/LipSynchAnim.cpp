#include "QRNShared/misc/LipSynchAnim.h"

#include "QXCore/QXAssert.h"
#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceLocation.h"
#include "QXResource/QXResourceSystem.h"

#include <cstring>

namespace {

constexpr const char* kSourceFile = "QRN Shared\\Misc\\LipSynchAnim";
// The serialised buffer's leading byte, never stored.
constexpr uint8_t kLeadingByte = 2;
// Slack the reader allocates past a compressed frame table.
constexpr uint32_t kCompressedSlack = 16;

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

}  // namespace

LipSynchAnim::LipSynchAnim(uint32_t frameCount, int32_t firstFrame, uint32_t targetCount, bool hasExtra)
    : m_frameCount(frameCount), m_firstFrame(firstFrame), m_targetCount(targetCount), m_hasExtra(hasExtra) {
  QX_ASSERT_FILE(kSourceFile, frameCount <= kMaxFrameCount, "Invalid number of frames, bad lip");
  if (frameCount == 0) return;
  // A block whose byte count does not fit 32 bits cannot be had: no frames.
  const uint64_t floats = uint64_t(frameCount) * GetStride();
  if (floats * sizeof(float) > UINT32_MAX) {
    m_frameCount = 0;
    return;
  }
  m_rows.assign(size_t(floats), 0.0f);
  m_targetRows.resize(frameCount);
  if (hasExtra) m_extraRows.resize(frameCount);
  const uint32_t stride = GetStride();
  for (uint32_t i = 0; i < frameCount; ++i) {
    m_targetRows[i] = m_rows.data() + size_t(i) * stride;
    if (hasExtra) m_extraRows[i] = m_targetRows[i] + targetCount;
  }
}

LipSynchAnim::~LipSynchAnim() = default;

float* LipSynchAnim::GetTargets(int32_t frame) {
  const int64_t index = int64_t(frame) - m_firstFrame;
  if (index < 0 || index >= int64_t(m_frameCount)) return nullptr;
  return m_targetRows[size_t(index)];
}

float* LipSynchAnim::GetExtra(int32_t frame) {
  const int64_t index = int64_t(frame) - m_firstFrame;
  if (!m_hasExtra || index < 0 || index >= int64_t(m_frameCount)) return nullptr;
  return m_extraRows[size_t(index)];
}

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
      const uint32_t part = run < kMaxZeroRun ? run : kMaxZeroRun;
      out.push_back(0);
      out.push_back(uint8_t(part));
      out.push_back(uint8_t(part >> 8));
      run -= part;
    }
  }
}

bool LipSynchAnim::Encode(bool compress, uint32_t targetCount, bool hasExtra, std::vector<uint8_t>& out) const {
  out.clear();
  // The rows are laid out by the animation's own counts; others would read past them.
  if (targetCount != m_targetCount || hasExtra != m_hasExtra) return false;
  const uint64_t rowFloats = uint64_t(m_frameCount) * GetStride();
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
    if (payload.size() < bufferSize) {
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
