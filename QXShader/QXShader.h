#pragma once
// QXShader: the base of the studio's shaders. A shader draws the render
// passes of its technique range: the batch renderer begins a technique
// (SetupTechnique), sets the material when it changes (SetupMaterial), and
// per pass sets the geometry up, draws and restores it. The programs,
// constants and concrete shaders build on these slots. Reference counted;
// render thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class IDirect3DVertexDeclaration9;
class NiAlphaProperty;
class NiGeometry;
class QXShaderMaterial;
class QXShaderProperty;
struct QXRenderPass;

class QXShader : public NiRefObject {
 public:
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
  // Drops the shader's programs so that they load again on next use.
  virtual void ClearShaders(bool value);

 protected:
  ~QXShader() override = default;

 private:
  int32_t m_iShaderType;
};

using QXShaderPtr = NiPointer<QXShader>;
