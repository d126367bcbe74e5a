#pragma once
// QXParticleShaderProperty: the shader property of precipitation shapes. It
// holds the particle texture, shader flags 31 and 32 (the base flags) and
// the emitters whose fields the particle shader reads; attaching an emitter
// makes the property its owner and, with the render-buffer switch on, gives
// the emitter a render buffer (otherwise the emitter's buffer is freed).
// The particle shader itself is not in the renderer's table yet, so the
// property builds no render passes: precipitation is built but not drawn.
// UI thread.

#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXParticleShaderEmitter.h"


class QXParticleShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXParticleShaderProperty() = default;
  // Detaches every emitter (their owner becomes null, their buffers are freed).
  ~QXParticleShaderProperty() override;

  // A copy with the flags, material, alpha and texture; emitters stay with this property.
  NiObject* CreateClone(NiCloningProcess& process) override;
  // No passes: the particle shader is not built.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  NiTexture* GetBaseTexture() const override { return m_texture; }

  // The particle texture (counted), or null.
  NiTexture* GetTexture() const { return m_texture; }
  void SetTexture(NiTexture* texture) { m_texture = texture; }

  // Attaches emitter (counted): its owner becomes this property and it joins
  // the list. An emitter that has an owner already is a consistency failure
  // "Emitter is already attached to a property" and stays where it is; false then.
  bool AttachEmitter(QXParticleShaderEmitter* emitter);
  uint32_t GetEmitterCount() const { return uint32_t(m_emitters.size()); }
  QXParticleShaderEmitter* GetEmitter(uint32_t index) const {
    return index < m_emitters.size() ? static_cast<QXParticleShaderEmitter*>(m_emitters[index]) : nullptr;
  }
  // Whether attached emitters get a render buffer (off at construction).
  bool IsRenderBufferOn() const { return m_renderBufferOn; }
  void SetRenderBufferOn(bool on) { m_renderBufferOn = on; }

 private:
  NiPointer<NiTexture> m_texture;
  std::vector<QXParticleShaderEmitterPtr> m_emitters;
  bool m_renderBufferOn = false;
};

using QXParticleShaderPropertyPtr = NiPointer<QXParticleShaderProperty>;
