/*
 * Holds, compares, hashes and prints the values of an effect material. CopyFrom and IsEqual work
 * field by field, while ComputeCRC32 hashes the fixed record that FillKeyBytes lays out.
 * Comparison and hash cover the same effect values and both leave the texture references out, so a
 * value added to one belongs in the other and in CopyFrom. CreateDefault puts one default material
 * through the material cache, and ReleaseDefault hands it back.
 */
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

#include <cstdio>
#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderMaterialCache.h"

const QXShaderMaterial* QXEffectShaderMaterial::ms_pDefault = nullptr;

namespace {

// Shifting the bytes out fixes their order on any host: 0x12345678 is stored as 78 56 34 12.
void PutWord(uint8_t* at, uint32_t word) {
  for (int b = 0; b < 4; ++b) at[b] = static_cast<uint8_t>(word >> (8 * b));
}
void PutFloat(uint8_t* at, float value) {
  // The bit pattern is copied, not the number converted: 1.0f becomes the word 0x3F800000 and is
  // stored as 00 00 80 3F.
  uint32_t word;
  std::memcpy(&word, &value, 4);
  PutWord(at, word);
}

}  // namespace

QXEffectShaderMaterial::~QXEffectShaderMaterial() {
  m_spBaseTexture = nullptr;
  m_spGrayscaleTexture = nullptr;
}

void QXEffectShaderMaterial::CopyFrom(const QXShaderMaterial* other) {
  QXShaderMaterial::CopyFrom(other);
  // Only the base part is taken from a material of another type; the effect values here then stay
  // as they were.
  if (other == nullptr || other->GetType() != 1) return;
  const auto* effect = static_cast<const QXEffectShaderMaterial*>(other);
  m_spBaseTexture = effect->m_spBaseTexture;
  m_spGrayscaleTexture = effect->m_spGrayscaleTexture;
  m_fFalloffStartAngle = effect->m_fFalloffStartAngle;
  m_fFalloffStopAngle = effect->m_fFalloffStopAngle;
  m_fFalloffStartOpacity = effect->m_fFalloffStartOpacity;
  m_fFalloffStopOpacity = effect->m_fFalloffStopOpacity;
  m_fSoftFalloffDepth = effect->m_fSoftFalloffDepth;
  std::memcpy(m_afBaseColor, effect->m_afBaseColor, sizeof(m_afBaseColor));
  m_fBaseColorScale = effect->m_fBaseColorScale;
  m_kBaseTextureName = effect->m_kBaseTextureName;
  m_kGrayscaleTextureName = effect->m_kGrayscaleTextureName;
  m_ucTextureClampMode = effect->m_ucTextureClampMode;
  m_ucLightingInfluence = effect->m_ucLightingInfluence;
}

bool QXEffectShaderMaterial::IsEqual(const QXShaderMaterial* other) const {
  if (!QXShaderMaterial::IsEqual(other)) return false;
  const auto* effect = static_cast<const QXEffectShaderMaterial*>(other);
  if (m_fFalloffStartAngle != effect->m_fFalloffStartAngle || m_fFalloffStopAngle != effect->m_fFalloffStopAngle ||
      m_fFalloffStartOpacity != effect->m_fFalloffStartOpacity ||
      m_fFalloffStopOpacity != effect->m_fFalloffStopOpacity || m_fSoftFalloffDepth != effect->m_fSoftFalloffDepth)
    return false;
  for (int i = 0; i < 4; ++i) {
    if (m_afBaseColor[i] != effect->m_afBaseColor[i]) return false;
  }
  return m_fBaseColorScale == effect->m_fBaseColorScale && m_ucTextureClampMode == effect->m_ucTextureClampMode &&
         m_ucLightingInfluence == effect->m_ucLightingInfluence && m_kBaseTextureName == effect->m_kBaseTextureName &&
         m_kGrayscaleTextureName == effect->m_kGrayscaleTextureName;
}

