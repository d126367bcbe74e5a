// Face animation: keyframes blend, move and step toward each other; the
// animation data queues timed keyframes, eases expressions, blinks, freezes
// and hands back the dominant expression; queued keyframes are recycled
// through the pools.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenKeyframeMultiple.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

constexpr float kUnset = QXFaceGenKeyframe::kUnset;

std::vector<float> Values(const QXFaceGenKeyframeMultiple& keyframe) {
  std::vector<float> values;
  for (uint32_t i = 0; i < keyframe.GetCount(); ++i) values.push_back(keyframe.GetValue(i));
  return values;
}

std::vector<float> Modifiers(std::initializer_list<std::pair<uint32_t, float>> set, float rest = 0.0f) {
  std::vector<float> values(QXFaceGenAnimationData::kModifierCount, rest);
  for (const auto& [index, value] : set) values[index] = value;
  return values;
}

class FaceGenAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QXFaceGenStaticData::Create();
    QXFaceGenManager::Create();
    m_data = new QXFaceGenAnimationData;
  }
  void TearDown() override {
    m_data = nullptr;
    QXFaceGenManager::Destroy();
    QXFaceGenStaticData::Destroy();
  }
  QXFaceGenAnimationDataPtr m_data;
};

TEST(QXFaceGenKeyframeMultiple, BlendMoveTowardAndStepTowardFollowTheirRanges) {
  const float a[3] = {0.2f, kUnset, 0.4f};
  const float b[3] = {0.6f, 0.8f, kUnset};
  QXFaceGenKeyframeMultiple from(2, 3, a), to(2, 3, b), blended(1, 3);
  EXPECT_TRUE(blended.IsAtRest());
  blended.Blend(&from, &to, 0.5f);
  EXPECT_EQ(blended.GetType(), 2u);
  EXPECT_FLOAT_EQ(blended.GetValue(0), 0.4f);
  EXPECT_FLOAT_EQ(blended.GetValue(1), 0.8f);
  EXPECT_FLOAT_EQ(blended.GetValue(2), 0.4f);
  EXPECT_FALSE(blended.IsAtRest());
  // Another type or the same keyframe twice: nothing.
  QXFaceGenKeyframeMultiple other(0, 3, b);
  EXPECT_FALSE(blended.Blend(&from, &other, 0.5f));
  EXPECT_FALSE(blended.Blend(&from, &from, 0.5f));

  // MoveToward: small target values skipped unless included, unset ones cleared on request.
  const float start[3] = {0.5f, 0.5f, 0.5f};
  const float target[3] = {0.0005f, kUnset, 1.0f};
  QXFaceGenKeyframeMultiple state(2, 3, start), goal(2, 3, target);
  EXPECT_TRUE(state.MoveToward(&goal, 0.5f, false, false));
  EXPECT_EQ(Values(state), (std::vector<float>{0.5f, 0.5f, 0.75f}));
  EXPECT_TRUE(state.MoveToward(&goal, 1.0f, true, true));
  EXPECT_EQ(Values(state), (std::vector<float>{0.0005f, kUnset, 1.0f}));
  QXFaceGenKeyframeMultiple shorter(2, 2);
  EXPECT_FALSE(state.MoveToward(&shorter, 1.0f, true, true));

  // StepToward: dt x (2.0 + 1.0 x the target's largest value).
  const float near[2] = {0.0f, 0.9f};
  const float aim[2] = {1.0f, 1.0f};
  QXFaceGenKeyframeMultiple easing(1, 2, near), expression(1, 2, aim);
  EXPECT_FALSE(easing.StepToward(0.0f, &expression));
  EXPECT_TRUE(easing.StepToward(0.1f, &expression));
  EXPECT_FLOAT_EQ(easing.GetValue(0), 0.3f);
  EXPECT_FLOAT_EQ(easing.GetValue(1), 1.0f);
  EXPECT_EQ(easing.MaxValue(), 1.0f);
  uint32_t active = 99;
  EXPECT_TRUE(easing.FindActive(active));
  EXPECT_EQ(active, 0u);
  EXPECT_EQ(easing.GetValue(7), 0.0f);

  // Reset and count: zeros at rest, or unset values.
  easing.Reset(true);
  EXPECT_TRUE(easing.IsAtRest());
  EXPECT_TRUE(easing.IsAtZero());
  easing.SetCount(4, false);
  EXPECT_EQ(Values(easing), (std::vector<float>(4, kUnset)));
  EXPECT_FALSE(easing.IsAtRest());
}

