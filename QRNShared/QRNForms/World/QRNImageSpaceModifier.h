#pragma once
// QRNImageSpaceModifier: an image space modifier (form type 90, record IMAD):
// a short animation of image-space changes (being hit, an explosion) over a
// duration in seconds. Its tracks are keyed over normalised time 0..1:
// multiply and add tracks for 21 parameters of the image-space block (42
// float tracks, track 2p + column), two colour tracks (tint, fade) and float
// tracks for blur, double vision, radial blur, depth of field and motion
// blur. The tracks are the kit's interpolators with linear keys; the data
// block (DNAM, 244 bytes) holds the key count of each track, taken back from
// the tracks before the form is saved, copied or compared.
//
// The key operations read the modifier clock (seconds, the editor's test
// playback and the instances share it): t = (clock - start time) / duration.
// UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiColorInterpolator.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class NiObject;

// The DNAM block, field by field as in the file (244 bytes).
struct ImageSpaceModifierData {
  static constexpr uint32_t kSize = 244;
  static constexpr uint32_t kParameterTrackCount = 42;

  // The depth-of-field flags byte: bits 0-1 mode, bit 2 no sky, bits 3-6 blur radius.
  static constexpr uint8_t kDepthOfFieldModeMask = 0x03;
  static constexpr uint8_t kDepthOfFieldNoSky = 0x04;
  static constexpr uint8_t kDepthOfFieldBlurMask = 0x78;

  uint8_t m_animatable = 0;
  uint8_t m_padding1[3] = {};
  float m_duration = 1.0f;
  uint32_t m_parameterCounts[kParameterTrackCount] = {};
  uint32_t m_tintCount = 0;
  uint32_t m_blurRadiusCount = 0;
  uint32_t m_doubleVisionCount = 0;
  uint32_t m_radialStrengthCount = 0;
  uint32_t m_radialRampUpCount = 0;
  uint32_t m_radialStartCount = 0;
  uint8_t m_radialUseTarget = 0;
  uint8_t m_padding2[3] = {};
  float m_radialCentreX = 0.5f;
  float m_radialCentreY = 0.5f;
  uint32_t m_depthOfFieldStrengthCount = 0;
  uint32_t m_depthOfFieldDistanceCount = 0;
  uint32_t m_depthOfFieldRangeCount = 0;
  uint8_t m_depthOfFieldUseTarget = 0;
  uint8_t m_depthOfFieldFlags = 0;
  uint8_t m_padding3[2] = {};
  uint32_t m_radialRampDownCount = 0;
  uint32_t m_radialDownStartCount = 0;
  uint32_t m_fadeCount = 0;
  uint32_t m_motionBlurCount = 0;

  // From size bytes (a shorter block leaves the fields it does not reach); swap: the other byte order.
  void ReadFrom(const uint8_t* bytes, uint32_t size, bool swap);
  void WriteTo(uint8_t (&bytes)[kSize], bool swap) const;
  bool operator==(const ImageSpaceModifierData& other) const;
  bool operator!=(const ImageSpaceModifierData& other) const { return !(*this == other); }
};

class QRNImageSpaceModifier : public QRNFormIDListView {
 public:
  // Float tracks: 0-41 the parameter tracks, then these (in record order).
  enum FloatTrack : uint32_t {
    kBlurRadius = 42,
    kDoubleVision,
    kRadialStrength,
    kRadialRampUp,
    kRadialStart,
    kRadialRampDown,
    kRadialDownStart,
    kDepthOfFieldStrength,
    kDepthOfFieldDistance,
    kDepthOfFieldRange,
    kMotionBlur,
    kFloatTrackCount
  };
  enum ColorTrack : uint32_t { kTint = 0, kFade = 1, kColorTrackCount };
  static constexpr uint32_t kParameterCount = 21;
  static constexpr uint32_t kNoKey = 0xFFFFFFFFu;
  // A start time at or below this means "not started yet" (instances).
  static constexpr float kNotStarted = -10001.0f;

  QRNImageSpaceModifier();
  // Frees the key data of every track.
  ~QRNImageSpaceModifier() override;

  // Duration 1, centre (0.5, 0.5), flags 0; two keys (times 0 and 1) on every
  // track with its neutral value; text "ImageSpaceModifier".
  void InitFormData() override;
  // Releases the key data of every track.
  void FreeFormData() override;
  // False unless the current record is an IMAD. A key sub-record holds at
  // most its chunk's worth of keys: a count beyond it is corrected and
  // reported (MASTERFILE).
  bool Load(QRNFile* file) override;
  // EDID, DNAM, the 13 key sub-records, then the 42 parameter tracks.
  void SaveData() override;
  // From another modifier: components, the block and a copy of every track's keys.
  void CopyForm(QRNForm* source) override;
  // Different for a non-modifier, other components, other block bytes or other keys of any track.
  bool IsDifferentForm(QRNForm* other) override;

  // ---- Data ----
  const ImageSpaceModifierData& GetData() const { return m_data; }
  ImageSpaceModifierData& GetData() { return m_data; }
  bool IsAnimatable() const { return m_data.m_animatable != 0; }
  void SetAnimatable(bool animatable) { m_data.m_animatable = animatable ? 1 : 0; }
  float GetDuration() const { return m_data.m_duration; }
  void SetDuration(float seconds) { m_data.m_duration = seconds; }
  float GetStartTime() const { return m_startTime; }
  void SetStartTime(float seconds) { m_startTime = seconds; }
  bool IsShown() const { return m_shown != 0; }
  void SetShown(bool shown) { m_shown = shown ? 1 : 0; }
  const char* GetText() const { return m_text.c_str() != nullptr ? m_text.c_str() : ""; }

