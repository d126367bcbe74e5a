#pragma once
// QXUtilityShader: the shader of every pass that is not ordinary lit or
// effect shading: depth-only and shadow-map passes (orthographic, clamped,
// paraboloid), normal and depth renders, debug colourings, greyscale masks,
// the local map's fog of war and the deferred shadow-mask passes that write
// one shadow light's visibility into one colour channel. Technique ID =
// descriptor + 43; the descriptor's bits choose the FX macros of "Utility.fx"
// (shader type 8, package version 35). One process-wide object, made by the
// shader manager (table entry 3); render thread.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXKitDeclaration.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;
class QXShadowLight;

class QXUtilityShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 43;
  static constexpr uint32_t kMaxDescriptor = 0x3FFFFFFFu;
  static constexpr int32_t kShaderType = 8;
  static constexpr int32_t kPackageVersion = 35;
  static constexpr uint32_t kVertexConstantCount = 10;
  static constexpr uint32_t kPixelConstantCount = 7;
  static constexpr uint32_t kSamplerCount = 3;
  static constexpr uint32_t kDeclarationCount = 256;
  // Room of a macro list: 30 bit macros at most, the two shadow-mask macros, the null pair.
  static constexpr uint32_t kMaxMacros = 33;
  // Descriptor bits the shader's set-up tests.
  static constexpr uint32_t kVertexColors = 0x1, kTexture = 0x2, kSkinned = 0x4, kNormals = 0x8,
                            kBinormalTangent = 0x10, kPackedTangent = 0x20, kCompressed = 0x40, kExtra = 0x80,
                            kAlphaTest = 0x100, kLODLandscape = 0x200, kRenderNormal = 0x400,
                            kNormalFalloff = 0x800, kNormalClear = 0x2000, kRenderDepth = 0x4000,
                            kShadowMap = 0x8000, kShadowMapClamped = 0x10000, kShadowMapParaboloid = 0x20000,
                            kDebugColor = 0x40000, kDebugShadowSplit = 0x80000, kSilhouetteColor = 0x100000,
                            kGrayscaleMask = 0x200000, kShadowMaskSplit = 0x400000, kShadowMaskSpot = 0x800000,
                            kShadowMaskParaboloid = 0x1000000, kShadowMaskDualParaboloid = 0x2000000,
                            kBaseTexture = 0x4000000, kTreeAnim = 0x8000000, kLODObject = 0x10000000,
                            kFogOfWar = 0x20000000;
  static constexpr uint32_t kShadowMaskBits = 0x3C00000u;
  static constexpr uint32_t kShadowMapBits = 0x38000u;

  QXUtilityShader();
  ~QXUtilityShader() override;

  // The one utility shader, or null.
  static QXUtilityShader* GetShader();

  // "QXUtility" and the name parts of the descriptor's set bits, in bit order.
  static void GetTechniqueName(uint32_t descriptor, char* buffer, size_t size);
  // The macros of a descriptor into list (room for kMaxMacros), closed by a
  // null pair; the number of pairs before it.
  static uint32_t GetMacros(uint32_t descriptor, D3DXMACRO* list);
  // Bits 6, 7, 13, 18, 20, 21 and 28 select no vertex program; bits 2-7, 9
  // and 11 no pixel program.
  static uint32_t GetVertexProgramID(uint32_t descriptor) { return descriptor & 0xEFCBDF3Fu; }
  static uint32_t GetPixelProgramID(uint32_t descriptor) { return descriptor & ~0xAFCu; }
  // Name tables of the program compilers (their messages for other numbers).
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  // Registers per constant (0: the compiled count); "ShadowMapProj" has 6
  // for directional masks (bit 22), 4 otherwise.
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t descriptor);
  // The declaration entries of a descriptor's low byte (empty: no declaration).
  static std::vector<QXKitDeclarationEntry> GetDeclarationEntries(uint32_t lowByte);
  // The declaration of a low byte (not counted; null where none exists or without a device).
  IDirect3DVertexDeclaration9* GetDeclaration(uint32_t lowByte);

  // Split distances of a directional mask: for i below splits - 1,
  // t = (i + 1) / splits, d = 0.5 (N + (F - N) t) + 0.5 N (F / N)^t; the count written.
  static uint32_t ComputeSplitDistances(uint32_t splits, float nearDistance, float farDistance, float* out);
  // "AlphaTestRef": the membrane record's reference / 255 when the
  // property has one (recordReference >= 0); 254/255 when blending; else
  // (reference + 0.99999) / 255, a further 1/255 at reference 4.
  static float ComputeAlphaTestRef(int32_t recordReference, bool blending, uint32_t reference);
  // Colour write enable of a shadow light's mask channel (1, 2, 4, 8), 0 for index 4 or more.
  static uint32_t GetMaskColorWrite(uint32_t maskIndex) { return maskIndex < 4 ? 1u << maskIndex : 0u; }

  // A descriptor above 0x3FFFFFFF reports "Bad technique id." and answers false.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial* material) override;
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  // Null: a pass draws with its geometry's recorded declaration (the vertex
  // data are laid out as that one reads them).
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return nullptr; }
  void CreateVertexShader(uint32_t vertexID) override;
  void CreatePixelShader(uint32_t pixelID) override;
  uint32_t GetBoneMatrixConstant() override { return 9; }

  // The shadow-mask set-up of a pass's light (lightIndex into its lights).
  void SetupShadowMapSampler(uint32_t samplerIndex, QXRenderPass* pass, uint32_t lightIndex);
  void SetShadowMapProjection(QXRenderPass* pass, uint32_t lightIndex);

  uint32_t GetCurrentDescriptor() const { return m_uiCurrentDescriptor; }
  IDirect3DVertexDeclaration9* GetCurrentDeclaration() const { return m_pCurrentDeclaration; }
  // The two shadow-sample multipliers (1.0 at start).
  static void SetShadowSampleMultipliers(float first, float second);

  // The FX name, version, macros and tables of this shader's program compiles.
  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  void SetupShadowMask(QXRenderPass* pass);

  std::vector<QXKitDeclarationEntry> m_akEntries[kDeclarationCount];
  IDirect3DVertexDeclaration9* m_apDeclarations[kDeclarationCount] = {};
  uint32_t m_uiCurrentDescriptor = 0;
  uint32_t m_uiCurrentLowByte = 0;
  IDirect3DVertexDeclaration9* m_pCurrentDeclaration = nullptr;
};
