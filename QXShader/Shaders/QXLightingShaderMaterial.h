#pragma once
// QXLightingShaderMaterial: the material of lit, textured geometry (type 2,
// feature 0 here; the classes derived from it add a feature's textures and
// values). Textures come from a shader texture set (slots 0, 1, 2 and 7
// here) once, the first time a property is linked with it; missing maps get
// the shader manager's defaults and a warning. Its model-stream block follows
// the lighting property's. Shared instances live in the material cache; a
// loading thread may fetch the textures of a shared material while another
// does, so the fetch holds the material's lock.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

class NiStream;

class QXLightingShaderMaterial : public QXShaderMaterial {
 public:
  // The largest number of textures a lighting material reports (the landscape's).
  static constexpr uint32_t kMaxTextures = 16;
  // What the property's callers pass to GetTextures.
  static constexpr uint32_t kCallerTextures = 20;

  QXLightingShaderMaterial() = default;
  ~QXLightingShaderMaterial() override;

  QXShaderMaterial* Create() const override { return new QXLightingShaderMaterial; }
  void CopyFrom(const QXShaderMaterial* other) override;
  // The base test, the same feature, and the texture sets' first paths both
  // absent or equal ignoring case.
  bool IsEqual(const QXShaderMaterial* other) const override;
  uint32_t ComputeCRC32(uint32_t seed) const override;
  const QXShaderMaterial* GetDefaultMaterial() const override { return ms_pDefault; }
  int32_t GetFeature() const override { return 0; }
  int32_t GetType() const override { return 2; }
  void PrintDebug() const override;

  // The class's title, then its own lines.
  virtual void GetDebugStrings(NiViewerStringsArray* strings) const;
  // Under the texture lock and only while the diffuse texture is unset: a
  // given set replaces the material's; the class's slots are fetched from the
  // material's set. context and flag are not read by the lighting classes.
  virtual void OnLoadTextureSet(void* context, QXShaderTextureSet* textureSet, bool flag);
  virtual void ClearTextures();
  // Puts defaults in place of missing maps, each with a TEXTURES warning
  // formatted with the two names.
  virtual void CheckMissingMaps(bool specular, bool rim, bool soft, bool back, bool modelSpaceNormals,
                                const char* modelName, const char* geometryName);
  // The set textures (not counted) into out, at most size; a full array asserts.
  virtual uint32_t GetTextures(NiTexture** out, uint32_t size) const;
  virtual void SaveToStream(NiStream& stream) const;
  virtual void LoadFromStream(NiStream& stream);

  // A new material of feature's class (owned by the caller), or null with an
  // assertion for a feature without one (12, 13, 15, 17, above 19).
  static QXLightingShaderMaterial* CreateOnScrapHeap(uint32_t feature);
  // The shared default lighting material, made through the cache on the first call.
  static void CreateDefaultMaterial();
  static void ReleaseDefaultMaterial();
  static const QXShaderMaterial* GetDefault() { return ms_pDefault; }

  QXShaderTextureSet* GetTextureSet() const { return m_spTextureSet; }
  void SetTextureSet(QXShaderTextureSet* textureSet) { m_spTextureSet = textureSet; }

  float m_afSpecularColor[3] = {1.0f, 1.0f, 1.0f};
  NiPointer<NiTexture> m_spDiffuseTexture;
  NiPointer<NiTexture> m_spNormalTexture;
  NiPointer<NiTexture> m_spThirdTexture;   // slot 2: soft, rim and sub-surface map
  NiPointer<NiTexture> m_spFourthTexture;  // slot 7: specular map and back-light mask
  uint32_t m_uiClampMode = 3;              // 0 clamp/clamp, 1 clamp U wrap V, 2 wrap U clamp V, 3 wrap/wrap
  float m_fMaterialAlpha = 1.0f;
  float m_fRefractionPower = 0.0f;
  float m_fSpecularPower = 1.0f;
  float m_fSpecularColorScale = 1.0f;
  float m_fSubSurfaceRolloff = 0.0f;
  float m_fRimLightPower = 0.0f;

 protected:
  // Fetches the class's slots from the material's texture set (the lock held).
  virtual void FetchTextures();
  // The class's title in the viewer.
  virtual const char* GetTitle() const { return "Base Lighting Material"; }
  // The CRC-32 of words followed by the base lighting hash of seed.
  uint32_t HashWithBase(const uint32_t* words, uint32_t count, uint32_t seed) const;
  // The CRC-32 of the texture set's path in slot (0 without a set or path).
  uint32_t PathCRC(uint32_t slot, bool upperCase) const;
  // Fetches one slot into texture.
  void FetchSlot(uint32_t slot, NiPointer<NiTexture>& texture) const;
  // Gives texture the named default when it is missing, with a warning.
  static void DefaultIfMissing(NiPointer<NiTexture>& texture, const char* defaultName, const char* format,
                               const char* modelName, const char* geometryName);
  // Appends texture (when set) to out while there is room; false once full.
  static bool AddTexture(NiTexture* texture, NiTexture** out, uint32_t size, uint32_t& count);
  static std::string TextureName(const NiTexture* texture);

 private:
  mutable QXNonReentrantSpinLock m_kTextureLock;
  NiPointer<QXShaderTextureSet> m_spTextureSet;

  static const QXShaderMaterial* ms_pDefault;
};

// Float words of a hash are taken as their bit patterns.
uint32_t QXFloatWord(float value);
