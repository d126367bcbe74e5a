#include "Platform/Resample/Resample.h"

#include <libresample.h>

#include <vector>

ResampleResult ResampleMono(const float* input, int32_t inputCount, double factor, float* output,
                            int32_t outputCount) {
  ResampleResult result;
  if (input == nullptr || output == nullptr || inputCount < 0 || outputCount < 0 || !(factor > 0.0)) {
    result.m_failed = true;
    return result;
  }
  void* handle = resample_open(1, factor, factor);
  if (handle == nullptr) {
    result.m_failed = true;
    return result;
  }
  // The converter reads a writable buffer; it takes the input in pieces, so
  // it is called until it takes and gives nothing more.
  std::vector<float> source(input, input + inputCount);
  for (;;) {
    int used = 0;
    const int32_t room = outputCount - result.m_produced;
    const int produced = resample_process(handle, factor, source.data() + result.m_inputUsed,
                                          inputCount - result.m_inputUsed, 1, &used, output + result.m_produced, room);
    if (produced < 0) {
      result.m_failed = true;
      break;
    }
    result.m_inputUsed += used;
    result.m_produced += produced;
    if ((produced == 0 && used == 0) || result.m_produced >= outputCount) break;
  }
  resample_close(handle);
  return result;
}
