/*
 * Draws the world map image through a single shader pass that also reads the scene depth. Setup
 * picks one of two shaders from an INI setting and attaches the depth slot once. UpdateParams then
 * refreshes the depth texture, camera range and texel size before a draw, and ReturnTextures lets
 * the depth texture go again.
 */
#include "QXShader/ImageSpaceEffectWorldMap.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffectBlur.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {
using INI = SettingT<INISettingCollection>;
// Read only in Setup, so a change has no effect until Setup runs again.
INI bWorldMapNoSkyDepthBlur(false, "bWorldMapNoSkyDepthBlur:MapMenu");
}  // namespace

ImageSpaceEffectWorldMap::~ImageSpaceEffectWorldMap() { DeleteParams(); }

void ImageSpaceEffectWorldMap::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(1);
  SetTextureCount(3);
  const int32_t entry = bWorldMapNoSkyDepthBlur.GetBool() ? 40 : 39;
  if (ImageSpaceEffect* shader = manager->GetEffect(entry)) shader->SetEnabled(true);
  SetPass(0, manager->GetEffect(entry), manager->CreateParams(entry), 0);
  SetLinks(0, 1, 2, 0, 0);
  // The slot is given the member while it is still empty; UpdateParams puts the current depth
  // texture into it later.
  SetTexture(2, &m_kDepth, 0);
}

void ImageSpaceEffectWorldMap::ReturnTextures() { m_kDepth.Clear(); }

// Returns true even without a parameter block; in that case only the textures are refreshed.
bool ImageSpaceEffectWorldMap::UpdateParams(NiDX9Renderer* renderer) {
  m_kDepth.SetTexture(QXShaderManager::GetDepthTexture());
  if (ImageSpaceTexture* input = GetTexture(1)) input->SetFilterMode(1);
  ImageSpaceShaderParam* block = GetParams(0);
  if (block == nullptr) return true;
  const NiCamera* camera = QXShaderManager::GetCurrentCamera();
  // Without a camera both distances are 1, which makes the difference below 0 and the product 1.
  const float n = camera != nullptr ? camera->GetViewFrustum().m_fNear : 1.0f;
  const float f = camera != nullptr ? camera->GetViewFrustum().m_fFar : 1.0f;
  // For a near distance of 10 and a far distance of 1000 the last three values are 10, 990 and
  // 10000.
  block->SetPixelConstant(0, -100000000.0f, n, f - n, f * n);
  block->SetPixelConstant(1, 0, 0, 0, 0);
  uint32_t w = 0, h = 0;
  ImageSpaceTexture* output = GetTexture(0);
  // The size comes from the target bound to slot 0, or from the renderer's current target group if
  // that slot has none.
  NiRenderTargetGroup* group = output != nullptr && output->GetRenderTarget() != nullptr
                                   ? output->GetRenderTarget()->GetCurrentBuffer()
                                   : (renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr);
  if (group != nullptr) w = group->GetWidth(), h = group->GetHeight();
  // The size of one texel: 1280 by 720 gives about 0.00078 and 0.00139. An unknown size gives 0
  // instead of dividing by zero.
  block->SetPixelConstant(2, w > 0 ? 1.0f / float(w) : 0.0f, h > 0 ? 1.0f / float(h) : 0.0f, 0, 0);
  return true;
}
