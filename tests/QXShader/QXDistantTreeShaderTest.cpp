// The distant-tree shader and its property without a device: techniques and
// macros, name tables, the pass list (utility pass for the water views,
// built once), the depth pass, the texture visit and the clone.

#include "LightingTestSupport.h"

#include <string>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "QXCore/AssertionCapture.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"
#include "QXShader/Shaders/QXDistantTreeShaderProperty.h"

using namespace LightingTest;

namespace {

// Checks the distant-tree shader's static lookups and the way its property builds, reuses and
// withholds render passes. The fixture puts a new shader into the shader manager's slot before
// each test, and the passes the property makes point to that shader. The slot and the solo fade
// node are state shared through QXShaderManager, so whatever a test sets there is cleared again.
// The remaining checks cover the separate depth pass, the texture visitor's return value and what
// a clone keeps.
class DistantTreeTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    m_shader = new QXDistantTreeShader;
    QXShaderManager::SetShader(QXShaderManager::kDistantTreeShader, m_shader);
  }
  void TearDown() override {
    // The slot is emptied before the fixture lets go of its own reference, so the next test does
    // not find this test's shader in the manager.
    QXShaderManager::SetShader(QXShaderManager::kDistantTreeShader, nullptr);
    m_shader = nullptr;
    LightingFixture::TearDown();
  }
  NiPointer<QXDistantTreeShader> m_shader;
};

// A texture without data (the kit's textures come from files or targets).
class PlainTexture : public NiTexture {};

// Records the textures it is shown and returns 7, a value unlike the 1 that ForEachTexture gives
// when there is nothing to visit, so a test can tell whether the visitor's result was passed on.
class CountingVisitor : public QXShaderProperty::ForEachVisitor {
 public:
  int32_t Visit(NiTexture* texture) override {
    m_seen.push_back(texture);
    return 7;
  }
  std::vector<NiTexture*> m_seen;
};

}  // namespace

TEST_F(DistantTreeTest, TheTwoTechniquesChooseColourAndDepthAndOtherIDsAreRefused) {
  AssertionCapture reports;
  EXPECT_EQ(QXDistantTreeShader::GetShaderIndex(0x4A80002Eu), 0u);
  EXPECT_EQ(QXDistantTreeShader::GetShaderIndex(0x4A80002Fu), 1u);
  EXPECT_TRUE(reports.Reports().empty());
  // The first ID past the two known ones is reported once and falls back to index 0, so a caller
  // still gets a usable index.
  EXPECT_EQ(QXDistantTreeShader::GetShaderIndex(0x4A800030u), 0u);
  EXPECT_EQ(reports.Count("QXDistantTreeShader: bad technique ID"), 1);
  D3DXMACRO list[QXDistantTreeShader::kMaxMacros];
  // The macro list ends with an entry whose name is null, and the returned count leaves that entry
  // out. Index 0 gives count 0 with the end mark at list[0]; index 1 gives count 1 with the end
  // mark at list[1].
  EXPECT_EQ(QXDistantTreeShader::GetShaderMacros(0, list), 0u);
  EXPECT_EQ(list[0].Name, nullptr);
  ASSERT_EQ(QXDistantTreeShader::GetShaderMacros(1, list), 1u);
  EXPECT_STREQ(list[0].Name, "RENDER_DEPTH");
  EXPECT_STREQ(list[0].Definition, "");
  EXPECT_EQ(list[1].Name, nullptr);
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(0x4A80002Eu), "QXSM_DISTANTTREE");
  EXPECT_STREQ(QXShaderManager::GetTechniqueName(0x4A80002Fu), "QXSM_DISTANTTREE_DEPTH");
  EXPECT_EQ(m_shader->GetShaderType(), 9);
}

