// The image-space record of a frame and the parameter blocks of image-space passes.

#include <gtest/gtest.h>

#include "QXCore/AssertionCapture.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/QXShaderManager.h"

namespace {

// With ones in the first twelve multipliers and zeros in the addends, an unedited modifier leaves
// the values as they are, so a test shows just the words it sets itself.
struct Modifier {
  float multiply[16];
  float add[12] = {};
  float extra[18] = {};
  Modifier() {
    for (float& m : multiply) m = 1.0f;
    // Word 12 is the tint's amount and 13 to 15 its red, green and blue; at zero the modifier
    // brings no tint into the weighted average.
    multiply[12] = multiply[13] = multiply[14] = multiply[15] = 0.0f;
  }
};

TEST(ImageSpaceDataTest, TintsAreWeightedByTheirAmountsAndTheLargestAmountIsKept) {
  // A null base selects the default block. The update then starts the record from it, so it has to
  // come before the modifiers are applied.
  QXShaderManager::SetImageSpaceBaseData(nullptr);
  QXShaderManager::UpdateImageSpaceData();
  ImageSpaceData& data = QXShaderManager::GetImageSpaceData();
  EXPECT_FLOAT_EQ(data.m_afData[6], 1.0f);  // the default base block
  Modifier red, blue;
  red.multiply[12] = 0.2f;
  red.multiply[13] = 1.0f;
  blue.multiply[12] = 0.6f;
  blue.multiply[15] = 1.0f;
  QXShaderManager::ApplyImageSpaceModifier(red.multiply, red.add, red.extra, 1.0f);
  QXShaderManager::ApplyImageSpaceModifier(blue.multiply, blue.add, blue.extra, 1.0f);
  QXShaderManager::NormalizeImageSpaceData();
  // The colours are summed by amount and divided by the total: red 0.2 / 0.8 = 0.25, blue 0.6 /
  // 0.8 = 0.75. Word 12 keeps the larger amount, 0.6, and not the sum 0.8.
  EXPECT_FLOAT_EQ(data.m_afData[13], 0.25f);
  EXPECT_FLOAT_EQ(data.m_afData[14], 0.0f);
  EXPECT_FLOAT_EQ(data.m_afData[15], 0.75f);
  EXPECT_FLOAT_EQ(data.m_afData[12], 0.6f);
}

TEST(ImageSpaceDataTest, DepthOfFieldFallsBackToTheImageSpacesOwnWhenNoModifierSetsIt) {
  float base[20] = {};
  base[16] = 0.5f, base[17] = 100.0f, base[18] = 40.0f, base[19] = 2.0f;
  QXShaderManager::SetImageSpaceBaseData(base);
  QXShaderManager::UpdateImageSpaceData();
  Modifier fade;
  // Extra words 0 and 1 come out in words 20 and 21. Extra word 13, which by the same offset is
  // word 33, stays 0, so base words 16 to 19 fill words 33 to 36.
  fade.extra[0] = 0.5f;  // a fade, e13 = 0
  fade.extra[1] = 1.0f;
  QXShaderManager::ApplyImageSpaceModifier(fade.multiply, fade.add, fade.extra, 1.0f);
  QXShaderManager::NormalizeImageSpaceData();
  const float* w = QXShaderManager::GetImageSpaceData().m_afData;
  EXPECT_FLOAT_EQ(w[33], 0.5f);
  EXPECT_FLOAT_EQ(w[34], 100.0f);
  EXPECT_FLOAT_EQ(w[35], 40.0f);
  EXPECT_FLOAT_EQ(w[36], 2.0f);
  EXPECT_FLOAT_EQ(w[20], 0.5f);
  EXPECT_FLOAT_EQ(w[21], 1.0f);
  // An override block replaces the base while set.
  float preview[20] = {};
  preview[6] = 4.0f;
  QXShaderManager::SetImageSpaceOverrideData(preview);
  QXShaderManager::UpdateImageSpaceData();
  EXPECT_FLOAT_EQ(QXShaderManager::GetImageSpaceData().m_afData[6], 4.0f);
  // Override and base are static state that outlasts this test, so both go back to null.
  QXShaderManager::SetImageSpaceOverrideData(nullptr);
  QXShaderManager::SetImageSpaceBaseData(nullptr);
}

TEST(ImageSpaceDataTest, ModifierValuesBlendByTheirStrength) {
  ImageSpaceData data;
  Modifier modifier;
  for (int i = 0; i < 12; ++i) {
    modifier.multiply[i] = 2.0f;
    modifier.add[i] = 1.0f;
  }
  const ImageSpaceData before = data;
  // Strength 0 must change nothing, while strength 1 applies the full value * 2 + 1 to words 0 to
  // 11.
  data.ApplyModifierValues(modifier.multiply, modifier.add, 0.0f);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(data.m_afData[i], before.m_afData[i]);
  data.ApplyModifierValues(modifier.multiply, modifier.add, 1.0f);
  for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(data.m_afData[i], before.m_afData[i] * 2.0f + 1.0f);
}

// Weighted sums of two image spaces: the values add up by weight; the flags
// word weighs its count in bits 3-6 (kept to 0..15) and ORs every other bit.
TEST(ImageSpaceDataTest, AccumulatedImageSpacesWeighTheirValuesAndTheCountAndOrTheFlags) {
  // The count is added by weight: 0 + 4 * 0.5 = 2, then 2 + 6 = 8, and 15 + 15 = 30 is held at 15
  // so that it cannot spill into bit 7.
  const struct {
    int32_t sum, other;
    float weight;
    int32_t expected;
  } cases[] = {
      {0, 0x4 | (4 << 3), 0.5f, 0x4 | (2 << 3)},    // count 4 at half weight, bit 2 ORed
      {0x1 | (2 << 3), 0x80 | (6 << 3), 1.0f, 0x81 | (8 << 3)},
      {15 << 3, 15 << 3, 1.0f, 15 << 3},            // the count stays in its bits
  };
  for (const auto& c : cases) {
    ImageSpaceData sum, other;
    for (float& w : sum.m_afData) w = 0.0f;
    // Each word holds its own index, so a sum that lands in the wrong word shows up.
    for (uint32_t i = 0; i < ImageSpaceData::kWordCount; ++i) other.m_afData[i] = float(i);
    sum.m_afData[19] = float(c.sum);
    other.m_afData[19] = float(c.other);
    sum.Accumulate(other, c.weight);
    sum.Accumulate(other, 0.0f);  // weight 0 adds no value
    EXPECT_FLOAT_EQ(sum.m_afData[7], 7.0f * c.weight);
    EXPECT_FLOAT_EQ(sum.m_afData[18], 18.0f * c.weight);
    // 0x78 covers bits 3 to 6, so the inverted mask picks the bits that are ORed. The second call,
    // at weight 0, must leave the count alone.
    EXPECT_EQ(int32_t(sum.m_afData[19]), c.expected | (c.other & ~0x78)) << c.other;
    EXPECT_FLOAT_EQ(sum.m_afData[20], 0.0f);  // the modifier words are not touched
  }
}

TEST(ImageSpaceShaderParamTest, ConstantBlocksAreSizedAndGuarded) {
  AssertionCapture reports;
  ImageSpaceShaderParam param;
  // The vertex count comes first, then the pixel count; a count of zero leaves a null block. A
  // register is four floats, so register 3 ends at float 15.
  EXPECT_TRUE(param.ResizeConstants(0, 4));
  EXPECT_EQ(param.vertexConstants, nullptr);
  EXPECT_EQ(param.vertexConstantCount, 0);
  ASSERT_NE(param.pixelConstants, nullptr);
  EXPECT_EQ(param.pixelConstantCount, 4);
  param.SetPixelConstant(3, 1, 2, 3, 4);
  EXPECT_FLOAT_EQ(param.pixelConstants[15], 4.0f);
  param.SetPixelConstant(4, 1, 2, 3, 4);
  param.SetVertexConstant(0, 1, 2, 3, 4);
  EXPECT_EQ(reports.Count("Pixel constant write overflow"), 1);
  EXPECT_EQ(reports.Count("Vertex constant write overflow"), 1);
  const float block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // The size is in bytes: 32 bytes are two registers, which fill 2 and 3 exactly.
  param.SetPixelConstants(2, block, sizeof(block));
  EXPECT_FLOAT_EQ(param.pixelConstants[15], 8.0f);
  param.SetPixelConstants(3, block, sizeof(block));  // past the four registers
  EXPECT_EQ(reports.Count("Pixel constant write overflow"), 2);
  // 0x10000000 registers of 16 bytes are 2^32 bytes, which a 32-bit size would wrap to 0. The
  // pixel block is still resized to 1, so a false result does not mean that nothing changed.
  EXPECT_FALSE(param.ResizeConstants(0x10000000, 1));  // 4 GiB of registers
  EXPECT_EQ(param.vertexConstants, nullptr);
  EXPECT_EQ(param.pixelConstantCount, 1);
  param.FreeConstants();
  EXPECT_EQ(param.pixelConstants, nullptr);
}

}  // namespace
