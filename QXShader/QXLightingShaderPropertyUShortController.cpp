/*
 * Lets a model's controller of this kind be created, linked and cloned while its target stays
 * untouched: Update ignores the time and only reports a warning, and nothing here samples an
 * interpolator. CreateObject makes a blank instance, and CreateClone makes one and fills it from
 * this object.
 */
#include "QXShader/QXLightingShaderPropertyUShortController.h"

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

// The parent named here is NiFloatInterpController, not the QXShaderVariableController template
// between the two, so a kind test that follows this chain does not meet the template.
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
  CopyVariableMembers(clone, process);
  return clone;
}

void QXLightingShaderPropertyUShortController::LinkObject(NiStream& stream) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  NiFloatInterpController::LinkObject(stream);
}

void QXLightingShaderPropertyUShortController::Update(float) {
  ReportWarning(WarningCategory::Models, "QXLightingShaderPropertyUShortController is unsupported");
}

// Writes nothing, so a caller must give value a start value before the call.
void QXLightingShaderPropertyUShortController::GetTargetFloatValue(float&) {}
