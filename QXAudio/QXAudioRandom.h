#pragma once
// The audio engine's draws from the shared random number generator. The
// generator has no lock of its own and sounds are built on callers' threads
// while the audio thread draws too, so every draw of the engine takes one
// lock. Any thread.

#include <cstdint>

// The shared generator's next number below bound (QXRandomNumberGenerator::GetRandom).
uint32_t DrawAudioRandom(uint32_t bound);
