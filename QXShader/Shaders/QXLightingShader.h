#pragma once
// QXLightingShader: the shader of lit passes (technique IDs 0x4800002D to
// 0x4A80002C, the ID less 0x4800002D being a 27-bit technique T: vertex
// attributes, light counts, lighting terms and a feature in bits 21-26).
// Programs are keyed by reduced bit sets (vertex key, pixel key), read from
// the lighting packages (folder "Lighting", version 59) or compiled from
// "Lighting.fx" with the macros of the key. One process-wide object, made by
// the shader manager (table entry 11); render thread, except the package
// table, which any loading thread may use under its lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;
class QXLightingShaderDeclarations;
class QXLightingShaderMaterial;
class QXLightingShaderMaterialEnvmap;
class QXLightingShaderProperty;
class NiTexture;

class QXLightingShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 0x4800002Du;
  static constexpr uint32_t kTechniqueLimit = 0x2800000u;  // T below this
  static constexpr int32_t kShaderType = 6;
  static constexpr int32_t kPackageVersion = 59;
  static constexpr uint32_t kVertexConstantCount = 16;
  static constexpr uint32_t kPixelConstantCount = 25;
  static constexpr uint32_t kSamplerCount = 21;
  // The macro list's room: the two light counts, 14 bit macros, 3 feature macros, the null pair.
  static constexpr uint32_t kMaxMacros = 20;

  QXLightingShader();
  ~QXLightingShader() override;

  // The one lighting shader, or null.
  static QXLightingShader* GetShader();

  // "QXLighting%dSh%d" (point and shadow-light counts), the bit parts, the feature's part.
  static void GetTechniqueName(uint32_t technique, char* buffer, size_t size);
  // The feature's name part ("?" for 10, 17 and above 19; "" for 0).
  static const char* GetFeatureName(uint32_t feature);
  // The macros of technique into list (room for kMaxMacros), closed by a
  // null pair; the number of pairs before it.
  static uint32_t GetMacros(uint32_t technique, D3DXMACRO* list);
  static uint32_t GetVertexKey(uint32_t technique);
  static uint32_t GetPixelKey(uint32_t technique);
  // The package grouping of a pixel key (light counts, Shd and DfSh removed).
  static uint32_t GetPackageKey(uint32_t pixelKey) { return pixelKey & ~0xC3F0u; }
  // "P%X.fxp" of a package key.
  static void FormatPackageFileName(uint32_t packageKey, char* buffer, size_t size);

  // Name tables of the program compilers (their messages for other numbers).
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  // Registers per constant (0: the compiled count); pixel 0 and 1 take the
  // technique's point-light count.
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);

  // Whether both programs of technique are in the maps.
  bool IsTechniqueAvailable(uint32_t technique);
  // T itself, else T less one of the lighting masks, else (not for feature
  // 14) the same on feature 0; the last technique tried when none is there.
  uint32_t FindBestTechnique(uint32_t technique);

  // A technique ID of 0x4800002D + 0x2800000 or above asserts "Bad technique
  // id in lighting shader." and answers false; so does one whose programs are missing.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  // The texture-coordinate values, specular terms and the feature's textures.
  void SetupMaterial(const QXShaderMaterial* material) override;
  // Transforms, the sun, directional ambient, alpha, emission, the point
  // lights after the sun, the eye; lighting in model space unless skinned or reflecting.
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  // By the property's flags: landscape 32, eye 33, else 2 x (Pt, Msn, Sk, Vc).
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) override;
  QXLightingShaderDeclarations& GetDeclarations() { return *m_pDeclarations; }
  void CreateVertexShader(uint32_t vertexKey) override;
  void CreatePixelShader(uint32_t pixelKey) override;
  uint32_t GetBoneMatrixConstant() override { return 2; }
  uint32_t GetCurrentTechnique() const { return m_uiCurrentTechnique; }

  // Raises the key's count (a new key starts at 2 and is queued: on the
  // batch queue while the calling thread batches, else the pending queue).
  void RequestPackage(uint32_t packageKey);
  // Lowers the count; at 0 the key's programs are unloaded and the key removed.
  void ReleasePackage(uint32_t packageKey);
  // Loads every queued key's "P%X.fxp" (sorted), dropping the queue's reference.
  void FlushPackageQueue();
  // At start-up (render thread): package 0x800C05, then "V800405.fxp",
  // "VC00401.fxp" and "V800400.fxp"; the programs read go into the maps.
  void LoadBasePackages();
  // Releases the declarations and the packages the start-up and the common
  // technique list requested; the shader manager's shutdown runs it while the
  // program maps still exist.
  void ReleaseAll();
  // The key's reference count (0: not in the table).
  uint32_t GetPackageCount(uint32_t packageKey);
  // Loads the packages of the common techniques at once (the package-list
  // set-up): the calling thread batches while it requests every key of
  // GetCommonPackageKeys, then flushes. Asserts "ShaderLoadQueue should be
  // empty when beginning to batch shader loads." when a batch is pending.
  void BatchLoadCommonPackages();
  // The 106 package keys of the common techniques, in request order.
  static const std::vector<uint32_t>& GetCommonPackageKeys();

  // The land-noise switch (on at start; the accumulator's two-group finish turns it off while it draws).
  static void SetLandNoise(bool on);
  static bool GetLandNoise();

  // The FX name, version, macros and tables of this shader's program compiles.
  static const QXShaderStaging::ProgramTables& GetProgramTables();

  // The fog of the shadow scene node being drawn, as the programs read it:
  // (near / (far - near), 1 / (far - near), power, greatest amount), the
  // near colour with the colour range, the far colour. Without a fog (or
  // with both distances 0) the amount stays 0.
  struct FogConstants {
    float m_afParam[4] = {5000000.0f, 0.1f, 1.0f, 0.0f};
    float m_afNearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_afFarColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  };
  static FogConstants GetFogConstants();

 private:
  void LoadPackageFile(const char* fileName);

  uint32_t m_uiCurrentTechnique = 0;
  int32_t m_iCurrentDeclaration = 0;
  std::unique_ptr<QXLightingShaderDeclarations> m_pDeclarations;
  QXNonReentrantSpinLock m_kPackageLock;
  QXNonReentrantSpinLock m_kPendingLock;
  std::unordered_map<uint32_t, uint32_t> m_kPackageCounts;
  std::vector<uint32_t> m_kPendingQueue;
  std::vector<uint32_t> m_kBatchQueue;

  // Binds the current shadow scene node's deferred shadow mask and the pixel-place constant.
  void SetupShadowMask();
  // The world-map overlay's two normal textures (the shader manager's) and
  // its two parameter vectors (the renderer's) for both programs.
  void SetupWorldMapOverlay();
  // The landscape's "LandBlendParams".zw: the renderer's land blend centre
  // for the camera's height, relative to the geometry's world position.
  void SetupLandBlendCentre(const NiTransform& world);
  // Binds the landscape material's base pair, layers and blend texture on their fixed stages.
  void SetupLandscapeTextures(const QXLightingShaderMaterial& material);
  // The environment map, its mask (the default normal map without one) and "EnvmapData".
  void SetupEnvironment(const QXLightingShaderMaterialEnvmap& material, uint32_t clampMode);
  void SetupEnvironment(NiTexture* map, NiTexture* mask, float scale, uint32_t clampMode);
  // The projected texture's noise, model-to-world rows and the property's projected values.
  void SetupProjectedUV(const QXLightingShaderProperty* property, const NiTransform& world, const NiPoint3& offset);
};
