/*
 * Copies, compares and hashes the base material's values and keeps one default instance. The
 * material cache drives these methods: ComputeCRC32 gives the key, IsEqual confirms a hit, and
 * Create followed by CopyFrom builds the stored copy, so a derived class has to keep its overrides
 * in step. CreateDefault needs an active cache, and ReleaseDefault has to run before the cache
 * shuts down for its reference to be counted off.
 */
#include "QXShader/QXShaderMaterial.h"

#include <cstdio>
#include <cstring>

#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXMain/MessageHandler.h"

const QXShaderMaterial* QXShaderMaterial::ms_pDefault = nullptr;

QXShaderMaterial::~QXShaderMaterial() { QX_ASSERT(GetRefCount() == 0, "Bad refcount"); }

QXShaderMaterial* QXShaderMaterial::Create() const { return new QXShaderMaterial; }

// Count, key and stamp are not copied, so a copy does not pass for a cache member.
void QXShaderMaterial::CopyFrom(const QXShaderMaterial* other) {
  if (other == nullptr) return;
  m_fTexCoordOffsetU = other->m_fTexCoordOffsetU;
  m_fTexCoordOffsetV = other->m_fTexCoordOffsetV;
  m_fCurrentOffsetU = other->m_fCurrentOffsetU;
  m_fCurrentOffsetV = other->m_fCurrentOffsetV;
  m_fTexCoordScaleU = other->m_fTexCoordScaleU;
  m_fTexCoordScaleV = other->m_fTexCoordScaleV;
  m_fCurrentScaleU = other->m_fCurrentScaleU;
  m_fCurrentScaleV = other->m_fCurrentScaleV;
}

bool QXShaderMaterial::IsEqual(const QXShaderMaterial* other) const {
  // The m_fCurrent values are left out here and in the CRC, so base materials that differ only
  // there share one instance.
  return other != nullptr && GetType() == other->GetType() && m_fTexCoordOffsetU == other->m_fTexCoordOffsetU &&
         m_fTexCoordOffsetV == other->m_fTexCoordOffsetV && m_fTexCoordScaleU == other->m_fTexCoordScaleU &&
         m_fTexCoordScaleV == other->m_fTexCoordScaleV;
}

uint32_t QXShaderMaterial::ComputeCRC32(uint32_t seed) const {
  uint8_t bytes[24];
  FillCRC32Bytes(bytes, seed);
  uint32_t crc = 0;
  CalculateCRC32(crc, bytes, sizeof(bytes));
  return crc;
}

void QXShaderMaterial::FillCRC32Bytes(uint8_t bytes[24], uint32_t seed) const {
  uint32_t words[6];
  std::memcpy(&words[0], &m_fTexCoordOffsetU, 4);
  std::memcpy(&words[1], &m_fTexCoordOffsetV, 4);
  std::memcpy(&words[2], &m_fTexCoordScaleU, 4);
  std::memcpy(&words[3], &m_fTexCoordScaleV, 4);
  words[4] = seed;
  words[5] = 0;
  for (int i = 0; i < 6; ++i) {
    // Shifting fixes the byte order whatever the platform: 1.0, bits 0x3F800000, is stored as 00
    // 00 80 3F.
    for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(words[i] >> (8 * b));
  }
}

const QXShaderMaterial* QXShaderMaterial::GetDefaultMaterial() const { return ms_pDefault; }

void QXShaderMaterial::GetDebugText(char* buffer, size_t size) const {
  if (buffer == nullptr || size == 0) return;
  char line[260];
  std::snprintf(line, sizeof(line), "%s %d %X TCOffset %.3f %.3f TCScale %.3f %.3f ", m_uiUniqueStamp ? "U" : "-",
                static_cast<int>(GetRefCount()), m_uiCacheKey, m_fTexCoordOffsetU, m_fTexCoordOffsetV,
                m_fTexCoordScaleU, m_fTexCoordScaleV);
  const size_t used = std::strlen(buffer);
  // The line is added whole or not at all, with one byte left for the terminator; buffer must
  // already hold a terminated string.
  if (used + std::strlen(line) < size) std::strcat(buffer, line);
}

void QXShaderMaterial::PrintDebug() const {
  char buffer[1024] = "QXShaderMaterial: ";
  GetDebugText(buffer, sizeof(buffer));
  if (std::strlen(buffer) + 1 < sizeof(buffer)) std::strcat(buffer, "\n");
  LogMessage("%s", buffer);
}

void QXShaderMaterial::CreateDefault() {
  if (ms_pDefault != nullptr) return;
  QXShaderMaterial temporary;
  // The temporary is only copied from: ms_pDefault is still null, so Acquire cannot take it for
  // the default and return it. With no active cache the result is null, and a later call tries
  // again.
  ms_pDefault = QXShaderMaterialCache::Acquire(&temporary, false, false);
  QX_ASSERT(temporary.GetRefCount() == 0, "Bad refcount");
}

void QXShaderMaterial::ReleaseDefault() {
  if (ms_pDefault == nullptr) return;
  QXShaderMaterialCache::Release(const_cast<QXShaderMaterial*>(ms_pDefault));
  ms_pDefault = nullptr;
}
