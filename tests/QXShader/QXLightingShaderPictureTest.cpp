// The main road of a lit model: a .nif written here (a box with a lighting
// property whose texture set names a two-colour DDS with mips) is loaded,
// prepared, culled into the accumulator in render mode 0 under a shadow scene
// node with its sun, drawn by the batch renderer into a 64 x 64 target from
// the pool and read back: once with the programs from the shared package,
// once compiled from "Lighting.fx".

#include "LightingTestSupport.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/FxpPack/FxpBuilder.h"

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

// A box of half-size 1 with outward normals and per-face texture coordinates
// (v down the face), wound clockwise as seen from outside.
NiPointer<NiTriShape> Box() {
  std::vector<NiPoint3> positions, normals;
  std::vector<NiPoint2> uvs;
  std::vector<uint16_t> triangles;
  const NiPoint3 axes[3] = {NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      const NiPoint3 n = axes[axis] * sign;
      // Two directions across the face, "up" along +Y where the face allows.
      const NiPoint3 up = axis == 1 ? axes[2] : axes[1];
      const NiPoint3 across = NiPoint3(up.y * n.z - up.z * n.y, up.z * n.x - up.x * n.z, up.x * n.y - up.y * n.x);
      const uint16_t first = static_cast<uint16_t>(positions.size());
      const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};  // (across, up)
      for (const auto& c : corners) {
        positions.push_back(n + across * c[0] + up * c[1]);
        normals.push_back(n);
        uvs.push_back(NiPoint2((c[0] + 1.0f) * 0.5f, (1.0f - c[1]) * 0.5f));
      }
      for (const std::array<uint16_t, 3>& t : {std::array<uint16_t, 3>{0, 1, 2}, std::array<uint16_t, 3>{0, 2, 3}}) {
        uint16_t a = first + t[0], b = first + t[1], c = first + t[2];
        const NiPoint3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
        const NiPoint3 cross(e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x);
        // Clockwise on screen: the cross product points into the box.
        if (cross.x * n.x + cross.y * n.y + cross.z * n.z > 0.0f) std::swap(b, c);
        triangles.insert(triangles.end(), {a, b, c});
      }
    }
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(static_cast<uint16_t>(positions.size()), positions.data(), normals.data(), nullptr, uvs.data(), 1);
  data->SetTriangles(static_cast<uint16_t>(triangles.size() / 3), triangles.data());
  NiPointer<NiTriShape> shape = new NiTriShape(data);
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
      FxpPack::ProgramSource source;
      source.m_vertex = vertex;
      source.m_techniqueID = vertex ? QXLightingShader::GetVertexKey(0) : QXLightingShader::GetPixelKey(0);
      source.m_fxPath = fxPath;
      D3DXMACRO macros[QXLightingShader::kMaxMacros];
      const uint32_t count = QXLightingShader::GetMacros(source.m_techniqueID, macros);
      for (uint32_t i = 0; i < count; ++i) source.m_macros.push_back({macros[i].Name, macros[i].Definition});
      const uint32_t constants = vertex ? QXLightingShader::kVertexConstantCount : QXLightingShader::kPixelConstantCount;
      for (uint32_t i = 0; i < constants; ++i)
        source.m_constants.push_back(vertex ? QXLightingShader::GetVertexConstantName(i)
                                            : QXLightingShader::GetPixelConstantName(i));
      if (!vertex)
        for (uint32_t i = 0; i < QXLightingShader::kSamplerCount; ++i)
          source.m_samplers.push_back(QXLightingShader::GetSamplerName(i));
      FxpPack::Program program;
      std::string error;
      EXPECT_TRUE(FxpPack::CompileProgram(source, &program, &error)) << error;
      sections[FxpPack::FindSection("Lighting")].push_back(program);
    }
    return FxpPack::SharedPackageBytes(sections);
  }

  // Writes the model, starts the shader system, loads, culls, draws; the read-back pixels.
  std::vector<uint32_t> DrawModel() {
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
      Write("data/meshes/lighttest.nif", ModelStreamBytes(root));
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
  static std::vector<uint8_t> ModelStreamBytes(NiObject* root) {
    QXStream stream;
    stream.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiFree(buffer);
    return bytes;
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
