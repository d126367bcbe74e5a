#pragma once
// VLTLightingTemplate: a reusable set of interior lighting values (form type
// 108, record LGTM). An interior cell names one and takes each group of
// values whose inherit bit it has set from it. The record holds the
// lighting data (DATA, 92 bytes; its own inherit word means nothing) and a
// directional-ambient block of its own (DALC): that block, not the one inside
// the data, is what cells inherit and what the template dialog edits.
// UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiColor.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/World/InteriorLightingData.h"

class VLTLightingTemplate : public QRNFormIDListView {
 public:
  VLTLightingTemplate();
  ~VLTLightingTemplate() override = default;

  // The data zeroed except fog max 1.0.
  void InitFormData() override;
  // False unless the file's current record is an LGTM. A short DATA keeps
  // the fields it does not reach; a fog far colour of 0 becomes the fog near colour.
  bool Load(QRNFile* file) override;
  // EDID (with the base record start), DATA (92), DALC (32).
  void SaveData() override;
  // From another template: the data, the block and the components.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  // The template dialog. Game data cannot include the editor's dialog code,
  // so the editor installs it at start-up; without it the slots do the form's
  // part only.
  using DialogFunctions = QRNTFormDialogFunctions<VLTLightingTemplate, QRNFormIDListView>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  const InteriorLightingData& GetData() const { return m_data; }
  InteriorLightingData& GetData() { return m_data; }
  const DirectionalAmbientColors& GetDirectionalAmbientColors() const { return m_directionalAmbient; }
  DirectionalAmbientColors& GetDirectionalAmbientColors() { return m_directionalAmbient; }

  // Colours as vectors (each channel / 255).
  NiColor GetAmbientColorVector() const { return ToVector(m_data.m_ambientColor); }
  NiColor GetDirectionalColorVector() const { return ToVector(m_data.m_directionalColor); }
  NiColor GetFogNearColorVector() const { return ToVector(m_data.m_fogNearColor); }
  NiColor GetFogFarColorVector() const { return ToVector(m_data.m_fogFarColor); }
  static NiColor ToVector(uint32_t color);

  uint32_t GetAmbientColor() const { return m_data.m_ambientColor; }
  void SetAmbientColor(uint32_t color) { m_data.m_ambientColor = color; }
  uint32_t GetDirectionalColor() const { return m_data.m_directionalColor; }
  void SetDirectionalColor(uint32_t color) { m_data.m_directionalColor = color; }
  uint32_t GetFogNearColor() const { return m_data.m_fogNearColor; }
  void SetFogNearColor(uint32_t color) { m_data.m_fogNearColor = color; }
  uint32_t GetFogFarColor() const { return m_data.m_fogFarColor; }
  void SetFogFarColor(uint32_t color) { m_data.m_fogFarColor = color; }
  float GetFogNear() const { return m_data.m_fogNear; }
  void SetFogNear(float value) { m_data.m_fogNear = value; }
  float GetFogFar() const { return m_data.m_fogFar; }
  void SetFogFar(float value) { m_data.m_fogFar = value; }
  // Degrees; the setters store min(value taken unsigned, 360).
  int32_t GetDirectionalRotationXY() const { return m_data.m_directionalRotationXY; }
  void SetDirectionalRotationXY(int32_t degrees) { m_data.m_directionalRotationXY = InteriorLightingData::ClampRotation(degrees); }
  int32_t GetDirectionalRotationZ() const { return m_data.m_directionalRotationZ; }
  void SetDirectionalRotationZ(int32_t degrees) { m_data.m_directionalRotationZ = InteriorLightingData::ClampRotation(degrees); }
  float GetDirectionalFade() const { return m_data.m_directionalFade; }
  void SetDirectionalFade(float value) { m_data.m_directionalFade = value; }
  float GetFogClipDistance() const { return m_data.m_fogClipDistance; }
  void SetFogClipDistance(float value) { m_data.m_fogClipDistance = value; }
  float GetFogPower() const { return m_data.m_fogPower; }
  void SetFogPower(float value) { m_data.m_fogPower = value; }
  float GetFogMax() const { return m_data.m_fogMax; }
  void SetFogMax(float value) { m_data.m_fogMax = value; }
  float GetLightFadeStart() const { return m_data.m_lightFadeBegin; }
  void SetLightFadeStart(float value) { m_data.m_lightFadeBegin = value; }
  float GetLightFadeEnd() const { return m_data.m_lightFadeEnd; }
  void SetLightFadeEnd(float value) { m_data.m_lightFadeEnd = value; }
  // The separate block's colour at index 0-5 (axes) or 6 (reflection); 0 past it.
  uint32_t GetDirectionalAmbientColor(uint32_t index) const;
  float GetFresnelPower() const { return m_directionalAmbient.m_fresnelPower; }

 private:
  InteriorLightingData m_data;
  DirectionalAmbientColors m_directionalAmbient;
};
