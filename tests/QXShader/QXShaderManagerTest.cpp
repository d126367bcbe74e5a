// The shader manager: technique names, the shader table and its leak
// report, geometry preparation, the background colour and the values every
// shader reads.

#include "ShaderTestSupport.h"

#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

using namespace ShaderTest;

namespace {

// The tests drive static functions of QXShaderManager, so a value goes in through one call and is
// read back through another. Expected failures are checked as text through Errors() and as counts
// through m_reports, both filled while the manager runs.
class ShaderManagerTest : public ShaderFixture {};

}  // namespace

TEST_F(ShaderManagerTest, EveryTechniqueRangeEdgeHasItsName) {
  struct Case {
    uint32_t id;
    const char* name;
  };
  const Case cases[] = {
      {0x0, "???"},
      {0x1, "???"},
      {0x2, "QXSM_AMBIENT_OCCLUSION"},
      {0x3, "QXSM_GRASS_NOALPHA_DIRONLY_LF"},
      {0x16, "QXSM_GRASS_NOALPHA_DIRONLY_LFSPB"},
      {0x17, "QXSM_GRASS_NOALPHA_1POINT_LF"},
      {0x2A, "QXSM_GRASS_NOALPHA_1POINT_LFSPB"},
      {0x2B, "QXUtility"},
      {0x2B + 0x4003, "QXUtilityVcTDepth"},
      {0x4000002A, "QXUtilityVcTSkNBTPtLAtLlodNormNFallNClampNClearDepthSmSmclampSmpbDbgColPssmSilColGryMskShdwmsk"
                   "ShdwmskSpotShdwmskPbShdwmskDpbBaseTexFogOfWar"},
      {0x4000002B, "???"},
      {0x4000002C, "QXEffect"},
      {0x4000002C + 0x300080, "QXEffectTexGrayca"},
      {0x4000002C + 0x100000, "QXEffectGrayc"},
      {0x4000002C + 0x8000, "QXEffect血液"},
      {0x4800002C, "???"},
      {0x4800002D, "QXLighting0Sh0"},
      {0x4800002D + 0x200401, "QXLighting0Sh0VcSpcEnvmap"},
      {0x4800002D + (12u << 21) + (3u << 4) + (2u << 7), "QXLighting3Sh2树木"},
      {0x4800002D + (10u << 21), "QXLighting0Sh0?"},
      {0x4A80002C, "QXLighting7Sh7VcSkMsnPtSpcSssShdDfShRimBkProjuvAspcWmapMsnspuMTLandLODBlend"},
      {0x4A80002D, "???"},
      {0x4A80002E, "QXSM_DISTANTTREE"},
      {0x4A80002F, "QXSM_DISTANTTREE_DEPTH"},
      {0x4A800030, "QXSM_GRASS_DIRONLY_LF"},
      {0x4A800057, "QXSM_GRASS_1POINT_LFSPB"},
      {0x4A80005B, "QXSM_GRASS_SHADOW_LSB"},
      {0x4A80005C, "???"},
      {0x4A80005D, "QXSM_SKYBASEPRE"},
      {0x4A800067, "QXSM_SKY_CLOUDSFADE_UNDERWATER"},
      {0x4A80006D, "QXSM_ENVCUBERAINPARTICLE"},
      {0x4A800071, "QXSM_WATER_STENCIL_Vc"},
      {0x4A800072, "QXWater"},
      {0x4A800072 + 0x1FF, "QXWaterVcNTexVaIntDispCubeRefrDpth"},
      {0x4A800072 + (3u << 9) + 0x4, "QXWaterReflSpecular"},
      {0x4A801871, "QXWaterVcNTexVaIntDispCubeRefrDpthSimple"},
      {0x4A801872, "???"},
      {0x4A801873, "QXSM_SKY_SUNGLARE"},
      {0x4A801876, "QXSM_TILE"},
      {0x4A801877, "???"},
      {0xFFFFFFFF, "???"},
  };
  for (const Case& c : cases) EXPECT_STREQ(QXShaderManager::GetTechniqueName(c.id), c.name) << std::hex << c.id;
}

