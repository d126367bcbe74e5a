#include "QXCore/QXRandomNumberGenerator.h"

#include "QXCore/QXSpinLock.h"

#include <cstdlib>
#include <ctime>

namespace {

// Taken by every seed and draw of every generator: the process-wide one is
// drawn from on the audio thread and the UI thread. Re-entrant, so the first
// draw seeds under it.
constinit QXSpinLock g_generatorLock;

}  // namespace

QXRandomNumberGenerator::QXRandomNumberGenerator() : m_state(), m_index(kUnseededIndex), m_seeded(0) {}

void QXRandomNumberGenerator::Seed(uint32_t seed) {
  QXSpinLockGuard guard(&g_generatorLock);
  m_state[0] = seed;
  for (uint32_t i = 1; i < kStateSize; ++i) {
    const uint32_t previous = m_state[i - 1];
    m_state[i] = 1812433253u * (previous ^ ((previous >> 30) + i));
  }
  m_index = kStateSize - 1;
  std::srand(seed);
  m_seeded = 1;
}

void QXRandomNumberGenerator::Regenerate() {
  for (uint32_t k = 0; k < kStateSize; ++k) {
    const uint32_t next = (k + 1 < kStateSize) ? m_state[k + 1] : 0u;
    const uint32_t y = (next % kStateSize) + (m_state[k] & 1u);
    uint32_t value = m_state[(k + 397) % kStateSize] ^ (2u * y);
    if (y & 1u) {
      value ^= 0x9908B0DFu;
    }
    m_state[k] = value;
  }
  m_index = 0;
}

uint32_t QXRandomNumberGenerator::GetRandom(uint32_t bound) {
  QXSpinLockGuard guard(&g_generatorLock);
  if (!m_seeded) {
    Seed(static_cast<uint32_t>(std::time(nullptr)));
  }
  if (bound == 0) {
    return 0;
  }
  if (m_index == 0) {
    Regenerate();
  }
  uint32_t y = m_state[m_index];
  m_index = (m_index + 1) % kStateSize;
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  if (bound == 0xFFFFFFFFu || bound == 0x7FFFu) {
    return y & bound;
  }
  return y % bound;
}

QXRandomNumberGenerator& GetSharedRandomNumberGenerator() {
  static QXRandomNumberGenerator generator;
  return generator;
}

float GetRandomFloatInRange(float a, float b) {
  const uint32_t r = GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu);
  return a + static_cast<float>(r) * 2.3283064e-10f * (b - a);
}

int32_t RandomIntInRange(int32_t a, int32_t b) {
  if (b <= a) return a;
  const uint32_t span = uint32_t(int64_t(b) - int64_t(a));
  return int32_t(int64_t(a) + int64_t(GetSharedRandomNumberGenerator().GetRandom(span)));
}
