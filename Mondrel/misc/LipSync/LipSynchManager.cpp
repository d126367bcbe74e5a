#include "Mondrel/misc/LipSync/LipSynchManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/MessageHandler.h"

namespace {

// Sample i of the data as -1..1 (8-bit is unsigned, 16-bit signed), channels mixed.
float MixedSample(const std::vector<uint8_t>& data, const WAVEFORMATEX& format, size_t frame) {
  const size_t bytesPerSample = format.wBitsPerSample / 8;
  float sum = 0.0f;
  for (uint32_t channel = 0; channel < format.nChannels; ++channel) {
    const size_t at = frame * format.nBlockAlign + channel * bytesPerSample;
    if (bytesPerSample == 1) {
      sum += (float(data[at]) - 128.0f) / 128.0f;
    } else {
      sum += float(int16_t(uint16_t(data[at] | data[at + 1] << 8))) / 32768.0f;
    }
  }
  return sum / float(format.nChannels);
}

}  // namespace

bool LipSynchManager::OpenVoiceWave(const char* path, WaveFile& wave) {
  if (path == nullptr) path = "";
  if (wave.Open(path, nullptr, WaveFile::kModeRead) != S_OK) {
    ReportWarning(WarningCategory::Audio, "'%s' is not a complete wave file and cannot be used.", path);
    return false;
  }
  const WAVEFORMATEX& format = wave.GetFormat();
  if (format.wFormatTag != WAVE_FORMAT_PCM_TAG || (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) ||
      format.nChannels == 0 || format.nBlockAlign != format.wBitsPerSample / 8 * format.nChannels ||
      format.nSamplesPerSec == 0) {
    wave.Close();
    ReportWarning(WarningCategory::Audio, "'%s' is not an 8- or 16-bit PCM wave file and cannot be used.", path);
    return false;
  }
  return true;
}

std::unique_ptr<LipSynchAnim> LipSynchManager::GenerateLipAnimationForFile(const char* sourcePath, const char*) {
  WaveFile wave;
  if (!OpenVoiceWave(sourcePath, wave)) return nullptr;
  const WAVEFORMATEX format = wave.GetFormat();
  std::vector<uint8_t> data(wave.GetDataSize());
  uint32_t got = 0;
  if (!data.empty()) wave.Read(data.data(), uint32_t(data.size()), &got);
  const size_t sampleFrames = got / format.nBlockAlign;
  const uint32_t frameCount = uint32_t(uint64_t(sampleFrames) * kFramesPerSecond / format.nSamplesPerSec);
  if (frameCount == 0 || frameCount > LipSynchAnim::kMaxFrameCount) {
    ReportWarning(WarningCategory::Dialogue, "Facial animation analysis failed for %s.", sourcePath);
    return nullptr;
  }
  // Each animation frame's energy over the samples of its 1/30 s.
  std::vector<float> levels(frameCount);
  for (uint32_t frame = 0; frame < frameCount; ++frame) {
    const size_t first = size_t(uint64_t(frame) * format.nSamplesPerSec / kFramesPerSecond);
    const size_t last = std::min(sampleFrames, size_t(uint64_t(frame + 1) * format.nSamplesPerSec / kFramesPerSecond));
    double sum = 0.0;
    for (size_t i = first; i < last; ++i) {
      const float sample = MixedSample(data, format, i);
      sum += double(sample) * sample;
    }
    levels[frame] = last > first ? float(std::sqrt(sum / double(last - first))) : 0.0f;
  }
  const float loudest = *std::max_element(levels.begin(), levels.end());
  auto anim = std::make_unique<LipSynchAnim>(frameCount, 0, kTargetCount, true);
  if (anim->GetFrameCount() != frameCount) return nullptr;
  for (uint32_t frame = 0; frame < frameCount; ++frame) {
    const float level = loudest > 0.0f ? levels[frame] / loudest : 0.0f;
    float* targets = anim->GetTargets(int32_t(frame));
    targets[kTargetAah] = level;
    targets[kTargetBigAah] = level * level;
    targets[kTargetOh] = 0.5f * level;
    targets[kTargetBMP] = level < kSilenceLevel ? 1.0f - level / kSilenceLevel : 0.0f;
  }
  return anim;
}

void LipSynchManager::ShowLTFNotSupported(HWND owner) {
  MessageBoxA(owner, "This is not currently supported.", "Lip File Error!", MB_OK | MB_ICONWARNING);
}

std::unique_ptr<LipSynchAnim> GenerateLipSyncData(const char* wavPath, const char* text) {
  return LipSynchManager::GenerateLipAnimationForFile(wavPath, text);
}

bool GenerateLipSyncDataFromLTF(HWND owner, const char*, const char*) {
  LipSynchManager::ShowLTFNotSupported(owner);
  return false;
}
