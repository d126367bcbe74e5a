// The utility shader's descriptor table: technique names, macros, program
// IDs, vertex declarations, constant tables, split distances and alpha
// references, and the technique IDs it refuses.

#include "LightingTestSupport.h"

#include <string>
#include <vector>

#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXUtilityShader.h"

using namespace LightingTest;

namespace {

// The name is copied out of the stack buffer into the returned string. The longest name these
// tests ask for, the one for all thirty bits, has 139 characters, so 256 bytes leave room for it
// and its terminator.
std::string Name(uint32_t descriptor) {
  char buffer[256];
  QXUtilityShader::GetTechniqueName(descriptor, buffer, sizeof(buffer));
  return buffer;
}

// Renders each macro as NAME=value. The count leaves out the closing entry, whose null name must
// sit right after the last macro, so the array needs one slot more than the largest count.
std::vector<std::string> Macros(uint32_t descriptor) {
  D3DXMACRO list[QXUtilityShader::kMaxMacros];
  const uint32_t count = QXUtilityShader::GetMacros(descriptor, list);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) names.push_back(std::string(list[i].Name) + "=" + list[i].Definition);
  EXPECT_EQ(list[count].Name, nullptr);
  return names;
}

using Entries = std::vector<QXKitDeclarationEntry>;

class UtilityShaderTest : public LightingFixture {};

}  // namespace

TEST_F(UtilityShaderTest, NamesAndMacrosFollowTheDescriptorBitsInOrder) {
  EXPECT_EQ(Name(0), "QXUtility");
  EXPECT_TRUE(Macros(0).empty());
  // 0x1A is 0x02, 0x08 and 0x10, which give T, N and BT in that order, and likewise the three
  // macros below.
  EXPECT_EQ(Name(0x1A), "QXUtilityTNBT");
  EXPECT_EQ(Macros(0x1A), (std::vector<std::string>{"TEXTURE=1", "NORMALS=1", "BINORMAL_TANGENT=1"}));
  // Clamped and paraboloid shadow maps set the plain shadow-map macro too; bits 6, 7, 27 and 28 name nothing.
  EXPECT_EQ(Macros(0x10000), (std::vector<std::string>{"RENDER_SHADOWMAP=1", "RENDER_SHADOWMAP_CLAMPED=1"}));
  EXPECT_EQ(Macros(0x20000), (std::vector<std::string>{"RENDER_SHADOWMAP=1", "RENDER_SHADOWMAP_PB=1"}));
  EXPECT_EQ(Name(0x180000C0u | 0x20000), "QXUtilityLSmpb");
  EXPECT_EQ(Macros(0x180000C0u), (std::vector<std::string>{"TREE_ANIM=1", "LOD_OBJECT=1"}));
  // Shadow masks add the filter; the directional one also its split count.
  EXPECT_EQ(Macros(0x400000), (std::vector<std::string>{"RENDER_SHADOWMASK=1", "SHADOWFILTER=1", "SHADOWSPLITCOUNT=2"}));
  // These three mask bits differ from 0x400000 in having no split count, hence exactly two macros.
  // The size is asserted first because the next check indexes the second entry.
  for (uint32_t bit : {23u, 24u, 25u}) {
    const std::vector<std::string> macros = Macros(1u << bit);
    ASSERT_EQ(macros.size(), 2u) << bit;
    EXPECT_EQ(macros[1], "SHADOWFILTER=1") << bit;
  }
  EXPECT_EQ(Name(0x3FFFFFFFu),
            "QXUtilityVcTSkNBTPtLAtLlodNormNFallNClampNClearDepthSmSmclampSmpbDbgColPssmSilColGryMsk"
            "ShdwmskShdwmskSpotShdwmskPbShdwmskDpbBaseTexFogOfWar");
  // Every bit at once still fits the macro list.
  EXPECT_EQ(Macros(0x3FFFFFFFu).size(), 32u);
}

