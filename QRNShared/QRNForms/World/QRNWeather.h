#pragma once
// QRNWeather: a weather (form type 54, record WTHR): what the sky draws over
// a day: up to 32 cloud layers (texture, speeds, colour and opacity per time
// of day), 17 colour types for each of the four times of day (0 "Sunrise",
// 1 "Day", 2 "Sunset", 3 "Night"), fog distances, directional ambient light
// and an image space per time, precipitation, sounds, sky statics, an aurora
// model and a visual effect. While loading, referenced forms are raw form
// IDs; InitItem resolves them once. Colours are 0x00BBGGRR. UI thread only.
//
// Record: EDID; the cloud textures "00TX".."O0TX" (first byte 0x30 + layer)
// of the used layers; LNAM, MNAM, NNAM (u32); RNAM, QNAM (32 bytes); PNAM,
// JNAM (512 bytes of u32 / floats); NAM0 (272 bytes of colours); FNAM (8
// floats); DATA (19 bytes); NAM1 (u32); one SNAM {sound, type} per sound;
// one TNAM per sky static; IMSP (4 form IDs); four DALC; MODL/MODT.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture1024.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/World/DirectionalAmbientColors.h"
#include "QXCore/QXString.h"

class QRNObjectSTAT;

class QRNWeather : public QRNForm {
 public:
  static constexpr uint32_t kCloudLayerCount = 32;
  static constexpr uint32_t kTimeCount = 4;
  static constexpr uint32_t kColorTypeCount = 17;
  static constexpr uint32_t kDataSize = 19;
  static constexpr uint32_t kOldDataSize = 17;
  static constexpr uint32_t kFogCount = 8;
  static constexpr uint8_t kCloudSpeedStill = 127;
  static constexpr int32_t kDefaultCloudLayerCount = 3;
  // The image space of a time without one of its own.
  static constexpr uint32_t kDefaultImageSpaceID = 0x167;
  // The dialog ids of each cloud texture and of the aurora model.
  static constexpr uint32_t kCloudTexturePathControl = 2498;
  static constexpr uint32_t kCloudTextureBrowseControl = 2499;
  static constexpr uint32_t kCloudTexturePreviewControl = 2273;
  static constexpr uint32_t kAuroraPathControl = 5824;
  static constexpr int32_t kAuroraBrowseControl = 5823;

  enum ColorType : uint32_t {
    kSkyUpper = 0,
    kFogNear = 1,
    kCloudLayer = 2,
    kAmbient = 3,
    kSunlight = 4,
    kSun = 5,
    kStars = 6,
    kSkyLower = 7,
    kHorizon = 8,
    kEffectLighting = 9,
    kCloudLODDiffuse = 10,
    kCloudLODAmbient = 11,
    kFogFar = 12,
    kSkyStatics = 13,
    kWaterMultiplier = 14,
    kSunGlare = 15,
    kMoonGlare = 16,
  };
  // Fog values in FNAM order.
  enum Fog : uint32_t {
    kFogDayNear = 0,
    kFogDayFar,
    kFogNightNear,
    kFogNightFar,
    kFogDayPower,
    kFogNightPower,
    kFogDayMax,
    kFogNightMax,
  };

  // One sound of the weather: a sound descriptor and its kind (0 "Default",
  // 1 "Precip", 2 "Wind", 3 "Thunder").
  struct Sound {
    uint32_t m_soundID = 0;  // with its load-order byte fixed
    uint32_t m_type = 0;
    bool operator==(const Sound& other) const { return m_soundID == other.m_soundID && m_type == other.m_type; }
  };

  QRNWeather();
  ~QRNWeather() override;
  QRNWeather(const QRNWeather&) = delete;
  QRNWeather& operator=(const QRNWeather&) = delete;

  // Layer count 3, still clouds, alphas 1.0, fog powers and maxima 1.0, the
  // white colour types, no forms.
  void InitFormData() override;
  // Frees the sounds and sky statics, resets the aurora model and the cloud textures.
  void FreeFormData() override;
  // False unless the current record is a WTHR. Sub-records of a wrong size
  // are reported (MASTERFILE) and skipped; older records are converted.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves image spaces, precipitation, visual effect and sky statics;
  // what does not resolve is reported (MASTERFILE) and dropped. Once.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The form's paths, those of the 32 cloud textures and the aurora model's.
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The built-in weather of the sky when none is available.
  void SetDefaults();

