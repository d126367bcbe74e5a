// The main road of a lit model: a .nif written here (a box with a lighting
// property whose texture set names a two-colour DDS with mips) is loaded,
// prepared, culled into the accumulator in render mode 0 under a shadow scene
// node with its sun, drawn by the batch renderer into a 64 x 64 target from
// the pool and read back: once with the programs from the shared package,
// once compiled from "Lighting.fx".

#include "LightingTestSupport.h"

#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/DDSTestBuilder.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMaterialObject.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SampleDataBuilder.h"

using namespace LightingTest;

namespace {

// The texture's two colours (A8R8G8B8): the top half and the bottom half.
constexpr uint8_t kTop[3] = {200, 100, 50};
constexpr uint8_t kBottom[3] = {40, 160, 240};
const float kAmbient = 0.25f;
const float kSun[3] = {0.8f, 0.6f, 0.4f};

// A 16 x 16 texture with three levels, each level's top half kTop and bottom half kBottom.
std::vector<uint8_t> TwoColourTexture() {
  std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 16, 16, 3);
  size_t at = 128;
  for (uint32_t size : {16u, 8u, 4u}) {
    for (uint32_t y = 0; y < size; ++y)
      for (uint32_t x = 0; x < size; ++x) {
        const uint8_t* colour = y < size / 2 ? kTop : kBottom;
        const uint8_t bgra[4] = {colour[2], colour[1], colour[0], 255};
        std::memcpy(bytes.data() + at, bgra, 4);
        at += 4;
      }
  }
  return bytes;
}

// A 16 x 16 texture of one colour with three levels.
std::vector<uint8_t> SolidTexture(const uint8_t (&colour)[3]) {
  std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 16, 16, 3);
  const uint8_t bgra[4] = {colour[2], colour[1], colour[0], 255};
  for (size_t at = 128; at + 4 <= bytes.size(); at += 4) std::memcpy(bytes.data() + at, bgra, 4);
  return bytes;
}

NiPointer<NiTriShape> Box() {
  NiPointer<NiTriShape> shape = new NiTriShape(SampleData::BuildBoxData(1.0f));
  shape->SetName("Box");
  return shape;
}

// A rotation about y by angle (radians).
NiMatrix3 AboutY(float angle) {
  NiMatrix3 m;
  const float c = std::cos(angle), s = std::sin(angle);
  m.SetEntry(0, 0, c);
  m.SetEntry(0, 1, 0);
  m.SetEntry(0, 2, s);
  m.SetEntry(1, 0, 0);
  m.SetEntry(1, 1, 1);
  m.SetEntry(1, 2, 0);
  m.SetEntry(2, 0, -s);
  m.SetEntry(2, 1, 0);
  m.SetEntry(2, 2, c);
  return m;
}