TEST_F(FaceGenAnimationTest, QueuedKeyframesAreCheckedAndReachedInTime) {
  // A modifier keyframe clamps its values; a phoneme keyframe with one value out of range is ignored.
  std::vector<float> blink = Modifiers({{0, -0.5f}, {1, 2.0f}}, kUnset);
  m_data->QueueModifierKeyframe(blink.data(), 0.0f);
  std::vector<float> phonemes(16, 0.5f);
  phonemes[3] = 1.5f;
  m_data->QueuePhonemeKeyframe(phonemes.data(), 1.0f);
  EXPECT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kPhonemes), 0u);
  m_data->QueueModifierKeyframe(blink.data(), -1.0f);
  ASSERT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 1u);
  // Duration 0: taken at once by the next update, the rest of the time going to the next keyframe.
  std::vector<float> half = Modifiers({{2, 0.5f}});
  m_data->QueueModifierKeyframe(half.data(), 1.0f);
  EXPECT_TRUE(m_data->Update(0.5f, false));
  EXPECT_EQ(m_data->GetModifierState().GetValue(0), 0.0f);
  EXPECT_EQ(m_data->GetModifierState().GetValue(1), 0.5f);  // 1 moved halfway toward 0
  EXPECT_FLOAT_EQ(m_data->GetModifierState().GetValue(2), 0.25f);
  EXPECT_FLOAT_EQ(m_data->GetModifierResult().GetValue(2), 0.25f);
  EXPECT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 1u);

  // Three keyframes of a second each and dt 2.5: the second's values moved halfway toward the third.
  QXFaceGenAnimationDataPtr face = new QXFaceGenAnimationData;
  for (float value : {0.2f, 0.4f, 0.8f}) {
    std::vector<float> values = Modifiers({{5, value}});
    face->QueueModifierKeyframe(values.data(), 1.0f);
  }
  EXPECT_TRUE(face->Update(2.5f, false));
  EXPECT_FLOAT_EQ(face->GetModifierState().GetValue(5), 0.6f);
  EXPECT_FLOAT_EQ(face->GetModifierState().GetTime(), 0.5f);
  EXPECT_EQ(face->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 1u);
  // The reached keyframes went back to the modifier pool.
  // (The first face's reached keyframe was drawn again by the second.)
  EXPECT_EQ(QXFaceGenAnimationData::GetPooledCount(QXFaceGenKeyframe::kModifiers), 2u);
  // Nothing queued, no base: no result written.
  QXFaceGenAnimationDataPtr still = new QXFaceGenAnimationData;
  EXPECT_FALSE(still->Update(0.1f, false));
}

TEST_F(FaceGenAnimationTest, BlinkingNeedsTheManagerSwitchSaneTimesAndEyesNotLookingDown) {
  struct Case {
    const char* what;
    bool animate;
    bool allowBlink;
    float delayMax;
    float lookDown;
    uint32_t queued;
  };
  const Case cases[] = {
      {"defaults", true, true, 4.0f, 0.0f, 3},
      {"blinking not allowed", true, false, 4.0f, 0.0f, 0},
      {"manager does not animate", false, true, 4.0f, 0.0f, 0},
      {"delay max below delay min", true, true, 1.0f, 0.0f, 0},
      {"looking down at the limit", true, true, 4.0f, 0.25f, 0},
  };
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  SettingT<GameSettingCollection>* delayMax = nullptr;
  if (settings->Find("fBlinkDelayMax") == nullptr) delayMax = new SettingT<GameSettingCollection>(4.0f, "fBlinkDelayMax");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QXFaceGenManager::GetSingleton()->SetAnimatingFaces(c.animate);
    settings->Find("fBlinkDelayMax")->SetFloat(c.delayMax);
    QXFaceGenAnimationDataPtr face = new QXFaceGenAnimationData;
    if (c.lookDown > 0.0f) {
      face->GetModifierBase().SetValue(QXFaceGenAnimationData::kLookDown, c.lookDown);
      face->Update(0.1f, false);
    }
    face->Update(0.01f, c.allowBlink);
    EXPECT_EQ(face->GetQueuedCount(QXFaceGenKeyframe::kModifiers), c.queued);
  }
  settings->Find("fBlinkDelayMax")->SetFloat(4.0f);
  delete delayMax;
  // A blink closes both eyes within its delay, closing and opening times (at most 4.37 s).
  QXFaceGenManager::GetSingleton()->SetAnimatingFaces(true);
  float closed = 0.0f;
  for (int step = 0; step < 440; ++step) {
    m_data->Update(0.01f, true);
    closed = std::max(closed, m_data->GetModifierResult().GetValue(QXFaceGenAnimationData::kBlinkLeft));
  }
  EXPECT_GT(closed, 0.9f);
}

