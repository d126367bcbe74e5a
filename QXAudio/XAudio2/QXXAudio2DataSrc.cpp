/*
 * Finds one sound file, reads all of it or only its head, parses the wave header and keeps a copy
 * of the audio bytes beside the format. The synchronous, background and in-memory opens all end in
 * Parse, which fills the fields that the format questions read. For a streamed file the async
 * stream stays open, and StreamRead and FinishPacketRead fetch the later parts into the caller's
 * packets. One read at a time runs on that stream, and a set m_readRequest.m_buffer is the mark
 * that one is outstanding.
 */
#include "QXAudio/XAudio2/QXXAudio2DataSrc.h"

#include "QXAudio/XAudio2/WaveHeaderReader.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceSystem.h"

#include <algorithm>
#include <cstring>

namespace {

// The room a read request keeps for the location's alignment, before and after.
constexpr uint32_t kStreamAlignment = 4096;
constexpr uint32_t kMaximumFileKinds = 4;

std::atomic<int32_t> g_liveSources{0};
uint32_t g_fileKinds[kMaximumFileKinds] = {};
uint32_t g_fileKindCount = 0;

// Builds the value low byte first, so it needs no aligned address: the bytes 10 02 00 00 (hex)
// read as 0x210, which is 528.
uint32_t ReadU32(const uint8_t* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint32_t PackedXwm() { return QXResource::PackExtension("xwm"); }

}  // namespace

QXXAudio2DataSrc::QXXAudio2DataSrc() {
  m_riffInfo.m_format = m_format;
  ++g_liveSources;
}

// The wait below also covers a read into a caller's packet, since StreamRead marks it in
// m_readRequest.
QXXAudio2DataSrc::~QXXAudio2DataSrc() {
  if (m_stream) {
    EndPendingRead();  // a read into our buffer must end before the buffer goes
    m_stream->Close();
  }
  --g_liveSources;
}

void QXXAudio2DataSrc::AddFileKind(const char* extension) {
  if (!extension) return;
  const uint32_t packed = QXResource::PackExtension(extension[0] == '.' ? extension + 1 : extension);
  for (uint32_t i = 0; i < g_fileKindCount; ++i)
    if (g_fileKinds[i] == packed) return;
  QX_ASSERT(g_fileKindCount < kMaximumFileKinds, "Too many audio file kinds.");
  if (g_fileKindCount < kMaximumFileKinds) g_fileKinds[g_fileKindCount++] = packed;
}

uint32_t QXXAudio2DataSrc::GetFileKindCount() { return g_fileKindCount; }

uint32_t QXXAudio2DataSrc::GetFileKind(uint32_t i) { return i < g_fileKindCount ? g_fileKinds[i] : 0; }

void QXXAudio2DataSrc::ClearFileKinds() { g_fileKindCount = 0; }

int32_t QXXAudio2DataSrc::GetLiveCount() { return g_liveSources.load(); }

uint16_t QXXAudio2DataSrc::GetFormatTag() const {
  return uint16_t(m_format[0] | m_format[1] << 8);
}

// Tries the ID with its extension swapped for each kind in turn. The first that opens wins, so a
// sound that exists as two kinds is read as the one added first.
bool QXXAudio2DataSrc::FindStream(const QXResource::ID& resourceID, QXResource::StreamPtr& stream, uint32_t& kind) {
  for (uint32_t i = 0; i < g_fileKindCount; ++i) {
    QXResource::ID id = resourceID;
    id.m_ext = g_fileKinds[i];
    if (QXResource::OpenStreamByID(id, stream) == QXResource::kResultSuccess && stream) {
      kind = g_fileKinds[i];
      return true;
    }
  }
  return false;
}

uint32_t QXXAudio2DataSrc::ReadSizeFor(uint32_t kind, uint32_t fileSize, uint32_t streamingThreshold) const {
  // Only a large xWMA file is cut down to a head. One of 1000000 bytes reads 400 + 131200 = 131600
  // bytes; one of 100000 would give 131240, so the minimum keeps it at its own size and it is read
  // whole.
  if (kind == PackedXwm() && fileSize > streamingThreshold) return std::min(fileSize, fileSize / 2500 + 131200);
  return fileSize;
}

bool QXXAudio2DataSrc::OpenSync(const QXResource::ID& resourceID, uint32_t streamingThreshold) {
  QXResource::StreamPtr stream;
  uint32_t kind = 0;
  if (!FindStream(resourceID, stream, kind) || stream->Open() != QXResource::kResultSuccess) return false;
  m_fileSize = stream->GetSize();
  uint32_t readSize = ReadSizeFor(kind, m_fileSize, streamingThreshold);
  bool streamed = false;
  if (readSize < m_fileSize) {
    QXResource::AsyncStreamPtr async;
    if (stream->DoCreateAsync(async) == QXResource::kResultSuccess && async &&
        async->Open() == QXResource::kResultSuccess) {
      m_stream = async;
      streamed = true;
    } else {
      readSize = m_fileSize;  // no streaming from here: the whole file is read
    }
  }
  std::vector<uint8_t> bytes(readSize);
  uint64_t total = 0;
  // A read may bring less than was asked, so it repeats; an error or a read of 0 bytes leaves the
  // total short and the open fails.
  while (total < readSize) {
    uint64_t read = 0;
    if (stream->DoRead(bytes.data() + total, readSize - total, &read) != QXResource::kResultSuccess || read == 0) break;
    total += read;
  }
  stream->Close();
  bool ok = total == readSize;
  if (ok) {
    // Set before Parse, which asks IsStreamed whether to trim the data to pairs of blocks.
    m_flags |= streamed ? kStreamed : kInMemory;
    ok = Parse(bytes.data(), readSize, true);
  }
  if (!ok) {
    m_flags &= ~(kStreamed | kInMemory);
    if (m_stream) m_stream->Close();
    m_stream.Release();
  }
  return ok;
}

bool QXXAudio2DataSrc::StartAsyncOpen(const QXResource::ID& resourceID, uint32_t streamingThreshold) {
  QXResource::StreamPtr stream;
  uint32_t kind = 0;
  if (!FindStream(resourceID, stream, kind)) return false;
  QXResource::AsyncStreamPtr async;
  if (stream->DoCreateAsync(async) != QXResource::kResultSuccess || !async ||
      async->Open() != QXResource::kResultSuccess)
    return false;
  m_fileSize = async->GetSize();
  const uint32_t readSize = ReadSizeFor(kind, m_fileSize, streamingThreshold);
  // Rounds up to whole alignment units and adds one on each side: 131600 bytes become 33 units,
  // 135168, and 8192 more make 143360.
  m_readBuffer.assign(size_t(2) * kStreamAlignment + (readSize + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment, 0);
  m_readRequest = QXResource::PacketRequest();
  m_readRequest.m_capacity = uint32_t(m_readBuffer.size());
  m_readRequest.m_buffer = m_readBuffer.data();
  m_readRequest.m_validData = m_readBuffer.data();
  if (async->DoStartPacketRead(&m_readRequest, readSize, 0) != QXResource::kResultSuccess) {
    async->Close();
    m_readRequest = QXResource::PacketRequest();
    return false;
  }
  m_stream = async;
  return true;
}

bool QXXAudio2DataSrc::IsReadComplete() {
  if (!m_stream) {
    QX_ASSERT(false, "Testing async read from a non-stream source.");
    return true;
  }
  if (!m_readRequest.m_buffer) return true;
  uint64_t transferred = 0;
  // Polls without blocking. Any result but pending counts as ended, errors too; the finishing
  // calls then go by the count of valid bytes.
  if (m_stream->DoWait(&transferred, false) == QXResource::kResultPending) return false;
  return true;
}

// Blocks until the read ends, so a caller that must not wait asks IsReadComplete first. Parse has
// to run before the read buffer is freed, because the valid bytes lie in it.
bool QXXAudio2DataSrc::FinishAsyncOpen() {
  if (!m_stream || !m_readRequest.m_buffer) return false;
  uint64_t transferred = 0;
  m_stream->DoWait(&transferred, true);
  const uint64_t valid = m_readRequest.m_validCount;
  uint8_t* bytes = m_readRequest.m_validData;
  m_readRequest = QXResource::PacketRequest();
  const bool streamed = valid < m_fileSize;
  m_flags |= streamed ? kStreamed : kInMemory;
  const bool ok = valid != 0 && bytes && Parse(bytes, uint32_t(valid), true);
  m_readBuffer.clear();
  m_readBuffer.shrink_to_fit();
  if (!ok || !streamed) {
    m_stream->Close();
    m_stream.Release();
  }
  if (!ok) m_flags &= ~(kStreamed | kInMemory);
  return ok;
}

bool QXXAudio2DataSrc::OpenExternal(const uint8_t* bytes, uint32_t size) {
  if (!bytes) return false;
  // The header reader converts in place: work on a copy and keep the data from it.
  std::vector<uint8_t> copy(bytes, bytes + size);
  m_fileSize = size;
  m_flags |= kInMemory;
  const bool ok = Parse(copy.data(), size, false);
  if (!ok) m_flags &= ~kInMemory;
  return ok;
}

bool QXXAudio2DataSrc::Parse(uint8_t* bytes, uint32_t size, bool skipVoiceHeader) {
  uint32_t skip = 0;
  // The wrapper is 12 bytes with the lip-sync size at byte 8, then the lip-sync data, then the
  // wave file. "EZUF" is the tag in the other byte order, so its size is swapped. A lip-sync size
  // of 5000 puts the wave file at 5012.
  if (skipVoiceHeader && size >= 4 && (std::memcmp(bytes, "FUZE", 4) == 0 || std::memcmp(bytes, "EZUF", 4) == 0)) {
    if (size < 12) return false;
    uint32_t lipSize = ReadU32(bytes + 8);
    if (bytes[0] == 'E') lipSize = __builtin_bswap32(lipSize);
    // A lip-sync size past the file makes it invalid, not a negative size.
    if (lipSize > size - 12) return false;
    skip = 12 + lipSize;
  }
  uint8_t* riff = bytes + skip;
  const uint32_t riffSize = size - skip;
  m_riffInfo = WaveHeaderInfo();
  // The assignment above cleared this pointer, through which the header reader fills our format
  // buffer.
  m_riffInfo.m_format = m_format;
  std::memset(m_format, 0, sizeof(m_format));
  ParseWaveHeader(riff, riffSize, m_riffInfo);
  if (!(m_riffInfo.m_flags & WAVE_HEADER_VALID)) return false;

  const WAVEFORMATEX& format = GetFormat();
  // Rates and block sizes of 0 would divide by zero later: such files are invalid.
  if (format.nSamplesPerSec == 0 || format.nBlockAlign == 0 || format.nChannels == 0) return false;
  const uint16_t tag = GetFormatTag();
  if (tag == WAVE_FORMAT_WMAUDIO2) {
    if (format.nBlockAlign > kMaximumExpectedBlockAlign)
      ReportWarning(WarningCategory::Audio, "xWMA file with block size of %i encountered. %i is the max expected.",
                    int(format.nBlockAlign), int(kMaximumExpectedBlockAlign));
    // The table must have one entry a block: 223000 bytes in blocks of 2230 need exactly 100.
    if (m_riffInfo.m_seekTableCount != m_riffInfo.m_dataSize / format.nBlockAlign) return false;
    // Summed in 64 bits so that large values cannot wrap past the check. For a streamed file
    // riffSize covers only the head, so the whole table must lie in it.
    if (uint64_t(m_riffInfo.m_seekTableOffset) + uint64_t(m_riffInfo.m_seekTableCount) * 4 > riffSize) return false;
    m_decodedPackets.resize(m_riffInfo.m_seekTableCount);
    for (uint32_t i = 0; i < m_riffInfo.m_seekTableCount; ++i)
      m_decodedPackets[i] = ReadU32(riff + m_riffInfo.m_seekTableOffset + 4 * i);
  }
  if (m_riffInfo.m_dataOffset > riffSize) return false;
  m_dataChunkSize = m_riffInfo.m_dataSize;
  uint32_t dataSize = std::min(m_riffInfo.m_dataSize, riffSize - m_riffInfo.m_dataOffset);
  if (IsStreamed()) {
    const uint32_t twoBlocks = 2u * format.nBlockAlign;
    // Submit splits the head into two equal packets, so each half must be whole blocks: with
    // blocks of 1000 bytes, 131500 bytes are cut to 130000, two halves of 65000. StreamRead later
    // fetches what was cut.
    dataSize -= dataSize % twoBlocks;
  }
  if (dataSize == 0) return false;
  m_fileDataOffset = skip + m_riffInfo.m_dataOffset;
  m_dataSize = dataSize;
  // Each caller drops its buffer after Parse, so the audio has to be copied.
  m_ownedData.assign(riff + m_riffInfo.m_dataOffset, riff + m_riffInfo.m_dataOffset + dataSize);
  m_data = m_ownedData.data();
  return true;
}

uint32_t QXXAudio2DataSrc::GetTotalSamples() const {
  switch (GetFormatTag()) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_EXTENSIBLE:
      QX_ASSERT(m_dataSize != 0, "QXXAudio2DataSrc::GetTotalSamples() called before iSoundSize was initialized.");
      return GetFormat().nBlockAlign ? m_dataSize / GetFormat().nBlockAlign : 0;
    case WAVE_FORMAT_WMAUDIO2: {
      QX_ASSERT(!m_decodedPackets.empty(),
                "QXXAudio2DataSrc::GetTotalSamples() called before RiffData was initialized.");
      const uint32_t bitsTimesChannels = uint32_t(GetFormat().nChannels) * GetFormat().wBitsPerSample;
      if (m_decodedPackets.empty() || bitsTimesChannels == 0) return 0;
      // The last table entry is the decoded size of the whole sound, even when only the head is
      // held: 176400 bytes in 16-bit stereo give 176400 * 8 / 32 = 44100 samples.
      return uint32_t(uint64_t(m_decodedPackets.back()) * 8 / bitsTimesChannels);
    }
    case WAVE_FORMAT_XMA2:
      QX_ASSERT(GetXMA2Format().SamplesEncoded != 0,
                "QXXAudio2DataSrc::GetTotalSamples() called before QFormat().XMA2Fmt was initialized.");
      return GetXMA2Format().SamplesEncoded;
  }
  QX_ASSERT(false, "Unhandled file format in QXXAudio2DataSrc::GetTotalSamples()");
  return 0;
}

uint32_t QXXAudio2DataSrc::GetPlayBegin() const {
  switch (GetFormatTag()) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_EXTENSIBLE:
    case WAVE_FORMAT_WMAUDIO2:
      return 0;
    case WAVE_FORMAT_XMA2:
      return GetXMA2Format().PlayBegin;
  }
  QX_ASSERT(false, "Unhandled file format in QXXAudio2GameSound::GetPlayBegin()");
  return 0;
}

