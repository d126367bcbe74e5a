#pragma once
// QXEffectShader: the shader of effect passes (technique IDs 0x4000002C to
// 0x4800002B, the ID less 0x4000002C being a 27-bit set of technique bits,
// each a macro of "Effect.fx" and a part of the display name). The vertex
// program is keyed by the bits without the greyscale and IGNORE_TEX_ALPHA
// bits, the pixel program by the bits without SKINNED (kept for membranes),
// PACKED_TANGENT and SKY_OBJECT; programs come from the shared package's
// effect section (version 26) or are compiled from "Effect.fx". One of 128
// vertex declarations (bits AND 0x7F) feeds each technique but the particle
// ones. One process-wide object, made by the shader manager (table entry 1);
// render thread.

#include <cstddef>
#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"

class QXFile;

class QXEffectShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 0x4000002Cu;
  static constexpr uint32_t kMaxBits = 0x7FFFFFFu;
  static constexpr int32_t kShaderType = 7;
  static constexpr int32_t kPackageVersion = 26;
  static constexpr uint32_t kDeclarationCount = 128;
  static constexpr uint32_t kVertexConstantCount = 12;
  static constexpr uint32_t kPixelConstantCount = 17;
  static constexpr uint32_t kSamplerCount = 5;
  // Room for every bit macro and the null pair.
  static constexpr uint32_t kMaxMacros = 28;
  // Registers the programs keep for the particle sub-texture offset table
  // (SubTexOffset); entries past them are not uploaded.
  static constexpr uint32_t kMaxSubTextureOffsets = 16;

  QXEffectShader();
  ~QXEffectShader() override;

  // The one effect shader, or null.
  static QXEffectShader* GetShader();

  // "QXEffect" and the name parts of the set bits in display order.
  static void GetTechniqueName(uint32_t bits, char* buffer, size_t size);
  // The (name, "") pairs of the set bits in table order into list (room for
  // kMaxMacros), closed by a null pair; the number of pairs before it.
  static uint32_t GetMacros(uint32_t bits, D3DXMACRO* list);
  static uint32_t GetVertexKey(uint32_t bits) { return bits & 0xFF8FFFFFu; }
  static uint32_t GetPixelKey(uint32_t bits) {
    const uint32_t key = (bits & 0x10000u) != 0 ? bits : bits & ~0x8u;
    return key & 0xFDFFFFBFu;
  }
  // Name tables of the program compilers (their messages for other numbers).
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  // Registers of a constant in the program's upload block (0: set one at a time).
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);

  // The entries of declaration index (0-127): (kit parameter, type) pairs.
  static std::vector<QXLightingShaderDeclarations::Entry> GetDeclarationEntries(uint32_t index);
  // Makes the 128 Direct3D declarations (those already made are kept).
  void CreateVertexDeclarations();
  void ReleaseVertexDeclarations();
  IDirect3DVertexDeclaration9* GetDeclaration(uint32_t index) const {
    return index < kDeclarationCount ? m_apDeclarations[index] : nullptr;
  }

  // An ID past the effect range asserts "Bad technique id in effect shader."
  // and goes on with its bits; false when the programs are missing.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial* material) override;
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  // The declaration of the property's flags and the geometry (vertex
  // colours, base texture, skinning, falloff normals).
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) override;
  void CreateVertexShader(uint32_t vertexKey) override;
  void CreatePixelShader(uint32_t pixelKey) override;
  uint32_t GetBoneMatrixConstant() override { return 2; }
  // The declaration of the current technique: -1 for particle techniques,
  // whose declaration comes from the particle geometry.
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const;
  uint32_t GetCurrentBits() const { return m_uiCurrentBits; }
  int32_t GetCurrentDeclarationIndex() const { return m_iCurrentDeclaration; }


  // The FX name, version, macros and tables of this shader's program compiles.
  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  IDirect3DVertexDeclaration9* m_apDeclarations[kDeclarationCount] = {};
  uint32_t m_uiCurrentBits = 0;
  int32_t m_iCurrentDeclaration = 0;

  // The depth, wireframe and sky-object states of the pass's property flags.
  void SetPassStates(QXRenderPass* pass);
  // A membrane overlay's constants, textures and blending from the property's membrane record.
  void SetupMembrane(QXRenderPass* pass, const QXShaderStaging::Matrix& worldMatrix);
  // SubTexOffset from the sub-texture offset table of a particle geometry's data.
  void SetSubTextureOffsets(NiGeometry* geometry);
};
