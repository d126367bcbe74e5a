/*
 * Runs one shader pass that blurs the frame, with the quality chosen by a setting and the shape by
 * the frame's image-space data. Setup picks the shader, IsActive decides whether the effect is
 * wanted, and UpdateParams copies the data words to the pass.
 */
#include "QXShader/ImageSpaceEffectRadialBlur.h"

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
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {
using INI = SettingT<INISettingCollection>;
INI iRadialBlurLevel(int32_t(0), "iRadialBlurLevel:Imagespace");
INI bDoRadialBlur(true, "bDoRadialBlur:Imagespace");
}  // namespace

ImageSpaceEffectRadialBlur::~ImageSpaceEffectRadialBlur() { DeleteParams(); }

void ImageSpaceEffectRadialBlur::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(1);
  // Levels outside 0-2 would name another shader.
  int32_t level = iRadialBlurLevel.GetInt();
  // The level is read only here, so a changed setting needs another Setup. Level 1 picks entry 44,
  // and a level of 5 is clamped to 2 and picks entry 45.
  level = level < 0 ? 0 : level > 2 ? 2 : level;
  SetPass(0, manager->GetEffect(43 + level), manager->CreateParams(43 + level), 0);
  SetLinks(0, 1, 0);
}

bool ImageSpaceEffectRadialBlur::IsActive() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  return manager != nullptr && manager->GetData().m_afData[26] > 0.0f && bDoRadialBlur.GetBool();
}

bool ImageSpaceEffectRadialBlur::UpdateParams(NiDX9Renderer*) {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  ImageSpaceShaderParam* block = GetParams(0);
  if (manager == nullptr || block == nullptr) return true;
  const float* w = manager->GetData().m_afData;
  block->SetPixelConstant(0, w[26], w[27], w[28], w[29]);
  // The words are not in rising order here: word 30 comes after 31 and 32.
  block->SetPixelConstant(1, w[31], w[32], w[30], 0);
  return true;
}