// The end is exclusive. PCM without loop points loops as a whole; xWMA gets the empty region (0,
// 0), which Submit takes as no loop.
void QXXAudio2DataSrc::GetLoopRegion(uint32_t& begin, uint32_t& end) const {
  begin = end = 0;
  switch (GetFormatTag()) {
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_EXTENSIBLE:
      if (m_riffInfo.m_flags & WAVE_HEADER_LOOP_READ) {
        begin = m_riffInfo.m_loopStart;
        end = m_riffInfo.m_loopEnd;
      } else {
        end = GetTotalSamples();
      }
      break;
    case WAVE_FORMAT_XMA2:
      begin = GetXMA2Format().LoopBegin;
      end = GetXMA2Format().LoopBegin + GetXMA2Format().LoopLength;
      break;
    default:
      break;
  }
}

void QXXAudio2DataSrc::AlignForFormat(uint32_t& samplePosition) const {
  switch (GetFormatTag()) {
    case WAVE_FORMAT_XMA2:
      // XMA2 positions must be multiples of 128, so this rounds down: 300 becomes 256.
      samplePosition -= samplePosition % 128;
      return;
    case WAVE_FORMAT_PCM:
    case WAVE_FORMAT_EXTENSIBLE:
    case WAVE_FORMAT_WMAUDIO2:
      return;
  }
  QX_ASSERT(false, "Unhandled file format in AlignForFormat()");
}

