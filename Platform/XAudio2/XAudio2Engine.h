#pragma once
// The software sound engine behind IXAudio2: a graph of source, submix and
// mastering voices mixed in passes of 10 ms at the master's rate on the
// engine's own processing thread.
//
// A pass: each started source voice reads its queued buffers (PCM of 8, 16,
// 24 or 32 bits; xWMA, decoded when the buffer is submitted; XMA2 as silence
// of its length: there is no decoder here),
// resamples them linearly by its rate and frequency ratio, applies its
// volume and filter, and adds itself through each send's matrix (and the
// send's low-pass filter) into the send's voice. Submix voices then run in
// order of their processing stage: effect chain in place, volume, sends.
// The master runs its effects and hands its frames to the output device.
// Voice and buffer events are delivered after the pass, outside the graph
// lock, so callbacks may call the voices again.

#include "Platform/XAudio2/XAudio2.h"

#include <cstdint>

// Runs count passes now, on the processing thread, and waits for them (and
// their callbacks). Only for engines whose output is not real-time (tests);
// never from a callback. False when the engine has no such output.
bool XAudio2RunPasses(IXAudio2* engine, uint32_t count);
// The master's frames per pass (its rate / 100); 0 without a master.
uint32_t XAudio2GetPassFrames(IXAudio2* engine);
