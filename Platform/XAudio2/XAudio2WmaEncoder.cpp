#include "Platform/XAudio2/XAudio2WmaEncoder.h"

#include "Platform/XAudio2/XAudio2WmaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cstring>

namespace {

struct Encoder {
  AVCodecContext* m_context = nullptr;
  AVFrame* m_frame = nullptr;
  AVPacket* m_packet = nullptr;
  ~Encoder() {
    avcodec_free_context(&m_context);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
  }
  // Takes the coded packets out; false when one is not a whole block.
  bool Drain(std::vector<uint8_t>& packets) {
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
      const bool whole = m_packet->size == m_context->block_align;
      if (whole) packets.insert(packets.end(), m_packet->data, m_packet->data + m_packet->size);
      av_packet_unref(m_packet);
      if (!whole) return false;
    }
    return true;
  }
};

}  // namespace

bool XAudio2EncodeWma(const std::vector<float>& samples, uint16_t channels, uint32_t sampleRate, uint32_t bitRate,
                      XAudio2WmaStream& stream) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
  if (!codec || channels == 0 || channels > 2) return false;
  Encoder encoder;
  encoder.m_context = avcodec_alloc_context3(codec);
  encoder.m_frame = av_frame_alloc();
  encoder.m_packet = av_packet_alloc();
  if (!encoder.m_context || !encoder.m_frame || !encoder.m_packet) return false;
  AVCodecContext* context = encoder.m_context;
  context->sample_rate = int(sampleRate);
  av_channel_layout_default(&context->ch_layout, channels);
  context->bit_rate = bitRate;
  context->sample_fmt = AV_SAMPLE_FMT_FLTP;
  if (avcodec_open2(context, codec, nullptr) < 0 || context->frame_size <= 0 || context->block_align <= 0) return false;
  // The decoder reads every stream with these settings: the encoder must have used them.
  const std::vector<uint8_t>& settings = XAudio2WmaCodecSettings();
  if (context->extradata_size < 6 || std::memcmp(context->extradata + 4, settings.data() + 4, 2) != 0) return false;

  AVFrame* frame = encoder.m_frame;
  frame->nb_samples = context->frame_size;
  frame->format = context->sample_fmt;
  if (av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) < 0 || av_frame_get_buffer(frame, 0) < 0)
    return false;
  // The decoder's first frame comes out of the second coded frame: the
  // sound is coded one frame late, and two frames of silence follow it so
  // that its end is decoded too.
  const size_t frameCount = samples.size() / channels;
  const size_t lead = size_t(context->frame_size);
  const size_t codedFrames = lead + frameCount + 2 * lead;
  stream.m_packets.clear();
  for (size_t first = 0; first < codedFrames; first += size_t(context->frame_size)) {
    if (av_frame_make_writable(frame) < 0) return false;
    for (uint16_t channel = 0; channel < channels; ++channel) {
      float* plane = reinterpret_cast<float*>(frame->extended_data[channel]);
      for (int i = 0; i < context->frame_size; ++i) {
        const size_t at = first + size_t(i);
        plane[i] = at >= lead && at - lead < frameCount
                       ? std::clamp(samples[(at - lead) * channels + channel], -1.0f, 1.0f)
                       : 0.0f;
      }
    }
    if (avcodec_send_frame(context, frame) < 0 || !encoder.Drain(stream.m_packets)) return false;
  }
  if (avcodec_send_frame(context, nullptr) < 0 || !encoder.Drain(stream.m_packets)) return false;

  WAVEFORMATEX& format = stream.m_format;
  format.wFormatTag = WAVE_FORMAT_WMAUDIO2_TAG;
  format.nChannels = channels;
  format.nSamplesPerSec = sampleRate;
  format.nAvgBytesPerSec = uint32_t(context->bit_rate / 8);
  format.nBlockAlign = uint16_t(context->block_align);
  format.wBitsPerSample = 16;
  format.cbSize = 0;
  // The table counts what the decoder gives for each packet, up to the
  // sound's length; packets wholly past it are left out.
  XAudio2WmaDecoder decoder(format);
  if (!decoder.IsOpen()) return false;
  const uint32_t length = uint32_t(frameCount * channels * 2);
  std::vector<uint32_t>& table = stream.m_decodedPacketTable;
  table.clear();
  std::vector<float> decoded;
  size_t at = 0;
  for (; at < stream.m_packets.size() && (table.empty() || table.back() < length); at += format.nBlockAlign) {
    if (!decoder.Decode(stream.m_packets.data() + at, format.nBlockAlign, decoded)) return false;
    table.push_back(std::min(length, uint32_t(decoded.size() * 2)));
  }
  stream.m_packets.resize(at);
  return !table.empty() && table.back() == length;
}
