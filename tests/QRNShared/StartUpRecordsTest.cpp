// Run-time type records and constants the FaceGen, temporary-effect, tree and
// water units hold from start-up: each record's name and base, and the tree
// sway's constants.

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Gamebryo/NiRTTI.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHair.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"
#include "QRNShared/TempEffects/QXTempEffectSimpleDecal.h"
#include "QRNShared/Water/phxAutoWater.h"

TEST(StartUpRecords, TheTypeRecordsHaveTheirNamesAndBases) {
  const struct {
    const NiRTTI& record;
    const char* name;
    const char* base;  // null: no base
  } cases[] = {
      {QXFaceGenAnimationData::ms_RTTI, "QXFaceGenAnimationData", "NiExtraData"},
      {QXFaceGenModelExtraData::ms_RTTI, "QXFaceGenModelExtraData", "NiExtraData"},
      {QXFaceGenBaseMorphExtraData::ms_RTTI, "QXFaceGenBaseMorphExtraData", "NiExtraData"},
      {QXFaceGenMorphData::ms_RTTI, "QXFaceGenMorphData", nullptr},
      {QXFaceGenMorphDataHead::ms_RTTI, "QXFaceGenMorphDataHead", "QXFaceGenMorphData"},
      {QXFaceGenMorphDataHair::ms_RTTI, "QXFaceGenMorphDataHair", "QXFaceGenMorphData"},
      {QXFaceGenNiNode::ms_RTTI, "QXFaceGenNiNode", "NiNode"},
      {QXTempEffect::ms_RTTI, "QXTempEffect", nullptr},
      {QXTempEffectGeometryDecal::ms_RTTI, "QXTempEffectGeometryDecal", "QXTempEffect"},
      {QXTempEffectSimpleDecal::ms_RTTI, "QXTempEffectSimpleDecal", "QXTempEffect"},
      {VLTWaterCollisionManager::phxAutoWater::ms_RTTI, "phxAutoWater", "phxAabbPhantom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_STREQ(c.record.GetName(), c.name);
    if (c.base == nullptr) {
      EXPECT_EQ(c.record.GetBaseRTTI(), nullptr);
    } else {
      ASSERT_NE(c.record.GetBaseRTTI(), nullptr);
      EXPECT_STREQ(c.record.GetBaseRTTI()->GetName(), c.base);
    }
  }
}

// The frequencies of the sway's four terms and its fast term, its weight, the
// unused lane and the leaf flutter's weight, as 32-bit floats from pi.
TEST(StartUpRecords, TheTreeSwayConstantsAreTheOddMultiplesOfPiAndTheFastTerm) {
  const float frequencies[] = {3.1415927f, 9.424778f, 15.707964f, 21.99115f};
  const float terms[] = {78.53982f, -0.1f, 0.0f, 0.25f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(QXTreeManager::kSwayFrequencies[i], frequencies[i]) << i;
    EXPECT_FLOAT_EQ(QXTreeManager::kSwayTerms[i], terms[i]) << i;
  }
  // Each frequency is its odd multiple of the first.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(QXTreeManager::kSwayFrequencies[i], float(2 * i + 1) * QXTreeManager::kSwayFrequencies[0]) << i;
  }
}