TEST_F(ShaderManagerTest, TechniqueNamesAreWrittenIntoABufferOfTheCallingThread) {
  const char* mine = QXShaderManager::GetTechniqueName(0x2B + 1);
  std::string theirs;
  // The name is copied into a std::string inside the thread, since a buffer that belongs to the
  // thread may not be read after the join.
  std::thread other([&theirs] { theirs = QXShaderManager::GetTechniqueName(0x4000002C + 0x80); });
  other.join();
  // mine is read only after the other thread has written its own name; with one buffer for all
  // threads it would now read "QXEffectTex".
  EXPECT_STREQ(mine, "QXUtilityVc");
  EXPECT_EQ(theirs, "QXEffectTex");
}

TEST_F(ShaderManagerTest, TheTableRefusesIndicesOutsideItAndShutdownReportsLeakingShaders) {
  // The table has no slot 18 and no slot -1. Reading and writing both go through the range check,
  // so these three calls make three reports.
  EXPECT_EQ(QXShaderManager::GetShader(18), nullptr);
  EXPECT_EQ(QXShaderManager::GetShader(-1), nullptr);
  EXPECT_FALSE(QXShaderManager::SetShader(18, nullptr));
  EXPECT_EQ(m_reports.Count("Shader table index out of range."), 3);

  // held keeps a reference of its own beside the one of the table, which is what makes its shader
  // count as leaking below.
  NiPointer<QXShader> held = new RecordingShader;
  NiPointer<QXShader> quiet = new RecordingShader;
  QXShaderManager::SetShader(QXShaderManager::kLightingShader, held);
  QXShaderManager::SetShader(QXShaderManager::kWaterShader, quiet);
  quiet = nullptr;  // only the table holds it
  QXShaderManager::Shutdown(true);
  // The lighting shader has two references at shutdown, the table's and held's, and is reported.
  // The water shader has only the table's, so it goes without a message.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"Shader 11 is leaking.  There are 2 references to it on shutdown."}));
  EXPECT_EQ(QXShaderManager::GetShader(QXShaderManager::kLightingShader), nullptr);
  // The table gives up its reference even to a leaking shader: 2 - 1 leaves the one in held, so
  // the object is still valid here.
  EXPECT_EQ(held->GetRefCount(), 1u);
  EXPECT_FALSE(QXShaderManager::IsInitialized());
}

