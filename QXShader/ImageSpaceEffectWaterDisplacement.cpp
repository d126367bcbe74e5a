/*
 * Runs a ripple simulation on two height maps by drawing full-screen passes that read one map and
 * write the other. Callers fill the shared record returned by GetInputs; Render then clears the
 * maps on request, applies the texture offset, draws one small quad per wading point and finally
 * runs the fixed steps that Advance grants. Every draw takes its time, rain and wading values from
 * SetStepConstants. Setup must have filled the nine passes first, otherwise Render returns at
 * once.
 */
#include "QXShader/ImageSpaceEffectWaterDisplacement.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"
#include <cmath>

#include "QXCore/FrameTimer.h"

namespace {
// Names the most recently constructed effect; the destructor clears it only if it still names the
// effect being destroyed.
ImageSpaceEffectWaterDisplacement* s_pInstance = nullptr;
constexpr float kStep = 0.025f;
}  // namespace

// The record is built on the first call and shared by every instance, so it can be filled before
// an effect exists and keeps its values after one is destroyed.
ImageSpaceEffectWaterDisplacement::Inputs& ImageSpaceEffectWaterDisplacement::GetInputs() {
  static Inputs s_inputs;
  return s_inputs;
}

ImageSpaceEffectWaterDisplacement* ImageSpaceEffectWaterDisplacement::GetInstance() { return s_pInstance; }

ImageSpaceEffectWaterDisplacement::ImageSpaceEffectWaterDisplacement() {
  SetTextureCount(2);
  s_pInstance = this;
  Inputs& inputs = GetInputs();
  inputs.m_fBlendAmount = 0.0f;
  inputs.m_kWadingPoints.reserve(32);
  inputs.m_kPreviousWadingPoints.reserve(32);
}

ImageSpaceEffectWaterDisplacement::~ImageSpaceEffectWaterDisplacement() {
  DeleteParams();
  if (s_pInstance == this) s_pInstance = nullptr;
}

// Pass k draws with manager entry 77 + k, so pass 0 is entry 77 and pass 8 is entry 85. The
// manager must have created its shaders before this runs, because the passes and the sizes of
// their parameter blocks come from its table.
void ImageSpaceEffectWaterDisplacement::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(9);
  SetTextureCount(2);
  for (uint32_t k = 0; k < 9; ++k) SetPass(k, manager->GetEffect(77 + static_cast<int32_t>(k)), manager->CreateParams(77 + static_cast<int32_t>(k)), -1);
}

// Time left over from one call is carried into the next. From zero, a dt of 0.06 gives two steps:
// simulated time goes to 0.025, then 0.05, and the remaining 0.01 is too short for a third.
uint32_t ImageSpaceEffectWaterDisplacement::Advance(float dt) {
  m_fStep = kStep;
  m_fTime += dt;
  uint32_t steps = 0;
  while (m_fStep < m_fTime - m_fSimulatedTime) {
    m_fSimulatedTime += m_fStep;
    ++steps;
  }
  return steps;
}

void ImageSpaceEffectWaterDisplacement::SetStepConstants(ImageSpaceShaderParam* block) const {
  // The highest register written below is 5, so a block with fewer than six pixel constants is
  // left untouched. Register 3 is not set here.
  if (block == nullptr || block->pixelConstantCount < 6) return;
  const Inputs& inputs = GetInputs();
  block->SetPixelConstant(0, m_fTime, 0, 0, 0);
  block->SetPixelConstant(1, inputs.m_fBlendAmount, 0, 0, 0);
  block->SetPixelConstant(2, inputs.m_afTextureOffset[0], inputs.m_afTextureOffset[1], 0, 0);
  const float* r = inputs.m_afRainVariables;
  const float* w = inputs.m_afWadingVariables;
  block->SetPixelConstant(4, r[0], r[1], r[2], r[3]);
  block->SetPixelConstant(5, w[0], w[1], w[2], w[3]);
}

