/*
 * Wraps one libavcodec context that is opened in the constructor or stays null, and the null
 * context is what makes Decode fail and Reset do nothing. Decode feeds the context one block at a
 * time and appends the frames it gives back to the caller's vector. The packet and frame objects
 * are reused for each block.
 */
#include "Platform/XAudio2/XAudio2WmaDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <cstring>

const std::vector<uint8_t>& XAudio2WmaCodecSettings() {
  // Four bytes of first flags, the second flags (1: exponent VLC), four bytes of zero.
  static const std::vector<uint8_t> settings = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  return settings;
}

XAudio2WmaDecoder::XAudio2WmaDecoder(const WAVEFORMATEX& format)
    : m_blockAlign(format.nBlockAlign), m_channels(format.nChannels) {
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_WMAV2);
  // Refused formats leave the context null. This also guarantees that an open decoder has a block
  // size and a channel count above zero.
  if (!codec || format.wFormatTag != WAVE_FORMAT_WMAUDIO2_TAG || m_blockAlign == 0 || m_channels == 0 ||
      m_channels > 2 || format.nSamplesPerSec == 0 || format.nAvgBytesPerSec == 0)
    return;
  AVCodecContext* context = avcodec_alloc_context3(codec);
  if (!context) return;
  context->sample_rate = int(format.nSamplesPerSec);
  av_channel_layout_default(&context->ch_layout, int(m_channels));
  // Bytes to bits: 6000 bytes a second are a bit rate of 48000.
  context->bit_rate = int64_t(format.nAvgBytesPerSec) * 8;
  context->block_align = int(m_blockAlign);
  const std::vector<uint8_t>& settings = XAudio2WmaCodecSettings();
  // Allocated with libavutil, because the context owns the extradata and frees it; the zeroed
  // padding is for reads past its end.
  context->extradata = static_cast<uint8_t*>(av_mallocz(settings.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (context->extradata) {
    std::memcpy(context->extradata, settings.data(), settings.size());
    context->extradata_size = int(settings.size());
  }
  m_frame = av_frame_alloc();
  m_packet = av_packet_alloc();
  // The context is kept only once it is open. After a failure, the frame and packet are left to
  // the destructor, whose free calls accept null as well.
  if (!context->extradata || !m_frame || !m_packet || avcodec_open2(context, codec, nullptr) < 0) {
    avcodec_free_context(&context);
    return;
  }
  m_context = context;
}

XAudio2WmaDecoder::~XAudio2WmaDecoder() {
  avcodec_free_context(&m_context);
  av_frame_free(&m_frame);
  av_packet_free(&m_packet);
}

void XAudio2WmaDecoder::Reset() {
  if (m_context) avcodec_flush_buffers(m_context);
}

bool XAudio2WmaDecoder::Decode(const uint8_t* data, uint32_t bytes, std::vector<float>& out) {
  // The context is tested first, since without one the block size may be 0. Zero bytes succeed and
  // add nothing.
  if (!m_context || bytes % m_blockAlign != 0) return false;
  for (uint32_t at = 0; at < bytes; at += m_blockAlign) {
    // The decoder may read a little past a packet: it gets a padded copy.
    if (av_new_packet(m_packet, int(m_blockAlign)) < 0) return false;
    std::memcpy(m_packet->data, data + at, m_blockAlign);
    const int sent = avcodec_send_packet(m_context, m_packet);
    av_packet_unref(m_packet);
    if (sent < 0) return false;
    // A packet may give no frame yet, or several; the loop ends when the decoder wants more input.
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
      const uint32_t channels = uint32_t(m_frame->ch_layout.nb_channels);
      const size_t first = out.size();
      // Filled with zeros, so a channel that the decoded frame lacks stays silent.
      out.resize(first + size_t(m_frame->nb_samples) * m_channels, 0.0f);
      for (int frame = 0; frame < m_frame->nb_samples; ++frame)
        for (uint32_t channel = 0; channel < m_channels && channel < channels; ++channel) {
          float value = 0.0f;
          // Planar frames have one array per channel; interleaved ones share the first, where
          // frame 3 of channel 1 in stereo is at 3 × 2 + 1 = 7. Other sample formats come out as
          // silence.
          if (m_frame->format == AV_SAMPLE_FMT_FLTP)
            value = reinterpret_cast<const float*>(m_frame->extended_data[channel])[frame];
          else if (m_frame->format == AV_SAMPLE_FMT_FLT)
            value = reinterpret_cast<const float*>(m_frame->extended_data[0])[size_t(frame) * channels + channel];
          out[first + size_t(frame) * m_channels + channel] = value;
        }
      av_frame_unref(m_frame);
    }
  }
  return true;
}
