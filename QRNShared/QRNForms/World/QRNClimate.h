#pragma once
// QRNClimate: a climate (form type 55, record CLMT): the sky of a worldspace
// over a day: the weathers that may occur with their chances, the sun and sun
// glare textures, the night sky model, the times of sunrise and sunset, how
// often the weather changes and which of the two moons, Pellun and Tevira,
// are shown with the length of a moon phase.
//
// Timing (TNAM, 6 bytes, the same in memory): sunrise begin, sunrise end,
// sunset begin, sunset end (each in steps of 10 minutes after midnight,
// 0-143), volatility (0-255), moons (bit 7 Pellun, bit 6 Tevira, bits 0-5
// the phase length in days; a full cycle is 8 phases). UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/World/QRNWeatherList.h"
#include "QXSystem/QXFixedString.h"

class QRNClimate : public QRNForm {
 public:
  static constexpr uint32_t kDefaultWeatherID = 0x15E;
  static constexpr uint32_t kTimingSize = 6;
  enum TimingByte : uint32_t {
    kSunriseBegin = 0,
    kSunriseEnd = 1,
    kSunsetBegin = 2,
    kSunsetEnd = 3,
    kVolatility = 4,
    kMoons = 5,
  };
  static constexpr uint8_t kPellunShown = 0x80;
  static constexpr uint8_t kTeviraShown = 0x40;
  static constexpr uint8_t kPhaseLengthMask = 0x3F;
  // Control ids of the components on dialog 285.
  static constexpr uint32_t kNightSkyPathEdit = 2488, kNightSkyEditButton = 1029;
  static constexpr uint32_t kSunTexturePathEdit = 2489, kSunTextureEditButton = 1027, kSunTexturePreview = 2272;
  static constexpr uint32_t kGlareTexturePathEdit = 2490, kGlareTextureEditButton = 1028, kGlareTexturePreview = 2273;
  static constexpr uint32_t kWeatherListView = 1019, kWeatherCombo = 1032, kWeatherAddButton = 1016;
  static constexpr uint32_t kWeatherPopup = 3113, kWeatherDeleteCommand = 251;

  QRNClimate();
  // Frees the name, the textures, the weather list and the model.
  ~QRNClimate() override;

  // Timing all 0 but the moons byte 3 (phase length 3, no moon shown).
  void InitFormData() override;
  // False unless the current record is a CLMT; the weathers, textures and
  // model read before are dropped first. The weather list's own
  // warnings are logged without boxes; when it gave any, one more warning
  // names the climate (MASTERFILE).
  bool Load(QRNFile* file) override;
  // EDID, WLST, FNAM, GNAM, MODL with MODT, TNAM.
  void SaveData() override;
  // From another climate: components, weather list, both textures, model, timing.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // The default climate: "Sky\Sun.dds", "Sky\SunGlare.dds", "Sky\Stars.nif",
  // timing {36, 42, 108, 114, 0, 195} and the weather 0x15E at chance 100 as
  // the only entry (a DEFAULT warning and no entry when 0x15E is no weather).
  void MakeDefault();

  // The dialog (resource 285). Game data cannot include the editor's dialog
  // code, so the editor installs it at start-up; without it the slots do the
  // form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNClimate, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  const char* GetSunTexture() const { return m_sunTexture.GetPath(); }
  const char* GetSunGlareTexture() const { return m_sunGlareTexture.GetPath(); }
  const char* GetSkyModel() const { return m_nightSky.GetModelPath(); }
  QRNTexture& GetSunTextureComponent() { return m_sunTexture; }
  QRNTexture& GetSunGlareTextureComponent() { return m_sunGlareTexture; }
  QRNModel& GetNightSkyComponent() { return m_nightSky; }
  const QRNWeatherList& GetWeatherList() const { return m_weathers; }
  QRNWeatherList& GetWeatherList() { return m_weathers; }
  uint8_t GetTiming(uint32_t index) const { return index < kTimingSize ? m_timing[index] : 0; }
  void SetTiming(uint32_t index, uint8_t value) {
    if (index < kTimingSize) m_timing[index] = value;
  }
  uint8_t GetPhaseLength() const { return m_timing[kMoons] & kPhaseLengthMask; }
  // The climate's copy of its editor ID, made at the end of Load.
  const char* GetName() const { return m_name.c_str() != nullptr ? m_name.c_str() : ""; }

 private:
  void SetComponentControlIds();

  QRNModel m_nightSky;
  QRNWeatherList m_weathers;
  QRNTexture m_sunTexture;
  QRNTexture m_sunGlareTexture;
  uint8_t m_timing[kTimingSize] = {0, 0, 0, 0, 0, 3};
  QXFixedString m_name;
};
