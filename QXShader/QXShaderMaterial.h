#pragma once
// QXShaderMaterial: the values that shader properties with the same look
// share; the base holds the texture-coordinate offset and scale. Shared
// instances live in the material cache (QXShaderMaterialCache), which alone
// changes their reference count; a material built by a caller is only ever
// copied into the cache.

#include <cstddef>
#include <cstdint>

class QXShaderMaterial {
 public:
  QXShaderMaterial() = default;
  // Reports "Bad refcount" when references are left.
  virtual ~QXShaderMaterial();
  QXShaderMaterial(const QXShaderMaterial&) = delete;
  QXShaderMaterial& operator=(const QXShaderMaterial&) = delete;

  // A new instance of the same class with its defaults (owned by the caller).
  virtual QXShaderMaterial* Create() const;
  // Copies the offset and scale pairs (both the first and the second).
  virtual void CopyFrom(const QXShaderMaterial* other);
  // Same type and equal first offset and scale pairs.
  virtual bool IsEqual(const QXShaderMaterial* other) const;
  // The engine CRC-32 of offset U, V, scale U, V, the seed and a zero word.
  virtual uint32_t ComputeCRC32(uint32_t seed) const;
  // The class's shared default instance (null before QXShaderSDM::Startup).
  virtual const QXShaderMaterial* GetDefaultMaterial() const;
  // Lighting material variants answer their feature; 0 here.
  virtual int32_t GetFeature() const { return 0; }
  // 0 base, 1 effect, 2 lighting.
  virtual int32_t GetType() const { return 0; }
  // "QXShaderMaterial: " + the debug text + "\n" to the debugger output.
  virtual void PrintDebug() const;

  // Appends "%s %d %X TCOffset %.3f %.3f TCScale %.3f %.3f " to buffer (size bytes).
  void GetDebugText(char* buffer, size_t size) const;

  // Makes and drops the base default material through the cache.
  static void CreateDefault();
  static void ReleaseDefault();
  static const QXShaderMaterial* GetBaseDefault() { return ms_pDefault; }

  uint32_t GetRefCount() const { return __atomic_load_n(&m_uiRefCount, __ATOMIC_SEQ_CST); }
  uint32_t GetCacheKey() const { return m_uiCacheKey; }
  uint32_t GetUniqueStamp() const { return m_uiUniqueStamp; }

  float m_fTexCoordOffsetU = 0.0f;
  float m_fTexCoordOffsetV = 0.0f;
  float m_fCurrentOffsetU = 0.0f;
  float m_fCurrentOffsetV = 0.0f;
  float m_fTexCoordScaleU = 1.0f;
  float m_fTexCoordScaleV = 1.0f;
  float m_fCurrentScaleU = 1.0f;
  float m_fCurrentScaleV = 1.0f;

 protected:
  // The 24 bytes the base CRC-32 runs over: offset U, V, scale U, V, seed, zero (each low byte first).
  void FillCRC32Bytes(uint8_t out[24], uint32_t seed) const;

 private:
  friend class QXShaderMaterialCache;
  uint32_t m_uiRefCount = 0;
  uint32_t m_uiCacheKey = 0xFFFFFFFFu;
  uint32_t m_uiUniqueStamp = 0;

  static const QXShaderMaterial* ms_pDefault;
};
