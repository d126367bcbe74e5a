/*
 * Turns a source texture into a noise result in two draws, the first into a borrowed buffer and
 * the second from that buffer into the output. The constants for both come from one process-wide
 * input record, which has to be filled before Render. Beside this the effect keeps a permutation
 * table, rotated once by a seed in whichever of Setup and UpdateParams runs first.
 */
#include "QXShader/ImageSpaceEffectNoise.h"

#include <cmath>

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/FrameTimer.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXTextureManager.h"

namespace {

// Set by the constructor to the newest instance and cleared by the destructor only if it still
// points to the one being destroyed.
ImageSpaceEffectNoise* s_pInstance = nullptr;

// The permutation of Perlin's reference noise.
const uint8_t kReference[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The fraction is cut off, so frame times with the same whole part give the same seed.
uint32_t SeedFromFrame() { return static_cast<uint32_t>(std::trunc(GetFrameTimer().GetFrameTime())); }

}  // namespace

ImageSpaceEffectNoise::Inputs& ImageSpaceEffectNoise::GetInputs() {
  static Inputs s_inputs;
  return s_inputs;
}

ImageSpaceEffectNoise* ImageSpaceEffectNoise::GetInstance() { return s_pInstance; }

ImageSpaceEffectNoise::ImageSpaceEffectNoise() {
  SetTextureCount(4);
  s_pInstance = this;
  // The table is stored twice in a row, so an index that is the sum of two byte values, at most
  // 510, needs no wrapping.
  for (uint32_t i = 0; i < 256; ++i) m_aucPermutation[i] = m_aucPermutation[i + 256] = kReference[i];
  // Creating an instance resets the shared record, so values written to it earlier are lost.
  GetInputs() = Inputs();
}

ImageSpaceEffectNoise::~ImageSpaceEffectNoise() {
  DeleteParams();
  for (ImageSpaceTexture& texture : m_kTextures) texture.Return();
  if (s_pInstance == this) s_pInstance = nullptr;
}

// The product wraps at 32 bits and the shift keeps the top 8, so the offset is 0 to 255. Seed 0
// gives 34.
uint32_t ImageSpaceEffectNoise::GetSeedOffset(uint32_t seed) { return (seed * 1402024253u + 586950981u) >> 24; }

// Starts from the reference table and not from the current one, so the same seed gives the same
// result however often it is called. With seed 0 the first entry is kReference[34], which is 234.
// A rotation keeps each value exactly once per half.
void ImageSpaceEffectNoise::Reseed(uint32_t seed) {
  const uint32_t offset = GetSeedOffset(seed);
  for (uint32_t i = 0; i < 256; ++i) m_aucPermutation[i] = m_aucPermutation[i + 256] = kReference[(offset + i) & 255];
}

bool ImageSpaceEffectNoise::UpdateParams(NiDX9Renderer*) {
  if (!m_bSeeded) {
    Reseed(SeedFromFrame());
    m_bSeeded = true;
  }
  return true;
}

void ImageSpaceEffectNoise::Setup(ImageSpaceManager* manager) {
  if (manager == nullptr) return;
  DeleteParams();
  SetPassCount(2);
  SetTextureCount(4);
  if (!m_bSeeded) {
    Reseed(SeedFromFrame());
    m_bSeeded = true;
  }
  SetPass(0, manager->GetEffect(86), manager->CreateParams(86), 0);
  SetPass(1, manager->GetEffect(87), manager->CreateParams(87), 0);
}

void ImageSpaceEffectNoise::SetConstants(ImageSpaceShaderParam* block) const {
  // Six constants are written below, so a block with room for fewer is left alone.
  if (block == nullptr || block->pixelConstantCount < 6) return;
  const Inputs& inputs = GetInputs();
  // Constants 0 to 2 take one x, y scroll pair each; the three scales and three amplitudes share
  // one constant per group.
  for (int32_t k = 0; k < 3; ++k) block->SetPixelConstant(k, inputs.m_afScroll[k][0], inputs.m_afScroll[k][1], 0, 0);
  block->SetPixelConstant(3, inputs.m_fNoiseScale, 0, 0, 0);
  block->SetPixelConstant(4, inputs.m_afTextureScale[0], inputs.m_afTextureScale[1], inputs.m_afTextureScale[2], 0);
  block->SetPixelConstant(5, inputs.m_afAmplitude[0], inputs.m_afAmplitude[1], inputs.m_afAmplitude[2], 0);
}

void ImageSpaceEffectNoise::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam*,
                                   bool endGroup) {
  if (m_bUpdateParams) m_bUpdateParams = UpdateParams(renderer);
  if (GetPassCount() < 2) return;
  ImageSpaceTexture& buffer = m_kTextures[0];
  buffer.Borrow(QXTextureManager::kNoiseBuffer);
  auto draw = [&](uint32_t p, ImageSpaceTexture* source, ImageSpaceTexture* target) {
    ImageSpaceEffect* pass = GetPass(p);
    // A missing source or output skips just that draw; the buffer is still returned at the end.
    if (pass == nullptr || source == nullptr || target == nullptr) return;
    SetConstants(GetParams(p));
    source->SetAddressMode(3);
    target->SetAddressMode(3);
    pass->SetTexture(0, target, 0);
    pass->SetTexture(1, source, 1);
    pass->Render(geometry, renderer, GetParams(p), endGroup);
    // The pass comes from the manager, so it must not keep pointers to textures of this effect
    // after the draw.
    pass->SetTexture(0, nullptr, 0);
    pass->SetTexture(1, nullptr, 0);
  };
  draw(0, GetTexture(1), &buffer);
  // This clears stage 2 on the device itself, which the slot resets in draw do not touch.
  if (renderer != nullptr && renderer->GetD3DDevice() != nullptr) renderer->GetD3DDevice()->SetTexture(2, nullptr);
  draw(1, &buffer, GetTexture(0));
  // The buffer is held only for the length of one Render, as its content is not needed after the
  // second draw.
  buffer.Return();
}
