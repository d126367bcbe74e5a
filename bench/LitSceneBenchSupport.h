#pragma once
// The lit scene that the rendering benchmarks draw: 4,096 boxes (a 64 x 64
// grid, 30 units apart) sharing one lighting material over a two-colour
// texture, lit by the sun, seen from above by a camera that takes in the
// whole grid, drawn into a 1280 x 720 target (Mesa llvmpipe over EGL) with
// programs compiled from Lighting.fx. Each frame ends with a one-pixel
// read-back, so that the frame's drawing is finished when the time is taken.

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "tools/SampleData/SampleBox.h"

namespace LitSceneBench {

constexpr int kSide = 64;
constexpr uint32_t kWidth = 1280, kHeight = 720;

// A 16 x 16 two-colour texture with mips, as a DDS file.
inline std::vector<uint8_t> Texture() {
  std::vector<uint8_t> out;
  auto put = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(0x20534444u);  // "DDS "
  const uint32_t header[31] = {124, 0x2100F, 16, 16, 64, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               32,  0x41,    0,  32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, 0x401008,
                               0,   0,       0,  0};
  for (uint32_t word : header) put(word);
  for (uint32_t size : {16u, 8u, 4u})
    for (uint32_t i = 0; i < size * size; ++i) put(i < size * size / 2 ? 0xFFC86432u : 0xFF28A0F0u);
  return out;
}

// Makes the property of one box (the scene gives it the shared material).
using PropertyMaker = NiPointer<QXLightingShaderProperty> (*)();

// The device, the renderer, the shader system and the scene, made once.
// count lit, textured boxes 30 units apart on the x-y plane under root, rows
// of side, one shared lighting material whose textures are fetched as the
// model loader's link step fetches them.
template <typename MakeProperty>
inline void AttachLitBoxes(NiNode* root, int count, int side, MakeProperty makeProperty) {
  NiPointer<NiTriShapeData> data = SampleData::BuildBoxData(10.0f);
  QXLightingShaderMaterial material;
  NiPointer<QXShaderTextureSet> set = QXShaderTextureSet::Create();
  set->SetTexturePath(0, "textures\\bench.dds");
  material.SetTextureSet(set);
  for (int i = 0; i < count; ++i) {
    NiPointer<NiTriShape> box = new NiTriShape(data);
    box->SetTranslate(NiPoint3((i % side - side / 2) * 30.0f, (i / side - side / 2) * 30.0f, 0.0f));
    NiPointer<QXLightingShaderProperty> property = makeProperty();
    property->SetMaterial(&material);
    box->SetShaderProperty(property);
    root->AttachChild(box);
  }
  root->Update(0.0f);
  if (auto* shared = dynamic_cast<QXLightingShaderMaterial*>(
          NiDynamicCast<QXShaderProperty>(root->GetAt(0)->IsGeometry()->GetShaderProperty())->GetMaterial()))
    shared->OnLoadTextureSet(nullptr, nullptr, false);
}

struct Scene {
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  QXResource::LooseFileLocation* m_location = nullptr;
  NiPointer<NiNode> m_root;
  NiPointer<NiCamera> m_camera;
  NiPointer<QXShaderAccumulator> m_accumulator;
  NiPointer<NiDirectionalLight> m_sun;
  ShadowSceneNode* m_node = nullptr;
  IDirect3DSurface9* m_target = nullptr;
  IDirect3DSurface9* m_pixel = nullptr;
  IDirect3DSurface9* m_copy = nullptr;
  bool m_ok = false;

