#pragma once
// The engine's Mersenne-Twister-style generator. Its seeding and regeneration
// steps differ from the reference MT19937 on purpose: the sequences it gives
// are part of the data the editor produces (grass placement seeds it from the
// cell coordinates), so they must stay exactly as they are.
// Every seed and draw takes a lock (threads share the process-wide one); a
// sequence is reproducible only while one thread seeds and draws from it.

#include <cstdint>

class QXRandomNumberGenerator {
 public:
  static constexpr uint32_t kStateSize = 624;
  static constexpr uint32_t kUnseededIndex = 625;

  // An unseeded generator; the first draw seeds it from the clock.
  QXRandomNumberGenerator();

  // Fills the state from seed (and seeds the runtime's srand with it).
  void Seed(uint32_t seed);
  // The next number below bound; bounds 0xFFFFFFFF and 0x7FFF mask instead of
  // taking the remainder. Bound 0 gives 0 and consumes nothing.
  uint32_t GetRandom(uint32_t bound);

  bool IsSeeded() const { return m_seeded != 0; }

 private:
  void Regenerate();

  uint32_t m_state[kStateSize];
  uint32_t m_index;
  uint8_t m_seeded;
};

// The process-wide generator, built unseeded on first use.
QXRandomNumberGenerator& GetSharedRandomNumberGenerator();
// a + r * 2^-32 * (b - a), r being the shared generator's next full 32-bit number.
float GetRandomFloatInRange(float a, float b);
// a + the shared generator's next number below b - a: a value from a up to
// but excluding b, or a when b <= a.
int32_t RandomIntInRange(int32_t a, int32_t b);
