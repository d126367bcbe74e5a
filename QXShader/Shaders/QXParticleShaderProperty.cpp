#include "QXShader/Shaders/QXParticleShaderProperty.h"

#include "QXCore/QXAssert.h"

const NiRTTI QXParticleShaderProperty::ms_RTTI("QXParticleShaderProperty", &QXShaderProperty::ms_RTTI);

QXParticleShaderProperty::~QXParticleShaderProperty() {
  for (QXParticleShaderEmitterPtr& emitter : m_emitters) {
    emitter->SetOwningProperty(nullptr);
    emitter->FreeRenderBuffer();
  }
}

NiObject* QXParticleShaderProperty::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXParticleShaderProperty;
  CopyCloneFields(clone, process);
  clone->m_texture = m_texture;
  clone->m_renderBufferOn = m_renderBufferOn;
  return clone;
}

QXRenderPass** QXParticleShaderProperty::GetRenderPasses(NiGeometry*, int32_t, QXShaderAccumulator*) { return nullptr; }

bool QXParticleShaderProperty::AttachEmitter(QXParticleShaderEmitter* emitter) {
  if (emitter == nullptr) return false;
  if (emitter->GetOwningProperty() != nullptr) {
    QX_REPORT("Emitter is already attached to a property");
    return false;
  }
  emitter->SetOwningProperty(this);
  m_emitters.emplace_back(emitter);
  if (m_renderBufferOn) {
    emitter->CreateRenderBuffer();
  } else {
    emitter->FreeRenderBuffer();
  }
  return true;
}
