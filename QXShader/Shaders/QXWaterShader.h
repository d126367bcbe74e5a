#pragma once
// QXWaterShader: the shader of water passes (technique IDs 0x4A800072 to
// 0x4A801871, the ID less 0x4A800072 being the 13-bit program key, and the
// four fixed simple and stencil IDs). A key's bits choose the macros of
// "Water.fx" (shader type 3, package version 25); both programs of a
// technique share the key. One process-wide object, made by the shader
// manager (table entry 17); render thread.
//
// The process-wide water values below are the water system's: it sets them
// each frame (colour tint, sun, camera under water, display switch); the
// local-map renderer sets the LOD-water switch. The water and sky shaders read them.

#include <cstddef>
#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"

class QXFile;

class QXWaterShader : public QXShader {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFirstTechnique = 0x4A800072u;
  static constexpr uint32_t kKeyLimit = 0x1800u;
  static constexpr uint32_t kSimpleTechnique = 0x4A80006Eu, kSimpleVcTechnique = 0x4A80006Fu,
                            kStencilTechnique = 0x4A800070u, kStencilVcTechnique = 0x4A800071u;
  static constexpr int32_t kShaderType = 3;
  static constexpr int32_t kPackageVersion = 25;
  static constexpr uint32_t kVertexConstantCount = 10;
  static constexpr uint32_t kPixelConstantCount = 24;
  static constexpr uint32_t kSamplerCount = 8;
  // "WATER", "FOG", nine bit macros, two mode macros, the null pair.
  static constexpr uint32_t kMaxMacros = 14;
  // Key bits.
  static constexpr uint32_t kVertexColors = 0x1, kNormalTexcoord = 0x2, kReflections = 0x4, kRefractions = 0x8,
                            kDepth = 0x10, kInterior = 0x20, kDisplacement = 0x40, kVertexAlphaDepth = 0x80,
                            kCubeMap = 0x100;
  // Modes (key bits 9-12).
  static constexpr uint32_t kModeUnderwater = 8, kModeLOD = 9, kModeStencil = 10, kModeSimple = 11;
  static uint32_t GetMode(uint32_t key) { return (key >> 9) & 0xF; }

  QXWaterShader();
  ~QXWaterShader() override;

  // The one water shader, or null.
  static QXWaterShader* GetShader();

  // "QXWater", Vc, NTex, Va, Int, Disp, Cube or Refl, Refr, Dpth and the mode part.
  static void GetTechniqueName(uint32_t key, char* buffer, size_t size);
  // The key of a technique ID: the fixed IDs by their table, else ID less
  // kFirstTechnique (a key of kKeyLimit or more is reported "Bad technique id." and kept).
  static uint32_t GetKey(uint32_t techniqueID);
  // "WATER", "FOG", the macros of the key's set bits and its mode, defined as
  // "" (the specular light count as "1" to "7"), closed by a null pair; the
  // number of pairs before it. list has room for kMaxMacros.
  static uint32_t GetMacros(uint32_t key, D3DXMACRO* list);
  // Name tables of the program compilers (their messages for other numbers).
  static const char* GetVertexConstantName(uint32_t index);
  static const char* GetPixelConstantName(uint32_t index);
  static const char* GetSamplerName(uint32_t index);
  static uint32_t GetVertexConstantSize(uint32_t index);
  static uint32_t GetPixelConstantSize(uint32_t index, uint32_t key);
  static const QXShaderStaging::ProgramTables& GetProgramTables();

  // A failed program pair reports "Water shader failed: trying to use technique %X\n" (SHADERS) and answers false.
  bool SetupTechnique(uint32_t techniqueID) override;
  void RestoreTechnique(uint32_t techniqueID) override;
  void SetupMaterial(const QXShaderMaterial*) override {}
  void RestoreMaterial(const QXShaderMaterial*) override {}
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass*) override {}
  // Declaration (vertex colours ? 1 : 0) + (utility-water switch off ? 2 : 0); not counted.
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) override;
  void CreateVertexShader(uint32_t key) override;
  void CreatePixelShader(uint32_t key) override;

  // The declaration of the current technique (key AND 3), or null without a device.
  IDirect3DVertexDeclaration9* GetActiveVertexDeclaration() const;
  uint32_t GetCurrentKey() const { return m_uiCurrentKey; }


  // --- Process-wide water values -------------------------------------------
  // Colour tint (r, g, b, a), (1, 1, 1, 1) at start; multiplies the material colours.
  static const float* GetWaterColorTint();
  static void SetWaterColorTint(const float rgba[4]);
  // Sun direction (x, y, z, w) and colour (r, g, b, a) as the water system gives them.
  static const float* GetSunDirection();
  static void SetSunDirection(const float direction[4]);
  static const float* GetSunColor();
  static void SetSunColor(const float rgba[4]);
  // The camera under water, and how deep (0 when not under water).
  static bool IsCameraUnderwater();
  static void SetCameraUnderwater(bool underwater);
  static float GetUnderwaterDepth();
  static void SetUnderwaterDepth(float depth);
  // The current cell is an interior (water key bit 5).
  static bool IsInterior();
  static void SetInterior(bool interior);
  // Water is drawn at all (on at start).
  static bool IsWaterDisplayOn();
  static void SetWaterDisplay(bool on);
  // Water draws as utility passes (off at start).
  static bool IsUtilityWater();
  static void SetUtilityWater(bool on);
  // Water draws its LOD pass (the local map).
  static bool IsLODWater();
  static void SetLODWater(bool on);

 private:
  IDirect3DVertexDeclaration9* m_apDeclarations[4] = {};
  uint32_t m_uiSelector = 0;
  uint32_t m_uiCurrentKey = 0;
};
