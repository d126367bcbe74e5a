// Skinned shapes drawn through the batch renderer and read back: a lit block
// whose lower half follows one bone and upper half another shows where its
// bones put it, and follows a bone that moves.

#include "ReadBackTestSupport.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "tools/SampleData/SampleTree.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The camera at the origin looking along +x (screen right is +z, up +y), 90 degrees across.
NiPointer<NiCamera> Camera() {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->Update(0.0f);
  return camera;
}

// An orthographic camera at the origin looking along +x with +z up (screen
// right is -y), 300 units across.
NiPointer<NiCamera> SideCamera() {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-150.0f, 150.0f, 150.0f, -150.0f, 1.0f, 2000.0f, true));
  NiMatrix3 rotation;
  const float columns[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};  // direction, up, right
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) rotation.SetEntry(r, c, columns[c][r]);
  camera->SetRotate(rotation);
  camera->Update(0.0f);
  return camera;
}

// A model: a root holding two bones and a block (shaded by the given property) around
// (100, 0, 0) reaching 20 along each axis; the vertices below y = 0 follow
// the bone at (100, -10, 0), those above it the bone at (100, 10, 0).
// bonesPerVertex names the partition's weights per vertex (the second
// weight, when there is one, is 0).
struct SkinnedModel {
  NiPointer<NiNode> root;
  NiPointer<NiTriShape> shape;
  NiNode* lower = nullptr;
  NiNode* upper = nullptr;
};

SkinnedModel BuildSkinnedModel(uint16_t bonesPerVertex, QXShaderProperty* property) {
  SkinnedModel model;
  model.root = new NiNode;
  model.root->SetName("SkinnedPictureRoot");
  model.lower = new NiNode;
  model.lower->SetName("SkinnedPictureLower");
  model.lower->SetTranslate(NiPoint3(100.0f, -10.0f, 0.0f));
  model.upper = new NiNode;
  model.upper->SetName("SkinnedPictureUpper");
  model.upper->SetTranslate(NiPoint3(100.0f, 10.0f, 0.0f));
  model.root->AttachChild(model.lower);
  model.root->AttachChild(model.upper);
  NiPointer<NiTriShapeData> data = SampleData::BuildBlockData(NiPoint3(100.0f, 0.0f, 0.0f), NiPoint3(20.0f, 20.0f, 20.0f));
  model.shape = new NiTriShape(data);
  model.shape->SetName("SkinnedPictureBlock");
  property->SetFlag(1, true);  // skinned
  model.shape->SetShaderProperty(property);
  model.root->AttachChild(model.shape);

  const NiNode* bones[2] = {model.lower, model.upper};
  std::vector<NiSkinData::BoneData> boneData(2);
  for (int b = 0; b < 2; ++b) {
    // The skin-to-bone transform undoes the bone's rest place.
    boneData[b].m_kSkinToBone.m_Translate = bones[b]->GetTranslate() * -1.0f;
  }
  NiSkinPartition::Partition partition;
  partition.m_pusBones = {0, 1};
  partition.m_usBonesPerVertex = bonesPerVertex;
  const NiPoint3* vertices = data->GetVertices();
  for (uint16_t v = 0; v < data->GetVertexCount(); ++v) {
    const uint16_t bone = vertices[v].y > 0.0f ? 1 : 0;
    boneData[bone].m_kVerts.push_back({v, 1.0f});
    partition.m_pusVertexMap.push_back(v);
    for (uint16_t w = 0; w < bonesPerVertex; ++w) {
      partition.m_pfWeights.push_back(w == 0 ? 1.0f : 0.0f);
      partition.m_pucBonePalette.push_back(static_cast<uint8_t>(w == 0 ? bone : 1 - bone));
    }
  }
  partition.m_pusTriList.assign(data->GetTriList(), data->GetTriList() + data->GetTriListLength());
  NiPointer<NiSkinData> skinData = new NiSkinData;
  skinData->SetBones(std::move(boneData));
  skinData->ComputeBoneBounds(data->GetVertexCount(), vertices);
  NiPointer<NiSkinPartition> partitions = new NiSkinPartition;
  partitions->SetPartitions({partition});
  NiPointer<NiSkinInstance> skin = new NiSkinInstance;
  skin->SetSkinData(skinData);
  skin->SetSkinPartition(partitions);
  skin->SetBones({model.lower, model.upper});
  skin->SetRootParent(model.root);
  model.shape->SetSkinInstance(skin);
  return model;
}

