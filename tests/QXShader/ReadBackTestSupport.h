#pragma once
// Fixture of the read-back tests: a device over GL (Mesa llvmpipe
// offscreen), the kit renderer with a 64 x 64 default target, a game folder
// whose "Lighting.fx" and "Utility.fx" are compiled on demand, one-colour textured boxes with
// lighting properties, and a frame culled through the main shadow scene
// node, drawn into a pooled 64 x 64 target and read back.

#include "LightingTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/DDSTestBuilder.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXTextureManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/FxpPack/FxpBuilder.h"
#include "tools/SampleData/SampleBox.h"

namespace ReadBackTest {

class ReadBackFixture : public LightingTest::LightingFixture {
 protected:
  void SetUp() override {
    LightingFixture::SetUp();
    CreateTestDevice(D3DDEVTYPE_HAL, &m_direct3D, &m_device);
    D3D9_SKIP_WITHOUT_GL(m_device != nullptr && !m_device->IsSystemMemoryOnly());
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    ASSERT_TRUE(m_renderer->CreateDefaultRenderTargetGroup(64, 64));
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "shaders");
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "textures");
    for (const auto& [name, colour] : {std::pair<const char*, uint32_t>{"white", 0xFFFFFFFFu}, {"black", 0xFF000000u}}) {
      WriteTexture((std::string("data/textures/") + name + ".dds").c_str(), colour);
    }
    for (const char* name : {"Lighting", "Utility"}) {
      std::ifstream source(std::string(TARNWICK_SOURCE_DIR "/QXShader/Shaders/") + name + "/" + name + ".fx",
                           std::ios::binary);
      std::ofstream(m_folder.GetPath() / "data" / "shaders" / (std::string(name) + ".fx"), std::ios::binary)
          << source.rdbuf();
    }
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation((m_folder.GetPath() / "data").string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
    QXResource::AddGlobalPath("Data");
    NiSourceTexture::SetUsePreloading(true);
    QXTextureDB::Initialize();
    QXShader::SetCompileOnDemand(true);
    QXShaderManager::Initialize();
    // An even ambient of 1: a lit face shows its texel.
    float colours[18];
    for (float& c : colours) c = 1.0f;
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(colours, tint, 1.0f);
    m_node = ShadowSceneNode::CreateMain();
    NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
    sun->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
    sun->Update(0.0f);
    m_node->SetSunLight(sun);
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
  void WriteTexture(const char* relative, uint32_t argb) {
    // Three levels: textures without mipmaps are refused.
    std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 3);
    for (size_t at = 128; at + 4 <= bytes.size(); at += 4) std::memcpy(bytes.data() + at, &argb, 4);
    std::ofstream(m_folder.GetPath() / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A box of half-size half at centre with a lighting property over textures\<texture>.dds.
  static NiPointer<NiTriShape> Box(const char* name, const NiPoint3& centre, float half, const char* texture) {
    NiPointer<NiTriShape> shape = new NiTriShape(SampleData::BuildBoxData(1.0f));
    shape->SetName(name);
    shape->SetTranslate(centre);
    shape->SetScale(half);
    NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty;
    SetTexturedMaterial(property, texture);
    shape->SetShaderProperty(property);
    return shape;
  }
  QXRenderTargetGroup* BorrowTarget() {
    QXTextureManager::Description description;
    description.m_pkRenderer = m_renderer.get();
    description.m_uiWidth = 64;
    description.m_uiHeight = 64;
    description.m_eFormat = D3DFMT_A8R8G8B8;
    description.m_uiFlags = QXTextureManager::kFlagNoDepth;
    return QXShaderManager::GetTextureManager()->BorrowFromPool(description);
  }
  // Clears a pooled target (or into, which the caller keeps) to background,
  // culls the main node with process under camera (prepare runs first) in
  // renderMode, draws, and reads the pixels back (0xAARRGGBB).
  std::vector<uint32_t> Draw(NiCamera* camera, QXCullingProcess& process, uint32_t background,
                             const std::function<void()>& prepare = {}, int32_t renderMode = 0,
                             QXRenderTargetGroup* into = nullptr) {
    m_node->Update(0.0f);
    return DrawDirect(
        camera, background,
        [&]() {
          NiPointer<QXShaderAccumulator> accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
          accumulator->SetRenderMode(renderMode);
          accumulator->m_pShadowSceneNode = m_node;
          accumulator->m_bDeferredShadows = m_bDeferredShadows;
          process.SetAccumulator(accumulator);
          process.SetCamera(camera);
          if (prepare) prepare();
          accumulator->StartAccumulating(camera);
          process.CullScene(camera, m_node, nullptr);
          accumulator->FinishAccumulating();
          QXBatchRenderer::EndCurrentTechnique();
          process.SetAccumulator(nullptr);
        },
        into);
  }
  std::vector<uint32_t> ReadBack(IDirect3DSurface9* surface) {
    std::vector<uint32_t> pixels(64 * 64);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(m_device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    if (copy == nullptr) return pixels;
    EXPECT_EQ(m_device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    for (uint32_t y = 0; y < 64; ++y)
      std::memcpy(&pixels[y * 64], static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch, 64 * 4);
    copy->UnlockRect();
    copy->Release();
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) {
    return pixels.size() == 64 * 64 ? pixels[static_cast<size_t>(y) * 64 + x] : 0;
  }

  // Clears a pooled target (or into, which the caller keeps) to background,
  // runs draw under camera (passes drawn by the caller, the technique ended
  // after it) and reads the pixels back.
  std::vector<uint32_t> DrawDirect(NiCamera* camera, uint32_t background, const std::function<void()>& draw,
                                   QXRenderTargetGroup* into = nullptr) {
    m_renderer->SetCameraData(camera);
    QXShaderManager::SetCurrentCamera(camera);
    QXRenderTargetGroup* target = into != nullptr ? into : BorrowTarget();
    EXPECT_NE(target, nullptr);
    if (target == nullptr) return {};
    IDirect3DSurface9* surface = target->GetCurrentBuffer()->GetColourSurface();
    // The frame draws into the target's group (shaders read its size), over the pool's shared depth
    // buffer when m_bSharedDepth asks for one, else over the device's (none, as it starts).
    IDirect3DSurface9* deviceDepth = nullptr;
    m_device->GetDepthStencilSurface(&deviceDepth);
    m_renderer->BeginUsingRenderTargetGroup(target->GetCurrentBuffer(), 0);
    NiDepthStencilBuffer* shared =
        m_bSharedDepth ? QXShaderManager::GetTextureManager()->GetSharedDepthStencilBuffer() : nullptr;
    m_device->SetDepthStencilSurface(shared != nullptr ? shared->GetSurface() : deviceDepth);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    draw();
    QXBatchRenderer::EndCurrentTechnique();
    m_renderer->EndUsingRenderTargetGroup();
    m_device->SetDepthStencilSurface(deviceDepth);
    if (deviceDepth != nullptr) deviceDepth->Release();
    std::vector<uint32_t> pixels = ReadBack(surface);
    if (into == nullptr) QXShaderManager::GetTextureManager()->ReturnRenderTarget(target);
    return pixels;
  }

  // Writes the shared package of sections into the game folder, removes the
  // named FX sources, and starts the shader system again without compiles
  // on demand, so that programs come from the package only.
  void RestartWithSharedPackage(const std::vector<FxpPack::Program> (&sections)[FxpPack::kSectionCount],
                                std::initializer_list<const char*> removedFx) {
    const std::vector<uint8_t> bytes = FxpPack::SharedPackageBytes(sections);
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "SHADERSFX");
    std::ofstream(m_folder.GetPath() / "data" / "SHADERSFX" / "Shaders001.fxp", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const char* name : removedFx) std::filesystem::remove(m_folder.GetPath() / "data" / "shaders" / name);
    ShadowSceneNode::DestroyMain();
    QXShaderManager::Shutdown(true);
    QXShader::SetCompileOnDemand(false);
    QXShaderManager::Initialize();
    m_node = ShadowSceneNode::CreateMain();
  }

  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  QXResource::LooseFileLocation* m_location = nullptr;
  ShadowSceneNode* m_node = nullptr;

  // Gives property a unique lighting material over textures\<texture>.dds, loaded as a model's.
  static void SetTexturedMaterial(QXLightingShaderProperty* property, const char* texture) {
    QXLightingShaderMaterial material;
    NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
    set->SetTexturePath(0, (std::string("textures\\") + texture + ".dds").c_str());
    material.SetTextureSet(set);
    property->SetMaterial(&material, true);
    property->GetLightingMaterial()->OnLoadTextureSet(nullptr, nullptr, false);
  }
  // Copied to the accumulator's deferred-shadow switch by Draw.
  bool m_bDeferredShadows = false;
  // Draw tests depth against the texture pool's shared depth buffer.
  bool m_bSharedDepth = false;
};

}  // namespace ReadBackTest
