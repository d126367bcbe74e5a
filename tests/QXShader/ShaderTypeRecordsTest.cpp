// The run-time type records of the renderer's shader properties, nodes,
// cullers, particle modifiers and controllers: each record's name, its base's
// name, and the chain from each record reaching the kit's root object record.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "QXShader/QXCubeMapCamera.h"
#include "QXShader/QXEffectShaderPropertyColorController.h"
#include "QXShader/QXEffectShaderPropertyFloatController.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXFadeNodeCuller.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLeafAnimNode.h"
#include "QXShader/QXLightingShaderPropertyColorController.h"
#include "QXShader/QXLightingShaderPropertyFloatController.h"
#include "QXShader/QXLightingShaderPropertyUShortController.h"
#include "QXShader/QXNiAlphaPropertyTestRefController.h"
#include "QXShader/QXOrderedNode.h"
#include "QXShader/QXPSysLODModifier.h"
#include "QXShader/QXPSysSimpleColorModifier.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/Shaders/QXBloodSplatterShader.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"
#include "QXShader/Shaders/QXDistantTreeShaderProperty.h"
#include "QXShader/Shaders/QXEffectShader.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXGrassShader.h"
#include "QXShader/Shaders/QXGrassShaderProperty.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXParticleShader.h"
#include "QXShader/Shaders/QXParticleShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "QXShader/Shaders/QXTextureSet.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXWaterShader.h"
#include "QXShader/Shaders/QXWaterShaderProperty.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Checks the static run-time type records against names written out by hand. The first test takes
// each row of kRecords, compares the record's name and its direct base's name with the row, then
// climbs the base links to a root. The second compares the rows' names pairwise and puts a few
// kind questions that run up, down and across the tree. The shader classes sit in a separate tree
// under QXShader's record, so the last test has a list of its own for them.
struct RecordCase {
  const NiRTTI* record;
  const char* name;
  // The direct base, not a more distant ancestor: the row of QXTreeNode holds QXLeafAnimNode,
  // although QXFadeNode is further up the same chain.
  const char* base;
};

// A row fits here if its record has a base and its chain ends at NiObject or NiCullingProcess; a
// shader class would fail the root check, and QXShader itself the null check. Entering a class
// twice fails the uniqueness test.
const RecordCase kRecords[] = {
    {&QXGrassShaderProperty::ms_RTTI, "QXGrassShaderProperty", "QXLightingShaderProperty"},
    {&QXShaderProperty::ms_RTTI, "QXShaderProperty", "NiShadeProperty"},
    {&QXLightingShaderProperty::ms_RTTI, "QXLightingShaderProperty", "QXShaderProperty"},
    {&QXFadeNode::ms_RTTI, "QXFadeNode", "NiNode"},
    {&QXEffectShaderProperty::ms_RTTI, "QXEffectShaderProperty", "QXShaderProperty"},
    {&QXShaderAccumulator::ms_RTTI, "QXShaderAccumulator", "NiAlphaAccumulator"},
    {&ShadowSceneNode::ms_RTTI, "ShadowSceneNode", "NiNode"},
    {&QXFogProperty::ms_RTTI, "QXFogProperty", "NiFogProperty"},
    {&QXLeafAnimNode::ms_RTTI, "QXLeafAnimNode", "QXFadeNode"},
    {&QXTreeNode::ms_RTTI, "QXTreeNode", "QXLeafAnimNode"},
    {&QXWaterShaderProperty::ms_RTTI, "QXWaterShaderProperty", "QXShaderProperty"},
    {&QXTextureSet::ms_RTTI, "QXTextureSet", "NiObject"},
    {&QXShaderTextureSet::ms_RTTI, "QXShaderTextureSet", "QXTextureSet"},
    {&QXParticleShaderProperty::ms_RTTI, "QXParticleShaderProperty", "QXShaderProperty"},
    {&QXSkyShaderProperty::ms_RTTI, "QXSkyShaderProperty", "QXShaderProperty"},
    {&QXFadeNodeCuller::ms_RTTI, "QXFadeNodeCuller", "NiCullingProcess"},
    {&QXDistantTreeShaderProperty::ms_RTTI, "QXDistantTreeShaderProperty", "QXShaderProperty"},
    {&QXCubeMapCamera::ms_RTTI, "QXCubeMapCamera", "NiCamera"},
    {&QXOrderedNode::ms_RTTI, "QXOrderedNode", "QXNiNode"},
    {&QXPSysLODModifier::ms_RTTI, "QXPSysLODModifier", "NiPSysModifier"},
    {&QXPSysSimpleColorModifier::ms_RTTI, "QXPSysSimpleColorModifier", "NiPSysModifier"},
    {&QXNiAlphaPropertyTestRefController::ms_RTTI, "QXNiAlphaPropertyTestRefController", "NiFloatInterpController"},
    {&QXEffectShaderPropertyColorController::ms_RTTI, "QXEffectShaderPropertyColorController", "NiPoint3InterpController"},
    {&QXEffectShaderPropertyFloatController::ms_RTTI, "QXEffectShaderPropertyFloatController", "NiFloatInterpController"},
    {&QXLightingShaderPropertyColorController::ms_RTTI, "QXLightingShaderPropertyColorController", "NiPoint3InterpController"},
    {&QXLightingShaderPropertyUShortController::ms_RTTI, "QXLightingShaderPropertyUShortController", "NiFloatInterpController"},
    {&QXLightingShaderPropertyFloatController::ms_RTTI, "QXLightingShaderPropertyFloatController", "NiFloatInterpController"},
};

}  // namespace

