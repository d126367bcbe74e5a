#pragma once
// The memory contexts of the audio engine (MemoryContextTracker).

constexpr int kAudioContextManager = 40;   // the manager, its thread and tables
constexpr int kAudioContextMessages = 41;  // message handling on the audio thread
constexpr int kAudioContextSounds = 42;    // building and loading sounds
constexpr int kAudioContextCache = 43;     // the sound cache
