#pragma once
// Sample-rate conversion of one channel of float samples (libresample, high
// quality), all of it in one go: the input is taken as the whole sound.

#include <cstdint>

struct ResampleResult {
  int32_t m_inputUsed = 0;  // input samples the converter took
  int32_t m_produced = 0;   // output samples written
  bool m_failed = false;    // the converter could not be made or reported an error
};

// Converts input (inputCount samples) by factor (output rate / input rate,
// above 0) into output, at most outputCount samples; output samples the
// converter does not deliver are left as they are.
ResampleResult ResampleMono(const float* input, int32_t inputCount, double factor, float* output,
                            int32_t outputCount);
