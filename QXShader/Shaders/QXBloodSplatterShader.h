#pragma once
// QXBloodSplatterShader: draws screen-space blood splatters, multiplied into
// the frame (0x4A801875, local technique 0, "Splatter"), and their flare,
// added (0x4A801874, local technique 1, "Flare"). Programs come from the
// shared package's blood-splatter section (version 1) or are compiled from
// "BloodSplatter.fx", whose entry points are named by the technique blocks.
// One process-wide object, made by the shader manager (table entry 12),
// which loads the flare texture "Textures\Blood\FXBloodFlare.dds"; render thread.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;

class QXBloodSplatterShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 4;
  static constexpr int32_t kPackageVersion = 1;
  static constexpr uint32_t kTechniqueSplatter = 0x4A801875u;
  static constexpr uint32_t kTechniqueFlare = 0x4A801874u;
  static constexpr uint32_t kSplatter = 0;
  static constexpr uint32_t kFlare = 1;
  static constexpr uint32_t kVertexConstantCount = 3;
  static constexpr uint32_t kPixelConstantCount = 1;
  static constexpr uint32_t kSamplerCount = 4;
  static constexpr const char* kFlareTexturePath = "Textures\\Blood\\FXBloodFlare.dds";

  QXBloodSplatterShader();
  ~QXBloodSplatterShader() override;

  // The one blood splatter shader, or null.
  static QXBloodSplatterShader* GetShader();

  // Name tables (their messages for other numbers).
  static const char* GetTechniqueName(uint32_t local);
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t technique);
  // No macros: a closing null pair.
  static uint32_t GetMacros(uint32_t local, D3DXMACRO* list);

  // The flare texture (counted), or null when it did not load.
  static NiTexture* GetFlareTexture();
  // The light location (0.9, 0.9, 0, 0.1), the control value and the flare
  // alpha multiplier (both 0 at start). Nothing in the renderer changes them;
  // the splatters' owner sets the last two.
  static const float* GetLightLocation();
  static float GetControlValue();
  static void SetControlValue(float value);
  static float GetFlareAlphaMultiplier();
  static void SetFlareAlphaMultiplier(float multiplier);

  // An unknown ID asserts "QXBloodSplatterShader: bad technique ID" and draws the splatter.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass*) override {}
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry*, QXShaderProperty*) override { return m_pDeclaration; }
  void CreateVertexShader(uint32_t local) override;
  void CreatePixelShader(uint32_t local) override;
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const { return m_pCurrentDeclaration; }
  uint32_t GetCurrentLocalTechnique() const { return m_uiCurrentLocal; }

  static const QXShaderStaging::ProgramTables& GetProgramTables();

 private:
  IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;  // counted
  IDirect3DVertexDeclaration9* m_pCurrentDeclaration = nullptr;
  uint32_t m_uiCurrentLocal = 0;
};