uint32_t QXXAudio2DataSrc::SamplesToMilliseconds(uint32_t samples) const {
  const uint32_t rate = GetFormat().nSamplesPerSec;
  QX_ASSERT(rate > 0, "Invalid audio format: Sample rate must be > 0");
  if (rate == 0) return 0;
  // Fractions are dropped: 100 samples at 44100 Hz are 2.27 ms and give 2.
  return uint32_t(1000.0 / rate * samples);
}

uint32_t QXXAudio2DataSrc::MillisecondsToSamples(uint32_t milliseconds) const {
  return uint32_t(milliseconds * (GetFormat().nSamplesPerSec / 1000.0));
}

bool QXXAudio2DataSrc::StreamRead(QXXAudio2StreamPacket& packet) {
  if (!IsStreamed() || !m_stream) {
    QX_ASSERT(false, "Attempting to stream from non-stream source");
    return false;
  }
  const uint32_t blockAlign = GetFormat().nBlockAlign;
  // Two alignment units stay free for what the stream reads around the wanted bytes. Whole blocks
  // are asked for so that the packet matches entries of the decode table.
  uint32_t readSize = QXXAudio2StreamPacket::kCapacity - 2 * kStreamAlignment;
  readSize -= readSize % blockAlign;
  // Never past the data chunk or the file.
  const uint64_t dataEnd = std::min<uint64_t>(uint64_t(m_fileDataOffset) + m_dataChunkSize, m_fileSize);
  const uint64_t offset = uint64_t(m_fileDataOffset) + packet.m_streamOffset;
  if (offset >= dataEnd) return false;
  readSize = uint32_t(std::min<uint64_t>(readSize, dataEnd - offset));
  packet.m_size = readSize;
  // A read still running turns this call down, and the caller tries again later.
  if (!IsReadComplete()) return false;
  packet.m_request = QXResource::PacketRequest();
  packet.m_request.m_capacity = QXXAudio2StreamPacket::kCapacity;
  packet.m_request.m_buffer = packet.m_data;
  packet.m_request.m_validData = packet.m_data;
  if (m_stream->DoStartPacketRead(&packet.m_request, readSize, offset) != QXResource::kResultSuccess) return false;
  // The request itself lives in the packet; this mark lets IsReadComplete and EndPendingRead see
  // it. The packet must stay in place until the read has ended.
  m_readRequest.m_buffer = packet.m_data;  // a read is outstanding
  return true;
}

