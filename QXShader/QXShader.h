#pragma once
// QXShader: the base of the studio's shaders. A shader draws the render
// passes of its technique range: the batch renderer begins a technique
// (SetupTechnique), sets the material when it changes (SetupMaterial), and
// per pass sets the geometry up, draws and restores it.
//
// A shader owns its GPU programs, one vertex and one pixel program per
// technique ID in two maps; BeginTechnique looks them up (or, with
// compile-on-demand on, compiles them from the shader's FX file
// "Data\Shaders\<name>.fx") and binds them. Concrete shaders stage
// constants in the process-wide staging arrays (512 vertex, 48 pixel
// registers) at the registers of the current programs' tables and upload one
// block per program with CommitConstants. Reference counted; render thread only.

#include <cstdint>

#include "Platform/D3D9/D3DX9Shader.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "QXShader/QXShaderProgramMap.h"

class IDirect3DVertexDeclaration9;
class NiAlphaProperty;
class NiGeometry;
class NiSkinInstance;
class NiTexture;
class NiTransform;
class QXFile;
class QXPixelShader;
class QXVertexShader;
class QXShaderMaterial;
class QXShaderProperty;
struct QXRenderPass;

class QXShader : public NiRefObject {
 public:
  static const NiRTTI ms_RTTI;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }

  // shaderType: the shader's own type number (not its table index).
  explicit QXShader(int32_t shaderType = 0) : m_iShaderType(shaderType) {}

  int32_t GetShaderType() const { return m_iShaderType; }

  // Begins a technique; false skips the technique's passes.
  virtual bool SetupTechnique(uint32_t technique);
  virtual void RestoreTechnique(uint32_t technique);
  virtual void SetupMaterial(const QXShaderMaterial* material);
  virtual void RestoreMaterial(const QXShaderMaterial* material);
  virtual void SetupGeometry(QXRenderPass* pass);
  virtual void RestoreGeometry(QXRenderPass* pass);
  // The vertex declaration that draws geometry with property (not counted), or null.
  virtual IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property);
  // Sets alpha blending from the geometry's alpha property (null: off)
  // through the renderer's render-state cache.
  virtual void SetupAlphaBlending(NiAlphaProperty* alpha, QXShaderProperty* property);
  // Sets alpha testing from the alpha property (its test bit and reference).
  virtual void SetupAlphaTest(NiAlphaProperty* alpha, QXShaderProperty* property);
  // Destroys every program of both maps (the maps keep their storage), so
  // that they are made again on next use.
  virtual void ClearShaders(bool value);
  // Build the technique's programs (concrete shaders: a macro list from the
  // ID, then CompileVertexShader / CompilePixelShader). Afterwards the
  // current program is the new one, or null when none was made.
  virtual void CreateVertexShader(uint32_t vertexID);
  virtual void CreatePixelShader(uint32_t pixelID);
  // Index in the vertex constant table of the first bone-matrix constant.
  virtual uint32_t GetBoneMatrixConstant();
  // Uploads the bone matrices of one skin partition (at most 60 bones, 3
  // registers each) at the register of the bone-matrix constant.
  virtual void SetupSkinPartition(NiSkinInstance* skin, const NiSkinPartition::Partition* partition,
                                  const NiTransform& transform);

  // --- Programs ----------------------------------------------------------
  // Looks up (compiles on demand) and binds both programs; false, with the
  // device untouched, when either is missing.
  bool BeginTechnique(uint32_t vertexID, uint32_t pixelID);
  // The current programs become null (nothing is sent to the device).
  static void EndTechnique();
  // One SetVertexShaderConstantF of the current vertex program's block, then
  // one SetPixelShaderConstantF of the pixel program's block when it has registers.
  static void CommitConstants();

  // What a run-time compile needs. Macros: name/value pairs closed by a
  // null name, at most 17. Constant and sampler names index the tables of
  // the program objects.
  struct CompileRequest {
    uint32_t m_uiTechniqueID = 0;
    const char* m_pcShaderName = nullptr;  // "Lighting": the file Shaders\Lighting.fx
    int32_t m_iVersion = 0;
    const D3DXMACRO* m_pkMacros = nullptr;
    const char* m_pcTechniqueName = nullptr;  // null: entry points "VS" and "PS"
    uint32_t m_uiConstantCount = 0;
    const char* (*m_pfnConstantName)(uint32_t index) = nullptr;
    uint32_t (*m_pfnVertexConstantSize)(uint32_t index) = nullptr;
    uint32_t (*m_pfnPixelConstantSize)(uint32_t index, uint32_t techniqueID) = nullptr;
    uint32_t m_uiSamplerCount = 0;
    const char* (*m_pfnSamplerName)(uint32_t index) = nullptr;
  };
  // Compile a program and put it into the map under the technique ID
  // (replacing one there); false when none was made (the FX file missing,
  // the parser's or compiler's errors, too many macros, a pixel constant at
  // register 48 or above, a shader the device refuses).
  bool CompileVertexShader(const CompileRequest& request);
  bool CompilePixelShader(const CompileRequest& request);

  // Compile-on-demand switch (process-wide, off by default; the render window turns it on).
  static bool IsCompileOnDemand();
  static void SetCompileOnDemand(bool on);
  static QXVertexShader* GetCurrentVertexShader();
  static QXPixelShader* GetCurrentPixelShader();
  static constexpr uint32_t kVertexStagingRegisters = 512;
  static constexpr uint32_t kPixelStagingRegisters = 48;
  static constexpr uint32_t kMaxPartitionBones = 60;
  // The staging arrays, four floats per register.
  static float* GetVertexStaging();
  static float* GetPixelStaging();

  QXVertexShaderMap& GetVertexShaders() { return m_kVertexShaders; }
  QXPixelShaderMap& GetPixelShaders() { return m_kPixelShaders; }
  // Reads this shader's section of the shared package into its program
  // maps; false when there is no package manager or the section is corrupt.
  bool LoadFromPackage(QXFile& package);

  // --- Samplers (directly on the device) -----------------------------------
  // Filter modes 0-7: point/point/none, linear/linear/none, linear/linear/linear,
  // point/point/point, point/point/linear, linear/linear/point,
  // anisotropic/linear/linear, anisotropic/linear/none (min/mag/mip).
  static void SetSamplerFilterMode(uint32_t sampler, uint32_t mode);
  static void SetSamplerTexture(uint32_t sampler, NiTexture* texture, uint32_t maxAnisotropy);
  // Clamp modes 0-3: clamp/clamp, clamp U wrap V, wrap U clamp V, wrap/wrap.
  static void SetSamplerTextureAndClampMode(uint32_t sampler, NiTexture* texture, uint32_t maxAnisotropy,
                                            uint32_t clampMode);

 protected:
  ~QXShader() override;

 private:
  template <class Program, class Map>
  bool Compile(const CompileRequest& request, bool vertex, Map& map, Program** current);

  int32_t m_iShaderType;
  QXVertexShaderMap m_kVertexShaders;
  QXPixelShaderMap m_kPixelShaders;

 public:
  // The Direct3D blend factor of a kit alpha-function number (0-10; larger numbers give 10's).
  static uint32_t GetBlendFactor(uint32_t kitFunction);
  // The Direct3D compare function of a kit test function (0 always, 1 less,
  // 2 equal, 3 less-or-equal, 4 greater, 5 not-equal, 6 greater-or-equal, 7 never).
  static uint32_t GetCompareFunction(uint32_t kitFunction);
};

using QXShaderPtr = NiPointer<QXShader>;
