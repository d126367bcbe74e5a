/*
 * Sets up and draws the anti-aliasing pass. The constructor turns the render target size into four
 * pixel constants held in the shader's own block, and Render binds one input to three texture
 * slots before the base draws with that block.
 */
#include "QXShader/QXImagespaceShaderFXAA.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXShader/ImageSpaceTexture.h"

const QXImagespaceShader::Description& QXImagespaceShaderFXAA::GetDescription() {
  static const Description s_description{"QXImagespaceShaderFXAA", "ISFXAA.fx", "ISFXAA", 4, {},
                                         {"Offsets0", "Offsets1", "Offsets2", "Offsets3"},
                                         {"Src0", "Src1", "Src2"}, {}};
  return s_description;
}

QXImagespaceShaderFXAA::QXImagespaceShaderFXAA() : QXImagespaceShader(GetDescription()) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr;
  // A missing renderer, group or size falls back to 1, which keeps the divisions below from
  // dividing by zero.
  const float w = group != nullptr && group->GetWidth() > 0 ? static_cast<float>(group->GetWidth()) : 1.0f;
  const float h = group != nullptr && group->GetHeight() > 0 ? static_cast<float>(group->GetHeight()) : 1.0f;
  m_kParams.ResizeConstants(0, 4);
  m_kParams.SetPixelConstant(0, 1 / w, 1 / h, 0, 0);
  // Offsets are in fractions of the target: at 1000 x 500 this row is -0.0005, -0.001, 0.0005,
  // 0.001.
  m_kParams.SetPixelConstant(1, -0.5f / w, -0.5f / h, 0.5f / w, 0.5f / h);
  m_kParams.SetPixelConstant(2, -2 / w, -2 / h, 2 / w, 2 / h);
  m_kParams.SetPixelConstant(3, 8 / w, 8 / h, -4 / w, -4 / h);
  SetEnabled(true);
}

// The caller's parameter block is left unnamed because it is ignored.
void QXImagespaceShaderFXAA::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                    bool endGroup) {
  ImageSpaceTexture* input = GetTexture(1);
  if (input != nullptr) input->SetFilterMode(5);
  SetTexture(2, input, 5);
  SetTexture(3, input, 5);
  QXImagespaceShader::Render(geometry, renderer, &m_kParams, endGroup);
}
