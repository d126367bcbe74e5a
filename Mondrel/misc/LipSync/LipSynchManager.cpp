/*
 * Turns a voice recording and its spoken text into lip animation, for one file or for each
 * response in the loaded data. A single run checks whether work is needed, checks the wave, makes
 * a 16 kHz copy, has the kit analyse it into curves, and samples those curves frame by frame. The
 * batch run goes through the same steps for each response and voice type and saves the results as
 * ".lip" files. Create must have run first: without the default map both paths return
 * empty-handed. Batch and single runs share the per-thread state, which the batch sets up and puts
 * back.
 */
#include "Mondrel/misc/LipSync/LipSynchManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ProgressDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/LipSync/ResampleVoiceFile.h"
#include "Mondrel/misc/LipSync/WaveFile.h"
#include "Platform/FaceFX/FxAnalysis.h"
#include "Platform/FaceFX/FxAnimation.h"
#include "Platform/FaceFX/FxKit.h"
#include "Platform/FaceFX/FxPhonemeMap.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RacePhonemeTables.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/misc/LipSynchAnim.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceSystem.h"
#include "Platform/Win32/Win32Window.h"

namespace {

// Read only when the caller is not quiet; the batch passes quiet, so it does not warn for each
// line that was never recorded.
SettingT<INISettingCollection> bWarnMissingSource(true, "bWarnMissingSource:Voice");

// The folder of the kit's data file and of the 16 kHz copy.
SettingT<INISettingCollection> sFaceFXPath("Data\\Sound\\Voice\\Processing", "sFaceFXPath:Sound");
constexpr char kKitDataName[] = "FonixData.cdf";
constexpr char kTemporaryName[] = "temp_resampled_audio.wav";
constexpr float kPi = 3.14159265358979f;

// A setting registered elsewhere, read by name (its default when absent).
const char* StringSetting(const char* name, const char* fallback) {
  // The pointer returned belongs to the setting or is the fallback itself; nothing is copied. A
  // setting without a string value counts as absent.
  INISettingCollection* settings = INISettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr && setting->GetString() != nullptr ? setting->GetString() : fallback;
}
float FloatSetting(const char* name, float fallback) {
  INISettingCollection* settings = INISettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

// The manager's existence and its default map.
FxPhonemeMap* s_defaultMap = nullptr;
// The missing-kit box is shown once a run.
bool s_toldMissingKit = false;

// Per-thread state: a batch run looks for the kit's data once, builds the
// temporary path once and copies without a progress window.
struct ThreadState {
  // Rebuilt on each analysis while kitDataFound is false, because a single run may come with a
  // different base folder.
  std::string kitDataPath;
  std::string temporaryPath;
  // Set only by the batch, so single runs look for the file each time and notice when it has been
  // added or removed.
  bool kitDataFound = false;
  bool temporaryReady = false;
  bool copyWithProgress = true;
};
thread_local ThreadState t_state;

std::string KitPath(const char* baseFolder, const char* name) {
  QXString path;
  path.Format("%s\\%s\\%s", baseFolder, sFaceFXPath.GetString(), name);
  return path.c_str();
}

std::string CurrentFolder() {
  char folder[MAX_PATH] = "";
  // On success the call returns the length without the terminator; when the buffer is too small it
  // returns the size needed, which is at least the buffer's. Such a folder is given as an empty
  // string instead of a cut path.
  if (GetCurrentDirectoryA(sizeof folder, folder) >= sizeof folder) folder[0] = '\0';
  return folder;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The words as wide text for the kit.
std::wstring Widen(const std::string& text) {
  std::wstring wide;
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9. Each byte becomes one wide character, with no code page conversion.
  for (const char c : text) wide += wchar_t(static_cast<unsigned char>(c));
  return wide;
}

// Analyses one voice file into a kit animation; false (with the warning for
// a failed analysis) when there is none.
bool AnalyseVoice(const std::string& fullPath, const char* baseFolder, const std::string& text,
                  const FxPhonemeMap& map, FxAnimation& animation) {
  // 1. The kit's data file.
  if (!t_state.kitDataFound) {
    t_state.kitDataPath = KitPath(baseFolder, kKitDataName);
    if (!FileExists(t_state.kitDataPath)) {
      if (!s_toldMissingKit) {
        // Set before the box opens, and shared by all threads, unlike t_state. Later failures
        // return false without a box until ForgetMissingKitBox clears the flag.
        s_toldMissingKit = true;
        QXString message;
        message.Format("You do not have the file '%s\\%s', which is used to generate lip files.  It should be on "
                       "the network.  No lip files will be generated.",
                       sFaceFXPath.GetString(), kKitDataName);
        MessageBoxA(nullptr, message.c_str(), "Lip File Error!", MB_OK | MB_ICONWARNING);
      }
      return false;
    }
  }
  // 2-3. The 16 kHz copy, read whole.
  if (!ResampleVoiceFile(fullPath.c_str(), t_state.temporaryPath.c_str(), t_state.copyWithProgress)) return false;
  WaveFile copy;
  if (copy.Open(t_state.temporaryPath.c_str(), nullptr, WaveFile::kModeRead) != S_OK) return false;
  const WAVEFORMATEX format = copy.GetFormat();
  // The copy is read as 16-bit samples, so the byte count is halved; 32000 bytes make 16000
  // samples.
  std::vector<int16_t> samples(copy.GetDataSize() / 2);
  uint32_t got = 0;
  if (samples.empty() || copy.Read(reinterpret_cast<uint8_t*>(samples.data()), uint32_t(samples.size() * 2), &got) != S_OK ||
      got == 0) {
    return false;
  }
  // A short read keeps only the samples that arrived, so the analysis does not take the
  // zero-filled rest for silence.
  samples.resize(got / 2);
  // 4-5. The analysis; a result needs a curve and a whole frame.
  FxAnalysisRequest request;
  request.m_dataPath = Widen(t_state.kitDataPath);
  request.m_map = &map;
  request.m_language = StringSetting("sFaceFXLanguage:Sound", "USEnglish");
  // Gestures are requested only for a map with the full default target count. BuildLipAnimation
  // and the save in GenerateResponseLip make the same test, and the three must agree, or head data
  // would be read or written that was never produced.
  request.m_generateGestures = map.GetTargetCount() == LipSynchManager::kTargetCount;
  const bool analysed = FxAnalysis::Analyze(samples.data(), uint32_t(samples.size()), format.nSamplesPerSec,
                                            format.wBitsPerSample, format.nChannels, Widen(text), request, animation);
  // Both ends are cut to whole frames before subtracting, exactly as BuildLipAnimation does, so a
  // result accepted here also has at least one frame there.
  const int32_t frames = int32_t(animation.GetEndTime() * LipSynchManager::kFramesPerSecond) -
                         int32_t(animation.GetStartTime() * LipSynchManager::kFramesPerSecond);
  if (!analysed || animation.GetCurveCount() == 0 || frames <= 0) {
    ReportWarning(WarningCategory::Dialogue, "Facial animation analysis failed for %s.", fullPath.c_str());
    return false;
  }
  return true;
}

// The ".lip" of one response and voice type, beside its WAV. True when written.
bool GenerateResponseLip(const QRNTopic* topic, const QRNTopicInfo* info, const QRNResponse& response,
                         const VLTVoiceType* voiceType, const std::string& baseFolder, bool force,
                         const std::map<const VLTVoiceType*, const FxPhonemeMap*>& maps) {
  QXString voicePath;
  response.GetVoiceFilePath(topic, info, voiceType->GetFormEditorID(), voicePath);
  std::string source = voicePath.c_str();
  const size_t dot = source.find_last_of('.');
  // The dot and at least three characters after it must be present, since the replacement below
  // overwrites four characters. For "line.mp3" the dot is at 4 and 8 - 4 = 4 passes, giving
  // "line.wav" and "line.lip".
  if (dot == std::string::npos || source.size() - dot < 4) return false;
  const std::string lip = source.substr(0, dot) + ".lip";
  source.replace(dot, 4, ".wav");
  const auto found = maps.find(voiceType);
  // The batch enters only voice types with a lip sync race. Refusing here matters because a null
  // map would make GenerateLipAnimation fall back to the default one.
  if (found == maps.end() || found->second == nullptr) return false;
  std::unique_ptr<LipSynchAnim> anim = LipSynchManager::GenerateLipAnimation(
      source.c_str(), response.GetText(), baseFolder.c_str(), force, nullptr, found->second, true);
  const uint32_t targets = found->second->GetTargetCount();
  // A null animation means refused, failed or already up to date; none of these touches an
  // existing ".lip" file.
  return anim != nullptr && anim->SaveFile(lip.c_str(), targets, true, targets == LipSynchManager::kTargetCount);
}

}  // namespace

void LipSynchManager::Create() {
  // A second call does nothing, so the kit is started once for each Destroy.
  if (s_defaultMap != nullptr) return;
  FxKit::Startup();
  s_defaultMap = new FxPhonemeMap();
  // The targets are added first, in index order, because the weights below address them by that
  // index.
  for (uint32_t target = 0; target < kTargetCount; ++target) {
    s_defaultMap->AddTarget(RacePhonemes::GetDefaultTargetName(target));
  }
  for (uint32_t phoneme = 0; phoneme < FxPhonemeMap::kPhonemeCount; ++phoneme) {
    for (uint32_t target = 0; target < kTargetCount; ++target) {
      s_defaultMap->SetMappingAmount(phoneme, target, RacePhonemes::GetDefaultPhonemeWeight(phoneme, target));
    }
  }
}

void LipSynchManager::Destroy() {
  if (s_defaultMap == nullptr) return;
  FxKit::Shutdown();
  delete s_defaultMap;
  // Clearing the pointer makes Exists false and allows a new Create. Pointers handed out earlier
  // by GetDefaultMap dangle from here on.
  s_defaultMap = nullptr;
}

bool LipSynchManager::Exists() { return s_defaultMap != nullptr; }

const FxPhonemeMap* LipSynchManager::GetDefaultMap() { return s_defaultMap; }

float LipSynchManager::GetDefaultPhonemeWeight(uint32_t phoneme, uint32_t target) {
  return RacePhonemes::GetDefaultPhonemeWeight(phoneme, target);
}

const char* LipSynchManager::GetCurveName(uint32_t index) {
  // One index range covers two lists: first the kTargetCount phoneme targets, then the gestures
  // counted from 0 again. Index kTargetCount + 2 is therefore gesture 2. BuildLipAnimation lays
  // out its values in the same order.
  if (index < kTargetCount) return RacePhonemes::GetDefaultTargetName(index);
  return FxAnalysis::GetGestureName(index - kTargetCount);
}

bool LipSynchManager::OpenVoiceWave(const char* path, WaveFile& wave) {
  if (path == nullptr) path = "";
  if (wave.Open(path, nullptr, WaveFile::kModeRead) != S_OK) {
    ReportWarning(WarningCategory::Audio, "'%s' is not a complete wave file and cannot be used.", path);
    return false;
  }
  const WAVEFORMATEX& format = wave.GetFormat();
  // The block size must agree with the other fields: 16-bit stereo needs 16 / 8 * 2 = 4 bytes. A
  // zero channel count or sample rate is refused too.
  if (format.wFormatTag != WAVE_FORMAT_PCM_TAG || (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) ||
      format.nChannels == 0 || format.nBlockAlign != format.wBitsPerSample / 8 * format.nChannels ||
      format.nSamplesPerSec == 0) {
    // A refused file is closed here; after a true result the wave stays open for the caller.
    wave.Close();
    ReportWarning(WarningCategory::Audio, "'%s' is not an 8- or 16-bit PCM wave file and cannot be used.", path);
    return false;
  }
  return true;
}

std::string LipSynchManager::CleanResponseText(const char* text) {
  std::string clean;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    // Text in angle or square brackets is dropped together with its brackets, so "<sigh>Well
    // [pause]then" becomes "Well then". Nesting is not tracked: the first matching closer ends the
    // passage.
    if (*c == '<' || *c == '[') {
      const char close = *c == '<' ? '>' : ']';
      while (c[1] != '\0' && c[1] != close) ++c;
      // Steps onto the closer so that the loop's own increment passes it. With no closer, c stands
      // on the last character and the rest of the text is dropped.
      if (c[1] == close) ++c;
      continue;
    }
    // A closer met here has no opener before it; it is left out of the text and reported, and the
    // scan goes on.
    if (*c == '>' || *c == ']') {
      ReportWarning(WarningCategory::Dialogue,
                    "LipSynch - Confused by a response text.  The results could be compromised.");
      continue;
    }
    clean += *c;
  }
  return clean;
}

std::unique_ptr<LipSynchAnim> LipSynchManager::GenerateLipAnimation(const char* sourcePath, const char* text,
                                                                   const char* baseFolder, bool force,
                                                                   const FILETIME* sourceTime, const FxPhonemeMap* map,
                                                                   bool quiet) {
  // A null map means the default one, which is itself null before Create; the check below catches
  // that.
  if (map == nullptr) map = s_defaultMap;
  if (sourcePath == nullptr || sourcePath[0] == '\0' || !Exists() || map == nullptr || map->GetTargetCount() == 0) {
    return nullptr;
  }
  QXString full;
  full.Format("%s\\%s", baseFolder != nullptr ? baseFolder : "", sourcePath);
  const std::string fullPath = full.c_str();
  // Force skips the date comparison only when the source is there. A forced run on a missing file
  // still goes through NeedsLipFile, which supplies the reason for the warning.
  if (!(force && FileExists(fullPath))) {
    uint32_t reason = 0;
    if (!NeedsLipFile(fullPath.c_str(), &reason, sourceTime)) {
      // A ".lip" that is already current is the normal case and stays silent; a missing source is
      // what gets reported.
      if (bWarnMissingSource.GetBool() && !quiet && (force || reason == kReasonSourceMissing)) {
        ReportWarning(WarningCategory::Dialogue, "Facial animations - File %s does not exist, no animation generated.",
                      fullPath.c_str());
      }
      return nullptr;
    }
  }
  // A cut or foreign file is refused before any copy is made.
  {
    // The inner block ends this object's life before the resampler opens the same file.
    WaveFile source;
    if (!OpenVoiceWave(fullPath.c_str(), source)) return nullptr;
  }
  const std::string clean = CleanResponseText(text);
  // The batch has already built this path for its one base folder; a single run builds it from the
  // folder it was given.
  if (!t_state.temporaryReady) t_state.temporaryPath = KitPath(baseFolder != nullptr ? baseFolder : "", kTemporaryName);
  FxAnimation animation;
  if (!AnalyseVoice(fullPath, baseFolder != nullptr ? baseFolder : "", clean, *map, animation)) return nullptr;
  return BuildLipAnimation(animation, *map);
}

std::unique_ptr<LipSynchAnim> LipSynchManager::GenerateLipAnimationForFile(const char* sourcePath, const char* text,
                                                                          bool force, const FILETIME* sourceTime,
                                                                          const FxPhonemeMap* map) {
  return GenerateLipAnimation(sourcePath, text, CurrentFolder().c_str(), force, sourceTime, map, false);
}

std::unique_ptr<LipSynchAnim> LipSynchManager::BuildLipAnimation(const FxAnimation& animation, const FxPhonemeMap& map) {
  const int32_t first = int32_t(animation.GetStartTime() * kFramesPerSecond);
  const int32_t end = int32_t(animation.GetEndTime() * kFramesPerSecond);
  // The order of the tests matters: end <= first is ruled out before the difference is converted
  // to unsigned, where a negative value would turn into a huge one.
  if (end <= first || uint32_t(end - first) > LipSynchAnim::kMaxFrameCount) return nullptr;
  const uint32_t targets = map.GetTargetCount();
  const bool head = targets == kTargetCount;
  // Frames keep their absolute numbers, starting at first instead of 0, and the rows below are
  // fetched by that same number.
  auto anim = std::make_unique<LipSynchAnim>(uint32_t(end - first), first, targets, head);
  if (anim->GetFrameCount() != uint32_t(end - first)) return nullptr;
  // Each frame's values hold the targets first and then, for a full map, the gestures.
  const uint32_t valueCount = targets + (head ? kGestureCount : 0);
  std::vector<const FxAnimCurve*> curves(valueCount);
  for (uint32_t j = 0; j < valueCount; ++j) {
    // A curve the result lacks reads as 0.
    curves[j] = animation.FindCurve(head ? GetCurveName(j) : map.GetTargetName(j));
  }
  // Converts degrees to radians and applies the exaggeration setting. At the default of 1.0, k is
  // about 0.01745, so 10 degrees become about 0.175.
  const float k = kPi / 180.0f * FloatSetting("fDialogueGestureExaggeration:Sound", 1.0f);
  std::vector<float> values(valueCount);
  for (int32_t frame = first; frame < end; ++frame) {
    const float t = float(frame) * (1.0f / kFramesPerSecond);
    for (uint32_t j = 0; j < valueCount; ++j) values[j] = curves[j] != nullptr ? curves[j]->Evaluate(t) : 0.0f;
    std::copy(values.begin(), values.begin() + targets, anim->GetTargets(frame));
    if (!head) continue;
    // These positions must follow the order of FxAnalysis::GetGestureName, because the values were
    // looked up by those names.
    enum Gesture { OrientPitch, OrientRoll, OrientYaw, GazePitch, GazeYaw, EmphPitch, EmphRoll, EmphYaw, Brow, Blink };
    const float* gesture = values.data() + kTargetCount;
    float* row = anim->GetExtra(frame);
    // Channels not assigned below stay 0: brows down and in, the squints, and whichever look
    // direction does not apply.
    std::fill(row, row + LipSynchAnim::kExtraChannelCount, 0.0f);
    enum Channel { BlinkLeft, BlinkRight, BrowDownLeft, BrowDownRight, BrowInLeft, BrowInRight, BrowUpLeft, BrowUpRight,
                   LookDown, LookLeft, LookRight, LookUp, SquintLeft, SquintRight, HeadPitch, HeadRoll, HeadYaw };
    // The head's pose is the slow orientation plus the short emphasis movement on top of it.
    const float pitch = gesture[OrientPitch] + gesture[EmphPitch];
    const float roll = gesture[OrientRoll] + gesture[EmphRoll];
    const float yaw = gesture[OrientYaw] + gesture[EmphYaw];
    // Blink and brow go through unscaled, as they are weights and not angles; one gesture drives
    // both sides.
    row[BlinkLeft] = row[BlinkRight] = gesture[Blink];
    row[BrowUpLeft] = row[BrowUpRight] = gesture[Brow];
    // The eyes turn only by what the head does not already cover. With gaze yaw 10 and head yaw 4
    // the difference is 6, so LookRight gets about 0.105 and LookLeft stays 0. Opposite directions
    // have separate channels, so the sign picks one and the stored value is never negative.
    const float yawDifference = gesture[GazeYaw] - yaw;
    if (yawDifference > 0.0f) row[LookRight] = yawDifference * k;
    if (yawDifference < 0.0f) row[LookLeft] = -yawDifference * k;
    const float pitchDifference = gesture[GazePitch] - pitch;
    // Positive pitch points down, for the eyes as for the head.
    if (pitchDifference > 0.0f) row[LookDown] = pitchDifference * k;
    if (pitchDifference < 0.0f) row[LookUp] = -pitchDifference * k;
    row[HeadPitch] = pitch * k;
    row[HeadRoll] = roll * k;
    row[HeadYaw] = yaw * k;
  }
  return anim;
}

void LipSynchManager::ForgetMissingKitBox() { s_toldMissingKit = false; }

void LipSynchManager::ShowLTFNotSupported(HWND owner) {
  MessageBoxA(owner, "This is not currently supported.", "Lip File Error!", MB_OK | MB_ICONWARNING);
}

// True means the ".lip" file is missing or older than its source. The reason is written only along
// with a false result, so callers should set it beforehand.
bool LipSynchManager::NeedsLipFile(const char* sourcePath, uint32_t* reason, const FILETIME* sourceTime) {
  uint32_t unused = 0;
  if (reason == nullptr) reason = &unused;
  if (sourcePath == nullptr || sourcePath[0] == '\0') {
    *reason = kReasonNoPath;
    return false;
  }
  FILETIME source = {};
  // A time passed in is taken as it is, without checking that the source exists.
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
  // Only a strictly newer source counts; equal times leave the ".lip" file as current.
  if (CompareFileTime(&source, &lipAttributes.ftLastWriteTime) > 0) return true;
  *reason = kReasonLipCurrent;
  return false;
}

bool LipSynchManager::ReplaceExtension(std::string& path, const char* extension) {
  const size_t dot = path.find_last_of('.');
  // Only a three-character extension is replaced, and the new one is given without its dot:
  // "voice.wav" with "lip" becomes "voice.lip". Otherwise the path is left unchanged.
  if (dot == std::string::npos || path.size() - dot != 4 || extension == nullptr || std::strlen(extension) < 3) {
    return false;
  }
  path.replace(dot + 1, 3, extension, 3);
  return true;
}

uint32_t LipSynchManager::GenerateAllLipFiles(bool force) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || !Exists()) return 0;
  // 1-3. Nothing to do without topics, voice types or the kit's data file.
  const std::string baseFolder = CurrentFolder();
  t_state.kitDataPath = KitPath(baseFolder.c_str(), kKitDataName);
  // Once true, AnalyseVoice trusts kitDataPath and skips its own check for each response. If the
  // file is missing, the batch ends here without the message box.
  t_state.kitDataFound = FileExists(t_state.kitDataPath);
  const auto restore = [] {
    t_state.kitDataFound = false;
    t_state.temporaryReady = false;
    t_state.copyWithProgress = true;
  };
  if (handler->GetFormCount(kFormTypeDIAL) == 0 || handler->GetFormCount(kFormTypeVTYP) == 0 || !t_state.kitDataFound) {
    restore();
    return 0;
  }
  // 4. Each voice type a race speaks gets that race's phoneme map; the others get no lip files.
  std::map<const VLTVoiceType*, const FxPhonemeMap*> maps;
  // Owns the maps built for single races, while the lookup holds plain pointers. Growing the
  // vector moves the unique_ptrs but not the maps, so those pointers stay valid until the function
  // returns.
  std::vector<std::unique_ptr<FxPhonemeMap>> raceMaps;
  std::vector<VLTVoiceType*> voiceTypes;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeVTYP); ++i) {
    auto* voiceType = dynamic_cast<VLTVoiceType*>(handler->GetFormAt(kFormTypeVTYP, i));
    const auto* race = voiceType != nullptr ? dynamic_cast<const QRNRace*>(voiceType->FindLipSyncRace()) : nullptr;
    if (race == nullptr) continue;
    voiceTypes.push_back(voiceType);
    // Both the targets and the weights must be the defaults before the shared map can stand in for
    // the race's own.
    if (race->UsesDefaultPhonemeTargets() && race->HasDefaultPhonemeWeights()) {
      maps[voiceType] = s_defaultMap;
      continue;
    }
    raceMaps.push_back(std::make_unique<FxPhonemeMap>());
    race->ExportPhonemeMap(*raceMaps.back());
    maps[voiceType] = raceMaps.back().get();
  }
  // 5. The temporary copy's path, built once; plain copies.
  t_state.temporaryPath = KitPath(baseFolder.c_str(), kTemporaryName);
  t_state.temporaryReady = true;
  t_state.copyWithProgress = false;
  // 6. The progress window.
  ProgressDialog progress(nullptr, QRNDialog::GetMainWindow(), 0, 1000, 1, ProgressDialog::kTextBarTemplate);
  progress.Show();
  progress.SetTitle("Facial Animation");
  // 7. Every response of every info of every topic, for each voice type.
  uint32_t written = 0;
  const uint32_t topicCount = handler->GetFormCount(kFormTypeDIAL);
  uint32_t done = 0;
  for (uint32_t t = 0; t < topicCount; ++t) {
    auto* topic = dynamic_cast<QRNTopic*>(handler->GetFormAt(kFormTypeDIAL, t));
    if (topic == nullptr) continue;
    QXString status;
    status.Format("Analyzing topic %s...", topic->GetFormEditorID());
    progress.SetText(status.c_str());
    ++done;
    // The bar runs to 1000, so topic 50 of 200 sets it to 250. The product is taken in 64 bits so
    // that a large topic count cannot overflow it.
    progress.SetPos(int32_t(uint64_t(done) * 1000 / topicCount));
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      if (info == nullptr) continue;
      for (const QRNResponse& response : info->GetResponses()) {
        for (VLTVoiceType* voiceType : voiceTypes) {
          if (GenerateResponseLip(topic, info, response, voiceType, baseFolder, force, maps)) ++written;
        }
      }
    }
  }
  // 8. The new files become known to the resource system.
  if (QXResource::IsInitialized()) QXResource::RegisterPrefix("data\\", "data\\");
  // 9. Back to single generations.
  progress.Close();
  // Without this, later single runs on this thread would keep the batch's paths and skip the check
  // for the kit's data file.
  restore();
  return written;
}

void LipSynchManager::RunFacialAnimationCommand(HWND owner) {
  const int answer = MessageBoxA(owner, "Do you want to forcibly recreate all facial animation files?",
                                 "Facial Animation", MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) return;
  // Yes rebuilds every file whose source exists; No makes only those that are missing or out of
  // date.
  GenerateAllLipFiles(answer == IDYES);
}