void ImageSpaceEffectWaterDisplacement::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                               bool endGroup) {
  if (GetPassCount() < 9) return;
  Inputs& inputs = GetInputs();
  const float dt = GetFrameTimer().GetFrameTime();
  // The height maps.
  if (m_spHeightmapA == nullptr) {
    if (QXTextureManager* textures = QXShaderManager::GetTextureManager()) {
      // The first map is borrowed and the second is created from the description of the same kind,
      // so both have the same format and size. While the borrow fails the member stays null and
      // the next Render tries again.
      m_spHeightmapA = textures->BorrowRenderTarget(renderer, QXTextureManager::kWaterGrey, 0, 0, 0);
      QXTextureManager::Description description;
      if (m_spHeightmapA != nullptr && textures->DescribeKind(renderer, QXTextureManager::kWaterGrey, 0, &description))
        m_spHeightmapB = textures->CreateRenderedTexture(description);
    }
  }
  ImageSpaceTexture heightB;
  heightB.SetRenderTarget(m_spHeightmapB);
  // Slot 0 is the target and slot 1 the source, which is bound only if the pass has a second slot.
  // The slots are emptied after the draw because the passes belong to the manager and outlive
  // heightB, which is local to this call.
  auto draw = [&](uint32_t p, ImageSpaceTexture* source, ImageSpaceTexture* target, NiGeometry* shape) {
    ImageSpaceEffect* pass = GetPass(p);
    if (pass == nullptr) return;
    SetStepConstants(GetParams(p));
    pass->SetTexture(0, target, 0);
    if (pass->GetTextureCount() > 1) pass->SetTexture(1, source, 1);
    pass->Render(shape, renderer, GetParams(p), endGroup);
    for (uint32_t t = 0; t < pass->GetTextureCount(); ++t) pass->SetTexture(t, nullptr, 0);
  };
  // Clearing.
  if (inputs.m_bClearSimulation) {
    // Both maps are cleared, since a step reads one and writes the other and old ripples would
    // return from whichever was left. The flag is then dropped, so one request clears once.
    draw(0, nullptr, &heightB, geometry);
    draw(0, nullptr, GetTexture(1), geometry);
    inputs.m_bClearSimulation = false;
  }
  // The offset, then the wading ripples.
  if (inputs.m_bSimulationActive) {
    draw(1, GetTexture(1), &heightB, geometry);
    inputs.m_uiWadingRippleCount = 0;
    // Points are paired by index, so a surplus in the longer list is ignored.
    const size_t count = std::min(inputs.m_kWadingPoints.size(), inputs.m_kPreviousWadingPoints.size());
    if (count > 0 && m_spPartialGeometry == nullptr) {
      m_spPartialGeometry = NiScreenElements::CreateQuad(0.0f, 0.01f, 1.0f, -0.01f, "Partial Screen Trishape");
    }
    for (size_t i = 0; i < count; ++i) {
      const Point& now = inputs.m_kWadingPoints[i];
      const Point& before = inputs.m_kPreviousWadingPoints[i];
      const float dx = now.x - before.x, dy = now.y - before.y;
      const float length = std::sqrt(dx * dx + dy * dy);
      // This is the movement turned by 90 degrees and scaled to length 1. A move of (0.03, 0.04)
      // has length 0.05 and gives (-0.8, 0.6). A point that has not moved gets (0, 0) instead of a
      // division by zero.
      const float nx = length > 0.000001f ? -dy / length : 0.0f;
      const float ny = length > 0.000001f ? dx / length : 0.0f;
      if (ImageSpaceShaderParam* block = GetParams(2); block != nullptr && block->vertexConstantCount >= 2) {
        // Register 0 carries the x parts and register 1 the y parts of the movement, its normal
        // and the starting point.
        block->SetVertexConstant(0, dx, nx, before.x, 1.0f);
        block->SetVertexConstant(1, dy, ny, before.y, 1.0f);
      }
      draw(2, nullptr, &heightB, m_spPartialGeometry);
      ++inputs.m_uiWadingRippleCount;
    }
    // The points are used up here, so the caller must supply new pairs for each frame. While the
    // simulation is inactive this block is skipped and the lists stay as they are.
    inputs.m_kWadingPoints.clear();
    inputs.m_kPreviousWadingPoints.clear();
  }
  // Fixed steps, alternating between texture 1 and the second height map.
  inputs.m_bSteppedThisFrame = false;
  ImageSpaceTexture* previous = GetTexture(1);
  ImageSpaceTexture* current = &heightB;
  // Called even while the simulation is inactive, so that no backlog of steps builds up to be
  // drawn in one frame when it is switched on again.
  const uint32_t steps = Advance(dt);
  for (uint32_t s = 0; s < steps; ++s) {
    if (!inputs.m_bSimulationActive) continue;
    // Reads the newest map and overwrites the older one; the swap then makes the map just written
    // the newest. Two steps therefore write texture 1 and then the second height map.
    draw(4, current, previous, geometry);
    inputs.m_bSteppedThisFrame = true;
    std::swap(previous, current);
  }
}
