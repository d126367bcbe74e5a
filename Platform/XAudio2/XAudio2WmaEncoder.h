#pragma once
// Sound coded as an xWMA stream by libavcodec's "wmav2" encoder: the format,
// the packets (whole blocks of nBlockAlign bytes) and the decoded-packet
// table (bytes of 16-bit frames decoded up to the end of each packet, as the
// decoder gives them). For the tools that write sound files.

#include "Platform/XAudio2/XAudio2.h"

#include <cstdint>
#include <vector>

struct XAudio2WmaStream {
  WAVEFORMATEX m_format;
  std::vector<uint8_t> m_packets;
  std::vector<uint32_t> m_decodedPacketTable;
};

// Codes frames of interleaved samples (-1..1) at about bitRate bits a
// second; false when the encoder refuses the format (1 or 2 channels).
bool XAudio2EncodeWma(const std::vector<float>& samples, uint16_t channels, uint32_t sampleRate, uint32_t bitRate,
                      XAudio2WmaStream& stream);
