#include "Mondrel/misc/LipSync/LipSynchManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/misc/LipSync/ResampleVoiceFile.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QXCore/QXString.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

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

SettingT<INISettingCollection> bWarnMissingSource(true, "bWarnMissingSource:Voice");

// The folder of the kit's data file, which must exist for any lip file to be made.
SettingT<INISettingCollection> sFaceFXPath("Data\\Sound\\Voice\\Processing", "sFaceFXPath:Sound");
constexpr char kKitDataName[] = "FonixData.cdf";

// Single files copy a 16 kHz voice under the progress window; the batch copies plainly.
bool s_copyWithProgress = true;
// The missing-kit box is shown once a run.
bool s_toldMissingKit = false;

std::string KitDataPath() {
  const char* folder = sFaceFXPath.GetString();
  return std::string(folder != nullptr ? folder : "") + "\\" + kKitDataName;
}

// The ".lip" of one response and voice type, written beside its WAV when the
// WAV exists and (unless forced) the ".lip" is missing or older. True when written.
bool GenerateResponseLip(const QRNTopic* topic, const QRNTopicInfo* info, const QRNResponse& response,
                         const VLTVoiceType* voiceType, bool force) {
  QXString voicePath;
  response.GetVoiceFilePath(topic, info, voiceType->GetFormEditorID(), voicePath);
  std::string source = voicePath.c_str();
  const size_t dot = source.find_last_of('.');
  if (dot == std::string::npos || source.size() - dot < 4) return false;
  const std::string lip = source.substr(0, dot) + ".lip";
  source.replace(dot, 4, ".wav");
  const bool exists = GetFileAttributesA(source.c_str()) != INVALID_FILE_ATTRIBUTES;
  if (!(force && exists)) {
    uint32_t reason = 0;
    if (!LipSynchManager::NeedsLipFile(source.c_str(), &reason, nullptr)) {
      if (force && bWarnMissingSource.GetBool()) {
        ReportWarning(WarningCategory::Dialogue,
                      "Facial animations - File %s does not exist, no animation generated.", source.c_str());
      }
      return false;
    }
  }
  std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimationForFile(source.c_str(), response.GetText());
  return anim != nullptr && anim->SaveFile(lip.c_str(), LipSynchManager::kTargetCount, true, true);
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

std::string LipSynchManager::CleanResponseText(const char* text) {
  std::string clean;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    if (*c == '<' || *c == '[') {
      const char close = *c == '<' ? '>' : ']';
      while (c[1] != '\0' && c[1] != close) ++c;
      if (c[1] == close) ++c;
      continue;
    }
    if (*c == '>' || *c == ']') {
      ReportWarning(WarningCategory::Dialogue,
                    "LipSynch - Confused by a response text.  The results could be compromised.");
      continue;
    }
    clean += *c;
  }
  return clean;
}

