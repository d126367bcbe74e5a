#pragma once
// QXGrassShader: the shader of grass passes (the six grass techniques the
// grass property picks and its depth pass 0x4A80005C). A technique chooses
// one of nine program pairs, both keyed by the shader index (0-8), read from
// the shared package's grass section (version 9) or compiled from
// "Grass.fx" with the index's macros. Grass draws instanced: stream 0 the
// grass model's vertices, stream 1 one record of 28 bytes of half floats per
// instance. One process-wide object, made by the shader manager (table
// entry 2); render thread.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;

class QXGrassShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 1;
  static constexpr int32_t kPackageVersion = 9;
  static constexpr uint32_t kShaderIndexCount = 9;
  static constexpr uint32_t kDepthTechnique = 0x4A80005Cu;
  static constexpr uint32_t kVertexConstantCount = 13;
  static constexpr uint32_t kPixelConstantCount = 1;
  static constexpr uint32_t kSamplerCount = 1;
  // Room for the longest macro set and the null pair.
  static constexpr uint32_t kMaxMacros = 5;
  // Bytes of an instance record of stream 1.
  static constexpr uint32_t kInstanceBytes = 28;

  QXGrassShader();
  ~QXGrassShader() override;

  // The one grass shader, or null.
  static QXGrassShader* GetShader();

  // The shader index of a technique; an ID outside the grass table asserts
  // "QXGrassShader: bad technique ID" and answers 0.
  static uint32_t GetShaderIndex(uint32_t techniqueID);
  // The (name, "") pairs of an index into list (room for kMaxMacros), closed
  // by a null pair; the number of pairs before it (none past index 8).
  static uint32_t GetShaderMacros(uint32_t index, D3DXMACRO* list);
  // Name tables of the program compilers (their messages for other numbers).
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  // Registers of a constant (0 for numbers outside the table).
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);

  // The alpha fade of every grass pass: (a, b - a, c, d - c).
  static void SetAlphaParam(float a, float b, float c, float d);
  // The bounds the wind strength is held within (0 and 30 until set).
  static void SetWindMagnitude(float maximum, float minimum);
  static float GetWindMagnitudeMax();
  static float GetWindMagnitudeMin();
  static void GetAlphaParam(float out[4]);

  // Stages the fog constants (FogParam, near and far colours at the given
  // vertex constants) from the fog of the current shadow scene node; nothing
  // without one. The distant-tree shader shares it.
  static void SetupFogConstants(uint32_t fogParam, uint32_t fogNearColor, uint32_t fogFarColor);
  // Streams 0 and 1 back to frequency 1 (no instancing); shared likewise.
  static void ResetStreamFrequencies();

  // False (nothing else changed) when the index's programs are missing.
  bool SetupTechnique(uint32_t techniqueID) override;
  // Stream frequencies of streams 0 and 1 back to 1, then the programs end.
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial* material) override;
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass*) override {}
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_pDeclaration; }
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const { return m_pDeclaration; }
  void CreateVertexShader(uint32_t index) override;
  void CreatePixelShader(uint32_t index) override;

  // Makes the two-stream declaration (kept once made; none without a device).
  void CreateVertexDeclaration();
  uint32_t GetCurrentShaderIndex() const { return m_uiCurrentShaderIndex; }
  float GetWindPhase() const { return m_fWindPhase; }

  // The FX name, version, macros and tables of this shader's program compiles.
  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
  uint32_t m_uiCurrentShaderIndex = 0;
  float m_fWindPhase = 0.0f;
};
