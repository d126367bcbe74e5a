#pragma once
// QXSkyShader: the shader of every piece of the sky (dome, sun glare, stars,
// the moons' mask, cloud layers, textured sky objects). Twelve program
// pairs, one per shader index, from "Sky.fx" (shader type 2, package
// version 15); the technique ID picks the index. One process-wide object,
// made by the shader manager (table entry 10); render thread.
//
// The sky colours and the per-layer cloud offsets are the sky system's,
// set each frame; the main camera is the render window's.

#include <cstddef>
#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class NiCamera;

class QXSkyShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 2;
  static constexpr int32_t kPackageVersion = 15;
  static constexpr uint32_t kShaderCount = 12;
  static constexpr uint32_t kVertexConstantCount = 6;
  static constexpr uint32_t kPixelConstantCount = 1;
  static constexpr uint32_t kSamplerCount = 3;
  static constexpr uint32_t kMaxMacros = 5;
  // Cloud layers with offsets of their own.
  static constexpr uint32_t kCloudLayerCount = 32;
  // Technique IDs.
  static constexpr uint32_t kSkyBasePre = 0x4A80005Du, kSky = 0x4A80005Eu, kMoonStarsMask = 0x4A80005Fu,
                            kStars = 0x4A800060u, kSkyTexture = 0x4A800061u, kClouds = 0x4A800062u,
                            kCloudsLerp = 0x4A800064u, kCloudsFade = 0x4A800066u, kSunGlare = 0x4A801873u;

  QXSkyShader();
  ~QXSkyShader() override;

  // The one sky shader, or null.
  static QXSkyShader* GetShader();

  // The shader index of a technique ID; others report "QXSkyShader: bad technique ID" and answer 0.
  static uint32_t GetShaderIndex(uint32_t techniqueID);
  // The macros of a shader index ("" each), closed by a null pair; the number before it.
  static uint32_t GetMacros(uint32_t index, D3DXMACRO* list);
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t shaderIndex);
  static const QXShaderStaging::ProgramTables& GetProgramTables();
  // The depth-bias factor of a shader index (0, 0.1 or 0.2).
  static float GetDepthBiasFactor(uint32_t index);

  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial*) override {}
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_pDeclaration; }
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const { return m_pDeclaration; }
  void CreateVertexShader(uint32_t index) override;
  void CreatePixelShader(uint32_t index) override;

  uint32_t GetCurrentIndex() const { return m_uiCurrentIndex; }

  // --- Process-wide sky values -----------------------------------------------
  // Three colours (r, g, b, a each); (0, 0, 0, 1) each once the shader is made.
  static const float* GetSkyColors();
  static void SetSkyColors(const float colours[12]);
  // The texture offset (u, v) of a cloud layer; layers past kCloudLayerCount keep (0, 0).
  static const float* GetCloudOffset(uint32_t layer);
  static void SetCloudOffset(uint32_t layer, float u, float v);
  // The render window's camera (not held; null: none), which the sky follows in water reflections.
  static const NiCamera* GetMainCamera();
  static void SetMainCamera(const NiCamera* camera);

 private:
  IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
  uint32_t m_uiCurrentIndex = 0;
};