  // folderName: the game folder below the temporary folder.
  Scene(const char* folderName, PropertyMaker makeProperty) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(folder / "data" / "textures");
    std::filesystem::create_directories(folder / "data" / "shaders");
    std::filesystem::current_path(folder);
    {
      const std::vector<uint8_t> texture = Texture();
      std::ofstream(folder / "data/textures/bench.dds", std::ios::binary)
          .write(reinterpret_cast<const char*>(texture.data()), static_cast<std::streamsize>(texture.size()));
      std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Lighting/Lighting.fx", std::ios::binary);
      std::ofstream(folder / "data/shaders/Lighting.fx", std::ios::binary) << source.rdbuf();
    }
    m_direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.BackBufferWidth = kWidth;
    parameters.BackBufferHeight = kHeight;
    parameters.BackBufferFormat = D3DFMT_A8R8G8B8;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (m_direct3D == nullptr ||
        FAILED(m_direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                        &parameters, &m_device)))
      return;
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    m_renderer->CreateDefaultRenderTargetGroup(kWidth, kHeight);
    QXResource::Initialize();
    m_location = new QXResource::LooseFileLocation((folder / "data").string().c_str());
    QXResource::GetLocationList()->AddLocation(m_location, 0);
    QXStream::RegisterBlockTypes();
    QXTextureDB::Initialize();
    QXShaderSDM::Startup();
    QXShaderManager::Initialize();
    QXShader::SetCompileOnDemand(true);
    const float ambient[18] = {0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f,
                               0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
    const float tint[3] = {0, 0, 0};
    QXShaderManager::SetDirectionalAmbient(ambient, tint, 1.0f);
    // The scene: 64 x 64 boxes 30 units apart on the x-y plane, one shared material.
    m_root = new NiNode;
    AttachLitBoxes(m_root, kSide * kSide, kSide, makeProperty);
    QXShaderManager::PrepareObject(m_root, 0, 0);
    m_node = ShadowSceneNode::CreateMain();
    m_sun = new NiDirectionalLight;
    m_sun->SetDiffuseColor(NiColor(0.8f, 0.7f, 0.6f));
    m_node->SetSunLight(m_sun);
  }

  // After the scene's own lights: the camera above the grid looking down at
  // all of it, the accumulator and the read-back surfaces.
  void Finish() {
    m_node->UpdateLighting(nullptr);
    m_node->RegisterObject(m_root, false);
    m_node->UpdateLighting(nullptr);
    m_camera = new NiCamera;
    NiMatrix3 down;
    down.SetEntry(0, 0, 0); down.SetEntry(0, 1, 0); down.SetEntry(0, 2, 1);
    down.SetEntry(1, 0, 0); down.SetEntry(1, 1, 1); down.SetEntry(1, 2, 0);
    down.SetEntry(2, 0, -1); down.SetEntry(2, 1, 0); down.SetEntry(2, 2, 0);
    m_camera->SetRotate(down);
    m_camera->SetTranslate(NiPoint3(0.0f, 0.0f, 2000.0f));
    m_camera->SetViewFrustum(NiFrustum(-0.8f, 0.8f, 0.45f, -0.45f, 10.0f, 5000.0f));
    m_camera->Update(0.0f);
    m_renderer->SetCameraData(m_camera);
    QXShaderManager::SetCurrentCamera(m_camera);
    m_accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    m_accumulator->m_pShadowSceneNode = m_node;
    m_target = m_renderer->GetDefaultRenderTargetGroup()->GetColourSurface();
    m_device->CreateRenderTarget(1, 1, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &m_pixel, nullptr);
    m_device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &m_copy, nullptr);
    m_ok = m_target != nullptr && m_pixel != nullptr && m_copy != nullptr;
  }

  // Ends the frame's scene; the centre pixel copied out of the target: waits
  // for the frame's drawing.
  uint32_t ReadPixel() {
    m_device->EndScene();
    const RECT centre = {kWidth / 2, kHeight / 2, kWidth / 2 + 1, kHeight / 2 + 1};
    m_device->StretchRect(m_target, &centre, m_pixel, nullptr, D3DTEXF_NONE);
    m_device->GetRenderTargetData(m_pixel, m_copy);
    D3DLOCKED_RECT locked{};
    uint32_t value = 0;
    if (SUCCEEDED(m_copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      std::memcpy(&value, locked.pBits, 4);
      m_copy->UnlockRect();
    }
    return value;
  }

  // The frame draws inside a scene, as the renderer's frame does (the device
  // holds its GL context from BeginScene to EndScene).
  void BeginFrame() {
    m_device->BeginScene();
    m_device->SetRenderTarget(0, m_target);
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
  }

  // The engine's frame: cull, accumulate, draw through the batch renderer.
  uint32_t EngineFrame() {
    SubmitEngineFrame();
    return ReadPixel();
  }

  // The frame's work on the calling thread, without waiting for the drawing.
  void SubmitEngineFrame() {
    BeginFrame();
    QXCullingProcess process(nullptr);
    process.SetAccumulator(m_accumulator);
    m_accumulator->StartAccumulating(m_camera);
    process.CullScene(m_camera, m_root, nullptr);
    m_accumulator->FinishAccumulating();
    QXBatchRenderer::EndCurrentTechnique();
    process.SetAccumulator(nullptr);
  }
};

}  // namespace LitSceneBench
