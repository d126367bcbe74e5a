#include "QXShader/QXEffectShaderPropertyColorController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

const NiRTTI QXEffectShaderPropertyColorController::ms_RTTI("QXEffectShaderPropertyColorController",
                                                            &NiPoint3InterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextStream = 58;
}  // namespace

NiObject* QXEffectShaderPropertyColorController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  return new QXEffectShaderPropertyColorController;
}

QXEffectShaderProperty* QXEffectShaderPropertyColorController::GetTargetProperty() const {
  return NiDynamicCast<QXEffectShaderProperty>(GetTarget());
}

bool QXEffectShaderPropertyColorController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXEffectShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXEffectShaderPropertyColorController::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* clone = new QXEffectShaderPropertyColorController;
  CopyMembers(clone, process);
  clone->m_uiControlledIndex = m_uiControlledIndex;
  return clone;
}

void QXEffectShaderPropertyColorController::LoadBinary(NiStream& stream) {
  NiPoint3InterpController::LoadBinary(stream);
  stream.Read(m_uiControlledIndex);
  if (!QXShaderControllerUpdate::CheckVariable(stream, ms_RTTI.GetName(), m_uiControlledIndex,
                                               HasTarget(m_uiControlledIndex)))
    SetActive(false);
}

void QXEffectShaderPropertyColorController::SaveBinary(NiStream& stream) {
  NiPoint3InterpController::SaveBinary(stream);
  stream.Write(m_uiControlledIndex);
}

void QXEffectShaderPropertyColorController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPoint3InterpController::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("类型", m_uiControlledIndex));
}

void QXEffectShaderPropertyColorController::GetTargetPoint3Value(NiPoint3& value) {
  QXEffectShaderProperty* property = GetTargetProperty();
  const QXEffectShaderMaterial* material = property != nullptr ? property->GetEffectMaterial() : nullptr;
  if (material != nullptr) value = NiPoint3(material->m_afBaseColor[0], material->m_afBaseColor[1], material->m_afBaseColor[2]);
}

void QXEffectShaderPropertyColorController::Update(float time) {
  if (!HasTarget(m_uiControlledIndex) || !QXShaderControllerUpdate::Advance(*this, time)) return;
  QXEffectShaderProperty* property = GetTargetProperty();
  NiPoint3 value(0.0f, 0.0f, 0.0f);
  if (property == nullptr || !m_spInterpolator->Update(m_fScaledTime, property, value)) return;
  if (QXEffectShaderMaterial* material = property->GetEffectMaterial()) {
    material->m_afBaseColor[0] = value.x;
    material->m_afBaseColor[1] = value.y;
    material->m_afBaseColor[2] = value.z;
  }
}