TEST_F(ShaderManagerTest, InitializeInstallsTheGeometryBuildersShaderStep) {
  QXShaderManager::Initialize();
  EXPECT_TRUE(QXShaderManager::IsInitialized());
  EXPECT_TRUE(QXEffectShaderStep::IsInstalled());
  ASSERT_NE(QXShaderManager::GetAccumulator(0), nullptr);
  EXPECT_NE(QXShaderManager::GetAccumulateFunction(0), nullptr);
  NiPointer<NiTriShape> shape = MakeShape("debug");
  // The step gives a shape without a property an effect property, sets the listed flags on it and
  // uses the shared default material instead of a new one.
  QXEffectShaderStep::Apply(shape, {37});
  auto* property = NiDynamicCast<QXEffectShaderProperty>(shape->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(37));
  EXPECT_EQ(property->GetMaterial(), QXEffectShaderMaterial::GetDefault());
  // Default textures: the markers of missing textures answer the default normal map.
  NiPointer<NiTexture> texture;
  QXShaderManager::GetTexture("\bERR", true, texture, false, 0);
  EXPECT_NE(texture, nullptr);
  EXPECT_EQ(texture, QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap"));
  // texture still holds the default normal map from the call above, so the null below shows that a
  // NULL path clears the pointer and does not just leave it alone.
  QXShaderManager::GetTexture(nullptr, true, texture, false, 0);
  EXPECT_EQ(texture, nullptr);
  // The working folder has no blood flare texture and no shared package: Initialize names them first.
  EXPECT_EQ(Errors(), (std::vector<std::string>{"QXBloodSplatterShader: Unable to load Textures\\Blood\\FXBloodFlare.dds",
                                                "invalid package file : SHADERSFX/Shaders001.fxp",
                                                "TEXTURE ERROR : QXShaderManager::GetTexture() was passed a NULL string."}));
  // Shutdown takes the shader step out again, so no step stays installed for the tests that
  // follow.
  QXShaderManager::Shutdown(true);
  EXPECT_FALSE(QXEffectShaderStep::IsInstalled());
}

TEST_F(ShaderManagerTest, PrepareObjectGivesAGeometryWithoutPropertyTheDefaultEffectPropertyAndItsFadeNode) {
  // The fade node is two levels above the shapes, with a plain node between, so it can only reach
  // their properties if it is handed down through the tree.
  NiPointer<QXFadeNode> root = new QXFadeNode;
  NiPointer<NiNode> middle = new NiNode;
  NiPointer<NiTriShape> bare = MakeShape("bare");
  NiPointer<NiTriShape> dressed = MakeShape("dressed");
  // own keeps a pointer to the property, so that it can be compared after PrepareObject to show
  // that it was not replaced.
  NiPointer<TestProperty> own = new TestProperty;
  dressed->SetShaderProperty(own);
  root->AttachChild(middle);
  middle->AttachChild(bare);
  middle->AttachChild(dressed);
  QXShaderManager::PrepareObject(root, 0, 0);
  auto* property = NiDynamicCast<QXEffectShaderProperty>(bare->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  // Flags 31 and 32 are those of the default effect property; bare gets them because it came
  // without a property.
  EXPECT_TRUE(property->GetFlag(31));
  EXPECT_TRUE(property->GetFlag(32));
  EXPECT_EQ(property->GetFadeNode(), root);
  EXPECT_EQ(dressed->GetShaderProperty(), own);
  // A property that was there before is kept, yet it gets the fade node just as the new one does.
  EXPECT_EQ(own->GetFadeNode(), root);
  // 0x33 | 0x4 | 0x8 = 0x3F. The mask leaves out the higher bits, about which nothing is claimed
  // here.
  EXPECT_EQ(bare->GetModelData()->GetRenderFlags() & 0x3F, 0x3F);  // 0x33, effect 4 and 8
  QXShaderManager::PrepareObject(nullptr, 0, 0);
  EXPECT_EQ(m_reports.Count("PrepareObject called on NULL pointer"), 1);
}

TEST_F(ShaderManagerTest, PrepareObjectMarksWhetherItsSubtreeReceivesAndCastsShadows) {
  // The no-receiver (0x800000) and no-caster (0x20000000) flags of the prepared object.
  struct Case {
    std::vector<uint32_t> flags;
    bool noReceiver;
    bool noCaster;
  };
  // Flag 8 stands for receiving and flag 9 for casting shadows. The marks on the root are the
  // negative: {8} clears no-receiver and leaves no-caster set.
  const Case cases[] = {{{}, true, true}, {{8}, false, true}, {{9}, true, false}, {{8, 9}, false, false}};
  for (const Case& c : cases) {
    NiPointer<NiNode> root = new NiNode;
    NiPointer<NiTriShape> plain = MakeShape("plain");
    // plain has neither flag, but a property of its own, so PrepareObject does not have to give it
    // the default one. One flagged shape beside it is enough to clear a mark of the root.
    plain->SetShaderProperty(new TestProperty);
    NiPointer<NiTriShape> flagged = MakeShape("flagged");
    NiPointer<TestProperty> property = new TestProperty;
    for (uint32_t flag : c.flags) property->SetFlag(flag, true);
    flagged->SetShaderProperty(property);
    root->AttachChild(plain);
    root->AttachChild(flagged);
    QXShaderManager::PrepareObject(root, 0, 0);
    EXPECT_EQ((root->GetFlags() & 0x800000u) != 0, c.noReceiver) << c.flags.size();
    EXPECT_EQ((root->GetFlags() & 0x20000000u) != 0, c.noCaster) << c.flags.size();
  }
}

TEST_F(ShaderManagerTest, TheEffectPropertyHasNoPassesWithoutTheEffectShaderAndOneWithIt) {
  NiPointer<NiTriShape> shape = MakeShape("effect");
  const uint32_t flags[2] = {31, 32};
  NiPointer<QXEffectShaderProperty> property = QXEffectShaderProperty::CreateDefault(flags, 2);
  // With no shader in the effect slot there is nothing to draw with, and the property answers
  // null. That answer is not kept: the same property gives passes once a shader is set.
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), nullptr);
  NiPointer<RecordingShader> shader = new RecordingShader;
  QXShaderManager::SetShader(QXShaderManager::kEffectShader, shader);
  QXRenderPass** passes = property->GetRenderPasses(shape, 0, nullptr);
  ASSERT_NE(passes, nullptr);
  ASSERT_NE(*passes, nullptr);
  EXPECT_EQ((*passes)->m_uiTechniqueID, QXEffectShaderProperty::kFirstTechnique);
  EXPECT_EQ((*passes)->m_pShader, shader);
  // Nothing has changed since the last call, so the same pass array comes back. Building a second
  // one would give another pointer here.
  EXPECT_EQ(property->GetRenderPasses(shape, 0, nullptr), passes);
  EXPECT_EQ(QXShaderProperty::CountRenderPasses(passes), 1);
}

