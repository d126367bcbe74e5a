#pragma once
// LipSynchManager: turns voice WAV files into lip-sync animations through the
// facial-animation kit (Platform/FaceFX). It exists from start-up (Create)
// to shutdown (Destroy), starts and stops the kit and holds the default
// phoneme map (the 16 default targets with the built-in weights). A voice is
// analysed from a 16 kHz mono copy ("temp_resampled_audio.wav" in
// sFaceFXPath:Sound) with its response text; the kit's data file
// (sFaceFXPath:Sound\FonixData.cdf, the kit's pronouncing dictionary) must
// exist, else a box says so once a run. The animation's curves are sampled
// at 30 frames a second: the map's targets, and with 16 targets the 17 head
// channels from the ten gesture curves. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Win32/Win32.h"

class FxAnimation;
class FxPhonemeMap;
class LipSynchAnim;
class WaveFile;

class LipSynchManager {
 public:
  static constexpr uint32_t kTargetCount = 16;
  static constexpr uint32_t kFramesPerSecond = 30;
  static constexpr uint32_t kGestureCount = 10;
  // Target rows of the default map.
  static constexpr uint32_t kTargetAah = 0;
  static constexpr uint32_t kTargetBigAah = 1;
  static constexpr uint32_t kTargetBMP = 2;
  static constexpr uint32_t kTargetOh = 11;

  // Start-up: makes the manager, starts the kit and builds the default map;
  // nothing when it exists.
  static void Create();
  // Shutdown: stops the kit, drops the default map and the manager.
  static void Destroy();
  static bool Exists();
  // The default map; null while the manager does not exist.
  static const FxPhonemeMap* GetDefaultMap();
  // The built-in weight of phoneme (0-42) for default target (0-15).
  static float GetDefaultPhonemeWeight(uint32_t phoneme, uint32_t target);
  // The curve name of value index: the default targets (0-15), then the
  // gesture curves (16-25); "" past them.
  static const char* GetCurveName(uint32_t index);

  // Opens a voice WAV file for reading; false with an AUDIO warning when it
  // is cut or not 8- or 16-bit PCM.
  static bool OpenVoiceWave(const char* path, WaveFile& wave);
  // One voice file (relative to baseFolder) to a new animation, or null:
  // without the manager, a path or a map target; when the ".lip" is current
  // (unless forced) or the source is missing (warned unless quiet, as
  // bWarnMissingSource:Voice says); when the kit's data file is missing, the
  // copy or the analysis fails. sourceTime may stand for the source's time;
  // a null map is the default one.
  static std::unique_ptr<LipSynchAnim> GenerateLipAnimation(const char* sourcePath, const char* text,
                                                            const char* baseFolder, bool force,
                                                            const FILETIME* sourceTime, const FxPhonemeMap* map,
                                                            bool quiet);
  // The same from the current folder, not quiet.
  static std::unique_ptr<LipSynchAnim> GenerateLipAnimationForFile(const char* sourcePath, const char* text,
                                                                   bool force = true,
                                                                   const FILETIME* sourceTime = nullptr,
                                                                   const FxPhonemeMap* map = nullptr);
  // The lip record of a kit animation with map's targets (head rows with 16).
  static std::unique_ptr<LipSynchAnim> BuildLipAnimation(const FxAnimation& animation, const FxPhonemeMap& map);
  // The missing-kit box may show again (a new run of the editor; tests).
  static void ForgetMissingKitBox();
  // "This is not currently supported." titled "Lip File Error!".
  static void ShowLTFNotSupported(HWND owner);

  // The words of a response text for the analysis: "<...>" and "[...]"
  // spans go (to the end when unclosed); a stray '>' or ']' is dropped with
  // the DIALOGUE warning "LipSynch - Confused by a response text. ..." each.
  static std::string CleanResponseText(const char* text);
  // Why NeedsLipFile said no.
  static constexpr uint32_t kReasonSourceMissing = 1;
  static constexpr uint32_t kReasonNoPath = 2;
  static constexpr uint32_t kReasonLipCurrent = 3;
  // True when the ".lip" beside the source (a data path) is missing or older
  // than the source; otherwise false with the reason. sourceTime, when
  // given, stands for the source's last-write time.
  static bool NeedsLipFile(const char* sourcePath, uint32_t* reason, const FILETIME* sourceTime);
  // Overwrites the three characters after the last '.' of path with the
  // first three of extension; false and unchanged unless exactly three follow.
  static bool ReplaceExtension(std::string& path, const char* extension);
  // Writes the ".lip" of every response of every topic for every voice type
  // that a race speaks (with the race's phoneme map), beside its voice WAV,
  // under the "Facial Animation" progress window; with force every existing
  // WAV is analysed again, else only those whose ".lip" is missing or older.
  // Nothing without the kit's data file. The number of files written.
  static uint32_t GenerateAllLipFiles(bool force);
  // Main window command 245: asks whether to rebuild every file (Yes), only
  // missing and stale ones (No) or nothing (Cancel), then runs.
  static void RunFacialAnimationCommand(HWND owner);
};
