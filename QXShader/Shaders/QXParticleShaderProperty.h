#pragma once
// QXParticleShaderProperty: the shader property of particle geometry built by
// code (the weather's precipitation shape). It holds the values the particle
// shader sends (texture, greyscale palette, motion, colours, wind) and its
// emitters; with exactly one rain or snow emitter it draws one pass per
// emitter instance with the environment-cube techniques, otherwise one
// ordinary particle pass. The pass list is built when first asked for while
// empty and kept. Not streamed. UI thread (the render thread reads it).

#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXParticleShaderCubeEmitter.h"
#include "QXShader/Shaders/QXParticleShaderEmitter.h"

class QXParticleShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // The shader's techniques, with their local indices 0 to 5.
  static constexpr uint32_t kTechniqueParticle = 0x4A800068u;
  static constexpr uint32_t kTechniqueGrayColorAlpha = 0x4A800069u;
  static constexpr uint32_t kTechniqueGrayColor = 0x4A80006Au;
  static constexpr uint32_t kTechniqueGrayAlpha = 0x4A80006Bu;
  static constexpr uint32_t kTechniqueSnow = 0x4A80006Cu;
  static constexpr uint32_t kTechniqueRain = 0x4A80006Du;

  // Flags are left to the creator (the precipitation builder sets 31 and clears 32).
  QXParticleShaderProperty();
  // Releases the textures and the emitters it still owns (their owner becomes
  // null and their buffers are freed).
  ~QXParticleShaderProperty() override;

  // Properties alive in the process.
  static int32_t GetPropertyCount();

  // A copy with the flags, material, alpha, values and textures; emitters stay with this property.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Null for another solo fade node and in render modes 12 to 17; else the
  // pass list, built when empty: per instance of the precipitation emitter a
  // cube pass (fade byte = instance index, pass type 1), or one particle pass.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // Remembers the geometry; true.
  bool SetupGeometry(NiGeometry* geometry) override;
  int32_t GetShaderTableIndex() const override { return 5; }
  NiTexture* GetBaseTexture() const override { return m_texture; }

  // Attaches emitter (counted): its owner becomes this property and it joins
  // the list; with the buffer switch on it gets a render buffer when it has
  // none, with it off its buffer is freed; then the precipitation emitter is
  // chosen again. An emitter that has an owner already is a consistency
  // failure "Emitter is already attached to a property" and is taken over all the same.
  void AddEmitter(QXParticleShaderEmitter* emitter);
  uint32_t GetEmitterCount() const { return uint32_t(m_emitters.size()); }
  QXParticleShaderEmitter* GetEmitter(uint32_t index) const {
    return index < m_emitters.size() ? static_cast<QXParticleShaderEmitter*>(m_emitters[index]) : nullptr;
  }
  // The single rain or snow emitter, or null (none, several, or other kinds).
  QXParticleShaderCubeEmitter* GetPrecipitationEmitter() const { return m_precipitationEmitter; }
  // Whether attached emitters get a render buffer (off at construction).
  bool IsRenderBufferOn() const { return m_renderBufferOn; }
  void SetRenderBufferOn(bool on) { m_renderBufferOn = on; }
  // The geometry last given to SetupGeometry (not counted), or null.
  NiGeometry* GetPreparedGeometry() const { return m_preparedGeometry; }

  // The particle texture and the greyscale palette (counted), or null.
  NiTexture* GetTexture() const { return m_texture; }
  void SetTexture(NiTexture* texture) { m_texture = texture; }
  NiTexture* GetGrayscaleTexture() const { return m_grayscaleTexture; }
  void SetGrayscaleTexture(NiTexture* texture) { m_grayscaleTexture = texture; }
  bool GetGrayscaleToColor() const { return m_grayscaleToColor; }
  void SetGrayscaleToColor(bool on) { m_grayscaleToColor = on; }
  bool GetGrayscaleToAlpha() const { return m_grayscaleToAlpha; }
  void SetGrayscaleToAlpha(bool on) { m_grayscaleToAlpha = on; }
  // World-space particles (on at construction): "fVars3" carries the
  // geometry's position and the wind goes as it is; off: both in model space.
  bool IsWorldSpace() const { return m_worldSpace; }
  void SetWorldSpace(bool on) { m_worldSpace = on; }

  // The values the shader forwards: five floats (f0, f2, f4 go to "fVars0"),
  // velocity and acceleration (world units per second and per second
  // squared), the colour scale, "fVars1" (three floats), "fVars2" (four),
  // three colours (r, g, b, a), sub-texture columns and rows, and the wind.
  float GetValue(uint32_t index) const { return index < 5 ? m_values[index] : 0.0f; }
  void SetValue(uint32_t index, float value) {
    if (index < 5) m_values[index] = value;
  }
  const NiPoint3& GetVelocity() const { return m_velocity; }
  void SetVelocity(const NiPoint3& velocity) { m_velocity = velocity; }
  const NiPoint3& GetAcceleration() const { return m_acceleration; }
  void SetAcceleration(const NiPoint3& acceleration) { m_acceleration = acceleration; }
  float GetColorScale() const { return m_colorScale; }
  void SetColorScale(float scale) { m_colorScale = scale; }
  const float* GetVars1() const { return m_vars1; }
  void SetVars1(const float values[3]) {
    for (int i = 0; i < 3; ++i) m_vars1[i] = values[i];
  }
  const float* GetVars2() const { return m_vars2; }
  void SetVars2(const float values[4]) {
    for (int i = 0; i < 4; ++i) m_vars2[i] = values[i];
  }
  // Colour 0 to 2 (four floats), or null.
  const float* GetColor(uint32_t index) const { return index < 3 ? m_colors[index] : nullptr; }
  void SetColor(uint32_t index, const float rgba[4]) {
    if (index >= 3) return;
    for (int i = 0; i < 4; ++i) m_colors[index][i] = rgba[i];
  }
  uint32_t GetSubTextureColumns() const { return m_columns; }
  uint32_t GetSubTextureRows() const { return m_rows; }
  void SetSubTextures(uint32_t columns, uint32_t rows) {
    m_columns = columns;
    m_rows = rows;
  }
  const float* GetWind() const { return m_wind; }
  void SetWind(const float wind[4]) {
    for (int i = 0; i < 4; ++i) m_wind[i] = wind[i];
  }

 private:
  void ChoosePrecipitationEmitter();

  bool m_worldSpace = true;
  bool m_grayscaleToColor = false;
  bool m_grayscaleToAlpha = false;
  float m_values[5] = {};
  NiPoint3 m_velocity{0.0f, 0.0f, 0.0f};
  NiPoint3 m_acceleration{0.0f, 0.0f, 0.0f};
  bool m_renderBufferOn = false;
  float m_colorScale = 1.0f;
  float m_vars1[3] = {};
  float m_colors[3][4] = {};
  float m_vars2[4] = {};
  NiPointer<NiTexture> m_texture;
  NiPointer<NiTexture> m_grayscaleTexture;
  std::vector<QXParticleShaderEmitterPtr> m_emitters;
  NiGeometry* m_preparedGeometry = nullptr;
  uint32_t m_columns = 1;
  uint32_t m_rows = 1;
  float m_wind[4] = {};
  QXParticleShaderCubeEmitter* m_precipitationEmitter = nullptr;
};

using QXParticleShaderPropertyPtr = NiPointer<QXParticleShaderProperty>;
