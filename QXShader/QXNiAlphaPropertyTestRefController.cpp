/*
 * Animates the alpha-test reference of an NiAlphaProperty from a float interpolator. Update first
 * asks the shared Advance step whether to go on, then samples the interpolator at the scaled time,
 * and ToReference turns the sample into the byte that is stored. GetTargetFloatValue goes the
 * other way and reads the current reference back as a float, or 0 without an alpha property.
 */
#include "QXShader/QXNiAlphaPropertyTestRefController.h"

#include <algorithm>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXShader/QXShaderControllerUpdate.h"

const NiRTTI QXNiAlphaPropertyTestRefController::ms_RTTI("QXNiAlphaPropertyTestRefController",
                                                         &NiFloatInterpController::ms_RTTI);

namespace {
constexpr int kMemoryContextStream = 58;
}  // namespace

NiObject* QXNiAlphaPropertyTestRefController::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  return new QXNiAlphaPropertyTestRefController;
}

uint8_t QXNiAlphaPropertyTestRefController::ToReference(float value) {
  // Written so NaN fails the first test: it stores 0 and never reaches the cast.
  if (!(value > 0.0f)) return 0;
  // Caps before the cast, because converting a float of 256 or more to uint8_t is undefined. The
  // fraction is dropped: 127.9 gives 127, and 300 gives 255.
  return static_cast<uint8_t>(std::min(value, 255.0f));
}

bool QXNiAlphaPropertyTestRefController::TargetIsRequiredType() const {
  return NiIsKindOf(&NiAlphaProperty::ms_RTTI, GetTarget());
}

NiObject* QXNiAlphaPropertyTestRefController::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* clone = new QXNiAlphaPropertyTestRefController;
  CopyMembers(clone, process);
  return clone;
}

void QXNiAlphaPropertyTestRefController::GetViewerStrings(NiViewerStringsArray* strings) {
  NiFloatInterpController::GetViewerStrings(strings);
  if (strings != nullptr) strings->push_back(std::string(ms_RTTI.GetName()));
}

void QXNiAlphaPropertyTestRefController::GetTargetFloatValue(float& value) {
  auto* alpha = NiDynamicCast<NiAlphaProperty>(GetTarget());
  value = alpha != nullptr ? static_cast<float>(alpha->GetTestRef()) : 0.0f;
}

void QXNiAlphaPropertyTestRefController::Update(float time) {
  if (!QXShaderControllerUpdate::Advance(*this, time)) return;
  auto* alpha = NiDynamicCast<NiAlphaProperty>(GetTarget());
  float value = 0.0f;
  // The old reference stays when the interpolator yields no value or the target is not an alpha
  // property.
  if (!m_spInterpolator->Update(m_fScaledTime, alpha, value) || alpha == nullptr) return;
  alpha->SetTestRef(ToReference(value));
}
