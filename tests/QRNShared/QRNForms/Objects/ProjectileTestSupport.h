#pragma once
// The sub-records a projectile writes, for the tests of the projectile and
// of the forms that name one.

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

// The 23 words of a new projectile's DATA.
inline std::vector<uint32_t> DefaultProjectileWords() {
  std::vector<uint32_t> words(23, 0);
  words[0] = 0x10000;  // Missile
  words[2] = QRNRecordBuffer::FloatBits(1000.0f);
  words[3] = QRNRecordBuffer::FloatBits(10000.0f);
  words[12] = QRNRecordBuffer::FloatBits(0.5f);
  words[18] = QRNRecordBuffer::FloatBits(10.0f);
  words[20] = QRNRecordBuffer::FloatBits(0.25f);
  return words;
}

// A new projectile's words with the type Lobber.
inline std::vector<uint32_t> LobberProjectileWords() {
  std::vector<uint32_t> words = DefaultProjectileWords();
  words[0] = 0x20000;
  return words;
}

// OBND, then DATA of words, NAM1 (one zero byte without a muzzle flash: nam1 empty), the extra and VNAM.
inline std::string ProjectileBody(FixtureBuilder& b, const std::vector<uint32_t>& words, const std::string& before = "",
                                  const std::string& nam1 = std::string(1, '\0'), const std::string& afterNam1 = "",
                                  uint32_t soundLevel = 1) {
  auto data = b.Sub();
  for (uint32_t word : words) data.U32(word);
  return b.Sub().Chunk("OBND", std::string(12, '\0')).Get() + before +
         b.Sub().Chunk("DATA", data.Get()).Chunk("NAM1", nam1).Get() + afterNam1 +
         b.Sub().Chunk("VNAM", b.Sub().U32(soundLevel).Get()).Get();
}