TEST_F(DistantTreeTest, TheNameTablesAnswerTheirConstantsAndTheFallbackTexts) {
  const char* const vertex[] = {"InstanceData", "WorldViewProj", "FogParam", "FogNearColor",
                                "FogFarColor",  "DiffuseDir",    "IndexScale"};
  const uint32_t sizes[] = {150, 4, 1, 1, 1, 1, 0};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_STREQ(QXDistantTreeShader::GetVertexConstantName(i), vertex[i]);
    EXPECT_EQ(QXDistantTreeShader::GetVertexConstantSize(i), sizes[i]) << i;
  }
  // Index 7 is the first one past the seven names. The table answers it with a readable text, not
  // null, and the pixel and sampler tables do the same at 2 and 1.
  EXPECT_STREQ(QXDistantTreeShader::GetVertexConstantName(7),
               "Add-your-constant-to-QXDistantTreeShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXDistantTreeShader::GetPixelConstantName(0), "DiffuseColor");
  EXPECT_STREQ(QXDistantTreeShader::GetPixelConstantName(1), "AmbientColor");
  EXPECT_STREQ(QXDistantTreeShader::GetPixelConstantName(2),
               "Add-your-constant-to-QXDistantTreeShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXDistantTreeShader::GetSamplerName(0), "Diffuse");
  EXPECT_STREQ(QXDistantTreeShader::GetSamplerName(1),
               "Add-your-constant-to-QXDistantTreeShaderSamplers::GetString()");
}

TEST_F(DistantTreeTest, ThePassIsBuiltOnceAndTheWaterViewsTakeTheUtilityPass) {
  NiPointer<QXDistantTreeShaderProperty> property = new QXDistantTreeShaderProperty;
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("trees");
  EXPECT_EQ(property->GetReservedValue(), 75u);
  QXRenderPass** list = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(list, nullptr);
  QXRenderPass* pass = *list;
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_uiTechniqueID, 0x4A80002Eu);
  EXPECT_EQ(pass->m_ucPassType, 7);
  EXPECT_EQ(pass->m_pShader, static_cast<QXShader*>(m_shader));
  EXPECT_EQ(pass->m_pNext, nullptr);
  // A flag change does not rebuild the list.
  property->SetFlag(42, true);
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), list);
  // An equal list pointer alone would not prove that nothing was rebuilt, since a new pass could
  // have been put into the same list; the head must be the same pass too.
  EXPECT_EQ(*list, pass);
  // The water views' modes: the utility pass (the second list), not the tree pass.
  for (int32_t mode : {26, 27}) {
    QXRenderPass** utility = property->GetRenderPasses(shape, mode, nullptr);
    EXPECT_EQ(utility, property->GetSecondPassList()) << mode;
    EXPECT_NE(utility, list) << mode;
  }
  // These modes return a null list pointer, not a pointer to an empty list, so a caller has to
  // test the result before reading the head.
  for (int32_t mode = 12; mode <= 17; ++mode) EXPECT_EQ(property->GetRenderPasses(shape, mode, nullptr), nullptr);
  NiPointer<QXFadeNode> other = new QXFadeNode;
  // While a solo fade node is set, a shape that does not belong to it gets no passes; this shape
  // was never attached to the node. The setting is global, so it is reset right after the check.
  QXShaderManager::SetSoloFadeNode(other);
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), nullptr);
  QXShaderManager::SetSoloFadeNode(nullptr);
  EXPECT_EQ(property->GetShaderTableIndex(), 4);
}

TEST_F(DistantTreeTest, TheDepthPassIsMadeOnceAndTheTextureIsVisitedAndCloned) {
  NiPointer<QXDistantTreeShaderProperty> property = new QXDistantTreeShaderProperty;
  NiPointer<NiTriShape> shape = ShaderTest::MakeShape("trees");
  QXRenderPass* extra = property->GetExtraPass(shape);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->m_uiTechniqueID, 0x4A80002Fu);
  // The second request returns the same pointer: the depth pass is kept by the property and not
  // allocated again.
  EXPECT_EQ(property->GetExtraPass(shape), extra);
  CountingVisitor visitor;
  EXPECT_EQ(property->ForEachTexture(visitor), 1);  // no texture, nothing visited
  EXPECT_TRUE(visitor.m_seen.empty());
  NiTexturePtr texture = new PlainTexture;
  property->SetTexture(texture);
  // With a texture set, the result is the visitor's own 7. The visitor is reused from the empty
  // case, so exactly one recorded texture also shows that the earlier call added none.
  EXPECT_EQ(property->ForEachTexture(visitor), 7);
  ASSERT_EQ(visitor.m_seen.size(), 1u);
  EXPECT_EQ(visitor.m_seen[0], static_cast<NiTexture*>(texture));
  EXPECT_EQ(property->GetBaseTexture(), static_cast<NiTexture*>(texture));
  NiCloningProcess process;
  NiObjectPtr cloned = property->CreateClone(process);
  // This is a plain pointer into the object held by cloned, so it is valid only as long as that
  // reference lives.
  auto* clone = NiDynamicCast<QXDistantTreeShaderProperty>(static_cast<NiObject*>(cloned));
  ASSERT_NE(clone, nullptr);
  // The clone refers to the same texture object as the original; the texture itself is not
  // duplicated.
  EXPECT_EQ(clone->GetTexture(), static_cast<NiTexture*>(texture));
  NiViewerStringsArray strings;
  property->GetViewerStrings(&strings);
  // Stops the test before size() - 2 could go below zero. The lines are counted from the end, so
  // entries added ahead of them do not disturb the check.
  ASSERT_GE(strings.size(), 2u);
  EXPECT_EQ(strings[strings.size() - 2], "--- QXDistantTreeShaderProperty ---");
  EXPECT_EQ(strings.back(), "texture = Diffuse");
  // No atlas published: null.
  EXPECT_EQ(QXDistantTreeShader::GetTreeAtlas(), nullptr);
}