bool QXXAudio2DataSrc::FinishPacketRead(QXXAudio2StreamPacket& packet) {
  // Passes also when no read is running, so the caller has to know that it started one.
  if (!IsReadComplete()) return false;
  m_readRequest = QXResource::PacketRequest();
  // The bytes asked for start at the valid data; move them to the start.
  const uint64_t valid = std::min<uint64_t>(packet.m_request.m_validCount, packet.m_size);
  if (packet.m_request.m_validData && packet.m_request.m_validData != packet.m_data)
    std::memmove(packet.m_data, packet.m_request.m_validData, size_t(valid));
  packet.m_size = uint32_t(valid);
  packet.m_request.m_validData = packet.m_data;
  return true;
}

void QXXAudio2DataSrc::EndPendingRead() {
  if (!m_stream || !m_readRequest.m_buffer) return;
  uint64_t transferred = 0;
  m_stream->DoWait(&transferred, true);
  m_readRequest = QXResource::PacketRequest();
}

bool QXXAudio2DataSrc::IsLastPacket(const QXXAudio2StreamPacket& packet) const {
  const uint64_t dataEnd = std::min<uint64_t>(uint64_t(m_fileDataOffset) + m_dataChunkSize, m_fileSize);
  // An end one byte short still counts as last: with the data's end at 1000, a packet ending at
  // 999 gives 1000 >= 1000.
  return uint64_t(m_fileDataOffset) + packet.m_streamOffset + packet.m_size + 1 >= dataEnd;
}