class LightingPictureTest : public LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    ASSERT_TRUE(m_renderer->CreateDefaultRenderTargetGroup(64, 64));
    // The game's data folder: loose files for the texture database, FX files and packages.
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "shaders");
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "textures");
    // The texture the model's texture set names.
    Write("data/textures/lighttest.dds", TwoColourTexture());
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation((m_folder.GetPath() / "data").string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
    QXResource::AddGlobalPath("Data");
    QXStream::RegisterBlockTypes();
    NiSourceTexture::SetUsePreloading(true);
    QXTextureDB::Initialize();
  }
  void TearDown() override {
    QXBatchRenderer::EndCurrentTechnique();
    QXShader::SetCompileOnDemand(false);
    ShadowSceneNode::DestroyMain();
    if (QXShaderManager::IsInitialized()) QXShaderManager::Shutdown(true);
    QXTextureDB::Shutdown();
    if (m_location != nullptr) {
      QXResource::GetLocationList()->RemoveLocation(m_location);
      QXResource::Shutdown();
      delete m_location;
    }
    if (m_depth != nullptr) m_depth->Release();
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device) m_device->Release();
    if (m_direct3D) m_direct3D->Release();
    LightingFixture::TearDown();
  }
  void Write(const char* relative, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((m_folder.GetPath() / relative).parent_path());
    std::ofstream(m_folder.GetPath() / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string FxSource() {
    std::ifstream file(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The shared package with the lighting programs of technique 0 in its section.
  static std::vector<uint8_t> LightingPackage(const std::string& fxPath) {
    std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
    for (bool vertex : {true, false}) {
      FxpPack::Program program;
      std::string error;
      const uint32_t key = vertex ? QXLightingShader::GetVertexKey(0) : QXLightingShader::GetPixelKey(0);
      EXPECT_TRUE(SampleData::CompileLightingProgram(fxPath.c_str(), vertex, key, &program, &error)) << error;
      sections[FxpPack::FindSection("Lighting")].push_back(program);
    }
    return FxpPack::SharedPackageBytes(sections);
  }

  // Writes the model, starts the shader system, loads, culls, draws; the
  // read-back pixels. alter, when given, works on the prepared model first.
  std::vector<uint32_t> DrawModel(const std::function<void(NiNode*)>& alter = {}) {
    // The model file.
    {
      NiPointer<NiNode> root = new NiNode;
      NiPointer<NiTriShape> box = Box();
      box->SetRotate(AboutY(static_cast<float>(M_PI / 4)));
      NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
      QXLightingShaderMaterial material;
      NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
      set->SetTexturePath(0, "textures\\lighttest.dds");
      material.SetTextureSet(set);
      property->SetMaterial(&material, true);
      box->SetShaderProperty(property);
      root->AttachChild(box);
      Write("data/meshes/lighttest.nif", ModelStreamTest::Save(root));
    }
    QXShaderManager::Initialize();
    const float colours[18] = {kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient,
                               kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient, kAmbient};
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
    // The model, as the loader reads it.
    QXStream stream;
    EXPECT_TRUE(stream.LoadFromFile((m_folder.GetPath() / "data/meshes/lighttest.nif").string().c_str()))
        << stream.GetLastErrorMessage();
    NiNode* root = stream.GetObjectCount() > 0 ? NiDynamicCast<NiNode>(stream.GetObjectAt(0)) : nullptr;
    if (root == nullptr) return {};
    NiPointer<NiNode> model = root;
    model->Update(0.0f);
    QXShaderManager::PrepareObject(model, 0, 0);
    if (alter) {
      alter(model);
      model->Update(0.0f);
    }
    // The shadow scene node and its sun, shining along +z.
    ShadowSceneNode* node = ShadowSceneNode::CreateMain();
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(kSun[0], kSun[1], kSun[2]));
    sun->SetRotate(AboutY(static_cast<float>(-M_PI / 2)));
    sun->Update(0.0f);
    node->SetSunLight(sun);
    // An orthographic camera at -10 on x looking along +x (up +y, right +z), 4 units across.
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 20.0f, true));
    camera->SetTranslate(NiPoint3(-10.0f, 0.0f, 0.0f));
    camera->Update(0.0f);
    m_renderer->SetCameraData(camera);
    QXShaderManager::SetCurrentCamera(camera);
    // A 64 x 64 target from the pool.
    QXTextureManager::Description description;
    description.m_pkRenderer = m_renderer.get();
    description.m_uiWidth = 64;
    description.m_uiHeight = 64;
    description.m_eFormat = D3DFMT_A8R8G8B8;
    description.m_uiFlags = QXTextureManager::kFlagNoDepth;
    QXRenderTargetGroup* target = QXShaderManager::GetTextureManager()->BorrowFromPool(description);
    EXPECT_NE(target, nullptr);
    if (target == nullptr) return {};
    IDirect3DSurface9* surface = target->GetCurrentBuffer()->GetColourSurface();
    m_device->SetRenderTarget(0, surface);
    if (m_withDepth) {
      EXPECT_EQ(m_device->CreateDepthStencilSurface(64, 64, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, TRUE, &m_depth,
                                                    nullptr),
                D3D_OK);
      m_device->SetDepthStencilSurface(m_depth);
    }
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030u, 1.0f, 0);
    // Cull, accumulate, draw.
    NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    accumulator->SetRenderMode(0);
    accumulator->m_pShadowSceneNode = node;
    QXCullingProcess process(nullptr);
    process.SetAccumulator(accumulator);
    accumulator->StartAccumulating(camera);
    process.CullScene(camera, model, nullptr);
    accumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    process.SetAccumulator(nullptr);
    if (m_depth != nullptr) m_device->SetDepthStencilSurface(nullptr);
    // Read back, and the frame saved as DDS.
    std::vector<uint32_t> pixels(64 * 64);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    EXPECT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (uint32_t y = 0; y < 64; ++y)
      std::memcpy(&pixels[y * 64], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 64 * 4);
    copy->UnlockRect();
    copy->Release();
    auto* data = dynamic_cast<NiDX9TextureData*>(target->GetTexture()->GetRendererData());
    const std::string frame = (m_folder.GetPath() / "frame.dds").string();
    EXPECT_EQ(D3DXSaveTextureToFile(frame.c_str(), D3DXIFF_DDS, data->GetD3DTexture(), nullptr), D3D_OK);
    QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
    QXShaderManager::SetShadowSceneNode(0, nullptr);
    return pixels;
  }
  // The pixel expected for a texel lit by factor (ambient + sun x N.L per channel).
  static void ExpectLit(uint32_t pixel, const uint8_t texel[3], const float factor[3], const char* what) {
    const int channels[3] = {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
    for (int c = 0; c < 3; ++c) {
      const float expected = std::min(255.0f, texel[c] * factor[c]);
      EXPECT_NEAR(channels[c], expected, 2.0) << what << " channel " << c;
    }
    EXPECT_EQ(pixel >> 24, 0xFFu) << what;
  }
  void CheckPicture(const std::vector<uint32_t>& pixels) {
    ASSERT_EQ(pixels.size(), 64u * 64u);
    auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + x]; };
    // The face towards -z (screen left) is lit: N.L = cos 45 degrees.
    const float lit = std::sqrt(0.5f);
    const float litFactor[3] = {kAmbient + kSun[0] * lit, kAmbient + kSun[1] * lit, kAmbient + kSun[2] * lit};
    const float ambient[3] = {kAmbient, kAmbient, kAmbient};
    ExpectLit(at(20, 22), kTop, litFactor, "lit face, top half");
    ExpectLit(at(20, 42), kBottom, litFactor, "lit face, bottom half");
    // The face towards +z is turned away from the sun: the ambient alone.
    ExpectLit(at(44, 22), kTop, ambient, "unlit face, top half");
    ExpectLit(at(44, 42), kBottom, ambient, "unlit face, bottom half");
    // The background.
    EXPECT_EQ(at(2, 2), 0xFF102030u);
    EXPECT_EQ(at(32, 60), 0xFF102030u);
    EXPECT_EQ(at(61, 32), 0xFF102030u);
    EXPECT_TRUE(std::filesystem::exists(m_folder.GetPath() / "frame.dds"));
  }

  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  QXResource::LooseFileLocation* m_location = nullptr;
  // Draws into a depth buffer of the target's size.
  bool m_withDepth = false;
  IDirect3DSurface9* m_depth = nullptr;
};

}  // namespace

