#pragma once
// QXBloodSplatterShaderProperty: the values the blood splatter shader reads
// from a splatter's passes: the splatter's colour and alpha textures, its
// flare texture and the alpha source whose value (times the property's
// alpha) is the splatter's opacity. Who creates splatters and fills the
// alpha source lies outside the renderer: the property builds no passes of
// its own; the caller hands the shader passes over it. Render thread.

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderProperty.h"

class QXBloodSplatterShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXBloodSplatterShaderProperty() = default;

  // No passes: a splatter's passes come from its creator.
  QXRenderPass** GetRenderPasses(NiGeometry*, int32_t, QXShaderAccumulator*) override { return nullptr; }
  int32_t GetShaderTableIndex() const override { return 12; }
  NiTexture* GetBaseTexture() const override { return m_splatterColor; }

  // The textures (counted), or null.
  NiTexture* GetSplatterColorTexture() const { return m_splatterColor; }
  void SetSplatterColorTexture(NiTexture* texture) { m_splatterColor = texture; }
  NiTexture* GetSplatterAlphaTexture() const { return m_splatterAlpha; }
  void SetSplatterAlphaTexture(NiTexture* texture) { m_splatterAlpha = texture; }
  NiTexture* GetFlareTexture() const { return m_flare; }
  void SetFlareTexture(NiTexture* texture) { m_flare = texture; }
  // The float the opacity follows (not owned; it must outlive the property's drawing), or null.
  const float* GetAlphaSource() const { return m_alphaSource; }
  void SetAlphaSource(const float* source) { m_alphaSource = source; }

 private:
  NiPointer<NiTexture> m_splatterColor;
  NiPointer<NiTexture> m_splatterAlpha;
  NiPointer<NiTexture> m_flare;
  const float* m_alphaSource = nullptr;
};

using QXBloodSplatterShaderPropertyPtr = NiPointer<QXBloodSplatterShaderProperty>;
