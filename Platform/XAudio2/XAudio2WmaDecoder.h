#pragma once
// xWMA's packets decoded by libavcodec's "wmav2" decoder into interleaved
// float frames. An xWMA format carries no codec settings; its streams are
// coded with the exponent VLC, without bit reservoir or variable block
// lengths (XAudio2WmaCodecSettings, which the encoder writes with too).
// The decoder keeps the overlap between packets, so a stream's buffers are
// decoded in order; Reset starts again (after a flush).

#include "Platform/XAudio2/XAudio2.h"

#include <cstdint>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The codec's private settings of every xWMA stream (10 bytes).
const std::vector<uint8_t>& XAudio2WmaCodecSettings();

class XAudio2WmaDecoder {
 public:
  // A decoder for packets of the format (tag 0x161, 1 or 2 channels); IsOpen
  // tells whether libavcodec took it.
  explicit XAudio2WmaDecoder(const WAVEFORMATEX& format);
  ~XAudio2WmaDecoder();
  XAudio2WmaDecoder(const XAudio2WmaDecoder&) = delete;
  XAudio2WmaDecoder& operator=(const XAudio2WmaDecoder&) = delete;

  bool IsOpen() const { return m_context != nullptr; }
  // Decodes whole packets of nBlockAlign bytes, adding their frames to out;
  // false when a packet is not one (out then holds what came before).
  bool Decode(const uint8_t* data, uint32_t bytes, std::vector<float>& out);
  void Reset();

 private:
  uint32_t m_blockAlign = 0;
  uint32_t m_channels = 0;
  AVCodecContext* m_context = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
};
