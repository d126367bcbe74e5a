/*
 * Redraws the frame through one shader that reads the scene together with a refraction texture,
 * tinted by a colour from the manager. Render binds the textures by hand, because the third one is
 * a member of this effect and not one of its slots.
 */
#include "QXShader/ImageSpaceEffectRefraction.h"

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

ImageSpaceEffectRefraction::~ImageSpaceEffectRefraction() { DeleteParams(); }

void ImageSpaceEffectRefraction::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(1);
  SetTextureCount(3);
  SetPass(0, manager->GetEffect(35), manager->CreateParams(35), 0);
  SetLinks(0, 1, 2, 1, 0);
}

bool ImageSpaceEffectRefraction::UpdateParams(NiDX9Renderer*) {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  if (manager != nullptr && GetParams(0) != nullptr) {
    const float* tint = manager->GetRefractionTint();
    // Copied at each update, so a new tint in the manager shows at the next Render.
    GetParams(0)->SetPixelConstant(0, tint[0], tint[1], tint[2], tint[3]);
  }
  return true;
}

void ImageSpaceEffectRefraction::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                        bool endGroup) {
  if (m_bUpdateParams) m_bUpdateParams = UpdateParams(renderer);
  ImageSpaceEffect* shader = GetPass(0);
  if (shader != nullptr) {
    shader->SetTexture(0, GetTexture(0), 0);
    shader->SetTexture(1, GetTexture(1), 1);
    shader->SetTexture(2, &m_kRefractionTexture, 0);
    shader->Render(geometry, renderer, GetParams(0), endGroup);
    // The shader is the manager's, so all three slots are emptied to leave no pointers behind.
    for (uint32_t t = 0; t < 3; ++t) shader->SetTexture(t, nullptr, 0);
  }
  // Cleared even when there was no shader to draw with, so the refraction texture has to be set
  // again before each Render.
  m_kRefractionTexture.Clear();
}