  // The tracks (null past the end).
  NiFloatInterpolator* GetFloatTrack(uint32_t track) const;
  NiColorInterpolator* GetColorTrack(uint32_t track) const;
  // The neutral value of a float track: 1 for multiply parameter tracks, else 0.
  static float GetNeutralValue(uint32_t track);
  // A track's value at t (normalised); false when it gives none.
  bool GetFloatValue(uint32_t track, float t, float& value) const;
  bool GetColorValue(uint32_t track, float t, NiColorA& value) const;
  // Puts each track's key count into the block.
  void TakeTracksBack();
  // The parameter track of parameter p and column (0 multiply, 1 add) that a
  // signature's first byte names (p or 0x40 + p); kNoKey outside 0-41.
  static uint32_t GetParameterTrackFromSignature(uint8_t firstByte);

  // ---- The start-up modifier ----
  // Made once at start-up (later calls do nothing): a modifier of its own
  // that is a temporary form, so it is never listed or saved. Shutdown
  // destroys it (a second call does nothing).
  static void CreateStaticModifier();
  static void DestroyStaticModifier();
  // That modifier, or null before start-up made it.
  static QRNImageSpaceModifier* GetStaticModifier() { return s_staticModifier; }

  // ---- The modifier clock (seconds) ----
  static float GetCurrentTime() { return s_currentTime; }
  static void SetCurrentTime(float seconds) { s_currentTime = seconds; }
  // (clock - start time) / duration; 0 for a duration that is not positive.
  float GetNormalizedTime() const;

  // ---- Key operations at the current time t ----
  // The index of the key at t, inserted (value interpolated) when there is none; kNoKey without the track.
  uint32_t GetKeyAtCurrentTime(uint32_t track);
  uint32_t GetColorKeyAtCurrentTime(uint32_t track);
  // Sets the value of key index of the track.
  void SetKeyValue(uint32_t track, uint32_t index, float value);
  void SetColorKeyValue(uint32_t track, uint32_t index, const NiColorA& value);
  // False when t is exactly 0 or 1; otherwise true, and the key at t (when there is one) is removed.
  bool DeleteKeyAtCurrentTime(uint32_t track);
  bool DeleteColorKeyAtCurrentTime(uint32_t track);
  // Only at t exactly 0 or 1: the first or the last key gets value ((1, 1, 1, 0) for colours).
  void ResetEndKey(uint32_t track, float value);
  void ResetEndColorKey(uint32_t track);
  // The clock moves to the next (previous) key time over all tracks, times
  // the duration; without one, to the duration (to 0).
  void GoToNextKey();
  void GoToPreviousKey();

  // Evaluates the tracks at the instance's time and hands the multiply and
  // add blocks, the other values and the strength to the image space manager
  // (nothing without one). target is passed along for the game's use.
  void Apply(float startTime, float strength, NiObject* target);
  // The values Apply hands on: multiply (16), add (12) and the 18 other values.
  void Evaluate(float startTime, float strength, float multiply[16], float add[12], float extra[18]);

 private:
  // The count word of a track in the block.
  uint32_t& CountOf(uint32_t floatTrack);
  uint32_t& ColorCountOf(uint32_t colorTrack);
  void ReadFloatKeys(QRNFile* file, uint32_t track, const char* signature);
  void ReadColorKeys(QRNFile* file, uint32_t track, const char* signature);
  // How many keys of keySize a sub-record of size bytes may give for count;
  // a short count is reported with the sub-record's signature.
  uint32_t CheckKeyCount(QRNFile* file, uint32_t count, uint32_t size, uint32_t keySize, const char* signature);
  void SaveFloatKeys(uint32_t code, uint32_t track) const;
  void SaveColorKeys(uint32_t code, uint32_t track) const;
  void SetDefaultTracks();
  // Every key time of every track.
  template <class Visitor>
  void ForEachKeyTime(Visitor&& visitor) const;

  ImageSpaceModifierData m_data;
  NiPointer<NiFloatInterpolator> m_floatTracks[kFloatTrackCount];
  NiPointer<NiColorInterpolator> m_colorTracks[kColorTrackCount];
  float m_startTime = 0.0f;
  uint8_t m_shown = 0;
  QXFixedString m_text;

  inline static float s_currentTime = 0.0f;
  inline static QRNImageSpaceModifier* s_staticModifier = nullptr;

 public:
  // ---- The dialog (resource 339) ----
  // Game data cannot include the editor's dialog code: the editor installs it
  // at start-up; without it each slot does the form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNImageSpaceModifier, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
  // Whether the track has a key at exactly normalised time t.
  bool HasKeyAt(uint32_t track, float t) const;
  bool HasColorKeyAt(uint32_t track, float t) const;
  // The value of the first (last) key of a track; false without keys.
  bool GetEndKeyValue(uint32_t track, bool last, float& value) const;
  bool GetEndColorKeyValue(uint32_t track, bool last, NiColorA& value) const;
};
