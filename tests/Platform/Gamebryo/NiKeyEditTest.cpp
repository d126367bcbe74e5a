// Editing key arrays of the float and colour interpolators: keys stay sorted
// by time, an inserted key takes the value interpolated at its time, an
// exact time is found again instead of doubled, and a reset cached time
// still gives the value of the time asked.

#include <gtest/gtest.h>

#include <limits>

#include "Platform/Gamebryo/NiColorInterpolator.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"

TEST(NiKeyEditTest, FloatKeysInsertInterpolatedValuesInTimeOrderAndRemoveOnlyExactTimes) {
  const NiFloatKey keys[] = {{0.0f, 1.0f}, {1.0f, 3.0f}};
  NiPointer<NiFloatData> data = new NiFloatData;
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  EXPECT_EQ(data->InsertKey(0.5f), 1u);
  ASSERT_EQ(data->GetNumKeys(), 3u);
  EXPECT_FLOAT_EQ(data->GetKeys()[1].m_fValue, 2.0f);
  EXPECT_EQ(data->InsertKey(0.25f), 1u);  // before 0.5
  EXPECT_EQ(data->InsertKey(0.5f), 2u);   // found, not doubled
  ASSERT_EQ(data->GetNumKeys(), 4u);
  EXPECT_FLOAT_EQ(data->GetKeys()[1].m_fValue, 1.5f);
  data->SetKeyValue(2, 10.0f);
  EXPECT_FALSE(data->RemoveKey(0.3f));
  EXPECT_TRUE(data->RemoveKey(0.25f));
  const float times[] = {0.0f, 0.5f, 1.0f};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(data->GetKeys()[i].m_fTime, times[i]);

  NiPointer<NiFloatInterpolator> track = new NiFloatInterpolator(data);
  float value = 0.0f;
  ASSERT_TRUE(track->Update(0.75f, nullptr, value));
  EXPECT_FLOAT_EQ(value, 6.5f);
  track->SetLastTime(std::numeric_limits<float>::lowest());
  ASSERT_TRUE(track->Update(0.5f, nullptr, value));
  EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST(NiKeyEditTest, ColourKeysInterpolateEveryChannelAndAnEmptyTrackHasNoValue) {
  NiPointer<NiColorInterpolator> track = new NiColorInterpolator;
  NiColorA colour;
  EXPECT_FALSE(track->Update(0.5f, nullptr, colour));
  EXPECT_EQ(track->GetKeyContent(0), NiAnimationKey::COLORKEY);
  EXPECT_EQ(track->GetKeyStride(0), 20u);

  const NiColorKey keys[] = {{0.0f, NiColorA(1, 1, 1, 0)}, {1.0f, NiColorA(0, 0.5f, 1, 1)}};
  NiPointer<NiColorData> data = new NiColorData;
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  track->SetColorData(data);
  ASSERT_TRUE(track->Update(0.5f, nullptr, colour));
  EXPECT_EQ(colour, NiColorA(0.5f, 0.75f, 1.0f, 0.5f));
  EXPECT_EQ(track->GetLastTime(), 0.5f);
  EXPECT_EQ(data->InsertKey(0.25f), 1u);
  EXPECT_EQ(data->GetKeys()[1].m_kValue, NiColorA(0.75f, 0.875f, 1.0f, 0.25f));
  ASSERT_TRUE(track->Update(2.0f, nullptr, colour));  // past the end: the last key
  EXPECT_EQ(colour, NiColorA(0, 0.5f, 1, 1));
  EXPECT_TRUE(data->RemoveKey(0.25f));
  EXPECT_EQ(data->GetNumKeys(), 2u);
}
