#pragma once
// QRNImageSpace: an image space (form type 89, record IMGS): one block of
// twenty post-processing values (HDR 0-8, cinematic 9-11, tint 12-15, depth
// of field 16-19) that cells, weathers and other forms select, applied by
// the renderer's image space manager. Index 19 holds depth-of-field flags as
// a float: bits 0-1 mode (2), bit 2 no sky, bits 3-7 blur radius. The older
// ENAM layout is read, never written. While its dialog is open the block is
// previewed live. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXShader/ImageSpaceData.h"
#include "QXSystem/QXFixedString.h"

class QRNImageSpace : public QRNFormIDListView {
 public:
  static constexpr uint32_t kValueCount = 20;
  enum Index : uint32_t {
    kEyeAdaptationSpeed = 0,
    kBloomBlurRadius = 1,
    kBloomThreshold = 2,
    kBloomScale = 3,
    kReceiveBloomScale = 4,
    kWhite = 5,
    kSunlightScale = 6,
    kSkyScale = 7,
    kEyeAdaptationStrength = 8,
    kSaturation = 9,
    kBrightness = 10,
    kContrast = 11,
    kTintAmount = 12,
    kTintRed = 13,
    kTintGreen = 14,
    kTintBlue = 15,
    kDepthOfFieldStrength = 16,
    kDepthOfFieldDistance = 17,
    kDepthOfFieldRange = 18,
    kDepthOfFieldFlags = 19,
  };

  QRNImageSpace();
  ~QRNImageSpace() override = default;

  // Indices 0-18 to their defaults (19 keeps its value).
  void InitFormData() override;
  // False unless the current record is an IMGS.
  bool Load(QRNFile* file) override;
  // EDID, HNAM, CNAM, TNAM, DNAM.
  void SaveData() override;
  // From another image space: components, then the whole block.
  void CopyForm(QRNForm* source) override;
  // Different for a non-image space, other components or any other byte of the block.
  bool IsDifferentForm(QRNForm* other) override;

  // The dialog (resource 331). Game data cannot include the editor's dialog
  // code, so the editor installs it at start-up; without it the slots do the
  // form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNImageSpace, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  float GetValue(uint32_t index) const { return index < kValueCount ? m_data.m_afData[index] : 0.0f; }
  void SetValue(uint32_t index, float value) {
    if (index < kValueCount) m_data.m_afData[index] = value;
  }
  // The block of twenty values (as the image space manager takes it).
  const float* GetBlock() const { return m_data.m_afData; }
  // The copy of the editor ID made at the end of Load.
  const char* GetText() const { return m_text.c_str() != nullptr ? m_text.c_str() : ""; }
  // Index 19 from the blur radius (0-255, cut to 8 bits after x 8) and the no-sky flag: (radius x 8) | 6 or | 2.
  static float MakeDepthOfFieldFlags(uint32_t blurRadius, bool noSky);

 private:
  ImageSpaceData m_data;
  QXFixedString m_text;
};
