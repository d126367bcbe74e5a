/*
 * Copies a voice WAV file that is already 16 kHz, or resamples it to that rate. The source's
 * format is checked first; then the whole sound is read, turned into floats, converted in one
 * call, brought back to 16-bit samples and written under a changed header. A poor conversion only
 * warns, while an unreadable source, a wrong format or a failed write returns false.
 */
#include "Mondrel/misc/LipSync/ResampleVoiceFile.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Platform/Resample/Resample.h"
#include "Platform/Win32/Win32File.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kAnalysisRate = 16000;

// A converted value as a 16-bit sample: toward zero, held to the 16-bit range
// (a filter overshoot near full scale would otherwise wrap to the other sign).
int16_t ToSample(float value) {
  const float whole = std::trunc(value);
  // The negated test also catches NaN, which fails both comparisons and becomes 0. For example,
  // -40000 gives -32768, 40000.7 gives 32767 and -1.9 gives -1.
  if (!(whole > -32768.0f)) return whole < 0.0f ? int16_t(-32768) : int16_t(0);
  if (whole > 32767.0f) return int16_t(32767);
  return int16_t(whole);
}

}  // namespace

bool ResampleVoiceFile(const char* sourcePath, const char* destinationPath, bool copyWithProgress) {
  if (sourcePath == nullptr) sourcePath = "";
  WaveFile source;
  if (source.Open(sourcePath, nullptr, WaveFile::kModeRead) != S_OK) {
    ReportWarning(WarningCategory::Dialogue, "Facial animations - Could not open file %s.", sourcePath);
    return false;
  }
  const WAVEFORMATEX format = source.GetFormat();
  if (format.nChannels >= 2 || format.wBitsPerSample != 16) {
    ReportWarning(WarningCategory::Dialogue,
                  "Facial animations - Sound format error: Bits per sample = %i (should be 16) Channels = %i "
                  "(should be 1) in file %s.",
                  int(format.wBitsPerSample), int(format.nChannels), sourcePath);
    return false;
  }
  if (format.nSamplesPerSec == kAnalysisRate) {
    // Closed first, so that this function no longer holds the source open while it is copied.
    source.Close();
    if (destinationPath == nullptr) return false;
    return copyWithProgress ? CopyFileWithProgress(sourcePath, destinationPath)
                            : CopyFileA(sourcePath, destinationPath, FALSE) != FALSE;
  }
  if (format.nSamplesPerSec == 0) {
    ReportWarning(WarningCategory::Dialogue, "Facial animation - unknown error resampling file %s.", sourcePath);
    return false;
  }
  const float factor = float(kAnalysisRate) / float(format.nSamplesPerSec);
  // The length follows from the byte count: 1002 bytes at 32000 Hz, with factor 0.5, give 501
  // bytes, which is 250 whole samples and one odd byte.
  const uint32_t outputBytes = uint32_t(double(source.GetDataSize()) * double(factor));
  const uint32_t outputSamples = outputBytes / 2;
  std::vector<uint8_t> data(source.GetDataSize());
  uint32_t got = 0;
  // A failed read counts as no input, yet the output keeps its computed length.
  if (!data.empty() && source.Read(data.data(), uint32_t(data.size()), &got) != S_OK) got = 0;
  std::vector<float> input(got / 2);
  for (size_t i = 0; i < input.size(); ++i) input[i] = float(int16_t(uint16_t(data[2 * i] | data[2 * i + 1] << 8)));
  // Samples the converter does not deliver stay silent.
  std::vector<float> output(outputSamples, 0.0f);
  const ResampleResult result =
      ResampleMono(input.data(), int32_t(input.size()), double(factor), output.data(), int32_t(output.size()));
  // Not fatal: the file is still written with what the converter delivered.
  if (result.m_failed || result.m_inputUsed != int32_t(input.size())) {
    ReportWarning(WarningCategory::Dialogue, "Facial animation analysis problem - result may not be accurate %s.",
                  sourcePath);
  }
  // Whole samples and, for an odd byte count, the low byte of one more.
  std::vector<uint8_t> bytes(outputBytes, 0);
  for (uint32_t i = 0; i < outputSamples; ++i) {
    const auto sample = uint16_t(ToSample(output[i]));
    bytes[2 * i] = uint8_t(sample);
    bytes[2 * i + 1] = uint8_t(sample >> 8);
  }
  // Channels, sample size and block size carry over from the source; only the two rates change, at
  // 2 bytes for each mono sample.
  WAVEFORMATEX target = format;
  target.nSamplesPerSec = kAnalysisRate;
  target.nAvgBytesPerSec = kAnalysisRate * 2;
  WaveFile destination;
  uint32_t written = 0;
  // The tests stop at the first failure. Closing is part of success, and an empty sound skips
  // Write.
  if (destinationPath == nullptr || destination.Open(destinationPath, &target, WaveFile::kModeWrite) != S_OK ||
      (outputBytes != 0 && destination.Write(outputBytes, bytes.data(), &written) != S_OK) ||
      destination.Close() != S_OK) {
    ReportWarning(WarningCategory::Dialogue, "Facial animation - unknown error resampling file %s.", sourcePath);
    return false;
  }
  return true;
}
