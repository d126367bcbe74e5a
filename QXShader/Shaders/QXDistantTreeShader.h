#pragma once
// QXDistantTreeShader: the shader of distant (LOD) trees: technique
// 0x4A80002E draws them in colour (shader index 0), 0x4A80002F into depth
// (index 1, "RENDER_DEPTH"). Programs come from the shared package's
// distant-tree section (version 7) or are compiled from "DistantTree.fx".
// Trees draw instanced: stream 0 the billboard's vertices, stream 1 one
// record of two FLOAT16_4 per tree. Every tree of the worldspace samples the
// one tree atlas that the distant-tree LOD code publishes here. One
// process-wide object, made by the shader manager (table entry 4); render thread.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class NiTexture;
class QXFile;

class QXDistantTreeShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 9;
  static constexpr int32_t kPackageVersion = 7;
  static constexpr uint32_t kColorTechnique = 0x4A80002Eu;
  static constexpr uint32_t kDepthTechnique = 0x4A80002Fu;
  static constexpr uint32_t kVertexConstantCount = 7;
  static constexpr uint32_t kPixelConstantCount = 2;
  static constexpr uint32_t kSamplerCount = 1;
  static constexpr uint32_t kMaxMacros = 2;
  // Bytes of an instance record of stream 1.
  static constexpr uint32_t kInstanceBytes = 16;

  QXDistantTreeShader();
  ~QXDistantTreeShader() override;

  // The one distant-tree shader, or null.
  static QXDistantTreeShader* GetShader();

  // The current worldspace's tree atlas, published by the distant-tree LOD
  // code (not owned: the publisher clears it before letting the atlas go);
  // null when there is none.
  static void SetTreeAtlas(NiTexture* atlas);
  static NiTexture* GetTreeAtlas();

  // The shader index of a technique; another ID asserts
  // "QXDistantTreeShader: bad technique ID" and answers 0.
  static uint32_t GetShaderIndex(uint32_t techniqueID);
  static uint32_t GetShaderMacros(uint32_t index, D3DXMACRO* list);
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);

  // Fog, sun and atlas of the technique; false when its programs are missing.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial*) override {}
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass*) override {}
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_pDeclaration; }
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const { return m_pDeclaration; }
  void CreateVertexShader(uint32_t index) override;
  void CreatePixelShader(uint32_t index) override;

  void CreateVertexDeclaration();
  uint32_t GetCurrentShaderIndex() const { return m_uiCurrentShaderIndex; }

  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
  uint32_t m_uiCurrentShaderIndex = 0;
};