class SkinnedDrawPictureTest : public ReadBackFixture {
 protected:
  // The model under the main node, prepared as a loaded model is, drawn and read back.
  std::vector<uint32_t> DrawModel(SkinnedModel& model, uint32_t background = kBlack) {
    m_node->SetAt(5, model.root);
    m_node->Update(0.0f);
    QXCullingProcess process(nullptr);
    return Draw(m_camera, process, background);
  }
  void SetUp() override {
    ReadBackFixture::SetUp();
    m_camera = Camera();
  }
  // The sample Data folder written into the game folder, and the shader
  // system started again reading its programs from the sample's shared
  // package only, as the editor does, under an even ambient of 1.
  void RestartWithSamplePrograms() {
    const SampleData::Result result = SampleData::BuildSampleDataFolder((m_folder.GetPath() / "data").string());
    ASSERT_TRUE(result.m_ok) << result.m_error;
    // The loose-file location here matches names by case: the tree's texture where its texture set names it.
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "textures" / "sample");
    std::filesystem::copy_file(m_folder.GetPath() / "data" / "Textures" / "Sample" / "TreeSkinned.dds",
                               m_folder.GetPath() / "data" / "textures" / "sample" / "treeskinned.dds");
    ShadowSceneNode::DestroyMain();
    QXShaderManager::Shutdown(true);
    QXShader::SetCompileOnDemand(false);
    QXShaderManager::Initialize();
    m_node = ShadowSceneNode::CreateMain();
    float colours[18];
    for (float& c : colours) c = 1.0f;
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
    sun->Update(0.0f);
    m_node->SetSunLight(sun);
  }

  void TearDown() override {
    if (m_node != nullptr) m_node->SetAt(5, nullptr);
    m_camera = nullptr;
    ReadBackFixture::TearDown();
  }
  NiPointer<NiCamera> m_camera;
};

}  // namespace

TEST_F(SkinnedDrawPictureTest, ASkinnedBlockShowsWhereItsBonesPutItAndFollowsABoneThatMoves) {
  for (uint16_t bonesPerVertex : {1, 2, 4}) {
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    SetTexturedMaterial(property, "white");
    SkinnedModel model = BuildSkinnedModel(bonesPerVertex, property);
    model.root->Update(0.0f);
    QXShaderManager::PrepareObject(model.root, 0, 0);
    // At rest the near face (x = 80) spans rows and columns 24 to 40.
    std::vector<uint32_t> pixels = DrawModel(model);
    EXPECT_EQ(At(pixels, 32, 32), kWhite) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 28), kWhite) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 36), kWhite) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 20), kBlack) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 44), kBlack) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 2, 2), kBlack) << bonesPerVertex;
    // The upper bone rises 20 units: the face's upper edge follows it to row
    // 16, the lower edge stays.
    model.upper->SetTranslate(NiPoint3(100.0f, 30.0f, 0.0f));
    model.root->Update(0.0f);
    pixels = DrawModel(model);
    EXPECT_EQ(At(pixels, 32, 19), kWhite) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 36), kWhite) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 44), kBlack) << bonesPerVertex;
    EXPECT_EQ(At(pixels, 32, 12), kBlack) << bonesPerVertex;
  }
}

