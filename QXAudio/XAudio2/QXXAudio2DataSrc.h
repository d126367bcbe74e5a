#pragma once
// The audio data of one sound file for the XAudio2 back end: found among
// the data folders and archives under the first file kind that exists
// (".wav", ".fuz", ".xwm" as registered), read whole, or for a large xWMA
// file a head read at once and the rest streamed in 64 KB packets; parsed
// (PCM, xWMA, XMA2 and voice files that wrap a wave file); and answering
// the format questions. Shared by the sounds of one file through its count.
// Opened on an I/O or the audio thread; read-only afterwards.

#include "QXAudio/XAudio2/QXXAudio2StreamPacket.h"
#include "QXAudio/XAudio2/WaveHeaderInfo.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

#include "Platform/XAudio2/XAudio2.h"

#include <atomic>
#include <cstdint>
#include <vector>

class QXXAudio2DataSrc : public QXIntrusiveRefCounted {
 public:
  static constexpr uint32_t kInMemory = 0x1000000;
  static constexpr uint32_t kStreamed = 0x2000000;
  // xWMA blocks above this size are warned about.
  static constexpr uint32_t kMaximumExpectedBlockAlign = 2500;

  QXXAudio2DataSrc();
  ~QXXAudio2DataSrc() override;

  // The file kinds tried for a resource ID, in order (RegisterQXAudioStatics
  // adds ".wav", ".fuz", ".xwm"); room for 4, a second add of one does nothing.
  static void AddFileKind(const char* extension);
  static uint32_t GetFileKindCount();
  // The packed extension of kind i (QXResource::PackExtension), 0 past the count.
  static uint32_t GetFileKind(uint32_t i);
  static void ClearFileKinds();
  // Live data sources.
  static int32_t GetLiveCount();

  // Reads the file now. streamingThreshold: bytes above which an ".xwm" file streams.
  bool OpenSync(const QXResource::ID& resourceID, uint32_t streamingThreshold);
  // Starts reading the file (or its head) in the background.
  bool StartAsyncOpen(const QXResource::ID& resourceID, uint32_t streamingThreshold);
  // Whether the stream's read has ended.
  bool IsReadComplete();
  // Parses what the background read brought.
  bool FinishAsyncOpen();
  // Over a file's bytes in memory (the audio data is copied).
  bool OpenExternal(const uint8_t* bytes, uint32_t size);

  uint32_t GetTotalSamples() const;
  uint32_t GetPlayBegin() const;
  void GetLoopRegion(uint32_t& begin, uint32_t& end) const;
  void AlignForFormat(uint32_t& samplePosition) const;
  uint32_t SamplesToMilliseconds(uint32_t samples) const;
  uint32_t MillisecondsToSamples(uint32_t milliseconds) const;

  // Starts reading the packet's part of the stream (its stream offset);
  // false when it cannot start now.
  bool StreamRead(QXXAudio2StreamPacket& packet);
  bool IsLastPacket(const QXXAudio2StreamPacket& packet) const;
  // Whether the packet's read has ended; its bytes then start at the packet's data.
  bool FinishPacketRead(QXXAudio2StreamPacket& packet);
  // Waits for the outstanding read, if any, and drops it.
  void EndPendingRead();

  uint32_t GetFlags() const { return m_flags.load(); }
  bool IsStreamed() const { return (GetFlags() & kStreamed) != 0; }
  bool IsOpened() const { return (GetFlags() & (kInMemory | kStreamed)) != 0; }
  // The fmt chunk (52 bytes) as the wave format.
  const WAVEFORMATEX& GetFormat() const { return *reinterpret_cast<const WAVEFORMATEX*>(m_format); }
  const XMA2WAVEFORMATEX& GetXMA2Format() const { return *reinterpret_cast<const XMA2WAVEFORMATEX*>(m_format); }
  uint16_t GetFormatTag() const;
  const WaveHeaderInfo& GetRiffInfo() const { return m_riffInfo; }
  const std::vector<uint32_t>& GetDecodedPacketTable() const { return m_decodedPackets; }
  uint32_t GetDataSize() const { return m_dataSize; }
  const uint8_t* GetData() const { return m_data; }
  uint32_t GetFileSize() const { return m_fileSize; }

 private:
  // Parses the file's bytes [0, size) (after a "FUZE" header when
  // skipVoiceHeader), converting them in place, and keeps a copy of the audio data.
  bool Parse(uint8_t* bytes, uint32_t size, bool skipVoiceHeader);
  bool FindStream(const QXResource::ID& resourceID, QXResource::StreamPtr& stream, uint32_t& kind);
  uint32_t ReadSizeFor(uint32_t kind, uint32_t fileSize, uint32_t streamingThreshold) const;

  std::atomic<uint32_t> m_flags{0};
  QXResource::AsyncStreamPtr m_stream;
  alignas(4) uint8_t m_format[WAVE_FORMAT_BUFFER_SIZE] = {};
  WaveHeaderInfo m_riffInfo;
  QXResource::PacketRequest m_readRequest;
  std::vector<uint8_t> m_readBuffer;
  std::vector<uint32_t> m_decodedPackets;
  uint32_t m_dataSize = 0;
  const uint8_t* m_data = nullptr;
  std::vector<uint8_t> m_ownedData;
  uint32_t m_fileSize = 0;
  uint32_t m_fileDataOffset = 0;  // the audio data's offset in the file (after any voice header)
  uint32_t m_dataChunkSize = 0;   // the data chunk's size as the file says (checked against the file)
};

using QXXAudio2DataSrcPtr = QXTSmartPointer<QXXAudio2DataSrc>;