TEST_F(LightingPictureTest, ALitTexturedBoxDrawsWithThePackagePrograms) {
  const std::string fx = (m_folder.GetPath() / "Lighting.fx").string();
  std::ofstream(fx, std::ios::binary) << FxSource();
  Write("data/SHADERSFX/Shaders001.fxp", LightingPackage(fx));
  CheckPicture(DrawModel());
  // Nothing was compiled at run time.
  EXPECT_FALSE(std::filesystem::exists(m_folder.GetPath() / "data" / "shadersfx" / "Lighting"));
}

TEST_F(LightingPictureTest, ALitTexturedBoxDrawsWithProgramsCompiledFromLightingFx) {
  std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Lighting.fx", std::ios::binary) << FxSource();
  QXShader::SetCompileOnDemand(true);
  CheckPicture(DrawModel());
  // The compiles went into the program cache.
  const auto cache = m_folder.GetPath() / "data" / "shadersfx" / "Lighting" / "059";
  ASSERT_TRUE(std::filesystem::exists(cache));
  EXPECT_TRUE(std::filesystem::exists(cache / "CacheV0000.fxp"));
  EXPECT_TRUE(std::filesystem::exists(cache / "CacheP0001.fxp"));
}

TEST_F(LightingPictureTest, UnderTheBrightLightSwitchEveryFaceTakesTheBrightLightColour) {
  std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Lighting.fx", std::ios::binary) << FxSource();
  QXShader::SetCompileOnDemand(true);
  QXShaderManager::SetBrightLight(true);
  const std::vector<uint32_t> pixels = DrawModel();
  QXShaderManager::SetBrightLight(false);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  // The emission (1, 1, 1) on top of the ambient saturates; no sun reaches the lit face.
  EXPECT_EQ(pixels[22 * 64 + 20], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[42 * 64 + 44], 0xFFFFFFFFu);
  EXPECT_EQ(pixels[2 * 64 + 2], 0xFF102030u);
}

