#include "QXShader/Shaders/QXEffectShaderMaterial.h"

#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"
#include "QXShader/QXShaderMaterialCache.h"

const QXShaderMaterial* QXEffectShaderMaterial::ms_pDefault = nullptr;

void QXEffectShaderMaterial::CopyFrom(const QXShaderMaterial* other) {
  QXShaderMaterial::CopyFrom(other);
  if (other != nullptr && other->GetType() == 1)
    std::memcpy(m_afBaseColor, static_cast<const QXEffectShaderMaterial*>(other)->m_afBaseColor, sizeof(m_afBaseColor));
}

bool QXEffectShaderMaterial::IsEqual(const QXShaderMaterial* other) const {
  if (!QXShaderMaterial::IsEqual(other)) return false;
  const auto* effect = static_cast<const QXEffectShaderMaterial*>(other);
  for (int i = 0; i < 4; ++i) {
    if (m_afBaseColor[i] != effect->m_afBaseColor[i]) return false;
  }
  return true;
}

uint32_t QXEffectShaderMaterial::ComputeCRC32(uint32_t seed) const {
  uint8_t bytes[40];
  FillCRC32Bytes(bytes, seed);
  for (int i = 0; i < 4; ++i) {
    uint32_t word;
    std::memcpy(&word, &m_afBaseColor[i], 4);
    for (int b = 0; b < 4; ++b) bytes[24 + i * 4 + b] = static_cast<uint8_t>(word >> (8 * b));
  }
  uint32_t crc = 0;
  CalculateCRC32(crc, bytes, sizeof(bytes));
  return crc;
}

void QXEffectShaderMaterial::CreateDefault() {
  if (ms_pDefault != nullptr) return;
  QXEffectShaderMaterial temporary;
  ms_pDefault = QXShaderMaterialCache::Acquire(&temporary, false, false);
  QX_ASSERT(temporary.GetRefCount() == 0, "Bad refcount");
}

void QXEffectShaderMaterial::ReleaseDefault() {
  if (ms_pDefault == nullptr) return;
  QXShaderMaterialCache::Release(const_cast<QXShaderMaterial*>(ms_pDefault));
  ms_pDefault = nullptr;
}
