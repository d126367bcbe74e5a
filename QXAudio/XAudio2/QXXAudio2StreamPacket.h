#pragma once
// One 64 KB piece of a streamed sound file with its excerpt of the xWMA
// decoded-packet table, and the pool that keeps up to 8 free packets for
// reuse. Taking and giving back may happen on any thread (spin lock).

#include "QXResource/QXResourceStream.h"

#include <cstdint>

struct QXXAudio2StreamPacket {
  static constexpr uint32_t kCapacity = 0x10000;
  static constexpr uint32_t kTableEntries = 64;

  uint32_t m_size = 0;          // bytes of audio data held
  uint32_t m_streamOffset = 0;  // bytes from the start of the file's audio data
  uint32_t m_decodedPackets[kTableEntries] = {};
  uint8_t m_data[kCapacity] = {};
  QXResource::PacketRequest m_request;  // reads into m_data; the valid bytes start at m_request.m_validData

  // Clears the sizes and points the read request at the data.
  void Reset();
};

class QXXAudio2StreamPacketPool {
 public:
  static constexpr uint32_t kMaximumPooled = 8;
  // A pooled packet or a new one, reset. The caller owns it until Return.
  static QXXAudio2StreamPacket* Take();
  // Keeps it when fewer than 8 are pooled, else frees it; null is reported.
  static void Return(QXXAudio2StreamPacket* packet);
  static uint32_t GetPooledCount();
  // Frees every pooled packet (shutdown and tests).
  static void Clear();
};