// A directional material without shader values of its own: the box's face
// turned towards the material (screen left) takes its layer, drawn over the
// face's own colour; the face turned away (screen right) keeps its own.
TEST_F(LightingPictureTest, ADirectionalMaterialsLayerIsDrawnOverTheFacesTurnedTowardsItOnly) {
  static constexpr uint8_t kLayer[3] = {30, 220, 60};
  std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Lighting.fx", std::ios::binary) << FxSource();
  Write("data/textures/layer.dds", SolidTexture(kLayer));
  QXShader::SetCompileOnDemand(true);
  QXMultiIndexTriShapeUtils::SetDevice(m_device);
  m_withDepth = true;
  QXMaterialObject material;
  // From +z: the model's -z face (screen left) looks towards it.
  material.SetDirection(NiPoint3(0.0f, 0.0f, 1.0f));
  bool applied = false;
  const float bias = QXShaderManager::GetDepthBiasConstant();
  const std::vector<uint32_t> pixels = DrawModel([&](NiNode* model) {
    // The depth bias the render window's device takes (shader model 2 and
    // up): the layer, drawn first, keeps the face's own passes from drawing over it.
    QXShaderManager::SetDepthBiasConstant(-1.0e-5f);
    // The layer's property with its texture loaded.
    NiPointer<QXLightingShaderProperty> layer = new QXLightingShaderProperty;
    QXLightingShaderMaterial layerMaterial;
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, "textures\\layer.dds");
    layerMaterial.SetTextureSet(set);
    layerMaterial.m_fSpecularColorScale = 0.0f;  // a matt layer: the colour reads as lit diffuse
    layer->SetMaterial(&layerMaterial, true);
    layer->GetLightingMaterial()->OnLoadTextureSet(nullptr, nullptr, false);
    material.AddShaderProperty(layer);
    // The box under a fade node, as a reference's 3D holds it.
    NiPointer<QXFadeNode> fade = new QXFadeNode;
    NiAVObjectPtr box = model->DetachChildAt(0);
    fade->AttachChild(box);
    model->AttachChild(fade);
    model->Update(0.0f);
    applied = QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(fade, NiTransform(), &material, 30);
    QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(fade, &material);
    QXMultiIndexTriShapeUtils::MaterialProjectionSettings settings;
    QXMultiIndexTriShapeUtils::ApplyMaterialProjection(fade, NiPoint3(0.0f, 0.0f, 0.0f), settings);
  });
  m_withDepth = false;
  QXMultiIndexTriShapeUtils::SetDevice(nullptr);
  QXShaderManager::SetDepthBiasConstant(bias);
  ASSERT_TRUE(applied);
  ASSERT_EQ(pixels.size(), 64u * 64u);
  auto at = [&](int x, int y) { return pixels[size_t(y) * 64 + x]; };
  // The left face shows the layer, lit as the face is.
  const float lit = std::sqrt(0.5f);
  const float litFactor[3] = {kAmbient + kSun[0] * lit, kAmbient + kSun[1] * lit, kAmbient + kSun[2] * lit};
  ExpectLit(at(20, 22), kLayer, litFactor, "layered face, top half");
  ExpectLit(at(20, 42), kLayer, litFactor, "layered face, bottom half");
  // The right face keeps its own texture under the ambient alone.
  const float ambient[3] = {kAmbient, kAmbient, kAmbient};
  ExpectLit(at(44, 22), kTop, ambient, "plain face, top half");
  ExpectLit(at(44, 42), kBottom, ambient, "plain face, bottom half");
  EXPECT_EQ(at(2, 2), 0xFF102030u);
}