  // ---- getters of the sky ----
  // Without cloud layers the built-in colour of the time; else the layer's
  // colour, layer 0's for a layer not below the count.
  uint32_t GetCloudColor(uint32_t layer, uint32_t time) const;
  // 1.0 without cloud layers; else as GetCloudColor.
  float GetCloudAlpha(uint32_t layer, uint32_t time) const;
  // The image space of the time (0..3), the default image space (0x167)
  // when it has none; asserts for a time above 3 and answers null.
  QRNForm* GetImageSpace(uint32_t time) const;
  // The image space the record names for the time (0..3): null when it names none.
  QRNForm* GetOwnImageSpace(uint32_t time) const { return time < kTimeCount ? m_imageSpaces[time] : nullptr; }
  bool IsCloudLayerEnabled(uint32_t layer) const;
  void SetCloudLayerEnabled(uint32_t layer, bool enabled);

  // ---- values ----
  int32_t GetCloudLayerCount() const { return m_cloudLayerCount; }
  void SetCloudLayerCount(int32_t count) { m_cloudLayerCount = count; }
  QRNTexture1024* GetCloudTexture(uint32_t layer) {
    return layer < kCloudLayerCount ? &m_cloudTextures[layer] : nullptr;
  }
  const char* GetCloudTexturePath(uint32_t layer) const {
    return layer < kCloudLayerCount ? m_cloudTextures[layer].GetPath() : "";
  }
  uint8_t GetCloudSpeedY(uint32_t layer) const { return layer < kCloudLayerCount ? m_cloudSpeedY[layer] : 0; }
  uint8_t GetCloudSpeedX(uint32_t layer) const { return layer < kCloudLayerCount ? m_cloudSpeedX[layer] : 0; }
  uint32_t GetDisabledCloudLayers() const { return m_disabledCloudLayers; }
  const uint8_t* GetData() const { return m_data; }
  uint8_t* GetData() { return m_data; }
  float GetFog(uint32_t index) const { return index < kFogCount ? m_fog[index] : 0.0f; }
  void SetFog(uint32_t index, float value) {
    if (index < kFogCount) m_fog[index] = value;
  }
  uint32_t GetColor(uint32_t type, uint32_t time) const {
    return type < kColorTypeCount && time < kTimeCount ? m_colors[type * kTimeCount + time] : 0;
  }
  void SetColor(uint32_t type, uint32_t time, uint32_t color) {
    if (type < kColorTypeCount && time < kTimeCount) m_colors[type * kTimeCount + time] = color;
  }
  const std::vector<Sound>& GetSounds() const { return m_sounds; }
  void AddSound(const Sound& sound) { m_sounds.push_back(sound); }
  // The sky statics (form type 34; a static whose record is not read yet keeps its place).
  const std::vector<QRNForm*>& GetSkyStatics() const { return m_skyStatics; }
  const DirectionalAmbientColors& GetDirectionalAmbient(uint32_t time) const {
    return m_directionalAmbient[time < kTimeCount ? time : 0];
  }
  const QRNModel& GetAuroraModel() const { return m_auroraModel; }
  QRNModel& GetAuroraModel() { return m_auroraModel; }
  QRNForm* GetPrecipitation() const { return m_precipitation; }
  void SetPrecipitation(QRNForm* precipitation) { m_precipitation = precipitation; }
  QRNForm* GetVisualEffect() const { return m_visualEffect; }
  void SetVisualEffect(QRNForm* effect) { m_visualEffect = effect; }
  void SetImageSpace(uint32_t time, QRNForm* imageSpace) {
    if (time < kTimeCount) m_imageSpaces[time] = imageSpace;
  }
  uint32_t GetCurrentCloudLayer() const { return m_currentCloudLayer; }
  void SetCurrentCloudLayer(uint32_t layer) { m_currentCloudLayer = layer; }
  // The copy of the editor ID made at the end of Load.
  const char* GetEditorIDCopy() const { return m_editorIDCopy.c_str(); }

