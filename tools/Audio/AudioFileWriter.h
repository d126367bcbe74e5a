#pragma once
// Whole sound files for tests and the sample data, written field by field:
// PCM tones (8, 16 or 24 bits, any channel count, an optional sampler loop),
// in either byte order ("RIFF" or "FFIR"), and voice files (".fuz": the
// "FUZE" header and lip-sync bytes before a wave file) and xWMA files coded
// by the wmav2 encoder.

#include "Platform/XAudio2/XAudio2WmaEncoder.h"
#include "tools/Audio/WaveFileBuilder.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace AudioFile {

struct Tone {
  uint32_t m_sampleRate = 48000;
  uint16_t m_channels = 1;
  uint16_t m_bits = 16;
  uint32_t m_frames = 4800;
  float m_amplitude = 0.5f;   // of full scale
  float m_frequency = 440.0f;  // Hz; 0 gives a constant level (a "DC" tone)
  bool m_hasLoop = false;      // a "smpl" chunk with one loop
  uint32_t m_loopStart = 0;
  uint32_t m_loopEnd = 0;
  bool m_bigEndian = false;
};

// The value of channel c at frame f, -1..1 (channel c is scaled by 1 / (c + 1)).
inline float ToneValue(const Tone& tone, uint32_t frame, uint32_t channel) {
  const float phase = tone.m_frequency > 0.0f
                          ? std::sin(6.2831853f * tone.m_frequency * float(frame) / float(tone.m_sampleRate))
                          : 1.0f;
  return tone.m_amplitude * phase / float(channel + 1);
}

// The file's bytes with the RIFF size (everything after the first 8 bytes) filled in.
inline std::vector<uint8_t> FinishRiff(WaveFileBuilder& file, bool bigEndian = false) {
  std::vector<uint8_t>& out = file.Bytes();
  const uint32_t riffSize = uint32_t(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + (bigEndian ? 3 - i : i)] = uint8_t(riffSize >> (8 * i));
  return out;
}

inline std::vector<uint8_t> WriteTone(const Tone& tone) {
  WaveFileBuilder file(tone.m_bigEndian);
  const uint16_t bytes = uint16_t(tone.m_bits / 8);
  const uint16_t blockAlign = uint16_t(bytes * tone.m_channels);
  file.Chunk("fmt ", 16);
  file.U16(1);
  file.U16(tone.m_channels);
  file.U32(tone.m_sampleRate);
  file.U32(tone.m_sampleRate * blockAlign);
  file.U16(blockAlign);
  file.U16(tone.m_bits);
  if (tone.m_hasLoop) {
    file.Chunk("smpl", 60);
    for (int field = 0; field < 7; ++field) file.U32(0);
    file.U32(1);  // loop count
    file.U32(0);  // sampler data
    file.U32(0);  // cue point id
    file.U32(0);  // type
    file.U32(tone.m_loopStart);
    file.U32(tone.m_loopEnd);
    file.U32(0);  // fraction
    file.U32(0);  // play count
  }
  file.Chunk("data", uint32_t(tone.m_frames) * blockAlign);
  for (uint32_t frame = 0; frame < tone.m_frames; ++frame) {
    for (uint32_t channel = 0; channel < tone.m_channels; ++channel) {
      const float value = ToneValue(tone, frame, channel);
      if (tone.m_bits == 8) {
        file.U8(uint8_t(std::lround(value * 127.0f) + 128));
      } else if (tone.m_bits == 16) {
        file.U16(uint16_t(int16_t(std::lround(value * 32767.0f))));
      } else {
        const int32_t sample = int32_t(std::lround(value * 8388607.0f));
        // 24-bit samples are not swapped in a big-endian file.
        file.U8(uint8_t(sample));
        file.U8(uint8_t(sample >> 8));
        file.U8(uint8_t(sample >> 16));
      }
    }
  }
  return FinishRiff(file, tone.m_bigEndian);
}

// An xWMA file: a "fmt " chunk of fmtSize bytes (18 or 40) of the format,
// the "dpds" table and the packets.
inline std::vector<uint8_t> WriteXwmaFile(const WAVEFORMATEX& format, uint32_t fmtSize,
                                          const std::vector<uint32_t>& table, const std::vector<uint8_t>& packets) {
  WaveFileBuilder file(false, "XWMA");
  file.Chunk("fmt ", fmtSize);
  file.U16(format.wFormatTag);
  file.U16(format.nChannels);
  file.U32(format.nSamplesPerSec);
  file.U32(format.nAvgBytesPerSec);
  file.U16(format.nBlockAlign);
  file.U16(format.wBitsPerSample);
  file.Pad(fmtSize - 16);
  file.Chunk("dpds", uint32_t(table.size() * 4));
  for (uint32_t bytes : table) file.U32(bytes);
  file.Chunk("data", uint32_t(packets.size()));
  for (uint8_t byte : packets) file.U8(byte);
  return FinishRiff(file);
}

