#pragma once
// LipSynchManager: turns a voice WAV file into a lip-sync animation. It needs
// the kit's data file (sFaceFXPath:Sound\FonixData.cdf; without it a box says
// so once a run) and analyses a 16 kHz mono copy of the voice
// ("temp_resampled_audio.wav" beside it). The analysis is
// a stand-in for phoneme analysis: each 1/30 s frame takes the energy (root
// mean square) of its samples relative to the loudest frame of the file, and
// that level opens the mouth targets ("Aah" fully, "BigAah" as its square,
// "Oh" by half) while "BMP" closes the lips in near silence; the 17 head
// channels stay at rest. The response text is not analysed. UI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Win32/Win32.h"

class LipSynchAnim;
class WaveFile;

class LipSynchManager {
 public:
  static constexpr uint32_t kTargetCount = 16;
  static constexpr uint32_t kFramesPerSecond = 30;
  // Target rows of the default map.
  static constexpr uint32_t kTargetAah = 0;
  static constexpr uint32_t kTargetBigAah = 1;
  static constexpr uint32_t kTargetBMP = 2;
  static constexpr uint32_t kTargetOh = 11;
  // Below this level (of the loudest frame's) the lips close.
  static constexpr float kSilenceLevel = 0.05f;

  // Opens a voice WAV file for reading; false with an AUDIO warning when it
  // is cut or not 8- or 16-bit PCM.
  static bool OpenVoiceWave(const char* path, WaveFile& wave);
  // The animation of a 16-bit mono PCM WAV file, 16 targets with head rows;
  // null with an AUDIO warning for a file that is not whole PCM, a DIALOGUE
  // warning for another format or when it holds no whole frame, or without
  // the kit's data file.
  static std::unique_ptr<LipSynchAnim> GenerateLipAnimationForFile(const char* sourcePath, const char* text);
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
  // that a race speaks, beside its voice WAV; with force every existing WAV
  // is analysed again, else only those whose ".lip" is missing or older.
  // Needs the kit file "Data\Sound\Voice\Processing\FonixData.cdf"; the
  // number of files written. UI thread only.
  static uint32_t GenerateAllLipFiles(bool force);
  // Main window command 245: asks whether to rebuild every file (Yes), only
  // missing and stale ones (No) or nothing (Cancel), then runs.
  static void RunFacialAnimationCommand(HWND owner);
};

