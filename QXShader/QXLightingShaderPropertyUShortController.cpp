#include "QXShader/QXLightingShaderPropertyUShortController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderControllerUpdate.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

const NiRTTI QXLightingShaderPropertyUShortController::ms_RTTI("QXLightingShaderPropertyUShortController",
                                                               &NiFloatInterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextShaders = 30;
}  // namespace

NiObject* QXLightingShaderPropertyUShortController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  return new QXLightingShaderPropertyUShortController;
}

bool QXLightingShaderPropertyUShortController::TargetIsRequiredType() const {
  return NiIsKindOf(&QXLightingShaderProperty::ms_RTTI, GetTarget());
}

NiObject* QXLightingShaderPropertyUShortController::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXLightingShaderPropertyUShortController;
  CopyMembers(clone, process);
  clone->m_uiControlledVariable = m_uiControlledVariable;
  return clone;
}

void QXLightingShaderPropertyUShortController::LoadBinary(NiStream& stream) {
  NiFloatInterpController::LoadBinary(stream);
  stream.Read(m_uiControlledVariable);
  if (!QXShaderControllerUpdate::CheckVariable(stream, ms_RTTI.GetName(), m_uiControlledVariable,
                                               HasTarget(m_uiControlledVariable)))
    SetActive(false);
}

void QXLightingShaderPropertyUShortController::LinkObject(NiStream& stream) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  NiFloatInterpController::LinkObject(stream);
}

void QXLightingShaderPropertyUShortController::SaveBinary(NiStream& stream) {
  NiFloatInterpController::SaveBinary(stream);
  stream.Write(m_uiControlledVariable);
}

void QXLightingShaderPropertyUShortController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(std::string(ms_RTTI.GetName()));
  strings->push_back(NiGetViewerString("类型", m_uiControlledVariable));
}

void QXLightingShaderPropertyUShortController::Update(float) {
  ReportWarning(WarningCategory::Models, "QXLightingShaderPropertyUShortController is unsupported");
}

void QXLightingShaderPropertyUShortController::GetTargetFloatValue(float&) {}