TEST_F(UtilityShaderTest, ProgramIdsDropTheBitsThatSelectNoProgram) {
  // The cleared bits are 0x103420C0, that is 6, 7, 13, 18, 20, 21 and 28. Descriptors that differ
  // only in these share a vertex program.
  EXPECT_EQ(QXUtilityShader::GetVertexProgramID(0xFFFFFFFFu), 0xEFCBDF3Fu);
  // 0xAFC covers bits 2 to 7, 9 and 11, so the pixel side ignores a different set of bits from the
  // vertex side.
  EXPECT_EQ(QXUtilityShader::GetPixelProgramID(0xFFFFFFFFu), ~0xAFCu);
  // A skinned and an unskinned shadow mask share their pixel program.
  EXPECT_EQ(QXUtilityShader::GetPixelProgramID(0x40001E), QXUtilityShader::GetPixelProgramID(0x40001A));
  // The two descriptors differ only in bit 2 (0x1E against 0x1A), which the vertex mask keeps and
  // the pixel mask clears.
  EXPECT_NE(QXUtilityShader::GetVertexProgramID(0x40001E), QXUtilityShader::GetVertexProgramID(0x40001A));
}

TEST_F(UtilityShaderTest, DeclarationsFollowTheLowByteAndTheCompressedLayoutNeedsItsFourAttributes) {
  struct Case {
    uint32_t lowByte;
    Entries entries;
  };
  // Bit 0x40 selects the compressed layout, which needs 0x01, 0x02, 0x08 and 0x10 together. 0x5B
  // has all four; 0x4B lacks 0x10, 0x5A lacks 0x01 and 0x40 alone has none, so those three give an
  // empty list. The order of the entries counts, since whole vectors are compared.
  const Case cases[] = {
      {0x00, {{0, 2}}},
      {0x02, {{0, 2}, {5, 1}}},
      {0x1F, {{0, 2}, {1, 3}, {2, 4}, {4, 3}, {5, 1}, {3, 2}, {14, 2}, {13, 2}}},
      {0x3A, {{0, 2}, {5, 1}, {3, 2}, {14, 3}}},
      {0x82, {{0, 2}, {5, 1}, {64, 5}}},
      {0x5B, {{0, 16}, {3, 16}, {4, 4}, {5, 15}, {13, 16}, {14, 16}, {64, 5}, {65, 5}}},
      {0x40, {}},
      {0x4B, {}},
      {0x5A, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(QXUtilityShader::GetDeclarationEntries(c.lowByte), c.entries) << c.lowByte;
  // Without a device the shader keeps the entries and makes no Direct3D objects.
  NiPointer<QXUtilityShader> shader = new QXUtilityShader;
  // Construction alone makes this the current shader. The static access owns no reference, which
  // is why dropping the test's pointer below leaves it null.
  EXPECT_EQ(QXUtilityShader::GetShader(), shader);
  EXPECT_EQ(shader->GetShaderType(), 8);
  EXPECT_EQ(shader->GetDeclaration(0x1A), nullptr);
  // Index 9 is the entry named "Bones" in the vertex constant table.
  EXPECT_EQ(shader->GetBoneMatrixConstant(), 9u);
  shader = nullptr;
  EXPECT_EQ(QXUtilityShader::GetShader(), nullptr);
}

TEST_F(UtilityShaderTest, ConstantTablesNameEveryEntryAndSizeTheProjectionByMaskKind) {
  EXPECT_STREQ(QXUtilityShader::GetVertexConstantName(0), "WorldViewProj");
  EXPECT_STREQ(QXUtilityShader::GetVertexConstantName(9), "Bones");
  EXPECT_STREQ(QXUtilityShader::GetVertexConstantName(10),
               "Add-your-constant-to-QXUtilityShaderVertexConstants::GetString()");
  EXPECT_STREQ(QXUtilityShader::GetPixelConstantName(6), "SplitDistances");
  EXPECT_STREQ(QXUtilityShader::GetPixelConstantName(7),
               "Add-your-constant-to-QXUtilityShaderPixelConstants::GetString()");
  EXPECT_STREQ(QXUtilityShader::GetSamplerName(2), "ShadowMapSampler");
  EXPECT_STREQ(QXUtilityShader::GetSamplerName(3), "Add-your-constant-to-QXUtilityShaderSamplers::GetString()");
  // The eleventh size belongs to index 10, one past the table. It is 0, but so are the sizes of
  // valid entries such as 3 and 9, so a zero size does not mark a bad index.
  const uint32_t vertexSizes[] = {4, 3, 3, 0, 1, 0, 0, 1, 1, 0, 0};
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(QXUtilityShader::GetVertexConstantSize(i), vertexSizes[i]) << i;
  const uint32_t pixelSizes[] = {1, 0, 1, 4, 1, 1, 0, 0};
  // The size of entry 3 depends on the descriptor: 4 with bit 0x800000, 6 with the directional
  // mask bit 0x400000 checked below.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(QXUtilityShader::GetPixelConstantSize(i, 0x800000), pixelSizes[i]) << i;
  EXPECT_EQ(QXUtilityShader::GetPixelConstantSize(3, 0x400000), 6u);
}

TEST_F(UtilityShaderTest, SplitDistancesBlendTheLinearAndLogarithmicSplits) {
  // The value -1 marks slots that were not written, so the single-split call can be shown to leave
  // the array alone.
  float distances[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
  // One split sets none.
  EXPECT_EQ(QXUtilityShader::ComputeSplitDistances(1, 10.0f, 1000.0f, distances), 0u);
  EXPECT_EQ(distances[0], -1.0f);
  ASSERT_EQ(QXUtilityShader::ComputeSplitDistances(2, 10.0f, 1000.0f, distances), 1u);
  // The linear split is 10 + 990 x 0.5 = 505 and the logarithmic one 10 x (1000 / 10)^0.5 = 100;
  // half of each gives 302.5.
  EXPECT_NEAR(distances[0], 0.5f * (10.0f + 990.0f * 0.5f) + 0.5f * 10.0f * 10.0f, 1e-3f);
  // N splits have N - 1 inner borders, so four give three. Only their order and the far limit are
  // checked here.
  ASSERT_EQ(QXUtilityShader::ComputeSplitDistances(4, 5.0f, 2500.0f, distances), 3u);
  EXPECT_LT(distances[0], distances[1]);
  EXPECT_LT(distances[1], distances[2]);
  EXPECT_LT(distances[2], 2500.0f);
}

TEST_F(UtilityShaderTest, AlphaTestReferencesPreferTheRecordThenBlendingThenTheTestReference) {
  // A record value of 0 or more wins even with blending on; -1 stands for no record value in the
  // calls below.
  EXPECT_FLOAT_EQ(QXUtilityShader::ComputeAlphaTestRef(100, true, 7), 100.0f / 255.0f);
  EXPECT_FLOAT_EQ(QXUtilityShader::ComputeAlphaTestRef(-1, true, 7), 254.0f / 255.0f);
  EXPECT_FLOAT_EQ(QXUtilityShader::ComputeAlphaTestRef(-1, false, 128), 128.99999f / 255.0f);
  // A reference of 4 gets an extra 1/255 and so ends at about 5.99999/255, the same as a reference
  // of 5, which gets none.
  EXPECT_FLOAT_EQ(QXUtilityShader::ComputeAlphaTestRef(-1, false, 4), 4.99999f / 255.0f + 1.0f / 255.0f);
  EXPECT_FLOAT_EQ(QXUtilityShader::ComputeAlphaTestRef(-1, false, 5), 5.99999f / 255.0f);
  // Mask channels: red, green, blue, alpha; none from index 4.
  const uint32_t writes[] = {1, 2, 4, 8, 0, 0};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(QXUtilityShader::GetMaskColorWrite(i), writes[i]) << i;
}

TEST_F(UtilityShaderTest, ADescriptorAboveThirtyBitsIsABadTechniqueIdAndIsNotSetUp) {
  NiPointer<QXUtilityShader> shader = new QXUtilityShader;
  // A technique ID is the descriptor plus 43. The first ID is therefore one past the thirty-bit
  // range, while 42 and 2 lie below the offset: in unsigned arithmetic 42 - 43 wraps to
  // 0xFFFFFFFF.
  for (uint32_t id : {0x40000000u + 43u, 0xFFFFFFFFu, 42u, 2u}) {
    // A new capture for each ID keeps the expected count at one.
    AssertionCapture reports;
    EXPECT_FALSE(shader->SetupTechnique(id)) << std::hex << id;
    EXPECT_EQ(reports.Count("Bad technique id."), 1) << std::hex << id;
  }
  // Descriptor 0x3FFFFFFF is in range; without its programs it is not set up either.
  AssertionCapture reports;
  // A false result alone does not tell the two failures apart; the report count below does.
  EXPECT_FALSE(shader->SetupTechnique(0x3FFFFFFFu + 43u));
  EXPECT_EQ(reports.Count("Bad technique id."), 0);
}