 private:
  void ReportUnresolved(const char* withEditorID, const char* withFormID, uint32_t formID) const;
  // The layer of a cloud texture signature ("00TX".."O0TX"), or -1.
  static int32_t CloudLayerOf(uint32_t code);

  QRNTexture1024 m_cloudTextures[kCloudLayerCount];
  uint8_t m_cloudSpeedY[kCloudLayerCount] = {};
  uint8_t m_cloudSpeedX[kCloudLayerCount] = {};
  uint32_t m_cloudColors[kCloudLayerCount * kTimeCount] = {};
  float m_cloudAlphas[kCloudLayerCount * kTimeCount] = {};
  uint32_t m_disabledCloudLayers = 0;
  uint8_t m_data[kDataSize] = {};
  float m_fog[kFogCount] = {};
  uint32_t m_colors[kColorTypeCount * kTimeCount] = {};
  std::vector<Sound> m_sounds;
  std::vector<QRNForm*> m_skyStatics;
  int32_t m_cloudLayerCount = kDefaultCloudLayerCount;
  QRNForm* m_imageSpaces[kTimeCount] = {};
  DirectionalAmbientColors m_directionalAmbient[kTimeCount];
  QRNModel m_auroraModel;
  QRNForm* m_precipitation = nullptr;
  QRNForm* m_visualEffect = nullptr;
  uint32_t m_currentCloudLayer = 0;
  QXString m_editorIDCopy;
  // Form IDs read by Load, kept until InitItem (0: none).
  uint32_t m_imageSpaceIDs[kTimeCount] = {};
  uint32_t m_precipitationID = 0;
  uint32_t m_visualEffectID = 0;
  std::vector<uint32_t> m_skyStaticIDs;
  // How many DALC sub-records the current load has read.
  uint32_t m_directionalAmbientRead = 0;

 public:
  // The dialog (resource 308). Game data cannot include the editor's dialog
  // code, so the editor installs it at start-up; without it the slots do the
  // form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNWeather, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  // ---- per-layer values as stored (layer 0..31, time 0..3; others ignored, read as 0) ----
  void SetCloudSpeedY(uint32_t layer, uint8_t speed) {
    if (layer < kCloudLayerCount) m_cloudSpeedY[layer] = speed;
  }
  void SetCloudSpeedX(uint32_t layer, uint8_t speed) {
    if (layer < kCloudLayerCount) m_cloudSpeedX[layer] = speed;
  }
  uint32_t GetCloudLayerColor(uint32_t layer, uint32_t time) const {
    return layer < kCloudLayerCount && time < kTimeCount ? m_cloudColors[layer * kTimeCount + time] : 0;
  }
  void SetCloudLayerColor(uint32_t layer, uint32_t time, uint32_t color) {
    if (layer < kCloudLayerCount && time < kTimeCount) m_cloudColors[layer * kTimeCount + time] = color;
  }
  float GetCloudLayerAlpha(uint32_t layer, uint32_t time) const {
    return layer < kCloudLayerCount && time < kTimeCount ? m_cloudAlphas[layer * kTimeCount + time] : 0.0f;
  }
  void SetCloudLayerAlpha(uint32_t layer, uint32_t time, float alpha) {
    if (layer < kCloudLayerCount && time < kTimeCount) m_cloudAlphas[layer * kTimeCount + time] = alpha;
  }
  // Replaces the sound list (the entries are copied).
  void SetSounds(const std::vector<Sound>& sounds) { m_sounds = sounds; }
  // Replaces the sky statics (not owned; user bookkeeping is the caller's).
  void SetSkyStatics(const std::vector<QRNForm*>& statics) { m_skyStatics = statics; }
  // The directional ambient block of a time (0..3; others ignored).
  void SetDirectionalAmbient(uint32_t time, const DirectionalAmbientColors& block) {
    if (time < kTimeCount) m_directionalAmbient[time] = block;
  }
};
