#pragma once
// ImageSpaceEffectFullScreenBlur (manager entry 6): down-samples the input,
// blurs it with the blur of radius ceil(amount), and draws it back over the
// output: opaque for an amount of 1 or more, else over a copy of the input
// with alpha = amount. The amount is the frame's full-screen blur amount
// (image-space word 24).

#include <cstdint>
#include <vector>

#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceTexture.h"

class ImageSpaceEffectFullScreenBlur : public ImageSpaceEffect {
 public:
  ImageSpaceEffectFullScreenBlur();
  ~ImageSpaceEffectFullScreenBlur() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  void BorrowTextures(NiDX9Renderer* renderer) override;
  void ReturnTextures() override;
  bool IsActive() override;
  bool UpdateParams(NiDX9Renderer* renderer) override;
  const char* GetName() const override { return "ImageSpaceEffectFullScreenBlur"; }

  // The passes Render runs for an amount, in order, and whether the last is
  // blended over the output (amount below 1).
  static std::vector<uint32_t> GetPassOrder(float amount, bool* blended);

  // The down-sample offset tables (x, y in texels, weight, 0): 4 and 16 taps.
  static const float (*GetFourTapOffsets())[4];
  static const float (*GetSixteenTapOffsets())[4];
  // Copies the four- or sixteen-tap table into the block's "BlurOffsets" from pixel constant first on.
  static void PutDownsampleOffsets(ImageSpaceShaderParam* block, int32_t first, bool four);

 private:
  ImageSpaceTexture m_kTextures[3];
};
