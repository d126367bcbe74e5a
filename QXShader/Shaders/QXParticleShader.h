#pragma once
// QXParticleShader: the shader of particle shader properties, six techniques
// (0x4A800068-0x4A80006D) with local indices 0 to 5: plain particles, the
// three greyscale-palette variants, and the environment-cube snow and rain
// that repeat a precipitation shape once per emitter instance. Programs come
// from the shared package's particle section (version 7) or are compiled from
// "Particle.fx"; the vertex program of indices 1 to 3 is that of index 0.
// One process-wide object, made by the shader manager (table entry 5);
// render thread.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;

class QXParticleShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 10;
  static constexpr int32_t kPackageVersion = 7;
  static constexpr uint32_t kTechniqueCount = 6;
  static constexpr uint32_t kVertexConstantCount = 13;
  static constexpr uint32_t kPixelConstantCount = 1;
  static constexpr uint32_t kSamplerCount = 2;
  // Two macros and the closing pair.
  static constexpr uint32_t kMaxMacros = 3;
  static constexpr uint32_t kSnow = 4;
  static constexpr uint32_t kRain = 5;

  QXParticleShader();
  ~QXParticleShader() override;

  // The one particle shader, or null.
  static QXParticleShader* GetShader();

  // The local index (0-5) of a technique ID, or -1.
  static int32_t GetLocalIndex(uint32_t techniqueID);
  static uint32_t GetVertexKey(uint32_t local) { return local >= 1 && local <= 3 ? 0 : local; }
  static uint32_t GetPixelKey(uint32_t local) { return local; }
  // The (name, "") macros of a local index into list (room for kMaxMacros),
  // closed by a null pair; the number before it.
  static uint32_t GetMacros(uint32_t local, D3DXMACRO* list);
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  // Registers of a constant in the upload block.
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);

  // An unknown ID asserts "QXParticleShader: bad technique ID" and draws as index 0.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  // The precipitation declaration for a property with a precipitation emitter, else the particle one.
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) override;
  void CreateVertexShader(uint32_t vertexKey) override;
  void CreatePixelShader(uint32_t pixelKey) override;
  // The declaration of the current technique.
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const { return m_pCurrentDeclaration; }
  uint32_t GetCurrentLocalIndex() const { return m_uiCurrentLocal; }

  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  // Particle declaration (indices 0-3) and precipitation declaration (4, 5); counted.
  IDirect3DVertexDeclaration9* m_pParticleDeclaration = nullptr;
  IDirect3DVertexDeclaration9* m_pPrecipitationDeclaration = nullptr;
  IDirect3DVertexDeclaration9* m_pCurrentDeclaration = nullptr;
  uint32_t m_uiCurrentLocal = 0;
};