TEST_F(SkinnedDrawPictureTest, TheSampleTreeDrawsItsSkinnedTrunkAndBranchesWithTheSamplePrograms) {
  RestartWithSamplePrograms();
  // The tree as the editor loads it, and the clone a reference draws (the loaded model stays where it is).
  QXStream::RegisterBlockTypes();
  QXStream stream;
  const std::filesystem::path model = m_folder.GetPath() / "data" / "Meshes" / "Trees" / "Sample" / "SampleTree.nif";
  ASSERT_TRUE(stream.LoadFromFile(model.string().c_str())) << stream.GetLastErrorMessage();
  auto* loaded = stream.GetObjectCount() > 0 ? NiDynamicCast<QXTreeNode>(stream.GetObjectAt(0)) : nullptr;
  ASSERT_NE(loaded, nullptr);
  loaded->Update(0.0f);
  NiPointer<QXTreeNode> tree = NiDynamicCast<QXTreeNode>(loaded->CloneWithDefaultProcess());
  ASSERT_NE(tree, nullptr);
  // The tree's foot 128 below the view's middle, 200 ahead: the trunk
  // stands in the middle column, the branches reach out left and right.
  tree->SetTranslate(NiPoint3(200.0f, 0.0f, -128.0f));
  tree->Update(0.0f);
  QXShaderManager::PrepareObject(tree, 0, 0);
  SkinnedModel drawn;
  drawn.root = new NiNode;
  drawn.root->AttachChild(tree);
  m_camera = SideCamera();
  const std::vector<uint32_t> pixels = DrawModel(drawn);
  // One pixel is 300 / 64 units: the trunk reaches from row 59 up to row 23,
  // the branches on from there to row 5, 16 to 64 units out.
  const auto orange = [&](int x, int y) {
    const uint32_t p = At(pixels, x, y);
    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
    return red > 200 && green > 96 && green < 160 && blue < 48;
  };
  EXPECT_TRUE(orange(32, 50)) << "trunk " << std::hex << At(pixels, 32, 50);
  EXPECT_TRUE(orange(32, 30)) << "trunk";
  EXPECT_TRUE(orange(32 - 8, 10)) << "branch";
  EXPECT_TRUE(orange(32 + 8, 10)) << "branch";
  EXPECT_EQ(At(pixels, 32 - 8, 40), kBlack) << "beside the trunk";
  EXPECT_EQ(At(pixels, 2, 2), kBlack);
  m_node->SetAt(5, nullptr);
}

TEST_F(SkinnedDrawPictureTest, ASkinnedDecalShapeDrawsItsTextureWithTheSampleProgramsAndFollowsItsBone) {
  RestartWithSamplePrograms();
  // The shading a decal on a skinned body gets: an effect property marked
  // skinned (1) and decal (27) over a one-colour texture, blended by its alpha.
  NiPointer<NiPixelData> texels = new NiPixelData(4, 4, D3DFMT_A8R8G8B8, 1);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t bgra[4] = {0x10, 0x20, 0xE0, 0xFF};
    std::memcpy(texels->GetPixels(0) + 4 * i, bgra, 4);
  }
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  QXEffectShaderMaterial material;
  material.m_spBaseTexture = NiSourceTexture::CreateFromPixelData(texels, "skinneddecal.dds", NiTexture::GetDefaultFormatPrefs());
  property->SetMaterial(&material, true);
  property->SetFlag(27, true);
  SkinnedModel model = BuildSkinnedModel(4, property);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  alpha->SetFlags(0x00E9);
  model.shape->AttachProperty(alpha);
  model.root->Update(0.0f);
  QXShaderManager::PrepareObject(model.root, 0, 0);
  const auto red = [](uint32_t p) {
    return (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) < 0x50 && (p & 0xFF) < 0x40;
  };
  std::vector<uint32_t> pixels = DrawModel(model, kWhite);
  EXPECT_TRUE(red(At(pixels, 32, 32))) << std::hex << At(pixels, 32, 32);
  EXPECT_TRUE(red(At(pixels, 32, 36))) << std::hex << At(pixels, 32, 36);
  EXPECT_EQ(At(pixels, 32, 19), kWhite);
  EXPECT_EQ(At(pixels, 2, 2), kWhite);
  model.upper->SetTranslate(NiPoint3(100.0f, 30.0f, 0.0f));
  model.root->Update(0.0f);
  pixels = DrawModel(model, kWhite);
  EXPECT_TRUE(red(At(pixels, 32, 19))) << std::hex << At(pixels, 32, 19);
  EXPECT_TRUE(red(At(pixels, 32, 36))) << std::hex << At(pixels, 32, 36);
  EXPECT_EQ(At(pixels, 32, 12), kWhite);
}
