#pragma once
// VLTShaderParticleGeometryData: the particles of a precipitation effect
// (form type 56, record SPGD): rain or snow, their size, fall, turn and
// density in a box around the camera, and their texture. Twelve 32-bit
// values by index, each of a fixed type (floats 0-6 and 11, unsigned 7-10);
// the sky asks the form for the particle shape (BuildPrecipitation,
// VLTShaderParticleGeometryDataPrecipitation.cpp). UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXCore/QXTArray.h"

class NiTriShape;

class VLTShaderParticleGeometryData : public QRNForm, public QRNTexture {
 public:
  // The value indexes.
  enum Value : uint32_t {
    kGravityVelocity = 0,
    kRotationVelocity = 1,    // degrees per second
    kParticleSizeX = 2,
    kParticleSizeY = 3,
    kCenterOffsetMin = 4,
    kCenterOffsetMax = 5,
    kInitialRotationRange = 6,  // degrees
    kSubtextureCountX = 7,
    kSubtextureCountY = 8,
    kParticleType = 9,          // kTypeRain or kTypeSnow
    kBoxSize = 10,
    kParticleDensity = 11,
    kValueCount = 12
  };
  static constexpr uint32_t kTypeRain = 0;
  static constexpr uint32_t kTypeSnow = 1;
  static constexpr uint32_t kDefaultBoxSize = 4096;
  // The dialog's controls (template 428).
  static constexpr int kRainButton = 2388;
  static constexpr int kSnowButton = 5414;
  static constexpr int kTexturePathEdit = 2631;
  static constexpr int kTextureEditButton = 5540;
  static constexpr int kTexturePreview = 5538;

  VLTShaderParticleGeometryData();
  ~VLTShaderParticleGeometryData() override;

  // Twelve values at their creation defaults (all 0 but box size 4096).
  void InitFormData() override;
  // False unless the current record is an SPGD. EDID, OBND, ICON, DATA
  // (size / 4 values; the array keeps at least 12), VMAD; then the load fix-ups.
  bool Load(QRNFile* file) override;
  // EDID, DATA (every value; 48 bytes with twelve), ICON.
  void SaveData() override;
  // From another form of type 56: the values and the texture.
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The dialog (template 428), through the editor's installed code.
  static void SetDialogFunctions(const QRNTFormDialogFunctions<VLTShaderParticleGeometryData, QRNForm>& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;

  // Typed access. A float into an index other than 0-6 or 11, or an unsigned
  // value into one other than 7-10, is a consistency failure and is not stored.
  void SetFloat(uint32_t index, float value);
  void SetUInt(uint32_t index, uint32_t value);
  // The value's bits read as that type; 0 past the array.
  float GetFloat(uint32_t index) const;
  uint32_t GetUInt(uint32_t index) const;
  // Writes the creation default of one index (0-11; others are reported).
  void InitializeValue(uint32_t index);
  uint32_t GetValueCount() const { return m_values.GetSize(); }
  // Subtextures 0 become 1, box size 0 becomes 4096, a density of 1.0 or less becomes 1.0.
  void ApplyLoadFixUps();
  bool IsSnow() const { return GetUInt(kParticleType) == kTypeSnow; }

  // Builds the precipitation shape (1000 camera-facing quads filling the box,
  // a particle shader property with the form's texture and a rain or snow
  // emitter carrying wind, gravity and rotation) and stores it in out
  // (released first). Wind speed in units per second, direction in radians.
  void BuildPrecipitation(float windSpeed, float windDirection, NiPointer<NiTriShape>& out);

 private:
  QXTArray<uint32_t> m_values;
};