TEST_F(ShaderManagerTest, FlagsResetTheStateKeyOnlyWhenTheyChange) {
  NiPointer<TestProperty> property = new TestProperty;
  property->SetFlag(5, true);
  // The key 42 only serves as a marker: if it is still there after a call, that call did not reset
  // the state.
  property->SetLastRenderPassState(42);
  // Flag 5 is already set, so setting it again changes nothing and must keep the key. Clearing it
  // below is a change and resets the key.
  property->SetFlag(5, true);
  EXPECT_EQ(property->GetLastRenderPassState(), 42);
  property->SetFlag(5, false);
  EXPECT_EQ(property->GetLastRenderPassState(), QXShaderProperty::kNoRenderPassState);
  // Flags run from 0 to 63. Number 64 reads as false and makes one report.
  property->SetFlag(63, true);
  EXPECT_TRUE(property->GetFlag(63));
  EXPECT_FALSE(property->GetFlag(64));
  EXPECT_EQ(m_reports.Count("Invalid shader material flag."), 1);
  property->SetLastRenderPassState(7);
  // A new alpha resets the key as a changed flag does.
  property->SetAlpha(0.5f);
  EXPECT_EQ(property->GetLastRenderPassState(), QXShaderProperty::kNoRenderPassState);
  NiViewerStringsArray strings;
  property->SetAlpha(1.0f);
  property->GetViewerStrings(&strings);
  // At full alpha the property leaves the fAlpha line out of its viewer strings.
  for (const std::string& line : strings) EXPECT_EQ(line.find("fAlpha"), std::string::npos) << line;
}

