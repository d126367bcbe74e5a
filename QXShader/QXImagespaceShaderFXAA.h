#pragma once
// QXImagespaceShaderFXAA: the anti-aliasing pass, manager entry 3: a shader
// that is itself an effect of the chain (enabled at creation; the shader
// manager then sets the switch from "bFXAAEnabled:Display"). It carries its
// own parameter block, computed once from the size of the renderer's default
// render target group, and samples the input three times ("Src0" - "Src2").

#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/QXImagespaceShader.h"

class QXImagespaceShaderFXAA : public QXImagespaceShader {
 public:
  QXImagespaceShaderFXAA();

  // The input with filter mode 5 in textures 1-3, then the base Render with the own block.
  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  const ImageSpaceShaderParam& GetParams() const { return m_kParams; }

  static const Description& GetDescription();

 private:
  ImageSpaceShaderParam m_kParams;
};
