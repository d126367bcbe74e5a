/*
 * Softens a copy of the frame and combines it with the frame through a last shader whose sample
 * offset circles over time. Setup wires four passes, BorrowTextures puts the two work buffers into
 * texture slots 2 and 3, and ReturnTextures empties those slots again. UpdateParams then writes
 * the offset into the block of pass 3, so it has an effect only after Setup has created that
 * block.
 */
#include "QXShader/ImageSpaceEffectGetHit.h"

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
#include <cmath>

#include "QXCore/FrameTimer.h"

ImageSpaceEffectGetHit::~ImageSpaceEffectGetHit() {
  DeleteParams();
  ReturnTextures();
}

void ImageSpaceEffectGetHit::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(4);
  SetTextureCount(4);
  SetPass(0, manager->GetEffect(ImageSpaceManager::kCopyShader), nullptr, 2);
  SetLinks(0, 1, 0);
  for (uint32_t p = 1; p <= 2; ++p) {
    SetPass(p, manager->GetEffect(10), nullptr, 2);
    SetLinks(p, 2, 3, 0, 0);
  }
  // The only pass given a parameter block of its own, which is why UpdateParams asks for
  // GetParams(3).
  SetPass(3, manager->GetEffect(36), manager->CreateParams(36), 0);
  SetLinks(3, 1, 2, 0, 0);
}

void ImageSpaceEffectGetHit::BorrowTextures(NiDX9Renderer*) {
  for (uint32_t i = 0; i < 2; ++i) {
    m_kTextures[i].Borrow(QXTextureManager::kGetHitBuffer);
    SetTexture(2 + i, &m_kTextures[i], 0);
  }
}

void ImageSpaceEffectGetHit::ReturnTextures() {
  for (uint32_t i = 0; i < 2; ++i) {
    m_kTextures[i].Return();
    // Emptying the slot keeps the effect from holding a pointer to a buffer that has gone back.
    SetTexture(2 + i, nullptr, 0);
  }
}

bool ImageSpaceEffectGetHit::IsActive() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  return manager != nullptr && manager->GetData().m_afData[25] > 0.0f;
}

bool ImageSpaceEffectGetHit::UpdateParams(NiDX9Renderer*) {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  ImageSpaceShaderParam* block = GetParams(3);
  if (manager == nullptr || block == nullptr) return true;
  const float s = manager->GetData().m_afData[25];
  const float t = static_cast<float>(GetFrameTimer().GetCurrentTimeMs());
  // One full turn takes 3600 ms: at t = 900 the angle is a quarter turn, so the offset is about
  // (s, 0).
  const float angle = t / (60.0f * 60.0f) * (3.14159f * 2.0f);
  block->SetPixelConstant(0, 0, 0, 0, 0);
  block->SetPixelConstant(1, s * std::sin(angle), s * std::cos(angle), 1, 1);
  // This amount is static state that the HDR effect's Render also sets, so it holds only until the
  // next caller changes it.
  ImageSpaceEffectBlur::SetBlurAmount(2.0f);
  return true;
}