TEST_F(FaceGenAnimationTest, ExpressionsEaseToTheirTargetAndTheDominantOneIsTheLargest) {
  EXPECT_EQ(m_data->GetDominantExpression(), -1);
  m_data->SetExpressionValue(10, 1.0f);  // MoodHappy
  ASSERT_NE(m_data->GetExpressionTarget(), nullptr);
  EXPECT_TRUE(m_data->Update(0.1f, false));
  EXPECT_FLOAT_EQ(m_data->GetExpressionResult().GetValue(10), 0.3f);
  EXPECT_EQ(m_data->GetDominantExpression(), 10);
  for (int i = 0; i < 5; ++i) m_data->Update(0.1f, false);
  EXPECT_EQ(m_data->GetExpressionResult().GetValue(10), 1.0f);
  // Reached: the next update drops the target.
  m_data->Update(0.1f, false);
  EXPECT_EQ(m_data->GetExpressionTarget(), nullptr);
  // Out of range values and indices set nothing; a locked target stays.
  m_data->SetExpressionValue(17, 0.5f);
  m_data->SetExpressionValue(3, 1.5f);
  EXPECT_EQ(m_data->GetExpressionTarget(), nullptr);
  m_data->SetExpressionValue(2, 0.5f);
  m_data->SetOverrideLocked(true);
  m_data->SetExpressionValue(-1, 0.0f);
  EXPECT_FLOAT_EQ(m_data->GetExpressionTarget()->GetValue(2), 0.5f);
  m_data->SetOverrideLocked(false);
  // Two equal largest results: the lower index.
  m_data->GetExpressionBase().SetValue(4, 0.7f);
  m_data->GetExpressionBase().SetValue(9, 0.7f);
  m_data->SetExpressionTarget(nullptr);
  m_data->Update(0.1f, false);
  EXPECT_EQ(m_data->GetDominantExpression(), 4);
}

TEST_F(FaceGenAnimationTest, FreezingClosesTheEyesAndUnfreezingEasesBackToNeutral) {
  m_data->SetExpressionValue(0, 1.0f);
  m_data->Update(0.2f, false);
  std::vector<float> look = Modifiers({{9, 1.0f}});
  m_data->QueueModifierKeyframe(look.data(), 0.5f);
  m_data->SetFrozen(true, true);
  EXPECT_TRUE(m_data->IsFrozen());
  EXPECT_TRUE(m_data->IsDirty());
  EXPECT_EQ(m_data->GetModifierResult().GetValue(0), 1.0f);
  EXPECT_EQ(m_data->GetModifierResult().GetValue(1), 1.0f);
  EXPECT_EQ(m_data->GetModifierResult().GetValue(9), 0.0f);
  EXPECT_EQ(m_data->GetExpressionResult().GetValue(0), 0.0f);
  EXPECT_EQ(m_data->GetExpressionTarget(), nullptr);
  EXPECT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 0u);
  // A frozen face takes no keyframes.
  m_data->QueueModifierKeyframe(look.data(), 0.5f);
  m_data->QueueNeutralKeyframe(QXFaceGenKeyframe::kPhonemes, 0.5f);
  EXPECT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 0u);
  EXPECT_EQ(m_data->GetQueuedCount(QXFaceGenKeyframe::kPhonemes), 0u);

  // Unfreezing at once opens the eyes.
  m_data->SetFrozen(false, true);
  EXPECT_EQ(m_data->GetModifierResult().GetValue(0), 0.0f);
  EXPECT_EQ(m_data->GetModifierState().GetValue(0), 0.0f);

  // Freezing over a second queues closed eyes; unfreezing over a second
  // queues neutral modifier and phoneme keyframes and an all-zero expression target.
  QXFaceGenAnimationDataPtr face = new QXFaceGenAnimationData;
  face->SetExpressionValue(0, 1.0f);
  face->Update(0.2f, false);
  EXPECT_FLOAT_EQ(face->GetExpressionState().GetValue(0), 0.6f);
  face->SetFrozen(true, false);
  ASSERT_EQ(face->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 1u);
  face->Update(0.1f, false);
  EXPECT_FLOAT_EQ(face->GetModifierResult().GetValue(0), 0.1f);
  EXPECT_FLOAT_EQ(face->GetExpressionState().GetValue(0), 0.4f);
  face->SetFrozen(false, false);
  EXPECT_EQ(face->GetQueuedCount(QXFaceGenKeyframe::kModifiers), 1u);
  EXPECT_EQ(face->GetQueuedCount(QXFaceGenKeyframe::kPhonemes), 1u);
  ASSERT_NE(face->GetExpressionTarget(), nullptr);
  EXPECT_TRUE(face->GetExpressionTarget()->IsAtZero());
  // The eyes open from 0.1 toward 0 with the state's 0.1 s already on its clock.
  face->Update(0.5f, false);
  EXPECT_FLOAT_EQ(face->GetModifierResult().GetValue(0), 0.04f);
}

}  // namespace
