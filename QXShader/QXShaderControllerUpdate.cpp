/*
 * Gives shader-value controllers their shared steps: Advance gates an update by time and
 * interpolator, CheckVariable turns a bad controlled variable into a warning and a false result,
 * and TexCoordValue picks the material float to write. None of them keeps state.
 */
#include "QXShader/QXShaderControllerUpdate.h"

#include "Platform/Gamebryo/NiInterpolator.h"
#include "Platform/Gamebryo/NiSingleInterpController.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderMaterial.h"

namespace QXShaderControllerUpdate {

bool Advance(NiSingleInterpController& controller, float time) {
  NiInterpolator* interpolator = controller.GetInterpolator(0);
  if (controller.GetManagerControlled()) {
    controller.m_fScaledTime = NiQuatTransform::INVALID;
  } else if (controller.DontDoUpdate(time) && !(interpolator != nullptr && interpolator->AlwaysUpdate())) {
    return false;
  }
  return interpolator != nullptr;
}

bool CheckVariable(NiStream& stream, const char* className, uint32_t variable, bool valid) {
  if (valid) return true;
  ReportWarning(WarningCategory::Models, "%s: %s: controlled variable %u names no value; the controller is not used.",
                stream.GetFileName(), className, variable);
  return false;
}

float* TexCoordValue(QXShaderMaterial* material, uint32_t pair, uint32_t which) {
  // The bound on which protects the four-entry arrays below. A pair other than 0 takes the second
  // set, so pair 1 with which 2 yields m_fCurrentOffsetV.
  if (material == nullptr || which > 3) return nullptr;
  float* const first[4] = {&material->m_fTexCoordOffsetU, &material->m_fTexCoordScaleU, &material->m_fTexCoordOffsetV,
                           &material->m_fTexCoordScaleV};
  float* const second[4] = {&material->m_fCurrentOffsetU, &material->m_fCurrentScaleU, &material->m_fCurrentOffsetV,
                            &material->m_fCurrentScaleV};
  return pair == 0 ? first[which] : second[which];
}

}  // namespace QXShaderControllerUpdate
