/*
 * Draws the frame through a single shader pass, which Setup creates and which also decides whether
 * the effect is active. UpdateParams hands that pass the size of one input texel.
 */
#include "QXShader/ImageSpaceEffectMap.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"

ImageSpaceEffectMap::~ImageSpaceEffectMap() { DeleteParams(); }

void ImageSpaceEffectMap::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(1);
  SetTextureCount(2);
  SetPass(0, manager->GetEffect(38), manager->CreateParams(38), 0);
  SetLinks(0, 1, 0);
}

// Before Setup has set the pass, the effect counts as inactive.
bool ImageSpaceEffectMap::IsActive() { return GetPass(0) != nullptr && GetPass(0)->IsActive(); }

bool ImageSpaceEffectMap::UpdateParams(NiDX9Renderer*) {
  ImageSpaceTexture* input = GetTexture(1);
  // The size checks prevent a division by zero; an input of 1024 x 512 gives 1/1024 and 1/512.
  if (GetParams(0) != nullptr && input != nullptr && input->GetWidth() > 0 && input->GetHeight() > 0)
    GetParams(0)->SetPixelConstant(0, 1.0f / float(input->GetWidth()), 1.0f / float(input->GetHeight()), 0, 0);
  return true;
}