std::unique_ptr<LipSynchAnim> LipSynchManager::GenerateLipAnimationForFile(const char* sourcePath, const char* text) {
  {
    WaveFile source;
    if (!OpenVoiceWave(sourcePath, source)) return nullptr;
  }
  // The loudness analysis does not read the words; the text is still checked
  // so that a confusing one is reported as it is for every voice file.
  CleanResponseText(text);
  // No lip file without the kit's data file: said once a run.
  if (GetFileAttributesA(KitDataPath().c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (!s_toldMissingKit) {
      s_toldMissingKit = true;
      QXString message;
      message.Format("You do not have the file '%s\\%s', which is used to generate lip files.  It should be on the "
                     "network.  No lip files will be generated.",
                     sFaceFXPath.GetString(), kKitDataName);
      MessageBoxA(nullptr, message.c_str(), "Lip File Error!", MB_OK | MB_ICONWARNING);
    }
    return nullptr;
  }
  // The analysis reads the voice as 16 kHz mono, from a converted copy beside the kit's data.
  const std::string temporary = std::string(sFaceFXPath.GetString()) + "\\temp_resampled_audio.wav";
  if (!ResampleVoiceFile(sourcePath, temporary.c_str(), s_copyWithProgress)) return nullptr;
  WaveFile wave;
  if (wave.Open(temporary.c_str(), nullptr, WaveFile::kModeRead) != S_OK) return nullptr;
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

void LipSynchManager::ForgetMissingKitBox() { s_toldMissingKit = false; }

void LipSynchManager::ShowLTFNotSupported(HWND owner) {
  MessageBoxA(owner, "This is not currently supported.", "Lip File Error!", MB_OK | MB_ICONWARNING);
}

bool LipSynchManager::NeedsLipFile(const char* sourcePath, uint32_t* reason, const FILETIME* sourceTime) {
  uint32_t unused = 0;
  if (reason == nullptr) reason = &unused;
  if (sourcePath == nullptr || sourcePath[0] == '\0') {
    *reason = kReasonNoPath;
    return false;
  }
  FILETIME source = {};
  if (sourceTime != nullptr) {
    source = *sourceTime;
  } else {
    WIN32_FILE_ATTRIBUTE_DATA attributes = {};
    if (!GetFileAttributesExA(sourcePath, GetFileExInfoStandard, &attributes)) {
      *reason = kReasonSourceMissing;
      return false;
    }
    source = attributes.ftLastWriteTime;
  }
  std::string lip = sourcePath;
  const size_t dot = lip.find_last_of('.');
  lip = (dot == std::string::npos ? lip : lip.substr(0, dot)) + ".lip";
  WIN32_FILE_ATTRIBUTE_DATA lipAttributes = {};
  if (!GetFileAttributesExA(lip.c_str(), GetFileExInfoStandard, &lipAttributes)) return true;
  if (CompareFileTime(&source, &lipAttributes.ftLastWriteTime) > 0) return true;
  *reason = kReasonLipCurrent;
  return false;
}

bool LipSynchManager::ReplaceExtension(std::string& path, const char* extension) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.size() - dot != 4 || extension == nullptr || std::strlen(extension) < 3) {
    return false;
  }
  path.replace(dot + 1, 3, extension, 3);
  return true;
}

uint32_t LipSynchManager::GenerateAllLipFiles(bool force) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return 0;
  // 1-3. Nothing to do without topics, voice types or the kit's data file.
  const bool kitFound = GetFileAttributesA(KitDataPath().c_str()) != INVALID_FILE_ATTRIBUTES;
  if (handler->GetFormCount(kFormTypeDIAL) == 0 || handler->GetFormCount(kFormTypeVTYP) == 0 || !kitFound) return 0;
  // 4. The voice types a race speaks; the others get no lip files.
  std::vector<VLTVoiceType*> voiceTypes;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    if (voiceType != nullptr && voiceType->FindLipSyncRace() != nullptr) voiceTypes.push_back(voiceType);
  }
  // 7. Every response of every info of every topic, for each voice type.
  s_copyWithProgress = false;
  uint32_t written = 0;
  const uint32_t topicCount = handler->GetFormCount(kFormTypeDIAL);
  for (uint32_t t = 0; t < topicCount; ++t) {
    auto* topic = dynamic_cast<QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, t));
    if (topic == nullptr) continue;
    QXString status;
    status.Format("Analyzing topic %s...", topic->GetFormEditorID());
    SetStatusBarText(0, status.c_str());
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      if (info == nullptr) continue;
      for (const QRNResponse& response : info->GetResponses()) {
        for (VLTVoiceType* voiceType : voiceTypes) {
          if (GenerateResponseLip(topic, info, response, voiceType, force)) ++written;
        }
      }
    }
  }
  SetStatusBarText(0, "");
  s_copyWithProgress = true;
  return written;
}

void LipSynchManager::RunFacialAnimationCommand(HWND owner) {
  const int answer = MessageBoxA(owner, "Do you want to forcibly recreate all facial animation files?",
                                 "Facial Animation", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return;
  GenerateAllLipFiles(answer == IDYES);
}