// The key record: the four falloff values, soft depth, base colour r, g, b, a
// and colour scale (ten floats), the CRC-32 of each texture name as it is,
// clamp mode, lighting influence and two zero bytes, and the base material's
// CRC-32 of the seed (each word low byte first).
void QXEffectShaderMaterial::FillKeyBytes(uint8_t out[56], uint32_t seed) const {
  const float values[10] = {m_fFalloffStartAngle, m_fFalloffStopAngle, m_fFalloffStartOpacity, m_fFalloffStopOpacity,
                            m_fSoftFalloffDepth,  m_afBaseColor[0],    m_afBaseColor[1],      m_afBaseColor[2],
                            m_afBaseColor[3],     m_fBaseColorScale};
  for (int i = 0; i < 10; ++i) PutFloat(out + 4 * i, values[i]);
  uint32_t baseName = 0, grayscaleName = 0;
  CalculateCRC32ForString(baseName, m_kBaseTextureName.c_str(), CRC32StringMode::AsIs);
  CalculateCRC32ForString(grayscaleName, m_kGrayscaleTextureName.c_str(), CRC32StringMode::AsIs);
  PutWord(out + 40, baseName);
  PutWord(out + 44, grayscaleName);
  out[48] = m_ucTextureClampMode;
  out[49] = m_ucLightingInfluence;
  // ComputeCRC32 passes an uninitialised stack array, so the two spare bytes need a value as well;
  // otherwise equal materials could hash differently.
  out[50] = 0;
  out[51] = 0;
  PutWord(out + 52, QXShaderMaterial::ComputeCRC32(seed));
}

uint32_t QXEffectShaderMaterial::ComputeCRC32(uint32_t seed) const {
  uint8_t bytes[56];
  FillKeyBytes(bytes, seed);
  uint32_t crc = 0;
  CalculateCRC32(crc, bytes, sizeof(bytes));
  return crc;
}

void QXEffectShaderMaterial::GetDebugText(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  char text[2048];
  auto name = [](const QXFixedString& value) { return value.GetLength() > 0 ? value.c_str() : "-"; };
  std::snprintf(text, sizeof(text),
                "Falloff %.3f %.3f %.3f %.3f SoftDepth %.3f BaseCol %.3f %.3f %.3f %.3f BaseColScale %.3f Tex %s "
                "GrayscaleTex %s Clamp %d ",
                m_fFalloffStartAngle, m_fFalloffStopAngle, m_fFalloffStartOpacity, m_fFalloffStopOpacity,
                m_fSoftFalloffDepth, m_afBaseColor[0], m_afBaseColor[1], m_afBaseColor[2], m_afBaseColor[3],
                m_fBaseColorScale, name(m_kBaseTextureName), name(m_kGrayscaleTextureName),
                static_cast<int>(m_ucTextureClampMode));
  // The text goes after what buffer already holds, so buffer must come in as a terminated string.
  // With no room for even one more character nothing is written, and longer text is cut to fit.
  const size_t used = std::strlen(buffer);
  if (used + 1 < size) std::snprintf(buffer + used, size - used, "%s", text);
}

void QXEffectShaderMaterial::PrintDebug() const {
  char buffer[4096] = "QXEffectShaderMaterial: ";
  // The base's version is named in full because this class's GetDebugText hides it.
  QXShaderMaterial::GetDebugText(buffer, sizeof(buffer));
  GetDebugText(buffer, sizeof(buffer));
  const size_t used = std::strlen(buffer);
  if (used + 1 < sizeof(buffer)) std::snprintf(buffer + used, sizeof(buffer) - used, "\n");
  LogMessage("%s", buffer);
}

void QXEffectShaderMaterial::CreateDefault() {
  if (ms_pDefault != nullptr) return;
  QXEffectShaderMaterial temporary;
  // The cache is handed a stack object, so nothing may still hold a reference to it when it goes
  // out of scope; the assertion below checks this.
  ms_pDefault = QXShaderMaterialCache::Acquire(&temporary, false, false);
  QX_ASSERT(temporary.GetRefCount() == 0, "Bad refcount");
}

void QXEffectShaderMaterial::ReleaseDefault() {
  if (ms_pDefault == nullptr) return;
  QXShaderMaterialCache::Release(const_cast<QXShaderMaterial*>(ms_pDefault));
  // Clearing the pointer lets CreateDefault run again and keeps GetDefault from returning a
  // released material.
  ms_pDefault = nullptr;
}
