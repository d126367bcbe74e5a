// The live effects by identifier: taking one hands it over and leaves its
// half without it; a missing identifier changes nothing; shutdown drops all.

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/TempEffects/QXTempEffect.h"

namespace {

class TempEffectTrackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QXTempEffect::GetTrackedCount(false), 0u);
    ASSERT_EQ(QXTempEffect::GetTrackedCount(true), 0u);
  }
  void TearDown() override { QXTempEffect::ReleaseAll(); }
};

TEST_F(TempEffectTrackingTest, TakingHandsTheEffectOverAndAMissingIdentifierChangesNothing) {
  NiPointer<QXTempEffect> first = new QXTempEffect(1.0f, 0);
  NiPointer<QXTempEffect> second = new QXTempEffect(1.0f, 0);
  NiPointer<QXTempEffect> lasting = new QXTempEffect(1.0f, 0);
  QXTempEffect::Track(first, false);
  QXTempEffect::Track(second, false);
  QXTempEffect::Track(lasting, true);
  NiPointer<QXTempEffect> held = new QXTempEffect(1.0f, 0);
  QXTempEffect* before = held;
  struct Case {
    uint32_t id;
    bool permanent;
  };
  // An identifier nobody tracks, and one tracked only in the other half.
  for (const Case c : {Case{0xFFFFFFFEu, false}, Case{lasting->GetID(), false}, Case{first->GetID(), true}}) {
    EXPECT_FALSE(QXTempEffect::Take(c.id, c.permanent, held)) << c.id << c.permanent;
    EXPECT_EQ(static_cast<QXTempEffect*>(held), before);
    EXPECT_EQ(QXTempEffect::GetTrackedCount(false), 2u);
    EXPECT_EQ(QXTempEffect::GetTrackedCount(true), 1u);
  }
  // Taken: the caller holds it (its earlier effect dropped), the table no longer.
  const uint32_t count = second->GetRefCount();
  before->IncRefCount();
  EXPECT_TRUE(QXTempEffect::Take(second->GetID(), false, held));
  EXPECT_EQ(before->GetRefCount(), 1u);
  before->DecRefCount();
  EXPECT_EQ(static_cast<QXTempEffect*>(held), static_cast<QXTempEffect*>(second));
  EXPECT_EQ(second->GetRefCount(), count);
  EXPECT_EQ(QXTempEffect::Find(second->GetID(), false), nullptr);
  EXPECT_EQ(QXTempEffect::Find(first->GetID(), false), first);
  EXPECT_EQ(QXTempEffect::GetTrackedCount(false), 1u);
  EXPECT_FALSE(QXTempEffect::Take(second->GetID(), false, held));
  // Shutdown empties both halves and drops their counts.
  const uint32_t lastingCount = lasting->GetRefCount();
  QXTempEffect::ReleaseAll();
  EXPECT_EQ(QXTempEffect::GetTrackedCount(false), 0u);
  EXPECT_EQ(QXTempEffect::GetTrackedCount(true), 0u);
  EXPECT_EQ(lasting->GetRefCount(), lastingCount - 1);
}

}  // namespace
