#pragma once
// LipSynchAnim: the facial lip-sync animation of one recorded voice line.
// For every frame (1/30 s apart, numbered absolutely: seconds x 30) a row of
// target weights and, optionally, a row of 17 extra channels whose last three
// are head pitch, roll and yaw. All rows live in one zero-filled block; a
// frame's extra row directly follows its target row.
//
// The lip record it is saved as (little-endian):
//   header   u32 version (1), u32 dataSize, u32 flags
//            (0x1 payload compressed, 0x4 extra rows, 0x8 target count stored)
//   payload  the frame table {u32 frameCount, i32 firstFrame, u32 targetCount,
//            rows}, plain or zero-run compressed (a non-zero byte stands for
//            itself; a zero byte and a u16 n stand for n zero bytes).
// dataSize is the frame table's length, plus 16 when compressed. A ".fuz"
// voice file is "FUZE", a u32, u32 lipSize, the lip record, then the audio.
// Records whose first word is not 1 are old headerless ones: a leading byte,
// then the compressed frame table without a target count. UI thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "QXAudio/QXExternalAudioIO.h"

class QXResourceStreamReader;

class LipSynchAnim {
 public:
  static constexpr uint32_t kVersion = 1;
  static constexpr uint32_t kHeaderSize = 12;
  static constexpr uint32_t kExtraChannelCount = 17;
  static constexpr uint32_t kDefaultTargetCount = 16;
  // The most frames an animation holds, built or read.
  static constexpr uint32_t kMaxFrameCount = 1000000;
  // The most frames a voice line is made with (over 55 minutes at 30 per second).
  static constexpr uint32_t kMaxExpectedFrameCount = 99999;
  static constexpr uint32_t kFuzHeaderSize = 12;
  static constexpr uint32_t kFlagCompressed = 0x1;
  static constexpr uint32_t kFlagExtraRows = 0x4;
  static constexpr uint32_t kFlagTargetCount = 0x8;
  // Extra-row channels of the head.
  static constexpr uint32_t kHeadPitch = 14;
  static constexpr uint32_t kHeadRoll = 15;
  static constexpr uint32_t kHeadYaw = 16;
  // The longest zero run one compressed item holds.
  static constexpr uint32_t kMaxZeroRun = 0xFFFF;

  // All rows zero. More than kMaxExpectedFrameCount frames is reported
  // ("Invalid number of frames, bad lip") and construction goes on; a block
  // too large to address leaves the animation without frames.
  LipSynchAnim(uint32_t frameCount, int32_t firstFrame, uint32_t targetCount, bool hasExtra);
  ~LipSynchAnim();

  // What an audio system is handed: the ".fuz" file's audio bytes (none
  // for a plain ".lip") and where they stood in the file.
  using AudioRecord = QXExternalAudioIO::AudioRecord;
  AudioRecord& GetAudio() { return m_audio; }
  const AudioRecord& GetAudio() const { return m_audio; }

  // Reads a ".lip" record or a ".fuz" file from the reader's stream; null
  // for any inconsistency (sizes past the stream, a frame table that does
  // not hold its rows, a bad zero-run item).
  static LipSynchAnim* Read(QXResourceStreamReader& reader);
  // The animation of a decoded frame table of length bytes; null when the
  // counts are out of range or the rows do not fit the table.
  static LipSynchAnim* CreateFromFrameTable(const uint8_t* table, uint32_t length, bool hasExtra,
                                            bool hasTargetCount);
  // Decodes inputCount zero-run bytes from the reader into out (capacity
  // bytes). False, with a FACEGEN warning naming the file, when the input
  // runs short, an item is cut off or the output would overflow.
  static bool DecodeZeroRuns(QXResourceStreamReader& reader, uint8_t* out, uint32_t inputCount, uint32_t capacity);
  // Frees the rows and the audio bytes ("Bad refcount" while an audio
  // system still holds the audio).
  void Release();
  LipSynchAnim(const LipSynchAnim&) = delete;
  LipSynchAnim& operator=(const LipSynchAnim&) = delete;

  uint32_t GetFrameCount() const { return m_frameCount; }
  int32_t GetFirstFrame() const { return m_firstFrame; }
  uint32_t GetTargetCount() const { return m_targetCount; }
  bool HasExtra() const { return m_hasExtra; }

  // The rows of an absolute frame number; null outside the stored frames
  // (and, for GetExtra, without extra rows).
  float* GetTargets(int32_t frame);
  float* GetExtra(int32_t frame);

  // The whole lip record (header and payload) as Write stores it. False
  // when targetCount and hasExtra are not the animation's own.
  bool Encode(bool compress, uint32_t targetCount, bool hasExtra, std::vector<uint8_t>& out) const;
  // Writes the lip record to an open writable stream. False for a null or
  // failed stream, a record that cannot be built, or a short write.
  bool Write(QXResourceStreamReader* stream, bool compress, uint32_t targetCount, bool hasExtra) const;
  // Writes the record under the data folder's "sound\" tree (a path that
  // names a "sound" folder is taken from that folder on), replacing a file
  // of that name. False when the file does not open or the write falls short.
  bool SaveFile(const char* path, uint32_t targetCount, bool compress, bool hasExtra) const;

  // A ".fuz" file: the lip record, then the audio bytes.
  static void EncodeFuz(const std::vector<uint8_t>& lipRecord, const uint8_t* audio, uint32_t audioSize,
                        std::vector<uint8_t>& out);

  // Zero-run encoding of size bytes; runs longer than kMaxZeroRun are split
  // into several items. Appends to out.
  static void CompressZeroRuns(const uint8_t* bytes, uint32_t size, std::vector<uint8_t>& out);

 private:
  // Floats per frame: the target count, plus the extra channels.
  uint32_t GetStride() const { return m_targetCount + (m_hasExtra ? kExtraChannelCount : 0); }

  uint32_t m_frameCount = 0;
  int32_t m_firstFrame = 0;
  uint32_t m_targetCount = kDefaultTargetCount;
  bool m_hasExtra = false;
  std::vector<float> m_rows;          // frameCount x stride, zero-filled
  std::vector<float*> m_targetRows;   // into m_rows
  std::vector<float*> m_extraRows;    // into m_rows; empty without extra rows
  std::vector<uint8_t> m_audioBytes;
  AudioRecord m_audio;
};

// Releases and frees *anim, then clears the pointer.
void DeleteLipSynchAnim(LipSynchAnim** anim);
// Cuts path at its last '.' (if any) and appends ".lip", within size bytes.
bool SetLipExtension(char* path, uint32_t size);
