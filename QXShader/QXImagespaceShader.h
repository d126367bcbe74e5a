#pragma once
// QXImagespaceShader: the common base of the image-space shaders. Each one
// draws one full-screen pass: up to sixteen input textures (its effect
// part's textures 1 and up) into one output render target (texture 0), its
// constants taken from an ImageSpaceShaderParam. Each is at once a QXShader
// of shader type 5 and an ImageSpaceEffect, so the manager's table and the
// multi-pass effects use a shader like any other effect.
//
// A shader never compiles: it reads one vertex and one pixel program from the
// image-space package while the manager creates the shaders, in creation
// order. Our program blob names its FX technique; a record pair naming
// another technique is refused ("Shader package file %s is corrupted\n") and
// the shader keeps no programs. A shader without programs skips its passes
// and reports that once. Constants and samplers are found by their position
// in the name lists: vertex constant 0 is "GeometryOffset", vertex constant i
// of the block goes to vertex name i + 1, pixel constant i to pixel name i,
// and sampler i reads texture i + 1. Render thread only.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/QXShader.h"

class QXFile;

class QXImagespaceShader : public QXShader, public ImageSpaceEffect {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr int32_t kShaderType = 5;
  static constexpr uint32_t kTechniqueID = 0x4A801877u;

  // What a class is made of (the table of the image-space shaders).
  struct Description {
    const char* m_pcClassName;
    const char* m_pcFxFile;
    const char* m_pcTechnique;
    uint32_t m_uiTextureCount;          // the effect part's textures, output included
    std::vector<std::string> m_kVertexConstants;  // after "GeometryOffset"
    std::vector<std::string> m_kPixelConstants;
    std::vector<std::string> m_kSamplers;
    std::vector<std::pair<std::string, std::string>> m_kMacros;  // a macro without value: ""
  };

  // Makes the declaration and reads the programs (LoadShaders).
  explicit QXImagespaceShader(const Description& description);

  // --- QXShader ------------------------------------------------------------
  bool SetupTechnique(uint32_t technique) override;
  void RestoreTechnique(uint32_t technique) override;
  void SetupMaterial(const QXShaderMaterial* material) override;
  void RestoreMaterial(const QXShaderMaterial* material) override;
  void SetupGeometry(QXRenderPass* pass) override;
  void RestoreGeometry(QXRenderPass* pass) override;
  IDirect3DVertexDeclaration9* GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) override;
  void CreateVertexShader(uint32_t vertexID) override;
  void CreatePixelShader(uint32_t pixelID) override;
  // Empty: image-space programs stay loaded when the other shaders are cleared.
  void ClearShaders(bool value) override;
  uint32_t GetBoneMatrixConstant() override;
  // Around the draw of a pass; empty in the base.
  virtual void SetupPassStates();
  virtual void RestorePassStates();
  // Creates the declaration, then reads one vertex and one pixel program from
  // the process-wide image-space package; true.
  bool LoadShaders();
  // The (name, definition) pairs followed by a (null, null) pair; out holds at least GetMacroCount() + 1.
  void GetMacros(D3DXMACRO* out) const;
  uint32_t GetMacroCount() const { return static_cast<uint32_t>(m_kMacros.size()); }

  // --- ImageSpaceEffect ----------------------------------------------------
  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  // Empties both program maps and releases the declaration.
  void Shutdown() override;
  const char* GetName() const override { return "ImageSpaceEffect"; }

  const char* GetClassName() const { return m_pcClassName; }
  const char* GetFxFile() const { return m_pcFxFile; }
  const char* GetTechniqueName() const { return m_pcTechniqueName; }
  const std::vector<std::string>& GetVertexConstantNames() const { return m_kVertexConstantNames; }
  const std::vector<std::string>& GetPixelConstantNames() const { return m_kPixelConstantNames; }
  const std::vector<std::string>& GetSamplerNames() const { return m_kSamplerNames; }
  // Whether both programs were read.
  bool HasPrograms();

  // The process-wide image-space package the shaders read from while they are made (not owned).
  static void SetPackage(QXFile* package);
  static QXFile* GetPackage();
  // The parameter block of the pass being drawn (null outside Render).
  static ImageSpaceShaderParam* GetCurrentParams();
  // The block with no constants and no clearing, used when a pass is given none.
  static ImageSpaceShaderParam* GetDefaultParams();
  // Sets a Direct3D render state (a D3DRENDERSTATETYPE) through the kit renderer's render-state cache.
  static void SetRenderState(uint32_t state, uint32_t value);
  // The identifier the FX source uses for a constant name: the names of the
  // time and colour constants are Chinese words, which GLSL does not take.
  static std::string GetSourceConstantName(const std::string& name);

 protected:
  ~QXImagespaceShader() override;

 private:
  IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
  const char* m_pcClassName = "ImagespaceShader";
  const char* m_pcFxFile = "";
  const char* m_pcTechniqueName = "";
  std::vector<std::string> m_kVertexConstantNames;
  std::vector<std::string> m_kPixelConstantNames;
  std::vector<std::string> m_kSamplerNames;
  std::vector<std::pair<std::string, std::string>> m_kMacros;
  bool m_bReportedMissing = false;
  // The states a pass turns off for its quad (culling, blending) as the
  // scene left them, put back after the pass.
  static constexpr uint32_t kSceneStateCount = 2;
  uint32_t m_auiSceneStates[kSceneStateCount] = {};
};