TEST(ShaderTypeRecords, EachRecordNamesItsClassAndItsBase) {
  for (const RecordCase& c : kRecords) {
    EXPECT_STREQ(c.record->GetName(), c.name);
    // An ASSERT, because the next line calls through this pointer. It leaves the whole test, so
    // rows after a record without a base go unchecked in that run.
    ASSERT_NE(c.record->GetBaseRTTI(), nullptr) << c.name;
    EXPECT_STREQ(c.record->GetBaseRTTI()->GetName(), c.base) << c.name;
    // Every chain ends at one of the kit's roots (objects, culling processes), by address.
    const NiRTTI* record = c.record;
    // The limit of 16 ends the climb even if base links form a loop; a climb cut short on a record
    // other than the two roots fails the check below. For QXTreeNode the first three steps reach
    // QXLeafAnimNode, QXFadeNode and NiNode.
    int steps = 0;
    while (record->GetBaseRTTI() != nullptr && steps < 16) record = record->GetBaseRTTI(), ++steps;
    EXPECT_TRUE(record == &NiObject::ms_RTTI || record == &NiCullingProcess::ms_RTTI) << c.name;
  }
}

TEST(ShaderTypeRecords, NamesAreUniqueAndKindTestsFollowTheChain) {
  for (const RecordCase& a : kRecords) {
    for (const RecordCase& b : kRecords) {
      // Rows are told apart by address, so a row is not compared with itself. The strings are the
      // table's; they speak for the records because the first test matches the two.
      if (&a != &b) EXPECT_STRNE(a.name, b.name);
    }
  }
  // Two links up, QXTreeNode to QXLeafAnimNode to QXFadeNode: looking at the direct base alone
  // would answer false here.
  EXPECT_TRUE(QXTreeNode::ms_RTTI.IsKindOf(&QXFadeNode::ms_RTTI));
  EXPECT_TRUE(QXGrassShaderProperty::ms_RTTI.IsKindOf(&QXShaderProperty::ms_RTTI));
  EXPECT_TRUE(QXShaderTextureSet::ms_RTTI.IsKindOf(&NiObject::ms_RTTI));
  EXPECT_FALSE(QXFadeNode::ms_RTTI.IsKindOf(&QXTreeNode::ms_RTTI));
  // Siblings: both records descend from QXShaderProperty, but neither is on the other's chain.
  EXPECT_FALSE(QXWaterShaderProperty::ms_RTTI.IsKindOf(&QXLightingShaderProperty::ms_RTTI));
}

// The shaders' records: the shader record is a root of its own, and each
// shader names it as its base.
TEST(ShaderTypeRecords, TheShadersRecordsHangOffTheShaderRoot) {
  EXPECT_STREQ(QXShader::ms_RTTI.GetName(), "QXShader");
  // The null base makes this record a root, so a climb from a shader's record stops here and does
  // not reach NiObject.
  EXPECT_EQ(QXShader::ms_RTTI.GetBaseRTTI(), nullptr);
  const std::pair<const NiRTTI*, const char*> shaders[] = {
      {&QXGrassShader::ms_RTTI, "QXGrassShader"},           {&QXLightingShader::ms_RTTI, "QXLightingShader"},
      {&QXSkyShader::ms_RTTI, "QXSkyShader"},               {&QXEffectShader::ms_RTTI, "QXEffectShader"},
      {&QXDistantTreeShader::ms_RTTI, "QXDistantTreeShader"}, {&QXWaterShader::ms_RTTI, "QXWaterShader"},
      {&QXParticleShader::ms_RTTI, "QXParticleShader"},     {&QXUtilityShader::ms_RTTI, "QXUtilityShader"},
      {&QXBloodSplatterShader::ms_RTTI, "QXBloodSplatterShader"}, {&QXImagespaceShader::ms_RTTI, "QXImagespaceShader"},
  };
  for (const auto& [record, name] : shaders) {
    EXPECT_STREQ(record->GetName(), name);
    // Compared by address, which is stricter than the name comparison used for kRecords: another
    // record with the same text would not pass.
    EXPECT_EQ(record->GetBaseRTTI(), &QXShader::ms_RTTI) << name;
    EXPECT_FALSE(record->IsKindOf(&NiObject::ms_RTTI)) << name;
  }
  // An object answers its own class's record.
  NiPointer<QXShader> shader = new QXShader;
  EXPECT_TRUE(NiIsExactKindOf(&QXShader::ms_RTTI, static_cast<QXShader*>(shader)));
  // The object's own record is QXShader's, and QXSkyShader lies below it, not on its chain, so the
  // cast gives null.
  EXPECT_EQ(NiDynamicCast<QXSkyShader>(static_cast<QXShader*>(shader)), nullptr);
}