TEST_F(ShaderManagerTest, BackgroundColourPacksTruncatedChannels) {
  QXRenderer::SetBackgroundColor(0.5f, 0.25f, 1.0f);
  // Channels are cut, not rounded, and packed as alpha, red, green, blue: 0.5 * 255 = 127.5 gives
  // 0x7F and 0.25 * 255 = 63.75 gives 0x3F. Alpha was not passed and counts as 1, which is 0xFF.
  EXPECT_EQ(QXRenderer::GetBackgroundColorPacked(), 0xFF7F3FFFu);
  float colour[4];
  QXRenderer::GetBackgroundColor(colour);
  // Reading back starts from the cut channel, so 0.5 returns as 127/255, about 0.498.
  EXPECT_FLOAT_EQ(colour[0], 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(colour[3], 1.0f);
  QXRenderer::SetBackgroundColor(0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(QXRenderer::GetBackgroundColorPacked(), 0u);
}

TEST_F(ShaderManagerTest, CameraAmbientAndDetailValues) {
  QXShaderManager::SetFieldOfView(75.0f);
  // The factor is relative to a field of view of 75 degrees, which therefore gives 1.
  EXPECT_NEAR(QXShaderManager::GetFieldOfViewFactor(), 1.0f, 1e-4f);
  QXShaderManager::SetFieldOfView(90.0f);
  // 0.6544985 is half of 75 degrees in radians. For 90 degrees the factor is tan(45) / tan(37.5) =
  // 1 / 0.767, about 1.303.
  EXPECT_NEAR(QXShaderManager::GetFieldOfViewFactor(), 1.0f / std::tan(0.6544985f), 1e-3f);

  const int32_t rect[4] = {-3, 10, 4, -7};  // left, top, right, bottom
  QXShaderManager::SetHighDetailRange(rect);
  float range[4];
  QXShaderManager::GetHighDetailRange(range);
  // The range holds the centre in its first two values and the half extents in the last two. The
  // odd extents 7 and 17 each lose their half, so the centre is counted from the lower edge plus
  // the cut half extent.
  EXPECT_EQ(range[2], 3.0f);   // (4 - -3) / 2 toward zero
  EXPECT_EQ(range[3], 8.0f);   // (10 - -7) / 2
  EXPECT_EQ(range[0], 0.0f);   // -3 + 3
  EXPECT_EQ(range[1], 1.0f);   // -7 + 8

  // Six directions of three channels each: +X is in values 0 to 2 and -X in 3 to 5, so index 4 is
  // the green of -X.
  float colours[18] = {};
  colours[0] = 1.0f;  // +X red
  colours[4] = 0.5f;  // -X green
  const float tint[3] = {0.0f, 0.0f, 0.0f};
  QXShaderManager::SetDirectionalAmbient(colours, tint, 0.5f);
  const QXShaderManager::DirectionalAmbient& ambient = QXShaderManager::GetDirectionalAmbient();
  // A difference is half of plus minus minus along an axis: red (1 - 0) / 2 = 0.5 and green (0 -
  // 0.5) / 2 = -0.25.
  EXPECT_FLOAT_EQ(ambient.m_afDifferences[0][0], 0.5f);
  EXPECT_FLOAT_EQ(ambient.m_afDifferences[0][1], -0.25f);
  // The average runs over all six directions, and red is 1 in just one of them.
  EXPECT_FLOAT_EQ(ambient.m_afAverage[0], 1.0f / 6.0f);
  // A black tint switches the specular tint off, and the power then reads 1, not the 0.5 that was
  // passed.
  EXPECT_FALSE(ambient.m_bSpecularTintOn);
  EXPECT_EQ(ambient.m_fPower, 1.0f);
  QXShaderManager::SetDirectionalAmbientBlack(true);
  EXPECT_EQ(QXShaderManager::GetDirectionalAmbient().m_afAverage[0], 0.0f);
  // Black only covers the ambient values. Switching it off brings back 1/6 without another
  // SetDirectionalAmbient.
  QXShaderManager::SetDirectionalAmbientBlack(false);
  EXPECT_FLOAT_EQ(QXShaderManager::GetDirectionalAmbient().m_afAverage[0], 1.0f / 6.0f);

  QXShaderManager::SetShaderModel(0x300, 0x300, 0x10DE);
  EXPECT_EQ(QXShaderManager::GetShaderModelLevel(), 7);
  EXPECT_EQ(QXShaderManager::GetVendor(), 1);
  uint32_t bits;
  const float bias = QXShaderManager::GetDepthBiasConstant();
  // The bits are compared, as a tolerance would hide a change in the last place. memcpy reads them
  // without breaking the aliasing rules a pointer cast would break.
  std::memcpy(&bits, &bias, 4);
  EXPECT_EQ(bits, 0xB727C5ACu);
}

TEST_F(ShaderManagerTest, TangentSpaceIsOrthogonalToTheNormalAndNeedsNormals) {
  const NiPoint3 vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const NiPoint3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  // The texture coordinates equal x and y of the vertices, so U grows along +X and V along +Y. The
  // tangent must come out as (1, 0, 0) and the bitangent as (0, 1, 0).
  const NiPoint2 uv[3] = {{0, 0}, {1, 0}, {0, 1}};
  const uint16_t triangle[3] = {0, 1, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(3, vertices, nullptr, nullptr, uv, 1);
  data->SetTriangles(1, triangle);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  QXShaderManager::CreateTangentSpaceSimple(shape, false);
  // Without normals there is no tangent space: one error is logged and the normal mode stays as it
  // was.
  EXPECT_EQ(Errors().size(), 1u);
  EXPECT_EQ(data->GetNormalMode(), 0);
  // The same data object is filled again, now with normals. The triangle set above is not set a
  // second time and serves both runs.
  data->SetData(3, vertices, normals, nullptr, uv, 1);
  QXShaderManager::CreateTangentSpaceSimple(shape, false);
  ASSERT_EQ(data->GetNormalMode(), NiGeometryData::kNormalTangentSpace);
  const NiPoint3 tangent = data->GetTangents()[1], bitangent = data->GetBitangents()[1];
  EXPECT_NEAR(tangent.x, 1.0f, 1e-5f);
  EXPECT_NEAR(bitangent.y, 1.0f, 1e-5f);
  EXPECT_NEAR(tangent.Dot(normals[1]), 0.0f, 1e-6f);
}

TEST_F(ShaderManagerTest, VertexPackersWriteHalfFloatsAndReversedBoneIndices) {
  QXShaderManager::RegisterRendererCallbacks();
  ASSERT_EQ(NiDX9Renderer::GetVertexPacker(16), &QXShaderManager::PackBlendWeights);
  const float weights[3] = {0.5f, 0.25f, 0.0f};
  NiVertexPackRequest request;
  request.m_uiDataType = 16;
  request.m_uiComponents = 3;
  request.m_pucSource = reinterpret_cast<const uint8_t*>(weights);
  // Three floats for a vertex make 12 bytes.
  request.m_uiStride = 12;
  uint8_t out[8] = {};
  // Four half floats of two bytes are written although the source has three weights; the fourth is
  // worked out as the rest up to 1.
  EXPECT_EQ(QXShaderManager::PackBlendWeights(request, 0, out), 8u);
  uint16_t halves[4];
  std::memcpy(halves, out, 8);
  // A half float has its exponent, with 15 added, from bit 10 up: 0.5 is 2^-1, so 14 << 10 =
  // 0x3800. In the same way 0.25 is 13 << 10 and 1.0 is 15 << 10 = 0x3C00.
  EXPECT_EQ(halves[0], 0x3800);  // 0.5
  EXPECT_EQ(halves[3], 0x3400);  // 1 - 0.75 = 0.25
  request.m_uiStride = 0;  // no stride: the fourth weight is 1
  QXShaderManager::PackBlendWeights(request, 0, out);
  std::memcpy(halves, out, 8);
  EXPECT_EQ(halves[3], 0x3C00);

  const uint8_t bones[4] = {1, 2, 3, 4};
  NiVertexPackRequest boneRequest;
  boneRequest.m_uiDataType = 4;
  boneRequest.m_uiComponents = 24;
  boneRequest.m_pucSource = bones;
  boneRequest.m_uiStride = 4;
  EXPECT_EQ(QXShaderManager::PackBoneIndices(boneRequest, 0, out), 4u);
  // The four bytes are written back to front: 1, 2, 3, 4 become 4, 3, 2, 1.
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[3], 1);
  boneRequest.m_pucSource = nullptr;
  QXShaderManager::PackBoneIndices(boneRequest, 0, out);
  // Without a source the packer writes 255, in place of the 4 that the call before left in out.
  EXPECT_EQ(out[0], 255);
  boneRequest.m_uiAccess = 7;  // neither stride nor index list
  // A request it can't serve returns 0 bytes and makes one report.
  EXPECT_EQ(QXShaderManager::PackBoneIndices(boneRequest, 0, out), 0u);
  EXPECT_EQ(m_reports.Count("Unsupported bone index packing request"), 1);
}
