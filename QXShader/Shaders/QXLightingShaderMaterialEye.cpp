/*
 * Adds two eye centres to the environment-map material and carries them through copying, hashing
 * and streaming. Copy, save and load run the environment-map version first, so in a stream the
 * centres follow the environment scale, left before right. Texture handling is inherited
 * unchanged.
 */
#include "QXShader/Shaders/QXLightingShaderMaterialEye.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/MessageHandler.h"

void QXLightingShaderMaterialEye::CopyFrom(const QXShaderMaterial* other) {
  QXLightingShaderMaterialEnvmap::CopyFrom(other);
  const auto* source = dynamic_cast<const QXLightingShaderMaterialEye*>(other);
  if (source == nullptr) return;
  std::memcpy(m_afLeftEyeCenter, source->m_afLeftEyeCenter, sizeof(m_afLeftEyeCenter));
  std::memcpy(m_afRightEyeCenter, source->m_afRightEyeCenter, sizeof(m_afRightEyeCenter));
}

// Does not call the environment-map version: the first three words repeat that class's words, so a
// member added to its hash must be added here as well.
uint32_t QXLightingShaderMaterialEye::ComputeCRC32(uint32_t seed) const {
  const uint32_t words[9] = {PathCRC(4, false),
                             PathCRC(5, false),
                             QXFloatWord(m_fEnvironmentScale),
                             QXFloatWord(m_afLeftEyeCenter[0]),
                             QXFloatWord(m_afLeftEyeCenter[1]),
                             QXFloatWord(m_afLeftEyeCenter[2]),
                             QXFloatWord(m_afRightEyeCenter[0]),
                             QXFloatWord(m_afRightEyeCenter[1]),
                             QXFloatWord(m_afRightEyeCenter[2])};
  return HashWithBase(words, 9, seed);
}

void QXLightingShaderMaterialEye::SaveToStream(NiStream& stream) const {
  QXLightingShaderMaterialEnvmap::SaveToStream(stream);
  for (float value : m_afLeftEyeCenter) stream.Write(value);
  for (float value : m_afRightEyeCenter) stream.Write(value);
}

void QXLightingShaderMaterialEye::LoadFromStream(NiStream& stream) {
  QXLightingShaderMaterialEnvmap::LoadFromStream(stream);
  for (float& value : m_afLeftEyeCenter) stream.Read(value);
  for (float& value : m_afRightEyeCenter) stream.Read(value);
  bool zero = true;
  // The flag survives only if all six coordinates equal zero. A left centre of (0, 0, 0) with a
  // right centre of (0, 0, 1.5) clears it, so one non-zero coordinate prevents the warning.
  for (int i = 0; i < 3; ++i) zero = zero && m_afLeftEyeCenter[i] == 0.0f && m_afRightEyeCenter[i] == 0.0f;
  if (zero)
    ReportWarning(WarningCategory::Models, "%s : is flagged for eye reflection but does not have eye center positions set.",
                  stream.GetFileName());
}