// An xWMA container of packetCount blocks of blockAlign bytes and a table
// of tableCount entries (each packet decodes to decodedPerPacket bytes,
// cumulative). The block bytes are a pattern (block i, byte j:
// (i * 7 + j) & 0xFF), not encoded sound: this is for the container's
// reading, streaming and packet-table tests, of any block size; WriteXwma
// writes sound that plays.
inline std::vector<uint8_t> WriteXwmaContainer(uint16_t blockAlign, uint32_t packetCount, uint16_t channels = 2,
                                               uint32_t sampleRate = 44100, uint32_t fmtSize = 18,
                                               uint32_t decodedPerPacket = 8192, uint32_t tableCount = ~0u) {
  WAVEFORMATEX format;
  format.wFormatTag = 0x161;
  format.nChannels = channels;
  format.nSamplesPerSec = sampleRate;
  format.nAvgBytesPerSec = 6000;
  format.nBlockAlign = blockAlign;
  format.wBitsPerSample = 16;
  if (tableCount == ~0u) tableCount = packetCount;
  std::vector<uint32_t> table;
  for (uint32_t i = 0; i < tableCount; ++i) table.push_back((i + 1) * decodedPerPacket);
  std::vector<uint8_t> packets;
  packets.reserve(size_t(packetCount) * blockAlign);
  for (uint32_t block = 0; block < packetCount; ++block)
    for (uint32_t byte = 0; byte < blockAlign; ++byte) packets.push_back(uint8_t((block * 7 + byte) & 0xFF));
  return WriteXwmaFile(format, fmtSize, table, packets);
}

// The tone coded as an xWMA file at about bitRate bits a second (18-byte
// format). At 48 kHz the default gives packets above 1 KB, so that a
// streamed half (64 KB) fits one packet table. Empty when the encoder
// refuses the tone (more than 2 channels).
inline std::vector<uint8_t> WriteXwma(const Tone& tone, uint32_t bitRate = 256000) {
  std::vector<float> samples;
  samples.reserve(size_t(tone.m_frames) * tone.m_channels);
  for (uint32_t frame = 0; frame < tone.m_frames; ++frame)
    for (uint32_t channel = 0; channel < tone.m_channels; ++channel) samples.push_back(ToneValue(tone, frame, channel));
  XAudio2WmaStream stream;
  if (!XAudio2EncodeWma(samples, tone.m_channels, tone.m_sampleRate, bitRate, stream)) return {};
  return WriteXwmaFile(stream.m_format, 18, stream.m_decodedPacketTable, stream.m_packets);
}

// An XMA2 wave file: a 52-byte format with samplesEncoded and the loop, and
// dataBytes of zero blocks (XMA2 plays as silence of its length here).
inline std::vector<uint8_t> WriteXma2(uint32_t samplesEncoded, uint32_t loopBegin, uint32_t loopLength,
                                      uint32_t dataBytes = 2048, uint32_t sampleRate = 48000) {
  WaveFileBuilder file;
  file.Chunk("fmt ", 52);
  file.U16(0x166);
  file.U16(1);
  file.U32(sampleRate);
  file.U32(sampleRate * 2);
  file.U16(2048);
  file.U16(16);
  file.U16(34);  // extra size
  file.U16(1);   // streams
  file.U32(4);   // channel mask
  file.U32(samplesEncoded);
  file.U32(2048);  // bytes per block
  file.U32(0);     // play begin
  file.U32(samplesEncoded);
  file.U32(loopBegin);
  file.U32(loopLength);
  file.U8(loopLength ? 255 : 0);
  file.U8(3);
  file.U16(1);
  file.Chunk("data", dataBytes);
  file.Pad(dataBytes);
  return FinishRiff(file);
}

// A voice file: "FUZE", version 1, the lip-sync size, the lip-sync bytes, the wave file.
inline std::vector<uint8_t> WriteVoiceFile(const std::vector<uint8_t>& wave, const std::vector<uint8_t>& lipSync) {
  std::vector<uint8_t> out = {'F', 'U', 'Z', 'E', 1, 0, 0, 0};
  const uint32_t size = uint32_t(lipSync.size());
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * i)));
  out.insert(out.end(), lipSync.begin(), lipSync.end());
  out.insert(out.end(), wave.begin(), wave.end());
  return out;
}

}  // namespace AudioFile
